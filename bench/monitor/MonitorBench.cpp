// What one monitor pass costs against the tools that show the same figures:
// `ps -e -o pid,ppid,uid,rss,pcpu,time,comm` and one `top -b -n 1`, on the
// same machine with 1,000 extra sleeping processes started here.
//
//   monitor_bench [--runs N] [--extra N]
//
// Prints the median processor time (user + system) and wall time of each,
// and the ratio of a pass to one ps run. Each round runs every one of them
// once, in turn, so a change in the machine's load falls on all alike; the
// load average is printed beside the figures.
#include "AppGroup.h"
#include "ColetorProcessos.h"
#include "DevServer.h"
#include "MonitorLeitura.h"
#include "ProcessScanner.h"
#include "Sensores.h"
#include "SystemStats.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

double cpuOf(int who)
{
    rusage u {};
    getrusage(who, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double wallNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One kind of work, timed once a round.
struct Timed {
    int who;
    std::function<void()> work;
    std::vector<double> cpu, wall;

    void once()
    {
        const double c0 = cpuOf(who), w0 = wallNow();
        work();
        cpu.push_back((cpuOf(who) - c0) * 1000);
        wall.push_back((wallNow() - w0) * 1000);
    }
    Cost cost() const { return {median(cpu), median(wall)}; }
};

void runTool(const std::vector<const char *> &argv)
{
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args;
    for (const char *a : argv)
        args.push_back(const_cast<char *>(a));
    args.push_back(nullptr);
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    const int runs = option("--runs", 21);
    const int extra = option("--extra", 1000);

    std::vector<pid_t> sleepers;
    for (int i = 0; i < extra; ++i) {
        pid_t pid = 0;
        const char *sleepArgs[] = {"sleep", "3600", nullptr};
        if (posix_spawnp(&pid, "sleep", nullptr, nullptr, const_cast<char **>(sleepArgs), environ) == 0)
            sleepers.push_back(pid);
    }
    usleep(300000);

    ColetorProcessos coletor;
    StatsSampler sampler;
    Sensores sensores;
    const int cores = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    qsizetype processCount = 0, groupCount = 0;
    // Every reader, every process, the groups and the verdicts; the servers
    // and sensors only on the passes that read them (`full`).
    auto pass = [&](bool full) {
        const QList<ProcInfo> procs = coletor.ler(false, false);
        const QList<AppGroup> groups = ProcessScanner::groups(procs);
        if (full)
            ProcessScanner::devServers(procs);
        ProcessScanner::systemMemory();
        EntradaLeitura e;
        e.snapshot = sampler.sample();
        if (full)
            e.temperaturas = sensores.ler();
        e.grupos = groups;
        e.nucleos = cores;
        Leitor::geral(e);
        processCount = procs.size();
        groupCount = groups.size();
    };

    Timed firstPass{RUSAGE_SELF, [&] { pass(true); }, {}, {}};
    firstPass.once();
    Timed passes[] = {
        {RUSAGE_SELF, [&] { pass(false); }, {}, {}},
        {RUSAGE_SELF, [&] { pass(true); }, {}, {}},
        {RUSAGE_CHILDREN, [] { runTool({"ps", "-e", "-o", "pid,ppid,uid,rss,pcpu,time,comm"}); }, {}, {}},
        {RUSAGE_CHILDREN, [] { runTool({"top", "-b", "-n", "1"}); }, {}, {}},
    };
    double loads[3] = {};
    getloadavg(loads, 1);
    const double loadBefore = loads[0];
    for (int i = 0; i < runs; ++i)
        for (Timed &t : passes)
            t.once();
    getloadavg(loads, 1);
    const Cost first = firstPass.cost();
    const Cost normal = passes[0].cost();
    const Cost full = passes[1].cost();
    const Cost ps = passes[2].cost();
    const Cost top = passes[3].cost();

    for (pid_t pid : sleepers)
        kill(pid, SIGKILL);
    for (pid_t pid : sleepers)
        waitpid(pid, nullptr, 0);

    std::printf("%lld processes in %lld groups, %d runs, medians\n", (long long)processCount, (long long)groupCount, runs);
    std::printf("%-34s %9s %9s\n", "", "cpu ms", "wall ms");
    std::printf("%-34s %9.2f %9.2f\n", "first pass (names read)", first.cpuMs, first.wallMs);
    std::printf("%-34s %9.2f %9.2f\n", "pass", normal.cpuMs, normal.wallMs);
    std::printf("%-34s %9.2f %9.2f\n", "pass with servers and sensors", full.cpuMs, full.wallMs);
    std::printf("%-34s %9.2f %9.2f\n", "ps -e -o ...", ps.cpuMs, ps.wallMs);
    std::printf("%-34s %9.2f %9.2f\n", "top -b -n 1", top.cpuMs, top.wallMs);
    std::printf("pass / ps: cpu %.2f, wall %.2f\n", normal.cpuMs / std::max(ps.cpuMs, 1e-9), normal.wallMs / std::max(ps.wallMs, 1e-9));
    std::printf("pass with servers and sensors / ps: cpu %.2f\n", full.cpuMs / std::max(ps.cpuMs, 1e-9));
    std::printf("load average %.1f before, %.1f after, on %d cores\n", loadBefore, loads[0], cores);
    return 0;
}
