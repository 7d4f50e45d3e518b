/*
 * Drives the search for traces and their move to the Trash as a run of phases on the GUI thread.
 * procurar scans in a background task, whose Found fills the running applications, the traces and
 * the first ticks. limpar plans the move of the ticked traces that are not blocked for TrashJob,
 * and its report is summed up in another task before the lists are emptied. Ticks are kept as ids
 * apart from the traces, and marcado joins the two with the blocks. The setters signal real
 * changes only, and those for traces, ticks and applications refresh the cached selected size.
 */
#include "RastrosModel.h"

#include "CandidateCheck.h"
#include "JobOutcome.h"
#include "Later.h"
#include "Locations.h"
#include "NativePath.h"
#include "OutsideText.h"
#include "PoolPriority.h"
#include "RunningApps.h"

#include <QFuture>
#include <QHash>
#include <QtConcurrent>

#include <algorithm>
#include <memory>

namespace {

// What the search task hands to the GUI thread in one piece, so the traces and the running
// applications come from the same search.
struct Found {
    QSet<QString> running;
    QList<RastroItem> items;
    QStringList leftOut;
};

// A removal's result as measure works it out; the constructor's handler stores it.
struct Cleaned {
    RunOutcome outcome;
    QString leftInPlace;
};

// Every path of the traces from the tool folder it was found in, and a look
// just before each moves: a folder swapped for a link, or filled with what
// the agents need, since the search stays, and so do the caches of an
// application started after the search.
TrashJob::Plan planFor(const QList<RastroItem> &traces, const QString &home)
{
    TrashJob::Plan plan;
    plan.measure = true;
    // The check below is given a path alone, so the application to quit is found by path. Traces
    // without one have no entry.
    QHash<QByteArray, QString> appOf;
    for (const RastroItem &item : traces) {
        for (qsizetype i = 0; i < item.urls.size(); ++i) {
            // A list of roots or seen shorter than urls is not read past its end: the root becomes
            // a default one and the identity is absent.
            plan.candidates.append({item.roots.value(i), item.urls[i], false, {},
                                    i < item.seen.size() ? std::optional(item.seen[i]) : std::nullopt});
            if (item.fechar)
                appOf.insert(item.urls[i], *item.fechar);
        }
    }
    // Copies of the check share this one list. It is filled at the first path that has an
    // application to quit, so the running ones are asked for once per plan, or not at all.
    auto running = std::make_shared<std::optional<QSet<QString>>>();
    // Answers why a path must stay, or nothing when it may move. The look at the disk comes first,
    // so a changed path is reported as changed even when its application is open.
    plan.check = [appOf, running, home](const QByteArray &path) -> std::optional<QString> {
        if (!Rastros::stillRemovable(path, home))
            return QStringLiteral("mudou desde a busca");
        const auto app = appOf.constFind(path);
        if (app == appOf.cend())
            return std::nullopt;
        if (!*running)
            *running = RunningApps::names();
        if ((*running)->contains(*app))
            return *app + QStringLiteral(" está aberto");
        return std::nullopt;
    };
    return plan;
}

// What the move came to: the bytes of the paths that reached the Trash, each
// measured just before it moved, and the paths still in place. A path
// already gone did not stay; one the last look turned down did, whatever
// its path leads to now (a searched folder swapped for a link to another).
Cleaned measure(const TrashJob::Report &report)
{
    Cleaned result;
    QList<TrashJob::Item> stayed;
    int moved = 0;
    qint64 freed = 0;
    bool explained = false;
    // With two items moved of 100 and 50 bytes, one refused and one that failed but is gone, moved
    // is 2, freed is 150 and only the refused one stayed.
    for (const TrashJob::Item &move : report.items) {
        if (move.outcome == Trash::Outcome::Moved) {
            freed += move.bytes;
            ++moved;
            continue;
        }
        if (move.outcome != Trash::Outcome::Refused && !CandidateCheck::stillThere(move.path))
            continue;
        stayed.append(move);
        // One path with a reason is enough for the text on everything that stayed to be shown.
        explained = explained || !move.refusal.isEmpty();
    }
    result.outcome = JobOutcome::of(moved, freed, stayed, report.admin);
    // Only a path turned down by the last look, or by a Trash that may not be
    // used, needs saying why; the rest were in use, as the page says by
    // itself.
    if (explained)
        result.leftInPlace = result.outcome.stayedText;
    return result;
}

} // namespace

RastrosModel::RastrosModel(QObject *parent) : QObject(parent)
{
    connect(m_trashJob, &TrashJob::finished, this, [this](const TrashJob::Report &report) {
        // The task takes its own copy of the report, which it needs after this handler has
        // returned. It runs off the GUI thread because measure looks again for paths that did not
        // move.
        const QFuture<Cleaned> measuring = QtConcurrent::task([report] { return measure(report); })
            .withPriority(PoolPriority::userInitiated)
            .spawn();
        whenDone(measuring, this, [this](const Cleaned &cleaned) {
            // Both are stored before setFase, because faseChanged is also the signal of
            // leftInPlace and moved: set later, they would be read with the previous removal's
            // values.
            m_leftInPlace = cleaned.leftInPlace;
            m_outcome = cleaned.outcome;
            setFase(Fase::Feito, cleaned.outcome.freed, cleaned.outcome.stayed);
            setItens({});
            setMarcados({});
        });
    });
}

