#pragma once

#include "AppGroup.h"
#include "Sensores.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The seven monitored resources, in the order the page shows them; QML names them by
// their raw values.
enum class Recurso { cpu, memoria, gpu, disco, rede, bateria, temperatura };

namespace Resources {
inline constexpr Recurso all[] = {Recurso::cpu,  Recurso::memoria, Recurso::gpu,        Recurso::disco,
                                  Recurso::rede, Recurso::bateria, Recurso::temperatura};
QString rawValue(Recurso r);
std::optional<Recurso> fromRaw(const QString &raw);
// "CPU", "Memória", ...: the self-check's names.
QString displayName(Recurso r);
} // namespace Resources

struct Leitura {
    enum class Tom { calmo = 0, atencao = 1, alerta = 2 };
    QString frase;
    QString apoio;
    Tom tom = Tom::calmo;
    friend bool operator==(const Leitura &, const Leitura &) = default;
};

struct EntradaLeitura {
    Snapshot snapshot;
    std::optional<Temperaturas> temperaturas;
    QList<AppGroup> grupos;
    int nucleos = 1;
    QHash<QString, double> cpuAltaHa;
    bool temRede = false;
};

namespace Leitor {
Leitura cpu(const EntradaLeitura &e);
Leitura memoria(const EntradaLeitura &e);
Leitura gpu(const EntradaLeitura &e);
Leitura disco(const EntradaLeitura &e);
Leitura rede(const EntradaLeitura &e);
Leitura bateria(const EntradaLeitura &e);
Leitura temperatura(const EntradaLeitura &e);
Leitura de(Recurso r, const EntradaLeitura &e);
std::pair<Recurso, Leitura> geral(const EntradaLeitura &e);
} // namespace Leitor

namespace MonitorView {
// Seconds as "1d 3h", "1h 5min" or "10 min"; a value that is not finite,
// or below zero, reads as 0 seconds.
QString duration(double seconds);
} // namespace MonitorView

// The monitor's number and byte texts.
namespace MonitorText {
// "%.<decimals>f" with every "." written ",".
QString fixed(double value, int decimals);
// A byte count in the memory style: binary units (1 KB = 1,024 bytes), the
// same decimals as the file style (KB none, MB one, GB and larger two,
// trailing zeros dropped), a decimal comma; "Zero KB" for nothing.
QString memoryBytes(qint64 bytes);
// A rate in bytes per second: the fraction dropped, file style, then "/s".
QString rate(double bytesPerSecond);
// The first character upper-cased.
QString capitalised(const QString &text);
} // namespace MonitorText
