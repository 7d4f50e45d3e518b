#include "Later.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace {

enum class Ends { BeforeAttaching, AfterAttaching, OnAWorker };

template <typename T>
void finish(QPromise<T> &promise)
{
    if constexpr (!std::is_void_v<T>)
        promise.addResult(T(7));
    promise.finish();
}

// Ends `promise` the way `ends` says, around `attach`.
template <typename T, typename Attach>
void endAround(QPromise<T> &promise, Ends ends, Attach attach)
{
    promise.start();
    if (ends == Ends::BeforeAttaching)
        finish(promise);
    attach();
    if (ends == Ends::AfterAttaching)
        finish(promise);
    if (ends == Ends::OnAWorker)
        std::thread([&promise] { finish(promise); }).join();
}

} // namespace

// However the work ends, its result reaches the context's thread on a later
// turn of the event loop, never inside the call that attached or finished it.
TEST(Later, HandsTheResultOnALaterTurn)
{
    for (const Ends ends : {Ends::BeforeAttaching, Ends::AfterAttaching, Ends::OnAWorker}) {
        SCOPED_TRACE(int(ends));
        QObject context;
        std::optional<int> value;
        QThread *thread = nullptr;
        QPromise<int> numbers;
        endAround(numbers, ends, [&] {
            whenDone(numbers.future(), &context, [&](int v) {
                value = v;
                thread = QThread::currentThread();
            });
        });
        bool voidDone = false;
        QPromise<void> nothing;
        endAround(nothing, ends, [&] { whenDone(nothing.future(), &context, [&] { voidDone = true; }); });
        EXPECT_FALSE(value);
        EXPECT_FALSE(voidDone);

        EXPECT_TRUE(QTest::qWaitFor([&] { return value && voidDone; }, 5000));
        EXPECT_EQ(value, 7);
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
}

// A context gone after the work ended, before its turn came, hears nothing.
TEST(Later, ForgetsAContextThatIsGone)
{
    auto context = std::make_unique<QObject>();
    bool called = false;
    QPromise<int> promise;
    promise.start();
    whenDone(promise.future(), context.get(), [&](int) { called = true; });
    later(context.get(), [&] { called = true; });
    finish(promise);
    context.reset();

    QObject witness;
    bool witnessed = false;
    later(&witness, [&] { witnessed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return witnessed; }, 5000));
    EXPECT_FALSE(called);
}

// A context destroyed on its own thread while a worker ends its work hears
// nothing, and nothing is left for it in the event queue. Many rounds, the
// context destroyed the moment the work is seen to end, after a pause that
// varies from round to round, so the destruction meets the worker's
// hand-off in its middle. (A hand-off that looks at the context from the
// worker posts its event to a context already gone, and the next turn of
// the event loop crashes on it: under AddressSanitizer within a few hundred
// rounds.)
TEST(Later, AContextDestroyedAsTheWorkEndsIsSentNothing)
{
    int called = 0;
    for (int round = 0; round < 600; ++round) {
        auto *context = new QObject;
        QPromise<int> promise;
        promise.start();
        const QFuture<int> future = promise.future();
        whenDone(future, context, [&called](int) { ++called; });
        std::thread worker([&promise] { finish(promise); });
        while (!future.isFinished()) {
        }
        volatile int pause = 0;
        for (int spin = (round % 100) * 20; spin > 0; --spin)
            pause = pause + spin;
        delete context;
        worker.join();
        if (round % 100 == 99)
            QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(called, 0);
}
