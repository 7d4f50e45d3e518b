// Two starts of the application over one home, whatever each is told of
// its runtime folder and its cache: one window. The second brings the first
// forward and ends.
#include "OtherAccount.h"
#include "SingleInstance.h"
#include "StartedApp.h"
#include "WaitUntil.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// No runtime folder, and a cache folder that cannot be made: it would lie
// below a file.
void withoutRuntimeNorCache(QProcessEnvironment &env)
{
    env.remove("XDG_RUNTIME_DIR");
    env.insert("XDG_CACHE_HOME", env.value("HOME") + "/cheio/.cache");
}

void withoutRuntime(QProcessEnvironment &env)
{
    env.remove("XDG_RUNTIME_DIR");
}

} // namespace

TEST(OneWindow, ASecondStartBringsTheFirstForwardAndEnds)
{
    struct Case {
        const char *name;
        StartedApp::Adjust first;
        StartedApp::Adjust second;
    };
    const Case cases[] = {
        {"the second without a runtime folder or a cache", {}, withoutRuntimeNorCache},
        {"the first without a runtime folder", withoutRuntime, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QFile full(home.path() + "/cheio");
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        full.close();

        StartedApp first(home.path(), c.first);
        ASSERT_TRUE(first.drew());
        // This display holds the first window and this one only: the focus
        // leaving this one is the first coming forward.
        QWindow elsewhere;
        elsewhere.resize(200, 200);
        elsewhere.show();
        elsewhere.requestActivate();
        ASSERT_TRUE(waitUntil([&] { return elsewhere.isActive(); }));

        StartedApp second(home.path(), c.second);
        EXPECT_EQ(second.exitCode(), 0) << second.log().right(2000).constData();
        EXPECT_FALSE(second.log().contains("frame rendered"));
        EXPECT_TRUE(waitUntil([&] { return !elsewhere.isActive(); }));
        EXPECT_TRUE(first.drew());
    }
}

// Another account holding the kernel's name keeps no start with a private
// runtime folder from opening; one without that folder opens no window of
// its own but says why on the screen, and stays there until the person has
// read it.
TEST(OneWindow, ANameHeldByAnotherAccountIsToldOnScreenOrPassedOver)
{
    if (getuid() != 0)
        GTEST_SKIP() << "another account can only be played as root";
    struct Case {
        const char *name;
        StartedApp::Adjust adjust;
        bool opens;
    };
    const Case cases[] = {
        {"with a private runtime folder", {}, true},
        {"without a runtime folder", withoutRuntime, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        OtherAccount holder(OtherAccount::squatter(SingleInstance::nameFor(home.path()), true));
        ASSERT_TRUE(holder.ready());

        StartedApp start(home.path(), c.adjust);
        ASSERT_TRUE(start.drew());
        const QByteArray log = start.log();
        EXPECT_EQ(log.contains("O Varrelo não abriu"), !c.opens) << log.right(2000).constData();
        if (!c.opens) {
            EXPECT_TRUE(log.contains("“nobody”, uid 65534")) << log.right(2000).constData();
            EXPECT_TRUE(log.contains("XDG_RUNTIME_DIR")) << log.right(2000).constData();
        }
    }
}
