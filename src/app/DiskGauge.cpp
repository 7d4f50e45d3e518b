#include "DiskGauge.h"

#include "BytesText.h"

#include <algorithm>

DiskGauge::DiskGauge(QObject *parent) : QObject(parent), m_proxima(this) {}

void DiskGauge::setAtivo(bool ativo)
{
    if (ativo == m_ativo)
        return;
    m_ativo = ativo;
    emit ativoChanged();
    // Coming on screen starts a fresh loop with a fresh first reading;
    // leaving it ends the loop.
    if (m_ativo)
        read();
    else
        m_proxima.cancel();
}

void DiskGauge::read()
{
    if (!m_ativo)
        return;
    emit lerAgora();
    m_proxima.start(periodoMs, [this] { read(); });
}

qreal DiskGauge::fracao() const
{
    if (!m_lido)
        return 0;
    return qreal(m_total - m_livre) / qreal(std::max<qint64>(m_total, 1));
}

QString DiskGauge::texto() const
{
    return m_lido ? bytesText(m_livre) + QStringLiteral(" livres") : QStringLiteral("…");
}

void DiskGauge::receber(qint64 total, qint64 livre)
{
    m_lido = true;
    m_total = total;
    m_livre = livre;
    emit leituraChanged();
}

void DiskGauge::falhou()
{
    m_lido = false;
    m_total = 0;
    m_livre = 0;
    emit leituraChanged();
}
