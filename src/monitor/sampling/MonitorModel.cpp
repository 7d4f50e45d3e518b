#include "MonitorModel.h"

#include "BytesText.h"
#include "Clock.h"
#include "ColetorProcessos.h"
#include "MonitorPresenter.h"
#include "ProcessStop.h"
#include "Words.h"

#include <QCoreApplication>
#include <QFuture>
#include <QGuiApplication>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <utility>

using namespace MonitorText;

namespace {

// The readers of the loop and of the recorder; each pass and each point
// holds them alive until it ends, even past the model.
struct RealReaders {
    ColetorProcessos coletor;
    StatsSampler sampler;
    Sensores sensores;
    HistoricoMonitor registro;
};

MonitorModel::Services realServices()
{
    auto readers = std::make_shared<RealReaders>();
    MonitorModel::Services s;
    s.pass = [readers](const MonitorModel::Plan &plan) {
        MonitorModel::Pass pass;
        const QList<ProcInfo> procs = readers->coletor.ler(plan.rede, plan.gpu);
        pass.groups = ProcessScanner::groups(procs);
        if (plan.servers)
            pass.servers = ProcessScanner::devServers(procs);
        pass.memory = ProcessScanner::systemMemory();
        pass.snapshot = readers->sampler.sample();
        if (plan.temperatures)
            pass.temperaturas = readers->sensores.ler();
        return pass;
    };
    s.loadHistory = [] { return HistoricoMonitor::carregar(); };
    s.readPoint = [readers] { return readers->registro.ler(); };
    s.saveHistory = [](const QList<PontoMinuto> &p) { return HistoricoMonitor::salvar(p); };
    s.appActive = [] {
        return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               && QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    s.cores = onlineCores;
    s.arguments = [] { return QCoreApplication::arguments(); };
    return s;
}

// The apps tab lists this many groups, and the memory strip the first few.
constexpr qsizetype kListedGroups = 80;

const double kGroupMinimum[] = {0.5, 1000000, 0.2, 4096, 256, 0.005, 0.005};
const double kProcessMinimum[] = {0.25, -1, 0.1, 2048, 128, 0.0025, 0.0025};

} // namespace

MonitorModel::MonitorModel(QObject *parent) : MonitorModel(realServices(), parent) {}

MonitorModel::MonitorModel(Services services, QObject *parent) : QObject(parent), m_services(std::move(services)) {}

MonitorModel::~MonitorModel() = default;

int MonitorModel::cores() const { return std::max(1, m_services.cores()); }

bool MonitorModel::shows(Recurso r) const
{
    switch (r) {
    case Recurso::gpu: return m_snapshot && m_snapshot->gpu;
    case Recurso::bateria: return m_snapshot && m_snapshot->battery;
    case Recurso::temperatura: return m_temperaturas && m_temperaturas->chipMaximo;
    case Recurso::cpu:
    case Recurso::memoria:
    case Recurso::disco:
    case Recurso::rede: return true;
    }
    return false;
}

MonitorModel::Plan MonitorModel::plan(qint64 t, std::optional<Recurso> s, bool verServidores)
{
    Plan p;
    p.gpu = s == Recurso::gpu;
    p.rede = s == Recurso::rede;
    p.servers = verServidores || t % 15 == 1;
    p.temperatures = s == Recurso::temperatura ? t % 2 == 1 : t % 5 == 1;
    return p;
}

void MonitorModel::start()
{
    if (m_loopGeneration != 0)
        return;
    if (!m_selecionado) {
        const QStringList args = m_services.arguments();
        const qsizetype at = args.indexOf(QStringLiteral("--card"));
        if (at >= 0 && at + 1 < args.size()) {
            m_requestedCard = Recursos::fromRaw(args[at + 1]);
        }
    }
    m_loopGeneration = ++m_loopCounter;
    emit timerChanged();
    loopStep(m_loopGeneration);
}

void MonitorModel::cancelLoop()
{
    if (m_loopGeneration == 0)
        return;
    m_loopGeneration = 0;
    emit timerChanged();
}

void MonitorModel::loopStep(quint64 generation)
{
    if (generation != m_loopGeneration)
        return;
    refresh([this, generation] {
        if (generation != m_loopGeneration)
            return;
        const qint64 pause = m_services.appActive() ? 2000 : 5000;
        // Measured from the end of the pass, so a slow pass never stacks up.
        Clock::current().after(pause, this, [this, generation] { loopStep(generation); });
    });
}

void MonitorModel::refresh(std::function<void()> then)
{
    if (m_atualizando) {
        if (then)
            then();
        return;
    }
    m_atualizando = true;
    const qint64 t = ++m_tick;
    const std::optional<Recurso> card = m_selecionado;
    const Plan p = plan(t, card, m_verServidores);
    auto work = m_services.pass;
    QtConcurrent::run([work, p] { return work(p); }).then(this, [this, card, then](const Pass &pass) {
        aplicar(pass, m_selecionado == card);
        m_atualizando = false;
        if (then)
            then();
    });
}

void MonitorModel::aplicar(const Pass &pass, bool medido)
{
    m_snapshot = pass.snapshot;
    emit snapshotChanged();
    if (pass.temperaturas && pass.temperaturas != m_temperaturas) {
        m_temperaturas = pass.temperaturas;
        emit temperaturasChanged();
    }
    const QMap<Recurso, double> values = HistoricoMonitor::valores(pass.snapshot, m_temperaturas);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QList<double> &series = m_vivo[it.key()];
        series.append(it.value());
        if (series.size() > 150)
            series.remove(0, series.size() - 150);
    }
    if (!values.isEmpty())
        emit vivoChanged();
    if (pass.groups != m_groups) {
        m_groups = pass.groups;
        const QList<AppGroup> listed = m_groups.first(std::min(m_groups.size(), kListedGroups));
        QList<QVariantMap> rows;
        rows.reserve(listed.size());
        for (const AppGroup &g : listed)
            rows.append(MonitorPresenter::group(g));
        m_groupRows.setRows(rows);
    }
    if (pass.servers && *pass.servers != m_servers) {
        m_servers = *pass.servers;
        QList<QVariantMap> rows;
        rows.reserve(m_servers.size());
        for (const DevServer &server : std::as_const(m_servers))
            rows.append(MonitorPresenter::server(server));
        m_serverRows.setRows(rows);
    }
    if (m_memory != pass.memory) {
        m_memory = pass.memory;
        emit memoryChanged();
    }
    anotarCPUAlta(m_groups);
    if (medido && m_medindo) {
        ++m_rodadasNoCard;
        if (m_rodadasNoCard > 1) {
            m_temRede = m_selecionado == Recurso::rede;
            setMedindo(false);
        }
    }
    // A card this machine does not show cannot stay selected: nothing would
    // show the selection, and its readings would go on for nothing.
    if (m_selecionado && !shows(*m_selecionado))
        selecionar(std::nullopt);
    if (const auto requested = std::exchange(m_requestedCard, std::nullopt); requested && shows(*requested))
        selecionar(*requested);
    montarLista();
    const auto geral = Leitor::geral(entrada(*m_snapshot, m_groups));
    if (m_leituraGeral != geral) {
        m_leituraGeral = geral;
        emit leituraGeralChanged();
    }
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    emit passApplied();
}

