// The window over a home on a small disk of its own that fills while the
// window is open, its runtime folder on another small disk that fills too:
// the window lives on, drawing new pages, and the junk page says what
// stayed and why. The disks are mounted before
// the application exists, so the GL stack's caches are placed as the
// application places them at its start.
#include "AppContext.h"
#include "PageWindow.h"
#include "RenderCaches.h"
#include "RootController.h"
#include "WriteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>

namespace {

// The small disks the home and the runtime folder live on; empty when they
// could not be mounted.
std::string g_disk;
std::string g_runtime;

class FullDiskWindow : public PageWindow
{
protected:
    void SetUp() override
    {
        if (g_disk.empty())
            GTEST_SKIP() << "mounting a small disk for the home needs root (mount -t tmpfs)";
        ASSERT_TRUE(home.path().startsWith(QString::fromStdString(g_disk))) << "the test home lies on the small disk";
        home.write("Library/Caches/com.exemplo.editor/blob", 300'000);
        home.write("Library/Logs/sincronia.log", 120'000);
    }
};

} // namespace

TEST_F(FullDiskWindow, TheWindowLivesAndThePageSaysWhatStayed)
{
    open("cleanup");
    click(visibleItem("scan"));
    ASSERT_TRUE(waitUntil([&] { return app->context()->cleanup()->phase() == CleanupModel::Phase::Ready; }));
    ASSERT_TRUE(fillDisk(QString::fromStdString(g_disk)));
    ASSERT_TRUE(fillDisk(QString::fromStdString(g_runtime)));

    clickAtRest("clean");
    ASSERT_NE(visibleItem("confirmAction"), nullptr);
    click(item("confirmAction"));
    ASSERT_TRUE(waitUntil([&] { return app->context()->cleanup()->phase() == CleanupModel::Phase::Done; }));
    ASSERT_NE(visibleItem("nothingMoved"), nullptr);
    EXPECT_EQ(item("nothingMoved")->property("title").toString(), "Nada foi pra Lixeira");
    const QString stayed = item("nothingMoved")->property("text").toString();
    EXPECT_TRUE(stayed.startsWith("2 itens não foram pra Lixeira: ")) << stayed.toStdString();
    // The move is written down first, in our state folder on the full disk:
    // that folder is named.
    const QString full = " (não deu pra anotar a ida pra Lixeira em ~/.local/state/Varrelo: o disco dessa pasta está cheio)";
    EXPECT_TRUE(stayed.contains("“com.exemplo.editor”" + full)) << stayed.toStdString();
    EXPECT_TRUE(stayed.contains("“sincronia.log”" + full)) << stayed.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Caches/com.exemplo.editor/blob"));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Logs/sincronia.log"));

    // Pages never drawn before compile shaders of their own on the full disk.
    std::atomic<int> frames = 0;
    QObject::connect(app->window(), &QQuickWindow::frameSwapped, app->window(), [&frames] { ++frames; },
                     Qt::DirectConnection);
    for (const char *page : {"smartCare", "storage", "monitor"}) {
        app->context()->root()->goTo(page);
        const int before = frames;
        EXPECT_TRUE(waitUntil([&] {
            app->window()->update();
            return frames > before + 10;
        })) << page;
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    char disk[] = "/tmp/varrelo-disco-XXXXXX";
    char runtime[] = "/tmp/varrelo-sessao-XXXXXX";
    if (!mkdtemp(disk) || !mkdtemp(runtime))
        return 1;
    const bool mounted = ::mount("varrelo-test", disk, "tmpfs", 0, "size=24m") == 0
        && ::mount("varrelo-test", runtime, "tmpfs", 0, "size=8m,mode=700") == 0;
    if (mounted) {
        g_disk = disk;
        g_runtime = runtime;
        const std::string home = g_disk + "/home";
        ::mkdir(home.c_str(), 0700);
        // Every folder of the session on the small disk, the runtime folder
        // on another; test homes are made below TMPDIR.
        setenv("TMPDIR", disk, 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    RenderCaches::place();
    int failed = 0;
    {
        QGuiApplication app(argc, argv);
        failed = RUN_ALL_TESTS();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ::umount2(disk, MNT_DETACH);
    ::umount2(runtime, MNT_DETACH);
    ::rmdir(disk);
    QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
    return failed;
}
