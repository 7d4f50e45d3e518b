#pragma once

#include "RunOutcome.h"

#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

// What one model's work looks like to the activity feed, as plain values.
// The feed ranks the reports of every model and turns the winner into the
// activity the island shows.
struct ActivityReport
{
    // Ranked in this order: emptying the Trash outranks any removal, which
    // outranks any search.
    enum class Work { None, Searching, Removing, Emptying };

    Work work = Work::None;
    // What a search looks for; removals and the emptying are named by the feed.
    QString title;
    // A search's bytes so far, or the size of the Trash being emptied;
    // absent when unknown.
    std::optional<qint64> bytes;
    // A search's fraction done, when it knows one.
    std::optional<double> progress;
    // How the last finished removal ended, as its page tells it; absent
    // while there is none.
    std::optional<RunOutcome> outcome;
    // Bytes the last emptying of the Trash freed; absent while there is no
    // result.
    std::optional<qint64> freed;
    // Entries the last emptying left in place, and the reason they all
    // share, as the island adds it to their count ("" when their reasons
    // differ or are not known).
    int stayed = 0;
    QString stayedWhy;
    // The last outcome counts in the next removal's completion even when the
    // feed never saw this model removing (the trace cleaner's); it still
    // counts in one completion only.
    bool freedCountsUnseen = false;
    // Bytes the model's findings have ticked for removal.
    qint64 selected = 0;
    // The bytes of what the model's last finished search found, as its page
    // lists them (ticked, where the page ticks its findings); absent before
    // one finished. A search's completion gives it.
    std::optional<qint64> found;
    // The same in words, for a page that counts what it found rather than
    // weighs it ("8 serviços quebrados"); "" when it found nothing.
    QString foundText;
    // The model's analysis is ready: an analysis (two models below searching
    // again together) that ends then reports the bytes ticked across every
    // model instead of its own.
    bool analysisReady = false;
    // The model's ticked findings count in that analysis (the junk's and the
    // leftovers').
    bool inAnalysis = false;

    bool operator==(const ActivityReport &) const = default;

    [[nodiscard]] static ActivityReport searching(const QString &title, std::optional<qint64> bytes = std::nullopt,
                                                  std::optional<double> progress = std::nullopt)
    {
        ActivityReport r;
        r.work = Work::Searching;
        r.title = title;
        r.bytes = bytes;
        r.progress = progress;
        return r;
    }
    [[nodiscard]] static ActivityReport removing()
    {
        ActivityReport r;
        r.work = Work::Removing;
        return r;
    }
    [[nodiscard]] static ActivityReport emptying(std::optional<qint64> size)
    {
        ActivityReport r;
        r.work = Work::Emptying;
        r.bytes = size;
        return r;
    }

    // The fraction of a search's steps done: `done` over the larger of 1 and
    // `total`, so a search without steps reads as not started.
    [[nodiscard]] static double share(qint64 done, qint64 total) { return double(done) / double(qMax(qint64(1), total)); }
};

// One model's activity, read when the feed asks; `changed` fires whenever any
// of it may have changed. The model owns it.
class ActivitySource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivitySource)

public:
    using Reader = std::function<ActivityReport()>;

    explicit ActivitySource(Reader read, QObject *parent = nullptr) : QObject(parent), m_read(std::move(read)) {}

    // Reads `model` through `read`, and tells of a change on each of its
    // `notifiers`. Meant as a member of the model, made with it.
    template <typename Model>
    ActivitySource(Model *model, ActivityReport (Model::*read)() const,
                   std::initializer_list<void (Model::*)()> notifiers)
        : ActivitySource([model, read] { return (model->*read)(); })
    {
        for (auto notifier : notifiers)
            connect(model, notifier, this, &ActivitySource::changed);
    }

    [[nodiscard]] ActivityReport report() const { return m_read(); }

signals:
    void changed();

private:
    Reader m_read;
};