void MonitorModel::setMedindo(bool on)
{
    if (m_medindo == on)
        return;
    m_medindo = on;
    emit medindoChanged();
}

void MonitorModel::setVerServidores(bool on)
{
    if (m_verServidores == on)
        return;
    m_verServidores = on;
    emit verServidoresChanged();
}

void MonitorModel::selecionar(const QString &recurso)
{
    selecionar(Recursos::fromRaw(recurso));
}

void MonitorModel::selecionar(std::optional<Recurso> r)
{
    const std::optional<Recurso> next = r == m_selecionado ? std::nullopt : r;
    if (next != m_selecionado) {
        m_selecionado = next;
        emit selecionadoChanged();
    }
    m_ordem.clear();
    m_suaves.clear();
    m_historias.clear();
    m_temRede = false;
    m_rodadasNoCard = 0;
    setMedindo(m_selecionado == Recurso::rede || m_selecionado == Recurso::gpu);
    montarLista();
}

EntradaLeitura MonitorModel::entrada(const Snapshot &s, const QList<AppGroup> &groups) const
{
    EntradaLeitura e;
    e.snapshot = s;
    e.temperaturas = m_temperaturas;
    e.grupos = groups;
    e.nucleos = cores();
    const qint64 now = Clock::current().nowMs();
    for (auto it = m_cpuAltaDesde.constBegin(); it != m_cpuAltaDesde.constEnd(); ++it)
        e.cpuAltaHa.insert(it.key(), double(now - it.value()) / 1000);
    e.temRede = m_temRede;
    return e;
}

