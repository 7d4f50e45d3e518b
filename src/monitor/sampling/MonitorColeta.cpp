/*
 * Gathers per-process rates and temperatures. ColetorProcessos::ler() takes a listing and divides
 * the growth of its totals since the last pass by the time between; GPU time comes from the DRM
 * clients in fdinfo, and traffic from a command-line tool, nettop where it exists and ss
 * otherwise. Temperatures come from sysfs: Temperatura::sensores() finds the sensors,
 * Sensores::classificar() sorts them by kind, and Sensores::ler() keeps those with a kind and
 * reads them again on later calls. Both collectors hold state between calls, and a first pass of
 * ColetorProcessos has no earlier totals to derive rates from.
 */
#include "MonitorColeta.h"

#include "Process.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <unistd.h>

using namespace ProcText;

namespace GPU {

// Gives none unless the text has a readable client id, even if engine lines were summed. The id
// may come before or after those lines, so the decision waits for the end of the text.
std::optional<std::pair<quint64, quint64>> parseFdinfo(std::string_view text)
{
    quint64 ns = 0, client = 0;
    bool isClient = false;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        std::size_t p = 0;
        const std::string_view key = nextField(line, p);
        unsigned long long v = 0;
        if (key == "drm-client-id:" && toU64(nextField(line, p), v)) {
            client = v;
            isClient = true;
        } else if (key.substr(0, 11) == "drm-engine-" && key.substr(0, 20) != "drm-engine-capacity-"
                   && toU64(nextField(line, p), v)) {
            // A client may keep several engines busy at once, so its sum can grow faster than the
            // clock.
            ns += v;
        }
    }
    if (!isClient)
        return std::nullopt;
    return std::make_pair(ns, client);
}

// A pid without a DRM client gets no entry, which the collector treats as nothing to compare
// rather than as zero use.
QHash<qint32, quint64> tempoPorProcesso(const SystemRoots &roots)
{
    QHash<qint32, quint64> out;
    const uid_t user = ::getuid();
    QDir proc(roots.proc);
    for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        // Names such as "self" don't convert to a number and are left out; the folder's owner then
        // tells whose process it is.
        const qint32 pid = name.toInt(&ok);
        if (!ok || QFileInfo(proc.filePath(name)).ownerId() != user)
            continue;
        QDir fdinfo(proc.filePath(name) + QStringLiteral("/fdinfo"));
        // A client opened through several descriptors counts once.
        QHash<quint64, quint64> clients;
        for (const QString &fd : fdinfo.entryList(QDir::Files)) {
            const QByteArray text = readSmallFile(fdinfo.filePath(fd));
            if (!text.contains("drm-client-id"))
                continue;
            if (const auto c = parseFdinfo(std::string_view(text.constData(), size_t(text.size()))))
                clients.insert(c->second, c->first);
        }
        if (clients.isEmpty())
            continue;
        quint64 sum = 0;
        for (const quint64 ns : std::as_const(clients))
            sum += ns;
        out.insert(pid, sum);
    }
    return out;
}

} // namespace GPU

namespace Rede {

QString runWithTimeout(const QString &program, const QStringList &arguments, int timeoutMs)
{
    const Process::Result r = Process::run(program, arguments, {.timeout = std::chrono::milliseconds(timeoutMs)});
    // Output of a tool that timed out is dropped whole, as half a table would give totals that are
    // too low.
    return r.timedOut ? QString() : QString::fromUtf8(r.output);
}

// Expects a socket line and, below it, an indented line with that socket's counters. pid carries
// the owner from the first to the second; 0 means that the counters aren't credited to a process.
QHash<qint32, Bytes> parseSs(const QString &output)
{
    QHash<qint32, Bytes> out;
    qint32 pid = 0;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.front().isSpace()) {
            // Cleared before the tests below, so the counters of a skipped socket don't go to the
            // process before it.
            pid = 0;
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 5)
                continue;
            // The columns are state, two queues, local and peer address, so the local one is at
            // index 3.
            const QString &local = fields[3];
            // Loopback traffic never leaves the machine and isn't counted.
            if (local.startsWith(QLatin1String("127.")) || local.startsWith(QLatin1String("[::1]"))
                || local.startsWith(QLatin1String("[::ffff:127.")))
                continue;
            // The owner is written as "pid=1234" in the process column; where a socket has several
            // owners, the first gets all its bytes.
            const qsizetype at = line.indexOf(QLatin1String("pid="));
            if (at < 0)
                continue;
            qsizetype end = at + 4;
            while (end < line.size() && line[end].isDigit())
                ++end;
            pid = line.mid(at + 4, end - at - 4).toInt();
            continue;
        }
        if (pid <= 0)
            continue;
        // Reads the digits after the key, so "bytes_acked:5120" gives 5120. A counter that isn't
        // on the line counts as 0.
        auto counter = [&](QLatin1String key) -> quint64 {
            const qsizetype at = line.indexOf(key);
            if (at < 0)
                return 0;
            qsizetype end = at + key.size();
            while (end < line.size() && line[end].isDigit())
                ++end;
            return line.mid(at + key.size(), end - at - key.size()).toULongLong();
        };
        // operator[] starts a new pid at zero, and a process's connections add up. A closed
        // connection leaves this sum, so the total can fall between passes.
        Bytes &sum = out[pid];
        sum.first += counter(QLatin1String("bytes_received:"));
        sum.second += counter(QLatin1String("bytes_acked:"));
        // One counter line per socket: further indented lines are ignored.
        pid = 0;
    }
    return out;
}