// Takes effect at the next search; the traces already listed stay as the old limit found them.
void RastrosModel::setDias(int dias)
{
    if (dias == m_dias)
        return;
    m_dias = dias;
    emit diasChanged();
}

QList<RastroItem> RastrosModel::itens(RastroItem::Grupo de) const
{
    QList<RastroItem> found;
    for (const RastroItem &item : m_itens)
        if (item.grupo == de)
            found.append(item);
    return found;
}

qint64 RastrosModel::total(RastroItem::Grupo de) const
{
    qint64 sum = 0;
    for (const RastroItem &item : m_itens)
        if (item.grupo == de && !isRefused(item))
            sum += item.size;
    return sum;
}

bool RastrosModel::isRefused(const RastroItem &item)
{
    return item.ownership != Ownership::Found::Nothing;
}

// The applications are those of the last search, so one quit since then still blocks its traces
// until procurar runs again.
bool RastrosModel::isBlocked(const RastroItem &item) const
{
    return (item.fechar && m_abertos.contains(*item.fechar)) || isRefused(item);
}

QString RastrosModel::stayingText() const
{
    // One sentence per reason, in the order the reasons are first met.
    QList<Ownership::Found> reasons;
    // A hash keeps no order, so reasons holds the order of the sentences and this only the names
    // for each.
    QHash<int, QStringList> names;
    for (const RastroItem &item : m_itens) {
        if (!isRefused(item))
            continue;
        if (!reasons.contains(item.ownership))
            reasons << item.ownership;
        names[int(item.ownership)] << QStringLiteral("“") + outsideText(item.nome) + QStringLiteral("” (")
                + outsideText(item.ferramenta) + QLatin1Char(')');
    }
    QStringList sentences;
    for (const Ownership::Found why : std::as_const(reasons)) {
        QStringList quoted = names[int(why)];
        const QString reason = TrashJob::ownershipText(why);
        // One name gives “A” (X) fica: reason. Three give “A” (X), “B” (X) e “C” (X) ficam: cada
        // um reason.
        if (quoted.size() == 1) {
            sentences << quoted[0] + QStringLiteral(" fica: ") + reason + QLatin1Char('.');
            continue;
        }
        const QString last = quoted.takeLast();
        sentences << quoted.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last + QStringLiteral(" ficam: cada um ")
                + reason + QLatin1Char('.');
    }
    return sentences.join(QLatin1Char(' '));
}

// The id of a trace whose application is open may be in m_marcados, yet it counts as unticked
// here, and so neither moves nor adds to the selected size.
bool RastrosModel::marcado(const RastroItem &item) const
{
    return m_marcados.contains(item.id) && !isBlocked(item);
}

void RastrosModel::alternar(const RastroItem &item)
{
    alternar(item.id);
}

void RastrosModel::alternar(const QString &id)
{
    const auto item = std::find_if(m_itens.cbegin(), m_itens.cend(), [&id](const RastroItem &i) { return i.id == id; });
    // An id no longer in the list is ignored. A trace blocked only by its open application does
    // pass, and its tick is kept without counting.
    if (item == m_itens.cend() || isRefused(*item))
        return;
    // remove answers true when the id was ticked, which makes this an untick; otherwise the id is
    // added.
    if (!m_marcados.remove(id))
        m_marcados.insert(id);
    emit marcadosChanged();
    updateSelectedSize();
}

QList<RastroItem> RastrosModel::selecionados() const
{
    QList<RastroItem> selected;
    for (const RastroItem &item : m_itens)
        if (marcado(item))
            selected.append(item);
    return selected;
}

qint64 RastrosModel::tamanhoSelecionado() const
{
    return m_tamanhoSelecionado;
}

void RastrosModel::procurar()
{
    // A list found while traces are moving would be emptied by the end of
    // the move.
    if (m_fase == Fase::Limpando)
        return;
    // If a second search starts during the first, they hold 1 and 2: the first still runs to its
    // end, but its result finds m_generation at 2 and is dropped.
    const quint64 generation = ++m_generation;
    setFase(Fase::Procurando);
    // Home and age limit are copied into the task, so a later setDias does not touch a search
    // under way.
    const QFuture<Found> search = QtConcurrent::task([home = Locations::home(), dias = m_dias] {
        // The applications are listed before the scan; one opened during it is left to the check
        // in planFor.
        Found found{RunningApps::names(), {}, {}};
        found.items = Rastros::varrer(home, dias, &found.leftOut);
        return found;
    })
        .withPriority(PoolPriority::userInitiated)
        .spawn();
    whenDone(search, this, [this, generation](const Found &found) {
        if (generation != m_generation)
            return;
        setAbertos(found.running);
        // The folders left out share itensChanged with the traces, and setItens stays silent when
        // the traces are the same as before, so a change here needs its own signal.
        if (found.leftOut != m_deixados) {
            m_deixados = found.leftOut;
            emit itensChanged();
        }
        setItens(found.items);
        // Only the lixo group starts ticked; baixados and conversas wait for the user. This set
        // replaces the ticks of the previous list.
        QSet<QString> junk;
        for (const RastroItem &item : found.items)
            if (item.grupo == RastroItem::Grupo::lixo && !isRefused(item))
                junk.insert(item.id);
        setMarcados(junk);
        // Must come last: the activity source listens to faseChanged alone and reads the selected
        // size in Pronto, so list, ticks and size have to be final by now.
        setFase(Fase::Pronto);
    });
}

