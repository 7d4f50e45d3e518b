/*
 * Turns one set of measurements into a short verdict per resource: a sentence, a supporting line
 * and a tone. Each verdict function finds the app group that uses the resource most, then tests
 * its thresholds in order and returns at the first that matches, so the order of the checks is
 * part of the behaviour. One function dispatches by resource, and another runs several of them and
 * keeps the most severe result. The text helpers write numbers with a decimal comma. Nothing is
 * remembered between calls: how long a group has held the CPU arrives with the input.
 */
#include "MonitorLeitura.h"

#include "BytesText.h"
#include "OutsideText.h"
#include "Words.h"

#include <QHash>

#include <array>
#include <cmath>
#include <functional>

namespace Resources {

QString rawValue(Recurso r)
{
    // Indexed by the enum's numeric value, so these entries must stay in the enumerators' order; a
    // new resource needs an entry here, in the display names and in the list of all resources.
    static const std::array<const char *, 7> raw{"cpu", "memoria", "gpu", "disco", "rede", "bateria", "temperatura"};
    return QLatin1String(raw[size_t(r)]);
}

std::optional<Recurso> fromRaw(const QString &raw)
{
    // Searches through rawValue() so both directions share one table. The match is exact and
    // case-sensitive: "gpu" is found, "GPU" gives nullopt.
    for (Recurso r : all) {
        if (rawValue(r) == raw)
            return r;
    }
    return std::nullopt;
}

QString displayName(Recurso r)
{
    static const std::array<QString, 7> names{QStringLiteral("CPU"),  QStringLiteral("Memória"), QStringLiteral("GPU"),
                                              QStringLiteral("Disco"), QStringLiteral("Rede"),   QStringLiteral("Bateria"),
                                              QStringLiteral("Temperatura")};
    return names[size_t(r)];
}

} // namespace Resources

