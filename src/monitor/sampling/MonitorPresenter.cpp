/*
 * Translates between the monitor's C++ types and the maps and lists QML works with. The outward
 * functions build on one another: a row holds its group, a group its processes, a process its
 * usage. Optional values are left out of a map when unset, so their key is simply missing.
 * groupFrom, serverFrom and processFrom go the other way when QML hands an object back for
 * quitting or stopping, and they depend on the same key names.
 */
#include "MonitorPresenter.h"

#include "NativePath.h"

#include <QUrl>

namespace MonitorPresenter {

// Nested under "uso" in each process map; processFrom does not read it back.
QVariantMap uso(const UsoProc &u)
{
    return {{QStringLiteral("lendo"), u.lendo},       {QStringLiteral("gravando"), u.gravando}, {QStringLiteral("watts"), u.watts},
            {QStringLiteral("gpu"), u.gpu},           {QStringLiteral("baixando"), u.baixando}, {QStringLiteral("enviando"), u.enviando}};
}

// Byte counts go out as double, the type of a JavaScript number, which holds whole numbers exactly
// up to 2^53. Any field needed after the round trip must be written here and read in processFrom
// under the same key.
QVariantMap process(const ProcInfo &p)
{
    QVariantMap m{{QStringLiteral("pid"), p.pid},
                  {QStringLiteral("ppid"), p.ppid},
                  {QStringLiteral("uid"), p.uid},
                  {QStringLiteral("path"), p.path},
                  {QStringLiteral("memory"), double(p.memory)},
                  {QStringLiteral("cpu"), p.cpu},
                  {QStringLiteral("cpuSeconds"), p.cpuSeconds},
                  {QStringLiteral("uptime"), p.uptime},
                  {QStringLiteral("uso"), uso(p.uso)},
                  // What the stop guards compare when the object comes back.
                  {QStringLiteral("startTicks"), p.startTicks},
                  {QStringLiteral("executable"), p.executable},
                  {QStringLiteral("appId"), p.appId}};
    // Without counters the key is absent, so QML can tell "not read" from counters at zero.
    if (p.contadores)
        m.insert(QStringLiteral("contadores"),
                 QVariantMap{{QStringLiteral("lidos"), double(p.contadores->lidos)},
                             {QStringLiteral("gravados"), double(p.contadores->gravados)},
                             {QStringLiteral("energiaNJ"), double(p.contadores->energiaNJ)}});
    return m;
}

// Holds both stored fields and computed ones. "memory", "canQuit" and "canStop" are for display:
// groupFrom ignores them, and the model asks the rebuilt group again before acting.
QVariantMap group(const AppGroup &g)
{
    QVariantList processes;
    processes.reserve(g.processes.size());
    for (const ProcInfo &p : g.processes)
        processes.append(process(p));
    QVariantMap m{{QStringLiteral("id"), g.id},
                  {QStringLiteral("name"), g.name},
                  {QStringLiteral("processes"), processes},
                  {QStringLiteral("memory"), double(g.totalMemory())},
                  {QStringLiteral("canQuit"), g.canQuit()},
                  {QStringLiteral("canStop"), g.canStop()}};
    // The missing key is what tells groupFrom that the group has no application address.
    if (g.appURL)
        m.insert(QStringLiteral("appURL"), *g.appURL);
    return m;
}

// Most of these entries only serve the page. serverFrom takes back just "process" and "project",
// so a further field needed for stopping must be added there too.
QVariantMap server(const DevServer &s)
{
    QVariantList ports;
    for (int p : s.ports)
        ports.append(p);
    QVariantMap m{{QStringLiteral("id"), s.id()},
                  {QStringLiteral("process"), process(s.process)},
                  {QStringLiteral("ports"), ports},
                  {QStringLiteral("project"), s.project},
                  {QStringLiteral("command"), s.command},
                  {QStringLiteral("idle"), s.idle()},
                  {QStringLiteral("folderDeleted"), s.folderDeleted}};
    // The folder's file address, built from its bytes.
    if (s.folder)
        m.insert(QStringLiteral("folder"), NativePath::url(*s.folder));
    // The formula is worked out by the server object on each conversion, and the key appears only
    // when there is one.
    if (const auto formula = s.brewFormula())
        m.insert(QStringLiteral("brewFormula"), *formula);
    return m;
}

namespace {

// Applies one converter to a whole list, in order, so a row's index matches the item's index in
// the source list. The converter is a plain function pointer, so it cannot carry state.
template <typename T>
QList<QVariantMap> rows(const QList<T> &list, QVariantMap (*convert)(const T &))
{
    QList<QVariantMap> out;
    out.reserve(list.size());
    for (const T &item : list)
        out.append(convert(item));
    return out;
}

} // namespace

QList<QVariantMap> groups(const QList<AppGroup> &list)
{
    return rows(list, &group);
}

QList<QVariantMap> servers(const QList<DevServer> &list)
{
    return rows(list, &server);
}

// Wraps each number in a QVariant, so that it fits inside the maps as an ordinary list.
QVariantList numbers(const QList<double> &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (double v : values)
        out.append(v);
    return out;
}

// The fixed readings are always present, even at zero; "gpu" and "battery" exist only when the
// machine gave a value.
QVariantMap snapshot(const Snapshot &s)
{
    QVariantMap m{{QStringLiteral("cpuUser"), s.cpuUser},
                  {QStringLiteral("cpuSystem"), s.cpuSystem},
                  {QStringLiteral("memApp"), double(s.memApp)},
                  {QStringLiteral("memWired"), double(s.memWired)},
                  {QStringLiteral("memCompressed"), double(s.memCompressed)},
                  {QStringLiteral("memCached"), double(s.memCached)},
                  {QStringLiteral("memFree"), double(s.memFree)},
                  {QStringLiteral("memTotal"), double(s.memTotal)},
                  {QStringLiteral("diskRead"), s.diskRead},
                  {QStringLiteral("diskWrite"), s.diskWrite},
                  {QStringLiteral("diskFree"), double(s.diskFree)},
                  {QStringLiteral("diskTotal"), double(s.diskTotal)},
                  {QStringLiteral("netDown"), s.netDown},
                  {QStringLiteral("netUp"), s.netUp},
                  {QStringLiteral("netDownSession"), double(s.netDownSession)},
                  {QStringLiteral("netUpSession"), double(s.netUpSession)},
                  {QStringLiteral("nucleos"), numbers(s.nucleos)},
                  {QStringLiteral("carga"), numbers(s.carga)},
                  {QStringLiteral("swapUsado"), double(s.swapUsado)},
                  {QStringLiteral("swapTotal"), double(s.swapTotal)},
                  {QStringLiteral("pressao"), s.pressao}};
    if (s.gpu)
        m.insert(QStringLiteral("gpu"), *s.gpu);
    // Battery details are optional one by one: a battery without a time estimate still yields its
    // map, only without "minutesLeft".
    if (s.battery) {
        const BatteryInfo &b = *s.battery;
        QVariantMap bm{{QStringLiteral("percent"), b.percent},
                       {QStringLiteral("charging"), b.charging},
                       {QStringLiteral("onAC"), b.onAC}};
        if (b.minutesLeft)
            bm.insert(QStringLiteral("minutesLeft"), *b.minutesLeft);
        if (b.health)
            bm.insert(QStringLiteral("health"), *b.health);
        if (b.cycles)
            bm.insert(QStringLiteral("cycles"), *b.cycles);
        if (b.watts)
            bm.insert(QStringLiteral("watts"), *b.watts);
        m.insert(QStringLiteral("battery"), bm);
    }
    return m;
}

// The tone crosses as the enum's number, so renumbering that enum would change what QML receives.
QVariantMap leitura(const Leitura &l)
{
    return {{QStringLiteral("frase"), l.frase}, {QStringLiteral("apoio"), l.apoio}, {QStringLiteral("tom"), int(l.tom)}};
}

QVariantMap memory(const SystemMemory &m)
{
    return {{QStringLiteral("used"), double(m.used)}, {QStringLiteral("total"), double(m.total)}};
}

// Only the thermal state is certain to be there; each sensor's key appears if that sensor was
// read.
QVariantMap temperaturas(const Temperaturas &t)
{
    // The thermal state's raw value: 0 nominal, 1 fair, 2 serious, 3 critical.
    QVariantMap m{{QStringLiteral("termico"), int(t.termico)}};
    if (t.chipMaximo)
        m.insert(QStringLiteral("chipMaximo"), *t.chipMaximo);
    if (t.chipMedia)
        m.insert(QStringLiteral("chipMedia"), *t.chipMedia);
    if (t.bateria)
        m.insert(QStringLiteral("bateria"), *t.bateria);
    if (t.ssd)
        m.insert(QStringLiteral("ssd"), *t.ssd);
    return m;
}

// Keys are the resources' raw names, the same text selecionadoRaw returns, so QML can look up the
// open card's series directly.
QVariantMap vivo(const QMap<Recurso, QList<double>> &series)
{
    QVariantMap out;
    for (auto it = series.constBegin(); it != series.constEnd(); ++it)
        out.insert(Resources::rawValue(it.key()), numbers(it.value()));
    return out;
}

QVariantList minutos(const QList<PontoMinuto> &pontos)
{
    QVariantList out;
    out.reserve(pontos.size());
    for (const PontoMinuto &p : pontos) {
        QVariantMap v;
        for (auto it = p.v.constBegin(); it != p.v.constEnd(); ++it)
            v.insert(it.key(), it.value());
        // Milliseconds since the Unix epoch: what a JavaScript Date takes.
        out.append(QVariantMap{{QStringLiteral("t"), (p.t + HistoricoMonitor::kReferenceOffset) * 1000}, {QStringLiteral("v"), v}});
    }
    return out;
}

// Pairs the verdict with the resource it concerns, since the general reading can be about any
// card.
QVariantMap leituraGeral(Recurso recurso, const Leitura &l)
{
    return {{QStringLiteral("recurso"), Resources::rawValue(recurso)}, {QStringLiteral("leitura"), leitura(l)}};
}

// "grupo" carries the whole group in the form groupFrom reads, so a row has what is needed to ask
// for a quit. "valor", "fracao" and "historia" come from smoothed values, while "texto" is the
// current sample's.
QVariantList itens(const QList<ItemUso> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const ItemUso &i : rows) {
        QVariantList processos;
        for (const ItemUso::Processo &p : i.processos)
            processos.append(QVariantMap{{QStringLiteral("pid"), p.pid}, {QStringLiteral("nome"), p.nome}, {QStringLiteral("texto"), p.texto}});
        out.append(QVariantMap{{QStringLiteral("id"), i.id},
                               {QStringLiteral("grupo"), group(i.grupo)},
                               {QStringLiteral("valor"), i.valor},
                               {QStringLiteral("texto"), i.texto},
                               {QStringLiteral("detalhe"), i.detalhe},
                               {QStringLiteral("fracao"), i.fracao},
                               {QStringLiteral("historia"), numbers(i.historia)},
                               {QStringLiteral("processos"), processos}});
    }
    return out;
}

