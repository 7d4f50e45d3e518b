/*
 * Computes and words the numbers behind one resource at a time. processValue picks the field that
 * counts for a process, valor builds a group's figure on it, and texto formats either one, so the
 * same scaling applies to groups and processes. Values stay in their raw unit until texto or
 * detalhe writes them, which lets valor also feed sorting, thresholds and calcularResto.
 */
#include "MonitorModel.h"

#include "BytesText.h"
#include "Words.h"

#include <cmath>
#include <utility>

using namespace MonitorText;

namespace {

// Two of the rates summed over a group's processes.
std::pair<double, double> sums(const AppGroup &g, double UsoProc::*first, double UsoProc::*second)
{
    double a = 0, b = 0;
    for (const ProcInfo &p : g.processes) {
        a += p.uso.*first;
        b += p.uso.*second;
    }
    return {a, b};
}

} // namespace

// Each resource's figures: a group's and a process's value, its text, the
// detail under it and what the groups leave unaccounted.

double MonitorModel::processValue(Recurso r, const ProcInfo &p)
{
    // Battery and temperature both rank by watts. With no default label, a compiler that warns
    // about unhandled enumerators can point out a Recurso added later; until handled, it would
    // count as 0.
    switch (r) {
    case Recurso::cpu: return p.cpu;
    case Recurso::memoria: return double(p.memory);
    case Recurso::gpu: return p.uso.gpu;
    case Recurso::disco: return p.uso.lendo + p.uso.gravando;
    case Recurso::rede: return p.uso.baixando + p.uso.enviando;
    case Recurso::bateria:
    case Recurso::temperatura: return p.uso.watts;
    }
    return 0;
}

double MonitorModel::valor(Recurso r, const AppGroup &g)
{
    // Memory takes the group's own total instead of adding up the processes here, so this figure
    // matches the percentage in detalhe.
    if (r == Recurso::memoria)
        return double(g.totalMemory());
    double sum = 0;
    for (const ProcInfo &p : g.processes)
        sum += processValue(r, p);
    return sum;
}

QString MonitorModel::texto(Recurso r, double v) const
{
    switch (r) {
    case Recurso::cpu: {
        // CPU arrives as a percentage of one core and is shown as a share of the whole machine:
        // 200 on 8 cores gives 25%. A core count below 2 divides by 1, which also keeps a count of
        // 0 from dividing by zero.
        const int n = cores();
        return fixed(v / (n < 2 ? 1 : n), 1) + QLatin1Char('%');
    }
    case Recurso::memoria: return memoryBytes(bytesFromDouble(v));
    case Recurso::gpu: return fixed(v, 1) + QLatin1Char('%');
    case Recurso::disco:
    case Recurso::rede: return rate(v);
    case Recurso::bateria:
    case Recurso::temperatura: return fixed(v, 2) + QStringLiteral(" W");
    }
    return {};
}

QString MonitorModel::detalhe(Recurso r, const AppGroup &g) const
{
    const qsizetype n = g.processes.size();
    // The process count is added only from two processes up; the disk and network details leave it
    // out.
    const QString suffix = n >= 2 ? QStringLiteral(" · ") + QString::number(n) + QStringLiteral(" processos") : QString();
    switch (r) {
    case Recurso::cpu: {
        const double sum = valor(Recurso::cpu, g);
        // Here 100 means one full core, so a sum of 250 reads as 2.5 cores. The plural starts at a
        // sum of 150.
        return fixed(sum / 100, 1) + QStringLiteral(" núcleo") + (sum >= 150 ? QStringLiteral("s") : QString()) + suffix;
    }
    case Recurso::memoria: {
        // Without a snapshot the total is 0, which the next line raises to 1 so that the division
        // stays defined.
        const qint64 total = m_snapshot ? m_snapshot->memTotal : 0;
        return fixed(double(g.totalMemory()) / double(total < 2 ? 1 : total) * 100, 0) + QStringLiteral("% da memória") + suffix;
    }
    case Recurso::disco: {
        const auto [reads, writes] = sums(g, &UsoProc::lendo, &UsoProc::gravando);
        return QStringLiteral("lendo ") + rate(reads) + QStringLiteral(" · gravando ") + rate(writes);
    }
    case Recurso::rede: {
        const auto [down, up] = sums(g, &UsoProc::baixando, &UsoProc::enviando);
        return QStringLiteral("↓ ") + rate(down) + QStringLiteral(" · ↑ ") + rate(up);
    }
    case Recurso::gpu:
    case Recurso::bateria:
    case Recurso::temperatura: break;
    }
    return n < 2 ? QStringLiteral("1 processo") : QString::number(n) + QStringLiteral(" processos");
}

std::optional<QString> MonitorModel::calcularResto(Recurso r, const Snapshot &s) const
{
    // Sums all of m_groups, not just the rows on screen, so a group hidden by the row limit is not
    // reported as unaccounted.
    double accounted = 0;
    for (const AppGroup &g : m_groups)
        accounted += valor(r, g);
    switch (r) {
    case Recurso::gpu: return QStringLiteral("O card mostra o chip gráfico inteiro; aqui, o tempo de cada app.");
    case Recurso::disco: {
        const double rest = s.diskRead + s.diskWrite - accounted;
        if (rest > 1000000)
            return Words::local(QStringLiteral("+ ") + rate(rest) + QStringLiteral(" do sistema, que o macOS não mostra por app."));
        return std::nullopt;
    }
    case Recurso::rede: {
        const double rest = s.netDown + s.netUp - accounted;
        if (rest > 50000)
            return QStringLiteral("+ ") + rate(rest) + QStringLiteral(" de conexões que abriram e fecharam entre as leituras.");
        return std::nullopt;
    }
    case Recurso::bateria:
    case Recurso::temperatura: {
        // Needs a discharge figure to compare with: on mains power, or with no battery or watts
        // reading, there is no remainder to state.
        if (!s.battery || s.battery->onAC || !s.battery->watts)
            return std::nullopt;
        // The absolute value makes the battery's sign irrelevant: a reading of -12 W with 7.5 W in
        // the groups leaves 4.5 W, above the 0.5 W floor.
        const double rest = std::abs(*s.battery->watts) - accounted;
        if (rest > 0.5)
            return QStringLiteral("+ ") + fixed(rest, 1) + QStringLiteral(" W da tela, do chip em repouso e do sistema.");
        return std::nullopt;
    }
    case Recurso::cpu:
    case Recurso::memoria: break;
    }
    return std::nullopt;
}

