#pragma once

#include "ActivitySource.h"
#include "Atividade.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

class ActivityDisplay;

// Ranks the models' activity sources into the one current activity, tells
// the island about every change, and asks it for a completion when no work
// of any kind remains.
class ActivityFeed : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityFeed)

public:
    // `sources` (not owned, outliving the feed) in the order their searches
    // outrank one another.
    ActivityFeed(QList<ActivitySource *> sources, ActivityDisplay &island, QObject *parent = nullptr);

    // The first row of the priority table that holds, or none: emptying the
    // Trash, then any removal, then the first search in the given order.
    [[nodiscard]] static std::optional<Atividade> derive(const QList<ActivityReport> &reports);

    // What an analysis that ends ready reports: the bytes ticked across the
    // models, a path two of them hold counted once. Until set, the sum of
    // every report's ticked bytes.
    void setTickedTotal(std::function<qint64()> total) { m_tickedTotal = std::move(total); }

    // The current activity, as of the last change.
    const std::optional<Atividade> &atividade() const { return m_current; }

    // Whether `source` was seen removing since the last removal completed
    // (the junk model's limpouLixo, the uninstaller's limpouRestos): only
    // their results count in that completion, besides a result that counts
    // unseen (the trace cleaner's). No result counts in two completions.
    [[nodiscard]] bool sawRemoving(const ActivitySource *source) const { return m_sawRemoving.contains(source); }

signals:
    void atividadeChanged();

private:
    // A source changed: the activity is derived at once, and the island hears
    // of it when the event loop comes back, so work handed from one model to
    // another in the same turn never shows a completion in between.
    void onSourceChanged();
    // The index of the report that gives the activity, -1 for none.
    static qsizetype winner(const QList<ActivityReport> &reports);
    QList<ActivityReport> currentReports() const;
    void settle();
    // `source` is the index of the source whose report gave `ended`.
    void finish(const Atividade &ended, qsizetype source, const QList<ActivityReport> &now);
    // What a search's completion gives: bytes, or words in their place.
    struct SearchResult
    {
        std::optional<qint64> bytes;
        QString text;
    };
    // What the searches since the last completion found, `source` (the index
    // of the one that ended) first.
    SearchResult searchResult(const Atividade &ended, qsizetype source, const QList<ActivityReport> &now) const;
    // The completion of an emptying: `done` with the bytes
    // freed when nothing stayed; when entries stayed, their count (and `why`,
    // the reason they share, when known) beside the bytes, or `nothingDone`
    // when nothing was freed.
    void conclude(const QString &done, const QString &nothingDone, std::optional<qint64> freed, int stayed,
                  const QString &why);
    // The completion of removals, from their outcomes together: "Foram pra
    // Lixeira" with the bytes only when everything went.
    void concludeRemoval(const RunOutcome &outcome);

    QList<ActivitySource *> m_sources;
    ActivityDisplay &m_island;
    std::optional<Atividade> m_current;
    // What the island was last told about.
    std::optional<Atividade> m_told;
    // The index of the source whose report gave it, -1 for none.
    qsizetype m_winner = -1;
    bool m_scheduled = false;
    // The last work seen since the island was last told, and its source's
    // index: work that starts and ends within one turn still gets its result.
    std::optional<Atividade> m_seen;
    qsizetype m_seenWinner = -1;
    QSet<const ActivitySource *> m_sawRemoving;
    // The indexes of the sources seen searching since the last completion.
    QSet<qsizetype> m_sawSearching;
    // Sources whose present result a completion has already counted, until
    // they remove again or their result goes.
    QSet<const ActivitySource *> m_counted;
    std::function<qint64()> m_tickedTotal;
};
