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
    return SystemMemory::of(
        KernelText::parseMeminfo(std::string_view(RegularFile::kernelFile(roots.proc + QStringLiteral("/meminfo")))));
}

} // namespace ProcessScanner
