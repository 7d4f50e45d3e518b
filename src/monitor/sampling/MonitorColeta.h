#pragma once

#include "ProcessScanner.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

// Per-process GPU time: DRM clients' engine time in /proc/<pid>/fdinfo
// (own processes only), in nanoseconds.
namespace GPU {
QHash<qint32, quint64> tempoPorProcesso(const SystemRoots &roots = {});
// The engine nanoseconds of one fdinfo text and its client id; none when it
// is not a DRM client.
std::optional<std::pair<quint64, quint64>> parseFdinfo(std::string_view text);
} // namespace GPU

// Per-process network bytes from the system's per-process traffic tool.
namespace Rede {
using Bytes = std::pair<quint64, quint64>; // in, out
inline constexpr int kToolTimeoutMs = 10000;
// Runs a tool through Process::run; "" when it cannot start or is still
// running after `timeoutMs` (then it is ended with its children).
QString runWithTimeout(const QString &program, const QStringList &arguments, int timeoutMs);
// The design's per-process traffic tool where it exists, else this system's
// socket statistics ("ss -tinpH": TCP only, own processes, open sockets).
QHash<qint32, Bytes> bytesPorProcesso();
// "ss -tinpH" output: bytes received and acknowledged as sent per pid, over
// the sockets that are not loopback; a socket counts for its first process.
QHash<qint32, Bytes> parseSs(const QString &output);
// One line of the tool's comma-separated log: pid, bytes in, bytes out.
std::optional<std::tuple<qint32, quint64, quint64>> parse(const QString &line);
} // namespace Rede

// Turns two consecutive process listings into per-process rates. One owner,
// one thread at a time.
class ColetorProcessos
{
public:
    // Where the readings come from; tests feed their own.
    struct Sources {
        std::function<QList<ProcInfo>()> processes;
        std::function<QHash<qint32, quint64>()> gpu;
        std::function<QHash<qint32, Rede::Bytes>()> rede;
        MonotonicSeconds now;
    };
    explicit ColetorProcessos(SystemRoots roots = {});
    explicit ColetorProcessos(Sources sources);

    QList<ProcInfo> ler(bool rede, bool gpu);

private:
    struct Anterior {
        double cpu = 0;
        std::optional<ContadoresProc> contadores;
        quint64 startTicks = 0;
    };
    std::shared_ptr<ProcessLister> m_lister;
    Sources m_sources;
    QHash<qint32, Anterior> m_anterior;
    std::optional<double> m_quando;
    std::optional<std::pair<QHash<qint32, quint64>, double>> m_gpuAntes;
    std::optional<std::pair<QHash<qint32, Rede::Bytes>, double>> m_redeAntes;
};

// The system's thermal state, read from the hottest chip sensor against its
// own limits (this system has no process-wide thermal state).
enum class Termico { nominal, fair, serious, critical };

struct Temperaturas {
    std::optional<double> chipMaximo;
    std::optional<double> chipMedia;
    std::optional<double> bateria;
    std::optional<double> ssd;
    Termico termico = Termico::nominal;
    friend bool operator==(const Temperaturas &, const Temperaturas &) = default;
};

// One temperature sensor: its product name and where its reading is.
struct Sensor {
    QString nome;
    QString input;       // millidegrees Celsius
    QString chipName;    // the hwmon or thermal-zone name it belongs to
    std::optional<double> max;  // the driver's limits, °C
    std::optional<double> crit;
};

namespace Temperatura {
// Every temperature sensor: hwmon temp*_input named "<chip> <label>", else
// the thermal zones named by their type.
QList<Sensor> sensores(const SystemRoots &roots = {});
// Mean CPU temperature: the chip sensors', else every valid reading's.
std::optional<double> cpu(const SystemRoots &roots = {});
// A reading counts when 10 < t < 130.
bool valida(double celsius);
} // namespace Temperatura

// The monitor's temperature reader: classifies the sensors once, then
// re-reads only the kept ones.
class Sensores
{
public:
    enum class Tipo { chip, bateria, ssd };
    explicit Sensores(SystemRoots roots = {});
    ~Sensores();

    Temperaturas ler();

    // The classification: the design's names first ("tdie"/"tdev" chips,
    // "gas gauge battery", "NAND"), then this system's drivers.
    static QList<std::optional<Tipo>> classificar(const QList<Sensor> &sensors);
    // The thermal state of the hottest chip reading.
    static Termico termico(double celsius, std::optional<double> max, std::optional<double> crit);

private:
    struct Kept;
    SystemRoots m_roots;
    std::optional<QList<std::shared_ptr<Kept>>> m_servicos;
};
