#pragma once

#include "Trash.h"

#include <QByteArrayList>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QSet>

// The one way a page moves items to the Trash: the moves run one after the
// other on a worker thread, never on the GUI thread, and each item's outcome
// comes back to the GUI thread with the job's signals. Paths are the file
// system's bytes, so a name that is not valid text moves like any other.
class TrashJob : public QObject
{
    Q_OBJECT

public:
    struct Item {
        QByteArray path;
        Trash::Outcome outcome = Trash::Outcome::Missing;
        // Why a move failed: the POSIX error, 0 when not known.
        int posixCode = 0;
        friend bool operator==(const Item &, const Item &) = default;
    };

    explicit TrashJob(QObject *parent = nullptr);
    ~TrashJob() override;
    Q_DISABLE_COPY_MOVE(TrashJob)

    // Starts moving `paths`, in order. False, and nothing starts, while an
    // earlier move of this job runs. An empty list finishes at once (on the
    // next turn of the event loop).
    bool start(const QByteArrayList &paths);
    [[nodiscard]] bool running() const;

    // The moves themselves, synchronous, on the calling thread.
    [[nodiscard]] static QList<Item> moveAll(const QByteArrayList &paths);
    [[nodiscard]] static Item moveOne(const QByteArray &path);
    // The outcomes sorted into the design's lists, paths decoded for display.
    [[nodiscard]] static Trash::Result resultOf(const QList<Item> &items);
    // The keys (NativePath::key) of the items that really went to the Trash.
    [[nodiscard]] static QSet<QString> movedKeys(const QList<Item> &items);

signals:
    // `done` of `total` items tried.
    void progressed(int done, int total);
    // Every item with its outcome, in order.
    void finished(const QList<TrashJob::Item> &items);

private:
    QFutureWatcher<Item> m_watcher;
    int m_total = 0;
    bool m_running = false;
};