namespace MonitorText {

QString fixed(double value, int decimals)
{
    // asprintf writes a point whatever the locale, so replacing it is enough: 12.5 with one
    // decimal becomes "12,5". There are no thousands separators for the replacement to disturb.
    return QString::asprintf("%.*f", decimals, value).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString memoryBytes(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const bool negative = bytes < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive value
    // does not fit in a qint64. For -1, the cast gives 2^64 - 1 and the subtraction wraps round to
    // 1.
    const quint64 magnitude = negative ? quint64(0) - quint64(bytes) : quint64(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1024)
        return sign + QString::number(magnitude) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    static const char *units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Runs parallel to units; k indexes both.
    static const int decimals[] = {0, 1, 2, 2, 2, 2};
    int k = 0;
    // The first division is already done, so k = 0 means KB. 1,572,864 bytes start as 1536, are
    // divided once more to 1.5 with k = 1, and read "1,5 MB". The limit on k keeps it inside both
    // tables.
    long double value = (long double)magnitude / 1024;
    while (k < 5 && value >= 1024) {
        value /= 1024;
        ++k;
    }
    const long double scale = std::pow(10.0L, decimals[k]);
    // Rounds to the unit's decimals by scaling up and back. In the default rounding mode halves go
    // to the even neighbour, so 2,560 bytes (2.5 KB) read "2 KB".
    long double rounded = std::nearbyint(value * scale) / scale;
    // Rounding up to 1024 of a unit shows the next unit.
    if (rounded >= 1024 && k < 5) {
        // 1,048,575 bytes are just under 1024 KB and round to 1024, so they become 0.999999 MB.
        // Rounding is repeated from the unrounded value because the next unit may have other
        // decimals; the result reads "1 MB".
        value /= 1024;
        ++k;
        rounded = std::nearbyint(value * std::pow(10.0L, decimals[k])) / std::pow(10.0L, decimals[k]);
    }
    QString text = QString::asprintf("%.*Lf", decimals[k], rounded);
    // Zeros are dropped only after a decimal point; without this test "100" KB would shrink to
    // "1". "2.00" loses both zeros and then the point.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Comes after the trimming, which looks for a point.
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return sign + text + QLatin1Char(' ') + QLatin1String(units[k]);
}

QString rate(double bytesPerSecond)
{
    return bytesText(bytesFromDouble(bytesPerSecond)) + QStringLiteral("/s");
}

QString capitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace MonitorText

using namespace MonitorText;

namespace {

using Measure = std::function<double(const ProcInfo &)>;

// The group with the largest share of some resource, and that share in the measure's own unit. The
// pointer borrows from the list that was searched, so that list must outlive the Leader and stay
// unchanged. A null group means nobody is using the resource.
struct Leader {
    const AppGroup *group = nullptr;
    double sum = 0;
    bool isSystem() const { return group && group->id == QLatin1String("system"); }
};

double groupSum(const AppGroup &g, const Measure &m)
{
    double s = 0;
    for (const ProcInfo &p : g.processes)
        s += m(p);
    return s;
}

Leader leaderBy(const QList<AppGroup> &groups, const Measure &m)
{
    Leader best;
    for (const AppGroup &g : groups) {
        const double s = groupSum(g, m);
        // The first group is taken whatever its sum; after that only a strictly larger one
        // replaces it, so on a tie the earlier group in the list stays.
        if (!best.group || s > best.sum)
            best = {&g, s};
    }
    // A best sum of zero counts as no leader, which lets callers test the group alone and not name
    // an idle app.
    if (best.sum > 0)
        return best;
    return {};
}

// Same selection as leaderBy(), but on the group's own memory total, compared as integers and
// converted to double only for the result.
Leader leaderByMemory(const QList<AppGroup> &groups)
{
    Leader best;
    qint64 bestSum = 0;
    for (const AppGroup &g : groups) {
        const qint64 s = g.totalMemory();
        if (!best.group || s > bestSum) {
            best.group = &g;
            bestSum = s;
        }
    }
    if (bestSum > 0)
        return {best.group, double(bestSum)};
    return {};
}

// A figure beside a name is that name's own: the leading group by its name,
// the system as a whole (never one of its processes with the whole group's
// share).
QString leaderName(const Leader &l)
{
    if (l.isSystem())
        return Words::local(QStringLiteral("o macOS"));
    // Needs a leader: isSystem() is false for a null group, so callers check the group before
    // asking for its name.
    return outsideText(l.group->name);
}

// The same opening a sentence: our own words take a capital, a program's
// name stays as it is written.
QString leaderOpening(const Leader &l)
{
    return l.isSystem() ? capitalised(leaderName(l)) : leaderName(l);
}

// Only a group a button on the page can end is worth asking to close.
bool endable(const AppGroup &g)
{
    return g.canStop() || g.canQuit();
}

const Measure cpuOf = [](const ProcInfo &p) { return p.cpu; };
const Measure gpuOf = [](const ProcInfo &p) { return p.uso.gpu; };
// Both directions are added, so the leader is the group moving the most data in total. Verdicts
// that name one direction split the sum again.
const Measure diskOf = [](const ProcInfo &p) { return p.uso.lendo + p.uso.gravando; };
const Measure netOf = [](const ProcInfo &p) { return p.uso.baixando + p.uso.enviando; };
const Measure wattsOf = [](const ProcInfo &p) { return p.uso.watts; };

using Tom = Leitura::Tom;

} // namespace

namespace Leitor {

Leitura cpu(const EntradaLeitura &e)
{
    const double total = e.snapshot.cpuUser + e.snapshot.cpuSystem;
    const Leader l = leaderBy(e.grupos, cpuOf);
    if (!l.group)
        return {QStringLiteral("CPU folgada"), QStringLiteral("Nada puxando agora."), Tom::calmo};
    // The processes' figures count one full core as 100, so dividing by the cores gives a share of
    // the whole Mac: 400 on 8 cores is 50%. The lower bound of 1 avoids dividing by zero.
    const double share = l.sum / std::max(1, e.nucleos);
    const QString name = leaderName(l);
    const auto held = e.cpuAltaHa.constFind(l.group->id);
    // Long use is tested before the total, so a group that has led for a minute or more is named
    // even when the Mac as a whole is not busy. It must be the current leader and one the page can
    // end, since the text suggests closing it. A share of 45% gives alerta, 30% gives atencao.
    if (held != e.cpuAltaHa.constEnd() && held.value() >= 60 && endable(*l.group))
        return {outsideText(l.group->name) + QStringLiteral(" tá segurando a CPU há ") + MonitorView::duration(held.value()),
                fixed(share, 0) + Words::local(QStringLiteral("% da CPU do Mac, sem soltar. Se você não tá usando, vale fechar.")),
                share > 40 ? Tom::alerta : Tom::atencao};
    // The total comes from the system snapshot and the share from the sum over the group's
    // processes, so the two figures are measured separately.
    if (total > 85)
        return {QStringLiteral("CPU no talo: ") + name + QStringLiteral(" lidera com ") + fixed(share, 0) + QLatin1Char('%'),
                Words::local(QStringLiteral("O Mac tá ")) + fixed(total, 0) + QStringLiteral("% ocupado e pode engasgar."), Tom::alerta};
    // Reached only with the total at 85% or less, which is what lets the text say there is room
    // left.
    if (share >= 15)
        return {leaderOpening(l) + QLatin1Char(' ') + (l.isSystem() ? QStringLiteral("tá usando") : QStringLiteral("tá comendo"))
                    + QLatin1Char(' ') + fixed(share, 0) + QStringLiteral("% da CPU"),
                Words::local(QStringLiteral("O Mac todo tá em ")) + fixed(total, 0) + QStringLiteral("%, ainda sobra fôlego."), Tom::calmo};
    return {QStringLiteral("CPU ") + (total < 35 ? QStringLiteral("tranquila") : QStringLiteral("movimentada")) + QStringLiteral(": ")
                + fixed(total, 0) + QStringLiteral("% em uso"),
            QStringLiteral("Quem mais usa é ") + name + QStringLiteral(", com ") + fixed(share, 0) + QStringLiteral("%."), Tom::calmo};
}

Leitura memoria(const EntradaLeitura &e)
{
    const Leader l = leaderByMemory(e.grupos);
    if (!l.group)
        return {QStringLiteral("Memória tranquila"), QString(), Tom::calmo};
    const QString name = leaderName(l);
    // Shown above 1,000,000,000 bytes, but written in binary units: 2,000,000,000 reads "1,86 GB".
    // The leading space lets it be appended to any of the sentences below, and an empty text adds
    // nothing.
    const QString swap = e.snapshot.swapUsado > 1000000000
                             ? QStringLiteral(" Já tem ") + memoryBytes(e.snapshot.swapUsado) + QStringLiteral(" indo pro disco (swap).")
                             : QString();
    const qint64 bytes = qint64(l.sum);
    const double share = l.sum / double(std::max<qint64>(1, e.snapshot.memTotal)) * 100;
    const int pressure = e.snapshot.pressao;
    // The tone follows the system's pressure level, not the leader's share: below 2 is calmo, 2
    // and 3 are atencao, 4 and up alerta. An app holding much memory without pressure stays calmo.
    if (pressure < 2)
        return {leaderOpening(l) + QStringLiteral(" ocupa ") + fixed(share, 0) + QStringLiteral("% da memória"),
                Words::local(QStringLiteral("Sem aperto: o macOS ainda tem folga.")) + swap, Tom::calmo};
    if (pressure < 4)
        return {QStringLiteral("Memória apertada: ") + name + QStringLiteral(" ocupa ") + memoryBytes(bytes),
                Words::local(QStringLiteral("O macOS já tá comprimindo memória pra dar conta.")) + swap, Tom::atencao};
    return {QStringLiteral("Memória no limite"),
            leaderOpening(l) + QStringLiteral(" ocupa ") + memoryBytes(bytes) + QStringLiteral(". Feche algo pesado.") + swap,
            Tom::alerta};
}

Leitura gpu(const EntradaLeitura &e)
{
    if (!e.snapshot.gpu)
        return {QStringLiteral("GPU sem leitura"), QString(), Tom::calmo};
    const double load = *e.snapshot.gpu;
    // Below 15% the verdict names no app, so the leader is not looked up.
    if (load < 15)
        return {QStringLiteral("GPU folgada: ") + fixed(load, 0) + QLatin1Char('%'), QStringLiteral("Nada de pesado na tela agora."),
                Tom::calmo};
    const Leader l = leaderBy(e.grupos, gpuOf);
    const Tom tom = load > 85 ? Tom::atencao : Tom::calmo;
    // The sampling plan asks for per-app GPU figures only while the GPU card is open, so a busy
    // GPU can come without a leader. The text then points to the card.
    const QString apoio = l.group ? QStringLiteral("Quem mais usa é ") + leaderName(l) + QLatin1Char('.')
                                  : QStringLiteral("Abra este card pra ver quem tá usando.");
    return {QStringLiteral("GPU em ") + fixed(load, 0) + QLatin1Char('%'), apoio, tom};
}

Leitura disco(const EntradaLeitura &e)
{
    const Snapshot &s = e.snapshot;
    // A fraction from 0 to 1, compared below with 0.05 and 0.1; the lower bound of 1 covers a
    // total of zero.
    const double free = double(s.diskFree) / double(std::max<qint64>(1, s.diskTotal));
    const Leader l = leaderBy(e.grupos, diskOf);
    if (l.group) {
        double reads = 0, writes = 0;
        for (const ProcInfo &p : l.group->processes) {
            reads += p.uso.lendo;
            writes += p.uso.gravando;
        }
        // Above 5,000,000 bytes per second the sentence names the app and only its larger
        // direction, a tie counting as writing. Reading 4,000,000 and writing 3,000,000 passes the
        // limit with 7,000,000 and is shown as reading at the 4,000,000 rate. This comes before
        // the free-space checks, so little space shows here through the tone and the supporting
        // line.
        if (reads + writes > 5000000) {
            const bool writing = writes >= reads;
            return {leaderOpening(l) + QStringLiteral(" tá ") + (writing ? QStringLiteral("gravando") : QStringLiteral("lendo"))
                        + QLatin1Char(' ') + rate(writing ? writes : reads),
                    QStringLiteral("Sobram ") + bytesText(s.diskFree) + QStringLiteral(" livres."), free < 0.1 ? Tom::atencao : Tom::calmo};
        }
    }
    // The tighter limit must come first, since anything below 5% is also below 10%.
    if (free < 0.05)
        return {QStringLiteral("Disco quase cheio: ") + bytesText(s.diskFree) + QStringLiteral(" livres"),
                Words::local(QStringLiteral("Abaixo de 5% o Mac começa a sofrer. Vale limpar.")), Tom::alerta};
    if (free < 0.1)
        return {QStringLiteral("Disco apertando: ") + bytesText(s.diskFree) + QStringLiteral(" livres"), QStringLiteral("Vale rodar uma limpeza."),
                Tom::atencao};
    // Still only when the device is quiet and no process has a rate its
    // row would show (4 KB/s and up).
    const bool working = s.diskRead + s.diskWrite > 1000000 || (l.group && l.sum >= 4096);
    return {working ? QStringLiteral("Disco trabalhando leve") : QStringLiteral("Disco parado"),
            bytesText(s.diskFree) + QStringLiteral(" livres de ") + bytesText(s.diskTotal) + QLatin1Char('.'), Tom::calmo};
}

Leitura rede(const EntradaLeitura &e)
{
    // Until there is a network measurement, zero rates would read as a quiet connection.
    if (!e.temRede)
        return {QStringLiteral("Medindo a rede…"), QString(), Tom::calmo};
    const Snapshot &s = e.snapshot;
    const Leader l = leaderBy(e.grupos, netOf);
    if (l.group) {
        double down = 0, up = 0;
        for (const ProcInfo &p : l.group->processes) {
            down += p.uso.baixando;
            up += p.uso.enviando;
        }
        // The limit applies to both directions together, while the sentence gives the larger one,
        // a tie counting as receiving. The supporting line uses the whole Mac's rates, not the
        // app's.
        if (down + up > 50000) {
            const bool receiving = down >= up;
            return {leaderOpening(l) + QStringLiteral(" tá ")
                        + (receiving ? QStringLiteral("baixando") : QStringLiteral("enviando")) + QLatin1Char(' ') + rate(receiving ? down : up),
                    Words::local(QStringLiteral("O Mac todo: ↓ ")) + rate(s.netDown) + QStringLiteral(" · ↑ ") + rate(s.netUp) + QLatin1Char('.'), Tom::calmo};
        }
    }
    return {QStringLiteral("Internet quieta"),
            QStringLiteral("↓ ") + rate(s.netDown) + QStringLiteral(" · ↑ ") + rate(s.netUp) + QStringLiteral(" agora."), Tom::calmo};
}

Leitura bateria(const EntradaLeitura &e)
{
    if (!e.snapshot.battery)
        return {QStringLiteral("Sem bateria"), QString(), Tom::calmo};
    const BatteryInfo &b = *e.snapshot.battery;
    const Leader l = leaderBy(e.grupos, wattsOf);
    // Kept in lower case because the low-battery text uses it in mid-sentence; the other use
    // capitalises it. The minutes become seconds for duration(): 95 minutes are 5,700 seconds, "1h
    // 35min".
    const QString phrase = b.minutesLeft ? QStringLiteral("dura mais ") + MonitorView::duration(double(*b.minutesLeft) * 60)
                                         : QStringLiteral("calculando quanto dura");
    // Tested before the charge level, so a nearly empty battery that is plugged in stays calmo.
    if (b.onAC)
        return {(b.charging ? QStringLiteral("Carregando: ") : QStringLiteral("Na tomada: ")) + QString::number(b.percent) + QLatin1Char('%'),
                l.group ? QStringLiteral("Quem mais gasta agora é ") + outsideText(l.group->name) + QLatin1Char('.') : QString(), Tom::calmo};
    // Only the size of the power matters here, not its sign. With no reading it counts as 0, which
    // also keeps the tone calmo.
    const double power = b.watts ? std::abs(*b.watts) : 0;
    if (b.percent > 14) {
        const QString spender = l.group ? QLatin1Char(' ') + (l.isSystem() ? Words::local(QStringLiteral("O macOS")) : outsideText(l.group->name))
                                              + QStringLiteral(" é quem mais gasta entre os apps.")
                                        : QString();
        return {capitalised(phrase) + QStringLiteral(" nesse ritmo"),
                Words::local(QStringLiteral("O Mac tá puxando ")) + fixed(power, 1) + QStringLiteral(" W da bateria.") + spender,
                power > 25 ? Tom::atencao : Tom::calmo};
    }
    return {QStringLiteral("Bateria acabando: ") + QString::number(b.percent) + QLatin1Char('%'),
            QStringLiteral("No ritmo atual ") + phrase + QStringLiteral(". Hora da tomada."), Tom::alerta};
}

Leitura temperatura(const EntradaLeitura &e)
{
    if (!e.temperaturas || !e.temperaturas->chipMaximo)
        return {Words::local(QStringLiteral("Sem sensores neste Mac")), QString(), Tom::calmo};
    const QString t = fixed(*e.temperaturas->chipMaximo, 0) + QStringLiteral(" °C");
    // Power drawn stands in for heat produced, so this is the same leader the battery verdict
    // names.
    const Leader l = leaderBy(e.grupos, wattsOf);
    const QString heat = l.group ? QStringLiteral(" Quem mais gera calor é ") + (l.isSystem() ? Words::local(QStringLiteral("o macOS")) : outsideText(l.group->name))
                                       + QLatin1Char('.')
                                 : QString();
    // The tone comes from the system's thermal state, not from the degrees, which are only
    // displayed. The same temperature can therefore read as normal or as hot.
    switch (e.temperaturas->termico) {
    case ThermalState::serious:
    case ThermalState::critical:
        return {Words::local(QStringLiteral("Mac quente: ")) + t, Words::local(QStringLiteral("O macOS já tá reduzindo a velocidade pra esfriar.")) + heat, Tom::alerta};
    case ThermalState::fair:
        return {Words::local(QStringLiteral("Mac aquecendo: ")) + t, QStringLiteral("Ainda sem perder velocidade.") + heat, Tom::atencao};
    case ThermalState::nominal:
        break;
    }
    return {QStringLiteral("Temperatura normal: ") + t, QStringLiteral("O chip tá numa faixa boa.") + heat, Tom::calmo};
}

Leitura de(Recurso r, const EntradaLeitura &e)
{
    switch (r) {
    case Recurso::cpu: return cpu(e);
    case Recurso::memoria: return memoria(e);
    case Recurso::gpu: return gpu(e);
    case Recurso::disco: return disco(e);
    case Recurso::rede: return rede(e);
    case Recurso::bateria: return bateria(e);
    case Recurso::temperatura: return temperatura(e);
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can still warn when a new resource is not handled.
    return cpu(e);
}

std::pair<Recurso, Leitura> geral(const EntradaLeitura &e)
{
    std::optional<std::pair<Recurso, Leitura>> kept;
    for (Recurso r : Resources::all) {
        // CPU comes first and is a candidate in every run, so later resources have a verdict to
        // beat. GPU, battery and temperature take part only when they were read. The network is
        // left out; its verdicts are all calmo and could not win.
        const bool candidate = r == Recurso::cpu || r == Recurso::memoria || r == Recurso::disco
                               || (r == Recurso::gpu && e.snapshot.gpu) || (r == Recurso::bateria && e.snapshot.battery)
                               || (r == Recurso::temperatura && e.temperaturas);
        if (!candidate)
            continue;
        Leitura l = de(r, e);
        // Relies on the Tom values rising with severity. The strict comparison makes the order of
        // the resource list the tie-breaker: with CPU and memory both at atencao CPU stays, while
        // a disk at alerta replaces it.
        if (!kept || int(l.tom) > int(kept->second.tom))
            kept = std::make_pair(r, std::move(l));
    }
    return kept ? *kept : std::make_pair(Recurso::cpu, cpu(e));
}

} // namespace Leitor

namespace MonitorView {

// Shows at most two units and drops the rest. The upper bound lies just under the largest long
// long, because converting a double beyond that range is undefined in C++.
QString duration(double seconds)
{
    // Truncated toward zero; what an integer cannot hold reads as 0.
    const long long s = std::isfinite(seconds) && seconds > 0 && seconds < 9.2e18 ? (long long)seconds : 0;
    // 97,200 seconds are one day and 10,800 seconds over, "1d 3h"; minutes are left out from a day
    // up.
    if (s >= 86400)
        return QString::number(s / 86400) + QStringLiteral("d ") + QString::number((s % 86400) / 3600) + QLatin1Char('h');
    if (s < 3600)
        return QString::number(s < 120 ? 1 : s / 60) + QStringLiteral(" min");
    return QString::number(s / 3600) + QStringLiteral("h ") + QString::number((s % 3600) / 60) + QStringLiteral("min");
}

} // namespace MonitorView
