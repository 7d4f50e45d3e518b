#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QObject>

#include <utility>

// Hands a future's result to `done` on `context`'s thread, always on a later
// turn of its event loop. A continuation attached to work that is already
// over runs at once, inside the call that attaches it; a model that has just
// said it started must say it ended afterwards. Nothing is called once
// `context` is gone.
template <typename T, typename Done>
void whenDone(QFuture<T> future, QObject *context, Done done)
{
    future.then(context, [context, done = std::move(done)](T value) mutable {
        QMetaObject::invokeMethod(
            context, [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); },
            Qt::QueuedConnection);
    });
}