void MonitorModel::anotarCPUAlta(const QList<AppGroup> &groups)
{
    const qint64 now = Clock::current().nowMs();
    QHash<QString, qint64> next;
    for (const AppGroup &g : groups) {
        if (valor(Recurso::cpu, g) >= 70)
            next.insert(g.id, m_cpuAltaDesde.value(g.id, now));
    }
    m_cpuAltaDesde = std::move(next);
}

double MonitorModel::valorProcesso(Recurso r, const ProcInfo &p)
{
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
    if (r == Recurso::memoria)
        return double(g.totalMemory());
    double sum = 0;
    for (const ProcInfo &p : g.processes)
        sum += valorProcesso(r, p);
    return sum;
}

QString MonitorModel::texto(Recurso r, double v) const
{
    switch (r) {
    case Recurso::cpu: {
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

QString MonitorModel::texto(const QString &recurso, double v) const
{
    const auto r = Recursos::fromRaw(recurso);
    return r ? texto(*r, v) : QString();
}

QString MonitorModel::detalhe(Recurso r, const AppGroup &g) const
{
    const qsizetype n = g.processes.size();
    const QString suffix = n >= 2 ? QStringLiteral(" · ") + QString::number(n) + QStringLiteral(" processos") : QString();
    switch (r) {
    case Recurso::cpu: {
        const double sum = valor(Recurso::cpu, g);
        return fixed(sum / 100, 1) + QStringLiteral(" núcleo") + (sum >= 150 ? QStringLiteral("s") : QString()) + suffix;
    }
    case Recurso::memoria: {
        const qint64 total = m_snapshot ? m_snapshot->memTotal : 0;
        return fixed(double(g.totalMemory()) / double(total < 2 ? 1 : total) * 100, 0) + QStringLiteral("% da memória") + suffix;
    }
    case Recurso::disco: {
        double reads = 0, writes = 0;
        for (const ProcInfo &p : g.processes) {
            reads += p.uso.lendo;
            writes += p.uso.gravando;
        }
        return QStringLiteral("lendo ") + rate(reads) + QStringLiteral(" · gravando ") + rate(writes);
    }
    case Recurso::rede: {
        double down = 0, up = 0;
        for (const ProcInfo &p : g.processes) {
            down += p.uso.baixando;
            up += p.uso.enviando;
        }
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
    double accounted = 0;
    for (const AppGroup &g : m_groups)
        accounted += valor(r, g);
    switch (r) {
    case Recurso::gpu: return QStringLiteral("O card mostra o chip gráfico inteiro; aqui, o tempo de cada app.");
    case Recurso::disco: {
        const double rest = s.diskRead + s.diskWrite - accounted;
        if (rest > 1000000)
            return QStringLiteral("+ ") + rate(rest) + Words::local(QStringLiteral(" do sistema, que o macOS não mostra por app."));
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
        if (!s.battery || s.battery->onAC || !s.battery->watts)
            return std::nullopt;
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

QStringList MonitorModel::ordenarSemPular(const QStringList &anterior, const QStringList &candidatos,
                                         const QHash<QString, double> &valores)
{
    QStringList list = anterior;
    for (const QString &c : candidatos) {
        if (!list.contains(c))
            list.append(c);
    }
    if (list.size() < 2)
        return list;
    for (qsizetype pass = 0; pass < list.size(); ++pass) {
        bool swapped = false;
        for (qsizetype i = 0; i + 1 < list.size(); ++i) {
            if (valores.value(list[i + 1], 0) > 1.15 * valores.value(list[i], 0)) {
                list.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    return list;
}

void MonitorModel::montarLista()
{
    auto publish = [this](QList<ItemUso> itens, std::optional<Leitura> leitura, std::optional<QString> resto) {
        if (itens != m_itens) {
            m_itens = std::move(itens);
            emit itensChanged();
        }
        if (leitura != m_leitura) {
            m_leitura = std::move(leitura);
            emit leituraChanged();
        }
        if (resto != m_resto) {
            m_resto = std::move(resto);
            emit restoChanged();
        }
    };
    if (!m_selecionado || !m_snapshot) {
        publish({}, std::nullopt, std::nullopt);
        return;
    }
    const Recurso r = *m_selecionado;
    const size_t ri = size_t(r);
    Leitura leitura = Leitor::de(r, entrada(*m_snapshot, m_groups));
    if (m_medindo) {
        publish({}, std::move(leitura), std::nullopt);
        return;
    }
    const double groupMin = kGroupMinimum[ri];
    QSet<QString> seen;
    for (const AppGroup &g : std::as_const(m_groups)) {
        double v = valor(r, g);
        seen.insert(g.id);
        if (const auto s = m_suaves.constFind(g.id); s != m_suaves.constEnd())
            v = 0.55 * v + 0.45 * s.value();
        m_suaves.insert(g.id, v);
        if (v < groupMin && !m_historias.contains(g.id))
            continue;
        QList<double> &h = m_historias[g.id];
        h.append(v);
        if (h.size() > 30)
            h.remove(0, h.size() - 30);
    }
    m_suaves.removeIf([&](const QHash<QString, double>::iterator it) { return !seen.contains(it.key()); });
    m_historias.removeIf([&](const QHash<QString, QList<double>>::iterator it) { return !seen.contains(it.key()); });

    QHash<QString, const AppGroup *> index;
    for (const AppGroup &g : std::as_const(m_groups)) {
        if (!index.contains(g.id))
            index.insert(g.id, &g);
    }
    QList<const AppGroup *> candidates;
    for (const AppGroup &g : std::as_const(m_groups)) {
        if (m_suaves.value(g.id) >= groupMin)
            candidates.append(&g);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [this](const AppGroup *a, const AppGroup *b) { return m_suaves.value(a->id) > m_suaves.value(b->id); });
    QStringList candidateIds;
    for (qsizetype i = 0; i < candidates.size() && i < 10; ++i)
        candidateIds.append(candidates[i]->id);
    QStringList previous;
    for (const QString &id : std::as_const(m_ordem)) {
        if (index.contains(id) && m_suaves.value(id) >= groupMin)
            previous.append(id);
    }
    m_ordem = ordenarSemPular(previous, candidateIds, m_suaves);

    QList<ItemUso> rows;
    double m = 0;
    for (qsizetype i = 0; i < m_ordem.size() && i < 7; ++i)
        m = std::max(m, m_suaves.value(m_ordem[i]));
    if (m_ordem.isEmpty())
        m = 1;
    const double processMin = kProcessMinimum[ri];
    for (qsizetype i = 0; i < m_ordem.size() && i < 7; ++i) {
        const AppGroup &g = *index.value(m_ordem[i]);
        ItemUso item;
        item.id = g.id;
        item.grupo = g;
        item.valor = m_suaves.value(g.id, 0);
        item.texto = texto(r, item.valor);
        item.detalhe = detalhe(r, g);
        item.fracao = m > 0 ? item.valor / m : 0;
        item.historia = m_historias.value(g.id);
        QList<const ProcInfo *> procs;
        for (const ProcInfo &p : g.processes) {
            if (valorProcesso(r, p) >= processMin)
                procs.append(&p);
        }
        std::stable_sort(procs.begin(), procs.end(),
                         [r](const ProcInfo *a, const ProcInfo *b) { return valorProcesso(r, *a) > valorProcesso(r, *b); });
        for (qsizetype k = 0; k < procs.size() && k < 6; ++k) {
            const qsizetype slash = procs[k]->path.lastIndexOf(QLatin1Char('/'));
            item.processos.append({procs[k]->pid, procs[k]->path.mid(slash + 1), texto(r, valorProcesso(r, *procs[k]))});
        }
        rows.append(std::move(item));
    }
    publish(std::move(rows), std::move(leitura), calcularResto(r, *m_snapshot));
}

void MonitorModel::iniciarHistorico()
{
    if (m_gravador)
        return;
    m_gravador = true;
    emit gravadorChanged();
    auto load = m_services.loadHistory;
    QtConcurrent::run([load] { return load(); }).then(this, [this](const QList<PontoMinuto> &pontos) {
        m_minutos = pontos;
        emit minutosChanged();
        recordStep();
    });
}

void MonitorModel::recordStep()
{
    auto read = m_services.readPoint;
    QtConcurrent::run([read] { return read(); }).then(this, [this](const std::optional<PontoMinuto> &ponto) {
        auto next = [this] { Clock::current().after(60000, this, [this] { recordStep(); }); };
        if (!ponto) {
            next();
            return;
        }
        m_minutos.append(*ponto);
        const double cutoff = ponto->t - 86400;
        if (!m_minutos.isEmpty() && m_minutos.first().t < cutoff)
            m_minutos.removeIf([cutoff](const PontoMinuto &p) { return p.t < cutoff; });
        emit minutosChanged();
        if (++m_pointsAppended % 5 != 0) {
            next();
            return;
        }
        auto save = m_services.saveHistory;
        QtConcurrent::run([save, copy = m_minutos] { save(copy); }).then(this, next);
    });
}

void MonitorModel::quit(const QVariantMap &group, bool forcar)
{
    quit(MonitorPresenter::groupFrom(group), forcar);
}

void MonitorModel::quit(const AppGroup &group, bool forcar)
{
    const uid_t user = ::getuid();
    const bool own = std::all_of(group.processes.begin(), group.processes.end(), [&](const ProcInfo &p) { return p.uid == user; });
    if (group.id.startsWith(QLatin1String("proc:")) && own) {
        ProcessScanner::stopInTurn(group.processes, this, [this, name = group.name](const QList<ProcessStopper::Result> &results) {
            noteRefusal(name, results);
            refresh();
        });
        return;
    }
    if (!group.canQuit())
        return;
    noteRefusal(group.name, ProcessScanner::signalApplication(group, forcar));
    Clock::current().after(1000, this, [this] { refresh(); });
}

void MonitorModel::stop(const QVariantMap &server)
{
    stop(MonitorPresenter::serverFrom(server));
}

void MonitorModel::stop(const DevServer &server)
{
    if (const auto formula = server.brewFormula()) {
        QtConcurrent::run([f = *formula] { return ProcessScanner::stopBrewService(f); })
            .then(this, [this, f = *formula](std::optional<ProcessScanner::BrewFailure> failure) {
                if (failure)
                    setRefusal({f, ProcessStopper::Result::refused, failure});
                refresh();
            });
        return;
    }
    const QString name = server.project.isEmpty() ? server.process.path.section(QLatin1Char('/'), -1) : server.project;
    ProcessScanner::stop(server.process, this, [this, name](ProcessStopper::Result r) {
        noteRefusal(name, {r});
        refresh();
    });
}

void MonitorModel::noteRefusal(const QString &name, const QList<ProcessStopper::Result> &results)
{
    using R = ProcessStopper::Result;
    const auto left = std::find_if(results.begin(), results.end(), [](R r) { return r == R::changed || r == R::hidden || r == R::refused || r == R::failed; });
    if (left == results.end())
        return;
    setRefusal({name, *left, std::nullopt});
}

void MonitorModel::setRefusal(const Refusal &refusal)
{
    if (m_refusal == refusal)
        return;
    m_refusal = refusal;
    emit refusalChanged();
}

void MonitorModel::dismissRefusal()
{
    if (!m_refusal)
        return;
    m_refusal.reset();
    emit refusalChanged();
}

QVariant MonitorModel::memoryVariant() const
{
    return m_memory ? QVariant(MonitorPresenter::memory(*m_memory)) : QVariant();
}

QVariant MonitorModel::snapshotVariant() const
{
    return m_snapshot ? QVariant(MonitorPresenter::snapshot(*m_snapshot)) : QVariant();
}

QVariant MonitorModel::temperaturasVariant() const
{
    return m_temperaturas ? QVariant(MonitorPresenter::temperaturas(*m_temperaturas)) : QVariant();
}

QVariantMap MonitorModel::vivoVariant() const
{
    return MonitorPresenter::vivo(m_vivo);
}

QVariantList MonitorModel::minutosVariant() const
{
    return MonitorPresenter::minutos(m_minutos);
}

QVariant MonitorModel::leituraGeralVariant() const
{
    return m_leituraGeral ? QVariant(MonitorPresenter::leituraGeral(m_leituraGeral->first, m_leituraGeral->second)) : QVariant();
}

QString MonitorModel::selecionadoRaw() const
{
    return m_selecionado ? Recursos::rawValue(*m_selecionado) : QString();
}

QVariantList MonitorModel::itensVariant() const
{
    return MonitorPresenter::itens(m_itens);
}

QVariant MonitorModel::leituraVariant() const
{
    return m_leitura ? QVariant(MonitorPresenter::leitura(*m_leitura)) : QVariant();
}

QVariant MonitorModel::restoVariant() const
{
    return m_resto ? QVariant(*m_resto) : QVariant();
}

QVariant MonitorModel::refusalVariant() const
{
    return m_refusal ? QVariant(MonitorPresenter::refusal(m_refusal->name, m_refusal->reason, m_refusal->brew)) : QVariant();
}
