/*
 * Takes each sampling pass into the model and tells QML what changed. aplicar stores the readings
 * first, then settles which card is selected, and only then builds the list and the general
 * verdict, since both read the stored state. selecionar resets what belongs to one card, and
 * entrada gathers the stored readings into the input that Leitor uses for its verdicts.
 */
#include "MonitorModel.h"

#include "Clock.h"
#include "HomeVolumeReading.h"
#include "MonitorPresenter.h"

#include <algorithm>
#include <utility>

// Applying a pass: the readings, the rows QML lists, the open card and the
// figures the verdicts read.

namespace {

// The apps tab lists this many groups, and the memory strip the first few.
constexpr qsizetype kListedGroups = 80;

} // namespace

void MonitorModel::aplicar(const Pass &pass, bool medido)
{
    m_snapshot = pass.snapshot;
    // The side panel's gauge shows the same reading as the disk card.
    if (pass.snapshot.diskTotal > 0)
        HomeVolumeReading::instance().show(VolumeSpace{pass.snapshot.diskTotal, pass.snapshot.diskFree});
    emit snapshotChanged();
    // A pass without temperatures keeps the last ones known. This comes before the live series,
    // which read m_temperaturas.
    if (pass.temperaturas && pass.temperaturas != m_temperaturas) {
        m_temperaturas = pass.temperaturas;
        emit temperaturasChanged();
    }
    const QMap<Recurso, double> values = HistoricoMonitor::valores(pass.snapshot, m_temperaturas);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QList<double> &series = m_vivo[it.key()];
        series.append(it.value());
        // Each live series keeps its latest 150 values.
        if (series.size() > 150)
            series.remove(0, series.size() - 150);
    }
    if (!values.isEmpty())
        emit vivoChanged();
    if (pass.groups != m_groups) {
        m_groups = pass.groups;
        // first() must not be asked for more than the list holds, hence the min. m_groups itself
        // keeps every group, so sums and verdicts cover more than the rows listed.
        m_groupRows.setRows(MonitorPresenter::groups(m_groups.first(std::min(m_groups.size(), kListedGroups))));
    }
    if (pass.servers && *pass.servers != m_servers) {
        m_servers = *pass.servers;
        m_serverRows.setRows(MonitorPresenter::servers(m_servers));
    }
    if (m_memory != pass.memory) {
        m_memory = pass.memory;
        emit memoryChanged();
    }
    // Must precede montarLista and Leitor::geral, which get the high-CPU durations through
    // entrada.
    anotarCPUAlta(m_groups);
    // The first measured pass after a selection leaves the card measuring; the second ends it, in
    // time for montarLista below to fill the list.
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
    // The exchange clears the request even when this machine does not show that card, so it is
    // tried once.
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


void MonitorModel::selecionar(const QString &recurso)
{
    selecionar(Resources::fromRaw(recurso));
}

void MonitorModel::selecionar(std::optional<Recurso> r)
{
    // Choosing the card that is already open closes it.
    const std::optional<Recurso> next = r == m_selecionado ? std::nullopt : r;
    if (next != m_selecionado) {
        m_selecionado = next;
        emit selecionadoChanged();
    }
    // Smoothed values and histories are in the old card's unit, so they cannot carry over to
    // another resource.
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
    // Start times become durations in seconds: a start at 10000 ms read at 25000 ms gives 15.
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
        // A group at 70% of one core or more keeps the start time it had, or gets the present one.
        // Falling below leaves it out of the new table, so its count restarts at the next rise.
        if (valor(Recurso::cpu, g) >= 70)
            next.insert(g.id, m_cpuAltaDesde.value(g.id, now));
    }
    m_cpuAltaDesde = std::move(next);
}

