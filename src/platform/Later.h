#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>

#include <type_traits>
#include <utility>

// Runs `f` on `context`'s thread on a later turn of its event loop; nothing
// runs once `context` is gone. From a worker, only while `context` is sure to
// outlive the call (its owner waits for the work): a search's news on the way
// to its result. The result itself goes through whenDone.
template <typename F>
void later(QObject *context, F f)
{
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

// Hands a future's result to `done` on `context`'s thread, always on a later
// turn of its event loop, even for work that is already over. Called on
// `context`'s thread. Nothing is called once `context` is gone, nor for work
// that was cancelled or threw.
//
// The hand-off goes through a watcher that `context` owns, not through
// QFuture::then(context, ...): that one looks at the context on the worker
// that finishes the work, so a context destroyed meanwhile on its own thread
// could still be sent an event. The work tells the watcher under the
// future's lock, which the watcher takes as it goes; what it was already
// sent goes with it.
template <typename T, typename Done>
void whenDone(QFuture<T> future, QObject *context, Done done)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        QFuture<T> ended = watcher->future();
        if (ended.isCanceled())
            return;
        if constexpr (std::is_void_v<T>)
            done();
        else if (ended.resultCount() > 0) {
            if constexpr (std::is_copy_constructible_v<T>)
                done(ended.result());
            else
                done(ended.takeResult());
        }
    });
    watcher->setFuture(std::move(future));
}
