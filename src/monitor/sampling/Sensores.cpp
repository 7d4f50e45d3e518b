/*
 * Finds temperature sensors under /sys, sorts them into chip, battery and SSD, and condenses their
 * readings into one result. Temperatura::sensores does the search and is the source for both
 * readers: Temperatura::cpu searches afresh on each call and returns a mean, while Sensores::ler
 * searches on its first call and afterwards re-reads the sensors it kept. Both drop readings that
 * fail `plausible`. The thermal state comes from the hottest chip reading, set against the limits
 * of that same sensor.
 */
#include "Sensores.h"

#include "RegularFile.h"

#include <QDir>

#include <algorithm>

using namespace ProcText;

namespace {

// The files hold thousandths of a degree: 45500 becomes 45.5. A file that is missing, empty or not
// a number gives nullopt, which also stands for a limit the driver doesn't report.
std::optional<double> milliCelsius(const QString &path)
{
    const QByteArray text = RegularFile::kernelFile(path).trimmed();
    long long v = 0;
    if (!toI64(std::string_view(text.constData(), size_t(text.size())), v))
        return std::nullopt;
    return double(v) / 1000;
}

QStringList sortedEntries(const QString &dir, const QString &filter)
{
    QStringList names = QDir(dir).entryList({filter}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // hwmon10 after hwmon9, temp10 after temp9.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Takes the first run of digits in the name, so "temp10_input" gives 10; a name without
        // digits gives 0.
        auto digits = [](const QString &s) {
            QString d;
            for (QChar c : s) {
                if (c.isDigit())
                    d += c;
                else if (!d.isEmpty())
                    break;
            }
            return d.toLongLong();
        };
        const long long da = digits(a), db = digits(b);
        // Equal numbers fall back to text order, which keeps the result the same from run to run.
        return da != db ? da < db : a < b;
    });
    return names;
}

bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return name == QLatin1String(n); });
}

} // namespace

namespace Temperatura {

// Both bounds are exclusive: readings of exactly 10 or 130 are rejected.
bool plausible(double celsius) { return celsius > 10 && celsius < 130; }

QList<Sensor> sensores(const SystemRoots &roots)
{
    QList<Sensor> out;
    const QString hwmon = roots.sys + QStringLiteral("/class/hwmon/");
    for (const QString &h : sortedEntries(hwmon, QStringLiteral("hwmon*"))) {
        const QString dir = hwmon + h + QLatin1Char('/');
        const QString chip = QString::fromUtf8(RegularFile::kernelFile(dir + QStringLiteral("name")).trimmed());
        for (const QString &input : sortedEntries(dir, QStringLiteral("temp*_input"))) {
            const QString stem = input.left(input.size() - 6); // "tempN"
            QString label = QString::fromUtf8(RegularFile::kernelFile(dir + stem + QStringLiteral("_label")).trimmed());
            if (label.isEmpty())
                label = stem;
            Sensor s{chip + QLatin1Char(' ') + label, dir + input, chip, std::nullopt, std::nullopt};
            s.max = milliCelsius(dir + stem + QStringLiteral("_max"));
            s.crit = milliCelsius(dir + stem + QStringLiteral("_crit"));
            out.append(s);
        }
    }
    // Thermal zones are a fallback for when hwmon lists nothing; the two can expose the same
    // sensor, and using both would count it twice.
    if (!out.isEmpty())
        return out;
    const QString thermal = roots.sys + QStringLiteral("/class/thermal/");
    for (const QString &z : sortedEntries(thermal, QStringLiteral("thermal_zone*"))) {
        const QString dir = thermal + z + QLatin1Char('/');
        const QString type = QString::fromUtf8(RegularFile::kernelFile(dir + QStringLiteral("type")).trimmed());
        if (type.isEmpty())
            continue;
        // The zone's type fills both the name and chipName, so classify can match zones such as
        // "x86_pkg_temp" against its driver names.
        out.append(Sensor{type, dir + QStringLiteral("temp"), type, std::nullopt, std::nullopt});
    }
    return out;
}

std::optional<double> cpu(const SystemRoots &roots)
{
    const QList<Sensor> list = sensores(roots);
    // Classified as a whole list, because the choice of marker depends on every sensor; kinds[i]
    // belongs to list[i].
    const QList<std::optional<Sensores::Tipo>> kinds = Sensores::classify(list);
    QList<double> all, cpus;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto t = milliCelsius(list[i].input);
        if (!t || !plausible(*t))
            continue;
        all.append(*t);
        const QString lower = list[i].nome.toLower();
        if (lower.contains(QLatin1String("tdie")) || lower.contains(QLatin1String("tdev"))
            || lower.contains(QLatin1String("cpu")) || kinds[i] == Sensores::Tipo::chip)
            cpus.append(*t);
    }
    // Without a recognised CPU sensor, the mean covers every plausible reading, whatever it
    // measures.
    const QList<double> &use = cpus.isEmpty() ? all : cpus;
    if (use.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (double v : use)
        sum += v;
    return sum / double(use.size());
}

} // namespace Temperatura