// A missing or unconvertible entry becomes 0 or empty, without an error. The cpu, uso and
// contadores fields are not restored, so a process rebuilt here identifies what to act on but has
// no usage figures to show.
ProcInfo processFrom(const QVariantMap &m)
{
    ProcInfo p;
    p.pid = m.value(QStringLiteral("pid")).toInt();
    p.ppid = m.value(QStringLiteral("ppid")).toInt();
    p.uid = m.value(QStringLiteral("uid")).toUInt();
    p.path = m.value(QStringLiteral("path")).toString();
    p.memory = qint64(m.value(QStringLiteral("memory")).toDouble());
    p.cpuSeconds = m.value(QStringLiteral("cpuSeconds")).toDouble();
    p.uptime = m.value(QStringLiteral("uptime")).toDouble();
    p.startTicks = m.value(QStringLiteral("startTicks")).toULongLong();
    p.executable = m.value(QStringLiteral("executable")).toByteArray();
    p.appId = m.value(QStringLiteral("appId")).toString();
    return p;
}


QVariantMap refusal(const QString &name, ProcessStopper::Result reason,
                    std::optional<ProcessScanner::BrewFailure> brew)
{
    using Brew = ProcessScanner::BrewFailure;
    // A Homebrew failure decides the word whenever there is one, and the reason is then ignored:
    // refused with Brew::missing gives "brewMissing". Otherwise the reason is matched, and
    // whatever is not named falls to "refused".
    const char *why = brew ? (*brew == Brew::missing    ? "brewMissing"
                              : *brew == Brew::timedOut ? "brewTimedOut"
                                                        : "brewFailed")
                      : reason == ProcessStopper::Result::changed ? "changed"
                      : reason == ProcessStopper::Result::hidden  ? "hidden"
                      : reason == ProcessStopper::Result::failed  ? "failed"
                      : reason == ProcessStopper::Result::gone    ? "gone"
                                                                  : "refused";
    return {{QStringLiteral("name"), name}, {QStringLiteral("reason"), QLatin1String(why)}};
}

// Rebuilds what quit needs from a map made by group. The processes keep their order, and a missing
// "processes" key gives an empty list.
AppGroup groupFrom(const QVariantMap &m)
{
    AppGroup g;
    g.id = m.value(QStringLiteral("id")).toString();
    g.name = m.value(QStringLiteral("name")).toString();
    // Tested with contains because reading a missing key would set an empty address, and the
    // optional would then count as present.
    if (m.contains(QStringLiteral("appURL")))
        g.appURL = m.value(QStringLiteral("appURL")).toUrl();
    for (const QVariant &p : m.value(QStringLiteral("processes")).toList())
        g.processes.append(processFrom(p.toMap()));
    return g;
}

// The project is restored because stop uses it to name the server in a refusal, falling back to
// the process path when it is empty.
DevServer serverFrom(const QVariantMap &m)
{
    DevServer s;
    s.process = processFrom(m.value(QStringLiteral("process")).toMap());
    s.project = m.value(QStringLiteral("project")).toString();
    return s;
}

} // namespace MonitorPresenter
