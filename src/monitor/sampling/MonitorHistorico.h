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
    // The points younger than 24 h (strictly) and not dated after `now` of
    // the file; none when it is missing, is not a regular file within its
    // cap or does not decode. Such a file is set aside beside it, so that a
    // later save does not destroy what was in it.
    static QList<PontoMinuto> carregar(double now = agora());
    // Writes every point through the write guard, whole or not at all; a
    // value that is not finite is left out of its point. A file of ours
    // there that cannot be read is set aside first, and where it cannot be,
    // kept: nothing is written. False when the file was not written.
    static bool salvar(const QList<PontoMinuto> &pontos);
    static QByteArray encode(const QList<PontoMinuto> &pontos);
    // Every value is kept to what its figure can be (`withinRange`).
    static std::optional<QList<PontoMinuto>> decode(const QByteArray &json);
    // A value read back for the resource `key`, as its figure can be: a
    // percentage brought into 0–100; none for a rate below 0 or above
    // kMaxRate, a temperature the sensor reader would not take, or a number
    // that is not finite. Keys of no resource keep any finite value.
    static std::optional<double> withinRange(const QString &key, double value);
    // Bytes a second, disk or network: ten times the memory bandwidth of the
    // largest machines made, through which every byte counted passes.
    static constexpr double kMaxRate = 1e13;

    // One point; the first call only primes the sampler and gives none.
    std::optional<PontoMinuto> ler();

    static QMap<Recurso, double> valores(const Snapshot &s, const std::optional<Temperaturas> &temps);

private:
    StatsSampler m_sampler;
    Sensores m_sensores;
    bool m_primeira = true;
};
