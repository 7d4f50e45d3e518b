// The GL stack's shader cache in the session's runtime folder, a small
// memory disk of its own as a desktop session's is, over whole starts of the
// application: what stands inside the cache leads no write anywhere else,
// a disk that is full, or fills, never brings the window down, and a full
// home disk leaves no empty file in the toolkit's cache.
#include "HostileFiles.h"
#include "ScopedMount.h"
#include "StartedApp.h"
#include "WaitUntil.h"
#include "WriteFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Where the drivers are handed the cache inside the runtime folder.
const QString mesaCache = "/varrelo-shaders/mesa_shader_cache";

StartedApp::Adjust runtimeAt(const QString &runtime)
{
    return [runtime](QProcessEnvironment &env) { env.insert("XDG_RUNTIME_DIR", runtime); };
}

// The window drew, and is still up a while later, as the drivers go on
// writing what they compiled.
::testing::AssertionResult drewAndLives(StartedApp &app)
{
    if (::testing::AssertionResult drew = app.drew(); !drew)
        return drew;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    if (!app.running())
        return ::testing::AssertionFailure() << "the application ended: " << app.log().right(2000).constData();
    return ::testing::AssertionSuccess();
}

class ShaderCacheStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        if (!disk.ok())
            GTEST_SKIP() << "mounting a small disk for the runtime folder needs root (mount -t tmpfs)";
    }

    QTemporaryDir home;
    QTemporaryDir place;
    const QString runtime = place.path() + "/run";
    ScopedMount disk{runtime};
};

} // namespace

// A link at the index Mesa maps (to a document of the user), the cache's
// folder a link to a folder of documents, a second name of a file of the
// user's on the same disk: each document keeps its bytes, nothing is made
// in the folder, and the window draws with the cache.
TEST_F(ShaderCacheStart, WhatStandsInsideTheCacheLeadsNoWriteElsewhere)
{
    const QByteArray precious = "lista de compras";
    struct Case {
        const char *name;
        std::function<bool()> plant;
        QString target; // what must stay as it was
    };
    const QString documents = home.path() + "/Documents";
    const Case cases[] = {
        {"the index a link to a document",
         [&] { return HostileFiles::makeLink(documents + "/precioso.txt", runtime + mesaCache + "/index"); },
         documents + "/precioso.txt"},
        {"the cache folder a link to a folder of documents",
         [&] { return HostileFiles::makeLink(documents, runtime + mesaCache); }, documents + "/precioso.txt"},
        {"the index a second name of a file on the same disk",
         [&] {
             writeFile(runtime + "/notas.txt", precious);
             QDir().mkpath(runtime + mesaCache);
             return ::link(QFile::encodeName(runtime + "/notas.txt").constData(),
                           QFile::encodeName(runtime + mesaCache + "/index").constData())
                 == 0;
         },
         runtime + "/notas.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(runtime).removeRecursively();
        QDir().mkpath(runtime);
        QDir(documents).removeRecursively();
        writeFile(documents + "/precioso.txt", precious);
        ASSERT_TRUE(c.plant());

        {
            StartedApp app(home.path(), runtimeAt(runtime));
            ASSERT_TRUE(drewAndLives(app));
        }

        EXPECT_EQ(fileBytes(c.target), precious);
        EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"precioso.txt"});
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(runtime + mesaCache + "/index").constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << "the cache has an index of its own";
    }
}

// The runtime disk full before the first start, or filled between a start
// that made the cache and one that draws what that one never drew (the
// onboarding): the window opens and draws.
TEST_F(ShaderCacheStart, AFullRuntimeDiskDoesNotBringTheWindowDown)
{
    for (const bool cacheMadeFirst : {false, true}) {
        SCOPED_TRACE(cacheMadeFirst ? "filled after a start made the cache" : "full before the first start");
        QDir(runtime).removeRecursively();
        QDir().mkpath(runtime);
        if (cacheMadeFirst) {
            StartedApp first(home.path(), runtimeAt(runtime));
            ASSERT_TRUE(drewAndLives(first));
        }
        ASSERT_TRUE(fillDisk(runtime));

        StartedApp app(home.path(), runtimeAt(runtime), {"--onboarding"});
        EXPECT_TRUE(drewAndLives(app));
    }
}

// The home on a small disk that is full when the window opens: the toolkit
// keeps none of its compiled programs there, so no file of its cache is
// left empty under its final name.
TEST_F(ShaderCacheStart, AFullHomeDiskLeavesNoEmptyCacheFile)
{
    const QString full = place.path() + "/casa";
    const ScopedMount homeDisk(full);
    ASSERT_TRUE(homeDisk.ok());
    QDir().mkpath(full + "/.cache");
    ASSERT_TRUE(fillDisk(full));

    {
        StartedApp app(full, runtimeAt(runtime));
        ASSERT_TRUE(drewAndLives(app));
    }

    QDirIterator caches(full + "/.cache", QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (caches.hasNext()) {
        const QFileInfo file(caches.next());
        EXPECT_GT(file.size(), 0) << "an empty cache file: " << file.filePath().toStdString();
    }
}
