#pragma once

#include "Clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The side panel's disk gauge: while `ativo` (the gauge is on screen) it asks
// for a reading at once and then every 30 s, through `lerAgora`; the view
// answers with receber() or falhou(). It turns the last reading into the
// gauge's text, fraction and colour.
class DiskGauge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(DiskGauge)

    Q_PROPERTY(bool ativo READ ativo WRITE setAtivo NOTIFY ativoChanged)
    Q_PROPERTY(bool lido READ lido NOTIFY leituraChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY leituraChanged)
    Q_PROPERTY(qint64 livre READ livre NOTIFY leituraChanged)
    Q_PROPERTY(qreal fracao READ fracao NOTIFY leituraChanged)
    Q_PROPERTY(bool quaseCheio READ quaseCheio NOTIFY leituraChanged)
    Q_PROPERTY(QString texto READ texto NOTIFY leituraChanged)

public:
    static constexpr qint64 periodoMs = 30000;

    explicit DiskGauge(QObject *parent = nullptr);

    bool ativo() const { return m_ativo; }
    void setAtivo(bool ativo);
    bool lido() const { return m_lido; }
    qint64 total() const { return m_total; }
    qint64 livre() const { return m_livre; }
    // Used share of the volume: (total - free) / max(total, 1); 0 unread.
    qreal fracao() const;
    // More than 90 % used (strictly).
    bool quaseCheio() const { return fracao() > 0.9; }
    // "…" unread, else the free bytes + " livres".
    QString texto() const;

    Q_INVOKABLE void receber(qint64 total, qint64 livre);
    Q_INVOKABLE void falhou();

signals:
    void ativoChanged();
    void leituraChanged();
    void lerAgora();

private:
    void read();

    bool m_ativo = false;
    bool m_lido = false;
    qint64 m_total = 0;
    qint64 m_livre = 0;
    DelayedStep m_proxima;
};
