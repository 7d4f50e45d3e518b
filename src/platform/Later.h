#pragma once

#include <QFuture>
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
// turn of its event loop. A continuation attached to work that is already
// over runs at once, inside the call that attaches it; a model that has just
// said it started must say it ended afterwards. Nothing is called once
// `context` is gone. A future takes one continuation: a second whenDone on
// the same future replaces the first.
template <typename T, typename Done>
void whenDone(QFuture<T> future, QObject *context, Done done)
{
    if constexpr (std::is_void_v<T>) {
        future.then(context, [context, done = std::move(done)]() mutable { later(context, std::move(done)); });
    } else {
        future.then(context, [context, done = std::move(done)](T value) mutable {
            later(context, [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); });
        });
    }
}
