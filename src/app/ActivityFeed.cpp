#include "ActivityFeed.h"

#include "Clock.h"
#include "CountText.h"
#include "IlhaController.h"

#include <algorithm>
#include <utility>

ActivityFeed::ActivityFeed(QList<ActivitySource *> sources, ActivityDisplay &island, QObject *parent)
    : QObject(parent), m_sources(std::move(sources)), m_island(island)
{
    for (ActivitySource *s : std::as_const(m_sources))
        connect(s, &ActivitySource::changed, this, &ActivityFeed::onSourceChanged);
    // The first look only sets the starting point; it tells the island nothing.
    const QList<ActivityReport> now = currentReports();
    m_current = derive(now);
    m_told = m_current;
    m_winner = winner(now);
}

qsizetype ActivityFeed::winner(const QList<ActivityReport> &reports)
{
    using Work = ActivityReport::Work;
    for (Work work : {Work::Emptying, Work::Removing, Work::Searching}) {
        const auto it = std::find_if(reports.begin(), reports.end(),
                                     [work](const ActivityReport &r) { return r.work == work; });
        if (it != reports.end())
            return it - reports.begin();
    }
    return -1;
}

std::optional<Atividade> ActivityFeed::derive(const QList<ActivityReport> &reports)
{
    const qsizetype i = winner(reports);
    if (i < 0)
        return std::nullopt;
    const ActivityReport &r = reports[i];
    switch (r.work) {
    case ActivityReport::Work::Emptying:
        return Atividade{Atividade::Tipo::lixeira, QStringLiteral("Esvaziando a Lixeira"), r.bytes, std::nullopt};
    case ActivityReport::Work::Removing:
        // Every removal reads the same, whoever moves.
        return Atividade{Atividade::Tipo::limpeza, QStringLiteral("Movendo pra Lixeira"), std::nullopt, std::nullopt};
    case ActivityReport::Work::Searching:
        return Atividade{Atividade::Tipo::procura, r.title, r.bytes, r.progress};
    case ActivityReport::Work::None:
        break;
    }
    return std::nullopt;
}

QList<ActivityReport> ActivityFeed::currentReports() const
{
    QList<ActivityReport> reports;
    reports.reserve(m_sources.size());
    for (const ActivitySource *s : m_sources)
        reports.append(s->report());
    return reports;
}

