#pragma once

#include "ProcInfo.h"

#include <QList>
#include <QString>

#include <optional>

struct DevServer {
    ProcInfo process;
    QList<int> ports;
    QString project;
    std::optional<QString> folder;
    QString command;

    qint32 id() const { return process.pid; }
    std::optional<QString> brewFormula() const;
    // Running for over an hour at under 0.1 % of one core on average.
    bool idle() const;
    friend bool operator==(const DevServer &, const DevServer &) = default;
};
