/*
 * Takes one full monitor reading and prints it as a text report: the cost of each step, the system
 * figures, up to five top processes per measure, and a verdict for each resource. Every reading
 * comes through the function slots of `Sources`, so the same report runs on the real readers or on
 * ones handed in. The first read and sample only lay down a baseline, and the pause gives the
 * second pair an interval to work out rates over. The figures and verdicts come from that second
 * pair, while the later timed calls discard their results.
 */
#include "MonitorConferencia.h"

#include "BytesText.h"
#include "MonitorLeitura.h"
#include "OutsideText.h"

#include <QThread>

#include <algorithm>
#include <ctime>
#include <memory>

using namespace MonitorText;

namespace MonitorConferencia {

Sources Sources::real()
{
    // The lambdas share ownership of these two objects, so they outlive this function and keep
    // their state from call to call. A collector made anew for each call would have no previous
    // listing to compare with.
    auto coletor = std::make_shared<ColetorProcessos>();
    auto sampler = std::make_shared<StatsSampler>();
    Sources f;
    f.read = [coletor](bool rede, bool gpu) { return coletor->ler(rede, gpu); };
    f.sample = [sampler] { return sampler->sample(); };
    // Unlike the collector, the sensor reader is built on each call, so its timing includes
    // classifying the sensors.
    f.sensors = [] { return Sensores().ler(); };
    f.memory = [] { return ProcessScanner::systemMemory(); };
    f.cores = onlineCores;
    f.pause = [] { QThread::sleep(3); };
    f.clock = steadySeconds;
    f.processorTime = [] { return double(std::clock()) / CLOCKS_PER_SEC; };
    return f;
}

void rodar(QTextStream &out)
{
    rodar(out, Sources::real());
}

namespace {

QString optionalFixed(const std::optional<double> &v, int decimals)
{
    return v ? fixed(*v, decimals) : QStringLiteral("-");
}

QString baseName(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text; "/usr/bin/top" gives
    // 8, and mid(9) is "top".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void top(QTextStream &out, const QList<ProcInfo> &procs, const QString &title, const std::function<double(const ProcInfo &)> &measure)
{
    out << "-- " << title << ", por processo\n";
    QList<const ProcInfo *> sorted;
    for (const ProcInfo &p : procs)
        sorted.append(&p);
    // A stable sort leaves processes with equal measures in listing order.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const ProcInfo *a, const ProcInfo *b) { return measure(*a) > measure(*b); });
    for (qsizetype i = 0; i < sorted.size() && i < 5; ++i) {
        const double m = measure(*sorted[i]);
        // Idle processes are skipped, so a section can have fewer than five lines, or only its
        // title.
        if (m > 0)
            out << "  " << sorted[i]->pid << ' ' << outsideText(baseName(sorted[i]->path)) << ": " << fixed(m, 2) << '\n';
    }
}

} // namespace

void rodar(QTextStream &out, const Sources &f)
{
    f.read(true, true);
    f.sample();
    f.pause();

    // This cost is wall time, so it includes waiting on outside tools; the steps timed below count
    // processor time only.
    const double before = f.clock();
    const QList<ProcInfo> procs = f.read(true, true);
    const double cost = f.clock() - before;
    const Snapshot s = f.sample();
    const QList<AppGroup> grupos = ProcessScanner::groups(procs);
    const Temperaturas temps = f.sensors();
    const int nucleos = f.cores();

    auto timed = [&](const std::function<void()> &step) {
        const double start = f.processorTime();
        step();
        return (f.processorTime() - start) * 1000;
    };
    // Timing starts once `procs`, `s` and `temps` are held, so these extra reads cannot change the
    // reported figures.
    const double tPs = timed([&] { f.read(false, false); });
    const double tGroups = timed([&] { ProcessScanner::groups(procs); });
    const double tSampler = timed([&] { f.sample(); });
    const double tMemory = timed([&] { f.memory(); });
    const double tSensors = timed([&] { f.sensors(); });

    out << "rodada normal: ps " << fixed(tPs, 1) << " ms · grupos " << fixed(tGroups, 1) << " ms · sampler " << fixed(tSampler, 1)
        << " ms · memória " << fixed(tMemory, 1) << " ms · sensores " << fixed(tSensors, 1) << " ms\n";
    out << "custo da leitura: " << fixed(cost * 1000, 0) << " ms · " << procs.size() << " processos em " << grupos.size() << " grupos\n";
    QStringList cores;
    for (double c : s.nucleos)
        cores.append(QLatin1Char('"') + fixed(c, 0) + QLatin1Char('"'));
    out << "cpu " << fixed(s.cpuUser + s.cpuSystem, 1) << "% gpu " << optionalFixed(s.gpu, 0) << "% núcleos [" << cores.join(QStringLiteral(", "))
        << "]\n";
    // The subtraction is held at zero in case cached and free together exceed the total; 16 GB
    // less 4 cached and 2 free prints 10 GB.
    out << "mem usada " << memoryBytes(std::max<qint64>(0, s.memTotal - s.memCached - s.memFree)) << " swap " << memoryBytes(s.swapUsado)
        << " pressão " << s.pressao << '\n';
    out << "disco ↓" << rate(s.diskRead) << " ↑" << rate(s.diskWrite) << " rede ↓" << rate(s.netDown) << " ↑" << rate(s.netUp) << '\n';
    // A percentage of -1 means there is no battery.
    out << "bateria " << (s.battery ? s.battery->percent : -1) << "% "
        << (s.battery ? optionalFixed(s.battery->watts, 1) : QStringLiteral("-")) << " W\n";
    out << "temp chip " << optionalFixed(temps.chipMaximo, 1) << " média " << optionalFixed(temps.chipMedia, 1) << " bateria "
        << optionalFixed(temps.bateria, 1) << " ssd " << optionalFixed(temps.ssd, 1) << '\n';

    top(out, procs, QStringLiteral("cpu (% de 1 núcleo)"), [](const ProcInfo &p) { return p.cpu; });
    top(out, procs, QStringLiteral("memória (MB)"), [](const ProcInfo &p) { return double(p.memory) / 1048576; });
    top(out, procs, QStringLiteral("disco (B/s)"), [](const ProcInfo &p) { return p.uso.lendo + p.uso.gravando; });
    top(out, procs, QStringLiteral("rede (B/s)"), [](const ProcInfo &p) { return p.uso.baixando + p.uso.enviando; });
    top(out, procs, QStringLiteral("gpu (%)"), [](const ProcInfo &p) { return p.uso.gpu; });
    top(out, procs, QStringLiteral("energia (W)"), [](const ProcInfo &p) { return p.uso.watts; });

    EntradaLeitura e;
    e.snapshot = s;
    e.temperaturas = temps;
    e.grupos = grupos;
    e.nucleos = nucleos;
    // The network was requested in the read above, so the verdicts may count it as measured.
    e.temRede = true;
    out << "-- leituras\n";
    for (Recurso r : Resources::all) {
        const Leitura l = Leitor::de(r, e);
        out << "  " << Resources::displayName(r) << ": " << l.frase << ". " << l.apoio << '\n';
    }
    const auto geral = Leitor::geral(e);
    out << "  geral (" << Resources::displayName(geral.first) << "): " << geral.second.frase << '\n';
    out.flush();
}

} // namespace MonitorConferencia
