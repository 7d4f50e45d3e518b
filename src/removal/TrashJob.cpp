#include "TrashJob.h"

#include "NativePath.h"

#include <QFile>
#include <QPromise>
#include <QtConcurrent>

namespace {

void moveInOrder(QPromise<TrashJob::Item> &promise, const QByteArrayList &paths)
{
    promise.setProgressRange(0, int(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (promise.isCanceled())
            return;
        promise.addResult(TrashJob::moveOne(paths[i]));
        promise.setProgressValue(int(i) + 1);
    }
}

} // namespace

TrashJob::TrashJob(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<Item>::progressValueChanged, this,
            [this](int done) { emit progressed(done, m_total); });
    connect(&m_watcher, &QFutureWatcher<Item>::finished, this, [this] {
        // A new start() from a receiver must find the job idle.
        m_running = false;
        emit finished(m_watcher.future().results());
    });
}

TrashJob::~TrashJob()
{
    // A model going away stops its move: the worker holds its own copy of
    // the paths, finishes the item in hand and tries no other.
    m_watcher.cancel();
}

bool TrashJob::start(const QByteArrayList &paths)
{
    if (running())
        return false;
    m_running = true;
    m_total = int(paths.size());
    // The user waits for the move: ahead of background measuring in the
    // pool's queue.
    m_watcher.setFuture(QtConcurrent::task(&moveInOrder).withArguments(paths).withPriority(1).spawn());
    return true;
}

bool TrashJob::running() const
{
    return m_running;
}

QList<TrashJob::Item> TrashJob::moveAll(const QByteArrayList &paths)
{
    QList<Item> items;
    items.reserve(paths.size());
    for (const QByteArray &path : paths)
        items.append(moveOne(path));
    return items;
}

TrashJob::Item TrashJob::moveOne(const QByteArray &path)
{
    Trash::MoveError why;
    const Trash::Outcome outcome = Trash::moveOne(path, &why);
    return Item{path, outcome, outcome == Trash::Outcome::Moved ? 0 : why.posixCode};
}

Trash::Result TrashJob::resultOf(const QList<Item> &items)
{
    Trash::Result result;
    for (const Item &item : items)
        Trash::record(result, item.outcome, QFile::decodeName(item.path));
    return result;
}

QSet<QString> TrashJob::movedKeys(const QList<Item> &items)
{
    QSet<QString> moved;
    for (const Item &item : items)
        if (item.outcome == Trash::Outcome::Moved)
            moved.insert(NativePath::key(item.path));
    return moved;
}
