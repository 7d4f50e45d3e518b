#include "MonitorModel.h"

#include "Clock.h"
#include "ColetorProcessos.h"
#include "Later.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

// The model's construction, its readers and the sampling loop.

namespace {

// From the readers' first reading to the first pass: the interval the first
// figures are measured over.
constexpr qint64 kBaselineMs = 1000;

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
    s.baseline = [readers] {
        readers->coletor.ler(false, false);
        readers->sampler.sample();
    };
    s.pass = [readers](const MonitorModel::Plan &plan) {
        MonitorModel::Pass pass;
        const QList<ProcInfo> procs = readers->coletor.ler(plan.rede, plan.gpu);
        pass.groups = ProcessScanner::groups(procs);
        if (plan.servers)
            pass.servers = ProcessScanner::devServers(procs);
        pass.snapshot = readers->sampler.sample();
        pass.memory = readers->sampler.lastMemory();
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
            m_requestedCard = Resources::fromRaw(args[at + 1]);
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
    if (!m_baselineTaken && m_services.baseline) {
        // A machine figure from one reading would be 0 beside each
        // process's lifetime average: nothing shows until two readings, a
        // second apart. That second counts from the end of the first
        // reading, not from when this thread hears of it: on a loaded
        // machine the window's thread may take seconds to come back to it.
        const qint64 askedAt = Clock::current().nowMs();
        QElapsedTimer asked;
        asked.start();
        // How long after it was asked the reading ended.
        whenDone(QtConcurrent::run([baseline = m_services.baseline, asked] {
                     baseline();
                     return asked.elapsed();
                 }),
                 this, [this, then, askedAt](qint64 endedAfterMs) {
                     const auto second = [this, then] {
                         m_baselineTaken = true;
                         m_atualizando = false;
                         refresh(then);
                     };
                     const qint64 sinceReading = std::max<qint64>(0, Clock::current().nowMs() - askedAt - endedAfterMs);
                     if (sinceReading >= kBaselineMs)
                         second();
                     else
                         Clock::current().after(kBaselineMs - sinceReading, this, second);
                 });
        return;
    }
    const qint64 t = ++m_tick;
    const std::optional<Recurso> card = m_selecionado;
    const Plan p = plan(t, card, m_verServidores);
    auto work = m_services.pass;
    whenDone(QtConcurrent::run([work, p] { return work(p); }), this, [this, card, then](const Pass &pass) {
        aplicar(pass, m_selecionado == card);
        m_atualizando = false;
        if (then)
            then();
    });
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

