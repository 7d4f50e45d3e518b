/*
 * Keeps a rolling day of points in m_minutos. Loading, reading and saving run on worker threads,
 * and each result is handed to a callback that updates the list and arranges the next step. Steps
 * are chained, not on a repeating timer, so a slow read or save delays the next one and two never
 * overlap.
 */
#include "MonitorModel.h"

#include "Clock.h"
#include "Later.h"

#include <QtConcurrent/QtConcurrentRun>

// The per-minute history: loaded once, a point a minute, saved every fifth.

void MonitorModel::iniciarHistorico()
{
    if (m_gravador)
        return;
    m_gravador = true;
    emit gravadorChanged();
    auto load = m_services.loadHistory;
    whenDone(QtConcurrent::run([load] { return load(); }), this, [this](const QList<PontoMinuto> &pontos) {
        m_minutos = pontos;
        emit minutosChanged();
        recordStep();
    });
}

void MonitorModel::recordStep()
{
    auto read = m_services.readPoint;
    whenDone(QtConcurrent::run([read] { return read(); }), this, [this](const std::optional<PontoMinuto> &ponto) {
        auto next = [this] { Clock::current().after(60000, this, [this] { recordStep(); }); };
        if (!ponto) {
            next();
            return;
        }
        m_minutos.append(*ponto);
        // Times are in seconds, so this keeps 24 hours. Only the first point is tested before
        // pruning, which relies on the list running oldest first.
        const double cutoff = ponto->t - 86400;
        if (!m_minutos.isEmpty() && m_minutos.first().t < cutoff)
            m_minutos.removeIf([cutoff](const PontoMinuto &p) { return p.t < cutoff; });
        emit minutosChanged();
        if (++m_pointsAppended % 5 != 0) {
            next();
            return;
        }
        auto save = m_services.saveHistory;
        // The worker saves its own copy of the list, and the chain goes on whatever the save
        // returns.
        whenDone(QtConcurrent::run([save, copy = m_minutos] { return save(copy); }), this, [next](bool) { next(); });
    });
}