// What a later pass needs from a sensor: the file to re-read, its kind, and the limits, which are
// read once during the search.
struct Sensores::Kept {
    ProcFile file;
    Tipo tipo;
    std::optional<double> max, crit;
};

Sensores::Sensores(SystemRoots roots) : m_roots(std::move(roots)) {}
Sensores::~Sensores() = default;

// Returns one entry per sensor in the same order, nullopt for a kind the monitor doesn't show.
QList<std::optional<Sensores::Tipo>> Sensores::classify(const QList<Sensor> &sensors)
{
    // One "tdie" name anywhere makes "tdie" the marker for the whole list. With "tdie1" and
    // "tdev1" present, the second is no chip by its name; with "tdev1" alone, it is.
    const bool tdie = std::any_of(sensors.begin(), sensors.end(), [](const Sensor &s) { return s.nome.contains(QLatin1String("tdie")); });
    const QString marker = tdie ? QStringLiteral("tdie") : QStringLiteral("tdev");
    QList<std::optional<Tipo>> out;
    for (const Sensor &s : sensors) {
        std::optional<Tipo> t;
        // Names are tested before drivers, and case matters: "k10temp Tdie" misses the marker and
        // becomes a chip through its driver name.
        if (s.nome.contains(marker))
            t = Tipo::chip;
        else if (s.nome == QLatin1String("gas gauge battery"))
            t = Tipo::bateria;
        else if (s.nome.startsWith(QLatin1String("NAND")))
            t = Tipo::ssd;
        else if (oneOf(s.chipName, {"coretemp", "k10temp", "zenpower", "cpu_thermal", "cpu-thermal", "x86_pkg_temp",
                                    "soc_thermal", "apple_smc"}))
            t = Tipo::chip;
        else if (oneOf(s.chipName, {"nvme", "drivetemp"}))
            t = Tipo::ssd;
        else if (s.chipName.startsWith(QLatin1String("BAT")) || s.chipName == QLatin1String("battery"))
            t = Tipo::bateria;
        out.append(t);
    }
    return out;
}

// With a max of 80 and a crit of 100, 69 is nominal, 70 fair, 80 serious and 100 critical. With
// crit alone at 100, the high mark is 90 and fair starts at 80. With neither limit the state stays
// nominal at any temperature.
ThermalState Sensores::termico(double celsius, std::optional<double> max, std::optional<double> crit)
{
    // The driver's own limits: at the critical mark the chip throttles hard,
    // at its high mark it slows; within 10 °C of that it is warming.
    const std::optional<double> high = max ? max : crit ? std::optional<double>(*crit - 10) : std::nullopt;
    if (crit && celsius >= *crit)
        return ThermalState::critical;
    if (high && celsius >= *high)
        return ThermalState::serious;
    if (high && celsius >= *high - 10)
        return ThermalState::fair;
    return ThermalState::nominal;
}

Temperaturas Sensores::ler()
{
    // Runs on the first call. An empty result is kept as well, so a sensor that appears later is
    // not picked up by this object.
    if (!m_servicos) {
        const QList<Sensor> list = Temperatura::sensores(m_roots);
        const auto kinds = classify(list);
        QList<std::shared_ptr<Kept>> kept;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (kinds[i])
                kept.append(std::make_shared<Kept>(Kept{ProcFile(list[i].input), *kinds[i], list[i].max, list[i].crit}));
        }
        m_servicos = std::move(kept);
    }
    Temperaturas out;
    QList<double> chips;
    double hottest = 0;
    std::optional<double> hottestMax, hottestCrit;
    for (const auto &k : *m_servicos) {
        const std::string_view text = k->file.read();
        long long v = 0;
        std::string_view trimmed = text;
        // The kernel ends the value with a newline, which is cut off so that just the number is
        // parsed.
        while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' '))
            trimmed.remove_suffix(1);
        if (!toI64(trimmed, v))
            continue;
        const double t = double(v) / 1000;
        if (!Temperatura::plausible(t))
            continue;
        switch (k->tipo) {
        case Tipo::chip:
            chips.append(t);
            // The size test lets the first chip reading in whatever `hottest` starts at. The
            // limits move along with the reading, since another sensor's limits would give a wrong
            // state; on a tie the earlier sensor stays.
            if (chips.size() == 1 || t > hottest) {
                hottest = t;
                hottestMax = k->max;
                hottestCrit = k->crit;
            }
            break;
        case Tipo::bateria:
            // The last plausible reading wins here and for the SSD: two SSD sensors at 40 and then
            // 45 give 45, not their mean.
            out.bateria = t;
            break;
        case Tipo::ssd:
            out.ssd = t;
            break;
        }
    }
    // Without a chip reading both chip values stay absent and the state keeps its nominal default.
    if (!chips.isEmpty()) {
        double sum = 0;
        for (double c : chips)
            sum += c;
        out.chipMaximo = hottest;
        out.chipMedia = sum / double(chips.size());
        out.termico = termico(hottest, hottestMax, hottestCrit);
    }
    return out;
}
