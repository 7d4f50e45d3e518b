#pragma once

#include "ProcFile.h"
#include "SystemStats.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The system's thermal state, read from the hottest chip sensor against its
// own limits (this system has no process-wide thermal state).
enum class ThermalState { nominal, fair, serious, critical };

struct Temperaturas {
    std::optional<double> chipMaximo;
    std::optional<double> chipMedia;
    std::optional<double> bateria;
    std::optional<double> ssd;
    ThermalState termico = ThermalState::nominal;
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
bool plausible(double celsius);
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

    // The classification: the named chips first ("tdie"/"tdev" chips,
    // "gas gauge battery", "NAND"), then this system's drivers.
    static QList<std::optional<Tipo>> classify(const QList<Sensor> &sensors);
    // The thermal state of the hottest chip reading.
    static ThermalState termico(double celsius, std::optional<double> max, std::optional<double> crit);

private:
    struct Kept;
    SystemRoots m_roots;
    std::optional<QList<std::shared_ptr<Kept>>> m_servicos;
};