QHash<qint32, Bytes> bytesPorProcesso()
{
    // A pass waits for these tools; one that hangs would stall every later pass.
    const QString nettop = QStringLiteral("/usr/bin/nettop");
    if (!QFileInfo::exists(nettop))
        return parseSs(runWithTimeout(QStringLiteral("ss"), {QStringLiteral("-tinpH")}, kToolTimeoutMs));
    const QString output = runWithTimeout(nettop,
                                          {QStringLiteral("-P"), QStringLiteral("-L"), QStringLiteral("1"), QStringLiteral("-n"),
                                           QStringLiteral("-x"), QStringLiteral("-t"), QStringLiteral("external"),
                                           QStringLiteral("-J"), QStringLiteral("bytes_in,bytes_out")},
                                          kToolTimeoutMs);
    QHash<qint32, Bytes> out;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (const auto r = parse(lines[i]))
            out.insert(std::get<0>(*r), {std::get<1>(*r), std::get<2>(*r)});
    }
    return out;
}

// Counts from the end of the line, because a process name may itself hold commas.
// "10:00:00,My,App.123,100,200," ends in an empty field, so 200 is out, 100 is in, and the rest is
// the label.
std::optional<std::tuple<qint32, quint64, quint64>> parse(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() < 4)
        return std::nullopt;
    // Requires digits throughout, since toULongLong() would also take a sign or spaces; a number
    // too large for 64 bits fails too.
    auto number = [](const QString &text, quint64 &out) {
        if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        bool ok = false;
        out = text.toULongLong(&ok);
        return ok;
    };
    quint64 in = 0, out = 0;
    if (!number(fields[fields.size() - 2], out) || !number(fields[fields.size() - 3], in))
        return std::nullopt;
    const QString label = fields.mid(0, fields.size() - 3).join(QLatin1Char(','));
    // The pid follows the last dot, as names can hold dots of their own: "com.example.tool.456"
    // gives 456.
    const qsizetype dot = label.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    bool ok = false;
    const qint32 pid = label.mid(dot + 1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return std::make_tuple(pid, in, out);
}

} // namespace Rede

ColetorProcessos::ColetorProcessos(SystemRoots roots) : m_lister(std::make_shared<ProcessLister>(roots))
{
    m_sources.processes = [lister = m_lister] { return lister->list(); };
    m_sources.gpu = [roots] { return GPU::tempoPorProcesso(roots); };
    m_sources.rede = [] { return Rede::bytesPorProcesso(); };
    m_sources.now = steadySeconds;
}

ColetorProcessos::ColetorProcessos(Sources sources) : m_sources(std::move(sources)) {}

