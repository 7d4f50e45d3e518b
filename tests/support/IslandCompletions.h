#pragma once

#include "IlhaController.h"

#include <QList>
#include <QObject>

#include <variant>

// The island's completions as it shows them, from this object's creation on.
class IslandCompletions
{
public:
    IslandCompletions()
    {
        IlhaModel *island = IlhaController::shared().model();
        QObject::connect(island, &IlhaModel::estadoChanged, &m_receiver, [this, island] {
            if (island->estado() && std::holds_alternative<IlhaModel::Pronto>(*island->estado()))
                list << std::get<IlhaModel::Pronto>(*island->estado());
        });
    }

    QList<IlhaModel::Pronto> list;

private:
    QObject m_receiver;
};
