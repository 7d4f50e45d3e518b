#include "FolderListing.h"
#include "TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

// A folder that lists slowly holds the chooser's listing, not the GUI
// thread: request() returns at once and the folders arrive by signal.
TEST(FolderListing, ASlowFolderListsOffTheGuiThread)
{
    FolderListing listing;
    QSemaphore answer;
    std::atomic<QThread *> listedOn = nullptr;
    listing.setLister([&](const QString &folder) {
        listedOn = QThread::currentThread();
        // Bounded, so a listing on the GUI thread fails the test instead of
        // hanging it.
        answer.tryAcquire(1, 5000);
        return FolderListing::subfolders(folder);
    });
    TempHome home;
    QDir(home.path()).mkpath("b");
    QDir(home.path()).mkpath("A10");
    QDir(home.path()).mkpath("a9");
    home.write("arquivo.txt");
    QSignalSpy listed(&listing, &FolderListing::listed);

    QElapsedTimer call;
    call.start();
    listing.request(home.path());
    EXPECT_LT(call.elapsed(), 4000);
    EXPECT_TRUE(listed.isEmpty());
    answer.release();
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_NE(listedOn.load(), QThread::currentThread());
    EXPECT_EQ(listed.first().at(0).toString(), home.path());
    QStringList folders = listed.first().at(1).toStringList();
    folders.sort();
    EXPECT_EQ(folders, QStringList({home.path() + "/A10", home.path() + "/a9", home.path() + "/b"}));
}