QList<ProcInfo> ColetorProcessos::ler(bool rede, bool gpu)
{
    QList<ProcInfo> list = m_sources.processes();
    const double now = m_sources.now();

    // The first pass, or a clock that didn't move, leaves the listing's values as they are; this
    // also keeps dt above zero.
    if (m_quando && now - *m_quando > 0) {
        const double dt = now - *m_quando;
        for (ProcInfo &p : list) {
            const auto it = m_anterior.constFind(p.pid);
            if (it == m_anterior.constEnd())
                continue;
            const Anterior &a = it.value();
            // A pid now running a newer process keeps its listing values.
            if (a.cpu > p.cpuSeconds || (a.startTicks != 0 && a.startTicks != p.startTicks))
                continue;
            // 0.5 s of CPU over 2 s is 25 %; a process busy on several cores goes above 100.
            p.cpu = (p.cpuSeconds - a.cpu) / dt * 100;
            if (p.contadores && a.contadores && p.contadores->lidos >= a.contadores->lidos
                && p.contadores->gravados >= a.contadores->gravados
                && p.contadores->energiaNJ >= a.contadores->energiaNJ) {
                p.uso.lendo = double(p.contadores->lidos - a.contadores->lidos) / dt;
                p.uso.gravando = double(p.contadores->gravados - a.contadores->gravados) / dt;
                // Nanojoules become joules, then joules per second: 4,000,000,000 nJ over 2 s is 2
                // W.
                p.uso.watts = double(p.contadores->energiaNJ - a.contadores->energiaNJ) / 1e9 / dt;
            }
        }
    }
    // Built anew on each pass, so ended processes drop out. It must follow the loop above, which
    // still needs the old values.
    QHash<qint32, Anterior> next;
    next.reserve(list.size());
    for (const ProcInfo &p : list) {
        if (!next.contains(p.pid))
            next.insert(p.pid, Anterior{p.cpuSeconds, p.contadores, p.startTicks});
    }
    m_anterior = std::move(next);
    m_quando = now;

    if (gpu) {
        QHash<qint32, quint64> table = m_sources.gpu();
        if (m_gpuAntes && now - m_gpuAntes->second > 0) {
            const double dt = now - m_gpuAntes->second;
            for (ProcInfo &p : list) {
                const auto neu = table.constFind(p.pid);
                const auto old = m_gpuAntes->first.constFind(p.pid);
                if (neu != table.constEnd() && old != m_gpuAntes->first.constEnd() && neu.value() >= old.value())
                    p.uso.gpu = double(neu.value() - old.value()) / 1e9 / dt * 100;
            }
        }
        m_gpuAntes = std::make_pair(std::move(table), now);
    } else {
        // Forgotten while not asked for, so that resuming doesn't spread old growth over the
        // pause.
        m_gpuAntes.reset();
    }

    if (rede) {
        QHash<qint32, Rede::Bytes> table = m_sources.rede();
        if (m_redeAntes && now - m_redeAntes->second > 0 && !table.isEmpty()) {
            const double dt = now - m_redeAntes->second;
            for (ProcInfo &p : list) {
                const auto neu = table.constFind(p.pid);
                const auto old = m_redeAntes->first.constFind(p.pid);
                if (neu == table.constEnd() || old == m_redeAntes->first.constEnd())
                    continue;
                // A falling total is normal here, as connections close, and counts as 0 in that
                // direction alone.
                const quint64 in = neu->first > old->first ? neu->first - old->first : 0;
                const quint64 out = neu->second > old->second ? neu->second - old->second : 0;
                p.uso.baixando = double(in) / dt;
                p.uso.enviando = double(out) / dt;
            }
        }
        m_redeAntes = std::make_pair(std::move(table), now);
    } else {
        m_redeAntes.reset();
    }
    return list;
}

