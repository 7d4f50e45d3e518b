#pragma once

#include "Sensores.h"
#include "MonitorLeitura.h"
#include "SystemStats.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One point of the per-minute history.
struct PontoMinuto {
    // Seconds since 2001-01-01 00:00:00 UTC, the file's time base.
    double t = 0;
    QMap<QString, double> v;
    friend bool operator==(const PontoMinuto &, const PontoMinuto &) = default;
};

// Reads one history point a minute with a sampler and sensors of its own,
// and keeps the points in "Varrelo/monitor-historico.json".
class HistoricoMonitor
{
public:
    explicit HistoricoMonitor(SystemRoots roots = {});

    // Unix time minus this is the file's time base.
    static constexpr double kReferenceOffset = 978307200;
    // Now in the file's time base.
    static double agora();

    // The history file's path. Its folder is made by the first save.
    static QString arquivo();
    // The points younger than 24 h (strictly) of the file; none when it is
    // missing, is not a regular file within its cap or does not decode. Such
    // a file is set aside beside it, so that a later save does not destroy
    // what was in it.
    static QList<PontoMinuto> carregar(double now = agora());
    // Writes every point through the write guard, whole or not at all; a
    // value that is not finite is left out of its point. False when the
    // file could not be written.
    static bool salvar(const QList<PontoMinuto> &pontos);
    static QByteArray encode(const QList<PontoMinuto> &pontos);
    static std::optional<QList<PontoMinuto>> decode(const QByteArray &json);

    // One point; the first call only primes the sampler and gives none.
    std::optional<PontoMinuto> ler();

    static QMap<Recurso, double> valores(const Snapshot &s, const std::optional<Temperaturas> &temps);

private:
    StatsSampler m_sampler;
    Sensores m_sensores;
    bool m_primeira = true;
};
