#include "ProcessScanner.h"

#include "RegularFile.h"

#include <algorithm>

namespace ProcessScanner {

QList<ProcInfo> processes(const SystemRoots &roots)
{
    ProcessTable table(roots.proc);
    QList<ProcInfo> out;
    for (const ProcessEntry &e : table.list())
        out.append(fromEntry(e));
    holdToMachine(out, onlineCores());
    return out;
}

ProcInfo fromEntry(const ProcessEntry &e)
{
    ProcInfo p;
    p.pid = e.pid;
    p.ppid = e.ppid;
    p.uid = e.uid;
    p.path = e.path;
    p.memory = e.memory;
    p.cpuSeconds = e.cpuSeconds;
    p.uptime = e.uptime;
    p.readAt = e.readAt;
    p.threads = e.threads;
    // ps's share, CPU time over age, within what its threads could use: in
    // its first ticks a process's time and age are each off by a tick, and
    // 20 ms of CPU over an age read as 7 ms would be 300 %.
    p.cpu = e.uptime > 0 ? std::min(e.cpuSeconds / e.uptime, double(e.threads)) * 100 : 0;
    if (e.io)
        p.contadores = ContadoresProc{e.io->first, e.io->second, 0};
    p.startTicks = e.startTicks;
    p.executable = e.executable;
    p.appId = e.appId;
    p.kernelThread = e.kernelThread;
    return p;
}

void holdToMachine(QList<ProcInfo> &processes, int cores)
{
    const double machine = 100.0 * std::max(1, cores);
    double sum = 0;
    for (ProcInfo &p : processes) {
        p.cpu = std::clamp(p.cpu, 0.0, machine);
        sum += p.cpu;
    }
    if (sum <= machine)
        return;
    const double scale = machine / sum;
    for (ProcInfo &p : processes)
        p.cpu *= scale;
}

ProcessIdentity identity(const ProcInfo &p)
{
    return ProcessIdentity{p.pid, p.startTicks, p.uid, p.executable};
}

SystemMemory systemMemory(const SystemRoots &roots)
{
    const KernelText::MemInfo m =
        KernelText::parseMeminfo(std::string_view(RegularFile::kernelFile(roots.proc + QStringLiteral("/meminfo"))));
    return SystemMemory{std::max<qint64>(0, m.total - m.available), m.total};
}

std::optional<ProcInfo> parsePsLine(const QString &line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (fields.size() < 7) {
        while (i < n && line[i] == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && line[i] != QLatin1Char(' '))
            ++i;
        fields.append(line.mid(start, i - start));
    }
    while (i < n && line[i] == QLatin1Char(' '))
        ++i;
    if (fields.size() != 7 || i >= n)
        return std::nullopt;
    fields.append(line.mid(i));

    bool ok[5];
    ProcInfo p;
    p.pid = fields[0].toInt(&ok[0]);
    p.ppid = fields[1].toInt(&ok[1]);
    p.uid = fields[2].toUInt(&ok[2]);
    const qint64 rss = fields[3].toLongLong(&ok[3]);
    p.cpu = fields[4].toDouble(&ok[4]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    p.memory = rss * 1024;
    p.path = fields[7];
    p.cpuSeconds = seconds(fields[5]);
    p.uptime = seconds(fields[6]);
    return p;
}

double seconds(const QString &text)
{
    double days = 0;
    QString clock = text;
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        bool ok = false;
        const double d = text.left(dash).toDouble(&ok);
        days = ok ? d : 0;
        clock = text.mid(dash + 1);
    }
    double total = 0;
    for (const QString &piece : clock.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = piece.toDouble(&ok);
        total = total * 60 + (ok ? v : 0);
    }
    return days * 86400 + total;
}

} // namespace ProcessScanner
