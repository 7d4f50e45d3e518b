/*
 * Rebuilds the selected card's rows from m_groups after each pass or change of selection. Each
 * group's value is blended with its previous one in m_suaves, those values feed m_historias and
 * the order in m_ordem, and the finished rows are published with the verdict and the remainder.
 * The three members carry over from one call to the next, so selecionar clears them when the card
 * changes.
 */
#include "MonitorModel.h"

#include <QSet>

#include <algorithm>

// The open card's per-app list: smoothed values, their short histories and
// an order that changes only when a group clearly overtakes another.

namespace {

// Smallest value worth a row, and below it the same for a process. Both arrays are indexed by the
// numeric value of Recurso, so their entries must follow the enum's order. The -1 lets through any
// process whose value is not negative.
const double kGroupMinimum[] = {0.5, 1000000, 0.2, 4096, 256, 0.005, 0.005};
const double kProcessMinimum[] = {0.25, -1, 0.1, 2048, 128, 0.0025, 0.0025};

} // namespace

QStringList MonitorModel::ordenarSemPular(const QStringList &anterior, const QStringList &candidatos,
                                         const QHash<QString, double> &valores)
{
    // Starts from the previous order and adds newcomers at the end, so they climb only by passing
    // the same test as the others.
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
            // A group must lead its upper neighbour by more than 15% to move up. Above a group at
            // 10, one at 11 stays below, since 11 is under 11.5, while one at 12 swaps. Two zeros
            // never swap.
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
    // Each member is compared before it is replaced, so QML is notified only of the parts that
    // changed.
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
    // While the card is still measuring, the verdict is published alone and no smoothed value or
    // history is started.
    if (m_medindo) {
        publish({}, std::move(leitura), std::nullopt);
        return;
    }
    const double groupMin = kGroupMinimum[ri];
    QSet<QString> seen;
    for (const AppGroup &g : std::as_const(m_groups)) {
        double v = valor(r, g);
        seen.insert(g.id);
        // Exponential smoothing: a previous 10 and a new 20 give 0.55 × 20 + 0.45 × 10 = 15.5. A
        // group seen for the first time starts at its raw value.
        if (const auto s = m_suaves.constFind(g.id); s != m_suaves.constEnd())
            v = 0.55 * v + 0.45 * s.value();
        m_suaves.insert(g.id, v);
        // A history begins once a group reaches the minimum; after that it also records the low
        // values, so the line shows the fall. It holds the last 30 points.
        if (v < groupMin && !m_historias.contains(g.id))
            continue;
        QList<double> &h = m_historias[g.id];
        h.append(v);
        if (h.size() > 30)
            h.remove(0, h.size() - 30);
    }
    // Groups missing from this pass are forgotten, so one that returns starts afresh.
    m_suaves.removeIf([&](const QHash<QString, double>::iterator it) { return !seen.contains(it.key()); });
    m_historias.removeIf([&](const QHash<QString, QList<double>>::iterator it) { return !seen.contains(it.key()); });

    // These pointers refer into m_groups, which must not change until the rows are built. The rows
    // hold copies.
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
    // Only the ten largest can enter as newcomers, but groups already in m_ordem stay while they
    // exist and reach the minimum.
    for (qsizetype i = 0; i < candidates.size() && i < 10; ++i)
        candidateIds.append(candidates[i]->id);
    QStringList previous;
    for (const QString &id : std::as_const(m_ordem)) {
        if (index.contains(id) && m_suaves.value(id) >= groupMin)
            previous.append(id);
    }
    m_ordem = ordenarSemPular(previous, candidateIds, m_suaves);

    QList<ItemUso> rows;
    // The bars are scaled to the largest visible row, which need not be the first, because the
    // order tolerates a lead of up to 15%.
    double m = 0;
    for (qsizetype i = 0; i < m_ordem.size() && i < kMaxRows; ++i)
        m = std::max(m, m_suaves.value(m_ordem[i]));
    if (m_ordem.isEmpty())
        m = 1;
    const double processMin = kProcessMinimum[ri];
    for (qsizetype i = 0; i < m_ordem.size() && i < kMaxRows; ++i) {
        const AppGroup &g = *index.value(m_ordem[i]);
        ItemUso item;
        item.id = g.id;
        item.grupo = g;
        item.valor = m_suaves.value(g.id, 0);
        // The figure is this sample's, as the panel's verdict and the row's
        // own detail read it; the smoothed value only orders and draws.
        item.texto = texto(r, valor(r, g));
        item.detalhe = detalhe(r, g);
        item.fracao = m > 0 ? item.valor / m : 0;
        item.historia = m_historias.value(g.id);
        QList<const ProcInfo *> procs;
        for (const ProcInfo &p : g.processes) {
            if (processValue(r, p) >= processMin)
                procs.append(&p);
        }
        std::stable_sort(procs.begin(), procs.end(),
                         [r](const ProcInfo *a, const ProcInfo *b) { return processValue(r, *a) > processValue(r, *b); });
        for (qsizetype k = 0; k < procs.size() && k < 6; ++k) {
            // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole path.
            const qsizetype slash = procs[k]->path.lastIndexOf(QLatin1Char('/'));
            item.processos.append({procs[k]->pid, procs[k]->path.mid(slash + 1), texto(r, processValue(r, *procs[k]))});
        }
        rows.append(std::move(item));
    }
    publish(std::move(rows), std::move(leitura), calcularResto(r, *m_snapshot));
}

