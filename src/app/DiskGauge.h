#pragma once

#include "Clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The side panel's disk gauge: while `active` (the gauge is on screen) it asks
// for a reading at once and then every 30 s, through `readNow`; the view
// answers with receive() or readFailed(). A reading of the home volume shown
// elsewhere meanwhile is taken at once. It turns the last reading into the
// gauge's text, fraction and colour.
class DiskGauge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(DiskGauge)

    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool hasReading READ hasReading NOTIFY readingChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY readingChanged)
    Q_PROPERTY(qint64 free READ free NOTIFY readingChanged)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY readingChanged)
    Q_PROPERTY(bool nearlyFull READ nearlyFull NOTIFY readingChanged)
    Q_PROPERTY(QString text READ text NOTIFY readingChanged)

public:
    static constexpr qint64 periodMs = 30000;

    explicit DiskGauge(QObject *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    bool hasReading() const { return m_hasReading; }
    qint64 total() const { return m_total; }
    qint64 free() const { return m_free; }
    // Used share of the volume: (total - free) / max(total, 1); 0 unread.
    qreal fraction() const;
    // More than 90 % used (strictly).
    bool nearlyFull() const { return fraction() > 0.9; }
    // "…" unread, else the free bytes + " livres".
    QString text() const;

    Q_INVOKABLE void receive(qint64 total, qint64 free);
    Q_INVOKABLE void readFailed();

signals:
    void activeChanged();
    void readingChanged();
    void readNow();

private:
    void read();

    bool m_active = false;
    bool m_hasReading = false;
    qint64 m_total = 0;
    qint64 m_free = 0;
    DelayedStep m_next;
};
