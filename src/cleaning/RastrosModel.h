#pragma once

#include "ActivitySource.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration>

// The cleaner of what AI coding agents leave behind: its phase, the traces of
// the last search, the ticked ones, the age limit and the applications that
// were running when the search began. For now it holds its starting state.
class RastrosModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("O modelo dos rastros é criado pelo aplicativo.")
    Q_PROPERTY(Fase fase READ fase NOTIFY faseChanged)
    // The outcome of the last removal; meaningful while fase is Feito.
    Q_PROPERTY(qint64 liberado READ liberado NOTIFY faseChanged)
    Q_PROPERTY(int falhas READ falhas NOTIFY faseChanged)
    Q_PROPERTY(QVariantList itens READ itens NOTIFY itensChanged)
    Q_PROPERTY(QStringList marcados READ marcados NOTIFY marcadosChanged)
    Q_PROPERTY(int dias READ dias WRITE setDias NOTIFY diasChanged)
    Q_PROPERTY(QStringList abertos READ abertos NOTIFY abertosChanged)

public:
    enum class Fase { Parado, Procurando, Pronto, Limpando, Feito };
    Q_ENUM(Fase)

    explicit RastrosModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(RastrosModel)

    Fase fase() const { return m_fase; }
    qint64 liberado() const { return m_liberado; }
    int falhas() const { return m_falhas; }
    QVariantList itens() const { return m_itens; }
    QStringList marcados() const { return m_marcados; }
    int dias() const { return m_dias; }
    void setDias(int dias);
    QStringList abertos() const { return m_abertos; }

    // Without the scanner the search finds nothing to start.
    Q_INVOKABLE void procurar() {}

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void faseChanged();
    void itensChanged();
    void marcadosChanged();
    void diasChanged();
    void abertosChanged();

private:
    Fase m_fase = Fase::Parado;
    qint64 m_liberado = 0;
    int m_falhas = 0;
    QVariantList m_itens;
    QStringList m_marcados;
    int m_dias = 30;
    QStringList m_abertos;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &RastrosModel::activityReport, {&RastrosModel::faseChanged}};
};
