#include "DiskGauge.h"

#include "BytesText.h"
#include "HomeVolumeReading.h"

#include <algorithm>

DiskGauge::DiskGauge(QObject *parent) : QObject(parent), m_next(this)
{
    // A reading shown elsewhere (the monitor's disk card) is shown here too,
    // in the same frame.
    connect(&HomeVolumeReading::instance(), &HomeVolumeReading::shown, this, [this](qint64 total, qint64 free) {
        if (m_active)
            receive(total, free);
    });
}

void DiskGauge::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    // Coming on screen starts a fresh loop with a fresh first reading;
    // leaving it ends the loop.
    if (m_active)
        read();
    else
        m_next.cancel();
}

void DiskGauge::read()
{
    if (!m_active)
        return;
    emit readNow();
    m_next.start(periodMs, [this] { read(); });
}

qreal DiskGauge::fraction() const
{
    if (!m_hasReading)
        return 0;
    return qreal(m_total - m_free) / qreal(std::max<qint64>(m_total, 1));
}

QString DiskGauge::text() const
{
    return m_hasReading ? bytesText(m_free) + QStringLiteral(" livres") : QStringLiteral("…");
}

void DiskGauge::receive(qint64 total, qint64 free)
{
    m_hasReading = true;
    m_total = total;
    m_free = free;
    emit readingChanged();
}

void DiskGauge::readFailed()
{
    m_hasReading = false;
    m_total = 0;
    m_free = 0;
    emit readingChanged();
}