namespace {

std::optional<double> milliCelsius(const QString &path)
{
    const QByteArray text = readSmallFile(path).trimmed();
    long long v = 0;
    if (!toI64(std::string_view(text.constData(), size_t(text.size())), v))
        return std::nullopt;
    // The kernel's files hold thousandths of a degree, so 45500 is 45.5.
    return double(v) / 1000;
}

QStringList sortedEntries(const QString &dir, const QString &filter)
{
    QStringList names = QDir(dir).entryList({filter}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // hwmon10 after hwmon9, temp10 after temp9.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        auto digits = [](const QString &s) {
            // Takes the first run of digits: "temp10_input" gives 10. A name without digits counts
            // as 0, and equal numbers fall back to comparing the text.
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

bool valida(double celsius) { return celsius > 10 && celsius < 130; }

// Thermal zones are a fallback, read when hwmon offers no sensor at all; their entries carry no
// limits.
QList<Sensor> sensores(const SystemRoots &roots)
{
    QList<Sensor> out;
    const QString hwmon = roots.sys + QStringLiteral("/class/hwmon/");
    for (const QString &h : sortedEntries(hwmon, QStringLiteral("hwmon*"))) {
        const QString dir = hwmon + h + QLatin1Char('/');
        const QString chip = QString::fromUtf8(readSmallFile(dir + QStringLiteral("name")).trimmed());
        for (const QString &input : sortedEntries(dir, QStringLiteral("temp*_input"))) {
            const QString stem = input.left(input.size() - 6); // "tempN"
            QString label = QString::fromUtf8(readSmallFile(dir + stem + QStringLiteral("_label")).trimmed());
            if (label.isEmpty())
                label = stem;
            // The name joins chip and label, as in "coretemp Core 0", because classificar() and
            // cpu() look for words in it.
            Sensor s{chip + QLatin1Char(' ') + label, dir + input, chip, std::nullopt, std::nullopt};
            s.max = milliCelsius(dir + stem + QStringLiteral("_max"));
            s.crit = milliCelsius(dir + stem + QStringLiteral("_crit"));
            out.append(s);
        }
    }
    if (!out.isEmpty())
        return out;
    const QString thermal = roots.sys + QStringLiteral("/class/thermal/");
    for (const QString &z : sortedEntries(thermal, QStringLiteral("thermal_zone*"))) {
        const QString dir = thermal + z + QLatin1Char('/');
        const QString type = QString::fromUtf8(readSmallFile(dir + QStringLiteral("type")).trimmed());
        if (type.isEmpty())
            continue;
        out.append(Sensor{type, dir + QStringLiteral("temp"), type, std::nullopt, std::nullopt});
    }
    return out;
}

std::optional<double> cpu(const SystemRoots &roots)
{
    const QList<Sensor> list = sensores(roots);
    // One entry per sensor in the same order, so index i fits both lists.
    const QList<std::optional<Sensores::Tipo>> kinds = Sensores::classificar(list);
    QList<double> all, cpus;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto t = milliCelsius(list[i].input);
        if (!t || !valida(*t))
            continue;
        all.append(*t);
        const QString lower = list[i].nome.toLower();
        if (lower.contains(QLatin1String("tdie")) || lower.contains(QLatin1String("tdev"))
            || lower.contains(QLatin1String("cpu")) || kinds[i] == Sensores::Tipo::chip)
            cpus.append(*t);
    }
    // With no sensor recognised as the processor's, the mean is taken over all valid ones.
    const QList<double> &use = cpus.isEmpty() ? all : cpus;
    if (use.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (double v : use)
        sum += v;
    return sum / double(use.size());
}

} // namespace Temperatura

// One sensor kept between readings. The limits are read once, when the list is built, and the
// temperature on each ler().
struct Sensores::Kept {
    ProcFile file;
    Tipo tipo;
    std::optional<double> max, crit;
};

Sensores::Sensores(SystemRoots roots) : m_roots(std::move(roots)) {}
Sensores::~Sensores() = default;

QList<std::optional<Sensores::Tipo>> Sensores::classificar(const QList<Sensor> &sensors)
{
    // A single "tdie" name switches the marker for the whole list; "tdev" names then no longer
    // count as chip by name.
    const bool tdie = std::any_of(sensors.begin(), sensors.end(), [](const Sensor &s) { return s.nome.contains(QLatin1String("tdie")); });
    const QString marker = tdie ? QStringLiteral("tdie") : QStringLiteral("tdev");
    QList<std::optional<Tipo>> out;
    for (const Sensor &s : sensors) {
        std::optional<Tipo> t;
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

// With max 80 and crit 100, 69 is nominal, 70 fair, 80 serious and 100 critical; with crit alone
// the high mark is 90. Without limits the answer is nominal. The tests go from the hottest down,
// because a higher value also meets the lower marks.
Termico Sensores::termico(double celsius, std::optional<double> max, std::optional<double> crit)
{
    // The driver's own limits: at the critical mark the chip throttles hard,
    // at its high mark it slows; within 10 °C of that it is warming.
    const std::optional<double> high = max ? max : crit ? std::optional<double>(*crit - 10) : std::nullopt;
    if (crit && celsius >= *crit)
        return Termico::critical;
    if (high && celsius >= *high)
        return Termico::serious;
    if (high && celsius >= *high - 10)
        return Termico::fair;
    return Termico::nominal;
}

Temperaturas Sensores::ler()
{
    // The search through sysfs happens on the first call; an empty result is kept as well, so it
    // isn't repeated.
    if (!m_servicos) {
        const QList<Sensor> list = Temperatura::sensores(m_roots);
        const auto kinds = classificar(list);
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
        while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' '))
            trimmed.remove_suffix(1);
        if (!toI64(trimmed, v))
            continue;
        const double t = double(v) / 1000;
        if (!Temperatura::valida(t))
            continue;
        switch (k->tipo) {
        case Tipo::chip:
            chips.append(t);
            // The limits travel with the hottest sensor, as chips can have different ones. On a
            // tie the earlier sensor keeps its place.
            if (chips.size() == 1 || t > hottest) {
                hottest = t;
                hottestMax = k->max;
                hottestCrit = k->crit;
            }
            break;
        case Tipo::bateria:
            // With several batteries the last valid reading stands, and likewise for SSDs below.
            out.bateria = t;
            break;
        case Tipo::ssd:
            out.ssd = t;
            break;
        }
    }
    // Readings of 60 and 80 give a maximum of 80 and a mean of 70; the thermal state follows the
    // maximum. Without a chip reading these fields keep their defaults.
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