void ActivityFeed::onSourceChanged()
{
    const QList<ActivityReport> reports = currentReports();
    const auto now = derive(reports);
    if (now) {
        m_seen = now;
        m_seenWinner = winner(reports);
        for (qsizetype i = 0; i < reports.size(); ++i) {
            if (reports[i].work == ActivityReport::Work::Removing)
                m_sawRemoving.insert(m_sources[i]);
            if (reports[i].work == ActivityReport::Work::Searching)
                m_sawSearching.insert(i);
        }
    }
    // A removal under way or no result: whatever comes next is a new result.
    for (qsizetype i = 0; i < reports.size(); ++i)
        if (reports[i].work == ActivityReport::Work::Removing || (!reports[i].freed && !reports[i].outcome))
            m_counted.remove(m_sources[i]);
    if (now != m_current) {
        m_current = now;
        emit atividadeChanged();
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    Clock::current().after(0, this, [this] {
        m_scheduled = false;
        settle();
    });
}

void ActivityFeed::settle()
{
    const QList<ActivityReport> now = currentReports();
    const std::optional<Atividade> next = derive(now);
    const std::optional<Atividade> seen = std::exchange(m_seen, std::nullopt);
    // A quick scan can start and end before the island is told: it is told
    // the work and then its result, never nothing.
    if (!next && !m_told && seen) {
        m_island.trabalhando(*seen);
        m_told = seen;
        m_winner = m_seenWinner;
    }
    if (next == m_told)
        return;
    const std::optional<Atividade> previous = m_told;
    const qsizetype endedWinner = m_winner;
    m_told = next;
    m_winner = winner(now);

    if (next) {
        m_island.trabalhando(*next);
    } else if (previous) {
        finish(*previous, endedWinner, now);
    }
}

void ActivityFeed::finish(const Atividade &ended, qsizetype source, const QList<ActivityReport> &now)
{
    switch (ended.tipo) {
    case Atividade::Tipo::procura: {
        const SearchResult found = searchResult(ended, source, now);
        // A search that ended did what it set out to, whatever it found.
        m_island.concluir(QStringLiteral("Análise pronta"), found.bytes, found.text, false);
        break;
    }
    case Atividade::Tipo::limpeza: {
        // What was seen being removed in this stretch of work counts, and a
        // trace result even from an earlier removal; but a result that an
        // earlier completion already showed is not added again. A removal
        // that left no outcome is told as one that moved nothing.
        RunOutcome total;
        for (qsizetype i = 0; i < now.size(); ++i) {
            const ActivitySource *s = m_sources[i];
            const bool counts = m_sawRemoving.contains(s) || now[i].freedCountsUnseen;
            if (!counts || !now[i].outcome || m_counted.contains(s))
                continue;
            total += *now[i].outcome;
            m_counted.insert(s);
        }
        m_sawRemoving.clear();
        concludeRemoval(total);
        break;
    }
    case Atividade::Tipo::lixeira:
        // Only the Trash empties: the result of the source that was emptying.
        conclude(QStringLiteral("Apagado de vez"), QStringLiteral("A Lixeira não foi esvaziada"), now[source].freed,
                 now[source].stayed, now[source].stayedWhy);
        break;
    }
    // Whatever ended, the next searches are a stretch of their own.
    m_sawSearching.clear();
}

ActivityFeed::SearchResult ActivityFeed::searchResult(const Atividade &ended, qsizetype source,
                                                      const QList<ActivityReport> &now) const
{
    const bool ready = std::any_of(now.begin(), now.end(), [](const ActivityReport &r) { return r.analysisReady; });
    const auto ticked = [&] {
        qint64 sum = 0;
        for (const ActivityReport &r : now)
            sum += r.selected;
        return m_tickedTotal ? m_tickedTotal() : sum;
    };
    // The searches of this stretch, the one that ended first: a page reads
    // what it found as it is now, the bytes the search was last told with
    // may be older than its result.
    QList<qsizetype> searched;
    if (source >= 0 && source < now.size())
        searched.append(source);
    for (qsizetype i = 0; i < now.size(); ++i)
        if (i != source && m_sawSearching.contains(i))
            searched.append(i);
    // An analysis (Smart Care's) searches the junk and the leftovers again
    // together: it gives the bytes it ticked across the models, as its page
    // does, even none. A page's own search gives what that page reads.
    const auto inAnalysis = std::count_if(searched.begin(), searched.end(), [&](qsizetype i) { return now[i].inAnalysis; });
    const auto firstText = [&] {
        for (qsizetype i : searched)
            if (!now[i].foundText.isEmpty())
                return now[i].foundText;
        return QString();
    };
    if (ready && inAnalysis >= 2) {
        if (const qint64 total = ticked(); total >= 1)
            return {total, {}};
        const QString text = firstText();
        return {0, text.isEmpty() ? QStringLiteral("Nada dá pra liberar com segurança") : text};
    }
    // Otherwise what the searches found, never "Tudo certo" over a page
    // that lists findings: their bytes, or their count where a page counts.
    for (qsizetype i : searched)
        if (now[i].found.value_or(0) >= 1)
            return {now[i].found, {}};
    if (const QString text = firstText(); !text.isEmpty())
        return {std::nullopt, text};
    // Found nothing: the search's own bytes.
    const ActivityReport *searcher = source >= 0 && source < now.size() ? &now[source] : nullptr;
    return {searcher && searcher->found ? searcher->found : ended.valor, {}};
}

void ActivityFeed::conclude(const QString &done, const QString &nothingDone, std::optional<qint64> freed, int stayed,
                            const QString &why)
{
    if (stayed < 1) {
        m_island.concluir(done, freed, {}, false);
        return;
    }
    // What stayed is said, never "Tudo certo": under the bytes when some
    // were freed, in their place otherwise.
    QString left = countText(stayed, QStringLiteral("item ficou"), QStringLiteral("itens ficaram"));
    if (!why.isEmpty())
        left += QStringLiteral(": ") + why;
    if (freed.value_or(0) >= 1)
        m_island.concluir(done, freed, left, true);
    else
        m_island.concluir(nothingDone, std::nullopt, left, true);
}

void ActivityFeed::concludeRemoval(const RunOutcome &outcome)
{
    const QString note = outcome.note();
    // Only what reached a Trash is told as gone there: a run that moved
    // nothing says so, with its note in place of the bytes (none when its
    // tool removed everything it was asked to).
    if (outcome.moved < 1) {
        m_island.concluir(outcome.title(), std::nullopt, note, !outcome.everything());
        return;
    }
    // Some went: the bytes, and under them what did not go right. A step
    // that did not succeed takes that line, what stayed then joins the
    // title.
    QString title = QStringLiteral("Foram pra Lixeira");
    if (outcome.stop != RunOutcome::Stop::None && outcome.stayed > 0)
        title += QStringLiteral(" · ") + countText(outcome.stayed, QStringLiteral("item ficou"), QStringLiteral("itens ficaram"));
    m_island.concluir(title, outcome.freed, note, !outcome.everything());
}