void RastrosModel::limpar()
{
    if (m_fase == Fase::Procurando || m_fase == Fase::Limpando)
        return;
    // A search result still to come holds an older number, so it cannot replace the list during
    // the move.
    ++m_generation;
    setFase(Fase::Limpando);
    m_trashJob->start(planFor(selecionados(), Locations::home()));
}

// Taking the first path relies on urls never being empty. The grupo number is also the index of
// that group's sum in totals.
QVariantList RastrosModel::itensForQml() const
{
    QVariantList list;
    list.reserve(m_itens.size());
    for (const RastroItem &item : m_itens)
        list.append(QVariantMap{
            {QStringLiteral("id"), item.id},
            {QStringLiteral("ferramenta"), item.ferramenta},
            {QStringLiteral("nome"), item.nome},
            {QStringLiteral("detalhe"), item.detalhe},
            {QStringLiteral("size"), item.size},
            {QStringLiteral("grupo"), int(item.grupo)},
            {QStringLiteral("fechar"), item.fechar.value_or(QString())},
            {QStringLiteral("url"), NativePath::url(item.urls.first())},
            {QStringLiteral("reason"), TrashJob::ownershipText(item.ownership)},
        });
    return list;
}

QVariantList RastrosModel::totals() const
{
    return {total(RastroItem::Grupo::lixo), total(RastroItem::Grupo::baixados),
            total(RastroItem::Grupo::conversas)};
}

QStringList RastrosModel::marcadosForQml() const
{
    return QStringList(m_marcados.cbegin(), m_marcados.cend());
}

QStringList RastrosModel::abertosForQml() const
{
    return QStringList(m_abertos.cbegin(), m_abertos.cend());
}

// Callers that give only a phase reset both numbers to 0, so the last result's do not outlive
// Feito. m_outcome is not reset here, which is why activityReport reads it in Feito only.
void RastrosModel::setFase(Fase fase, qint64 liberado, int falhas)
{
    if (fase == m_fase && liberado == m_liberado && falhas == m_falhas)
        return;
    m_fase = fase;
    m_liberado = liberado;
    m_falhas = falhas;
    emit faseChanged();
}

void RastrosModel::setItens(const QList<RastroItem> &itens)
{
    // Whole traces are compared, so a new size or ownership under the same id counts as a change.
    if (itens == m_itens)
        return;
    m_itens = itens;
    emit itensChanged();
    updateSelectedSize();
}

void RastrosModel::setMarcados(const QSet<QString> &marcados)
{
    if (marcados == m_marcados)
        return;
    m_marcados = marcados;
    emit marcadosChanged();
    updateSelectedSize();
}

// What is open decides which ticks count, so the selected size is worked out again although no
// tick changed.
void RastrosModel::setAbertos(const QSet<QString> &abertos)
{
    if (abertos == m_abertos)
        return;
    m_abertos = abertos;
    emit abertosChanged();
    updateSelectedSize();
}

// Goes through the traces and not the ticks, so an id without a trace adds nothing. With ticked
// traces of 100 and 40 bytes, the second one's application open, the size is 100.
void RastrosModel::updateSelectedSize()
{
    qint64 total = 0;
    for (const RastroItem &item : m_itens)
        if (marcado(item))
            total += item.size;
    if (total == m_tamanhoSelecionado)
        return;
    m_tamanhoSelecionado = total;
    emit tamanhoSelecionadoChanged();
}

// In Parado the report names no work and no result. The outcome is given in Feito only and the
// found bytes in Pronto only, so a new search or removal withdraws both.
ActivityReport RastrosModel::activityReport() const
{
    ActivityReport r;
    if (m_fase == Fase::Limpando)
        r = ActivityReport::removing();
    else if (m_fase == Fase::Procurando)
        r = ActivityReport::searching(QStringLiteral("Seguindo os rastros"));
    if (m_fase == Fase::Feito)
        r.outcome = m_outcome;
    if (m_fase == Fase::Pronto)
        r.found = m_tamanhoSelecionado;
    // Set in every phase, so a removal's freed bytes count even if the feed first reads this model
    // once it is in Feito.
    r.freedCountsUnseen = true;
    return r;
}
