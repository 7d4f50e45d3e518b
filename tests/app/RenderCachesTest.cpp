#include "HostileFiles.h"
#include "RenderCaches.h"
#include "ScopedMount.h"
#include "WriteFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

const char *g_set = nullptr; // the one variable a case has set, if any

bool isSet(const char *name)
{
    return g_set && std::strcmp(name, g_set) == 0;
}

} // namespace

// The shader cache goes to the runtime folder only when the home's disk
// cannot fill under it; otherwise it is off. A place the user chose stays.
TEST(RenderCaches, TheShaderCacheNeverSitsOnTheHomesDisk)
{
    using V = RenderCaches::Variables;
    const QByteArray folder = "/run/user/1000/varrelo-shaders";
    const V elsewhere{{"MESA_SHADER_CACHE_DIR", folder}, {"MESA_SHADER_CACHE_MAX_SIZE", "64M"},
                      {"__GL_SHADER_DISK_CACHE_PATH", folder}};
    const V off{{"MESA_SHADER_CACHE_DISABLE", "true"}, {"__GL_SHADER_DISK_CACHE", "0"}};
    struct Case {
        const char *name;
        RenderCaches::Devices devices; // home, cache, runtime
        const char *set;
        V expected;
    };
    const Case cases[] = {
        {"a runtime folder on a disk of its own", {1, 1, 2}, nullptr, elsewhere},
        {"the runtime folder on the home's disk", {1, 1, 1}, nullptr, off},
        {"the runtime folder on the cache folder's disk", {1, 2, 2}, nullptr, off},
        {"no usable runtime folder", {1, 1, 0}, nullptr, off},
        {"Mesa's folder chosen by the user", {1, 1, 1}, "MESA_SHADER_CACHE_DIR", {{"__GL_SHADER_DISK_CACHE", "0"}}},
        {"Mesa's cache switched off by its older name", {1, 1, 2}, "MESA_GLSL_CACHE_DISABLE",
         {{"__GL_SHADER_DISK_CACHE_PATH", folder}}},
        {"Mesa's size chosen by the user", {1, 1, 2}, "MESA_SHADER_CACHE_MAX_SIZE",
         {{"MESA_SHADER_CACHE_DIR", folder}, {"__GL_SHADER_DISK_CACHE_PATH", folder}}},
        {"NVIDIA's folder chosen by the user", {1, 1, 1}, "__GL_SHADER_DISK_CACHE_PATH",
         {{"MESA_SHADER_CACHE_DISABLE", "true"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_set = c.set;
        EXPECT_EQ(RenderCaches::choose(c.devices, "/run/user/1000", isSet), c.expected);
    }
    g_set = nullptr;
}

// The folder the drivers are handed is ours, made when missing: whatever
// else stands at its name (a link to the user's documents, one pointing
// nowhere, a file, another account's folder) keeps the cache off, and
// nothing is written through it.
TEST(RenderCaches, TheDriversAreHandedOnlyAFolderOfOurs)
{
    enum class Stands { Nothing, OurFolder, LinkToFolder, DanglingLink, File, OthersFolder };
    struct Case {
        const char *name;
        Stands stands;
        bool usable;
    };
    const Case cases[] = {
        {"nothing yet", Stands::Nothing, true},
        {"our folder", Stands::OurFolder, true},
        {"a link to the user's documents", Stands::LinkToFolder, false},
        {"a link to nothing", Stands::DanglingLink, false},
        {"a file", Stands::File, false},
        {"another account's folder", Stands::OthersFolder, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString runtime = dir.path() + "/run";
        const QString name = runtime + "/varrelo-shaders";
        const QString documents = dir.path() + "/Documents";
        QDir().mkpath(runtime);
        switch (c.stands) {
        case Stands::Nothing: break;
        case Stands::OurFolder: QDir().mkpath(name); break;
        case Stands::LinkToFolder:
            QDir().mkpath(documents);
            ASSERT_TRUE(HostileFiles::makeLink(documents, name));
            break;
        case Stands::DanglingLink: ASSERT_TRUE(HostileFiles::makeLink(documents, name)); break;
        case Stands::File: ASSERT_TRUE(QFile(name).open(QIODevice::WriteOnly)); break;
        case Stands::OthersFolder:
            QDir().mkpath(name);
            if (::chown(QFile::encodeName(name).constData(), 65534, 65534) != 0)
                GTEST_SKIP() << "cannot give a folder to another account here";
            break;
        }
        EXPECT_EQ(RenderCaches::ownFolderIn(QFile::encodeName(runtime)), c.usable);
        struct stat st {};
        if (c.usable) {
            ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
        }
        // What a link points to is neither made nor filled.
        EXPECT_TRUE(QDir(documents).isEmpty()) << "written through the link";
        if (c.stands == Stands::DanglingLink) {
            EXPECT_FALSE(QFileInfo::exists(documents));
        }
    }
}

// The toolkit's program cache, used only where what is inside its folders
// leads no read or write elsewhere: a file a full disk left empty, a link
// to a document and a FIFO inside go (the document stays as it was, and
// nothing waits on the FIFO); a folder that is a link, or a disk with no
// room to spare, keeps the cache off.
TEST(RenderCaches, TheProgramCacheIsUsedOnlyWhereItsFilesAreItsOwn)
{
    enum class Stands { EmptyFile, LinkToDocument, Fifo, FolderALink, FullDisk };
    struct Case {
        const char *name;
        Stands stands;
        bool usable;
    };
    const Case cases[] = {
        {"an empty file", Stands::EmptyFile, true},
        {"a link to a document", Stands::LinkToDocument, true},
        {"a FIFO", Stands::Fifo, true},
        {"the folder a link to the documents", Stands::FolderALink, false},
        {"its disk full", Stands::FullDisk, false},
    };
    const QByteArray precious = "lista de compras";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString documents = dir.path() + "/Documents";
        QDir().mkpath(documents);
        QFile document(documents + "/notas.txt");
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write(precious);
        document.close();
        std::unique_ptr<ScopedMount> disk;
        const QString cache = dir.path() + "/cache/qtshadercache-abi";
        QDir().mkpath(dir.path() + "/cache");
        const QString entry = cache + "/0621e0970d7157fef42f5ac0635c9aff58343607";
        switch (c.stands) {
        case Stands::EmptyFile:
            QDir().mkpath(cache);
            ASSERT_TRUE(QFile(entry).open(QIODevice::WriteOnly));
            break;
        case Stands::LinkToDocument: ASSERT_TRUE(HostileFiles::makeLink(documents + "/notas.txt", entry)); break;
        case Stands::Fifo: ASSERT_TRUE(HostileFiles::makeFifo(entry)); break;
        case Stands::FolderALink: ASSERT_TRUE(HostileFiles::makeLink(documents, cache)); break;
        case Stands::FullDisk: {
            disk = std::make_unique<ScopedMount>(dir.path() + "/cache");
            if (!disk->ok())
                GTEST_SKIP() << "a disk of its own needs root (mount -t tmpfs)";
            ASSERT_TRUE(fillDisk(dir.path() + "/cache"));
            break;
        }
        }

        EXPECT_EQ(RenderCaches::programCacheUsable({cache}), c.usable);

        QFile kept(documents + "/notas.txt");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), precious);
        EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"notas.txt"});
        if (c.usable) {
            struct stat st {};
            EXPECT_NE(::lstat(QFile::encodeName(entry).constData(), &st), 0) << "what was there went";
        }
    }
}

// Without a home, or with a relative one, the toolkit would keep its
// programs below the working folder (or the system's root folder): its
// cache stays off and nothing is made there. A cache folder named in
// XDG_CACHE_HOME is used with no home. Each case starts the way the
// application does, in a process of its own.
TEST(RenderCaches, WithoutAHomeTheProgramCacheStaysOff)
{
    struct Case {
        const char *name;
        const char *home;  // nullptr: not set
        const char *cache; // XDG_CACHE_HOME; nullptr: not set, "@" the test's own folder
        bool on;
    };
    const Case cases[] = {
        {"a relative home", "casa", nullptr, false},
        {"no home, a relative cache folder", nullptr, "cache", false},
        {"no home, a cache folder of its own", nullptr, "@", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        QTemporaryDir cache;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto set = [](const char *name, const char *value) {
                value ? setenv(name, value, 1) : unsetenv(name);
            };
            set("HOME", c.home);
            set("XDG_CACHE_HOME", c.cache && std::strcmp(c.cache, "@") == 0 ? cache.path().toLocal8Bit().constData()
                                                                              : c.cache);
            if (chdir(QFile::encodeName(work.path()).constData()) != 0)
                _exit(3);
            RenderCaches::place();
            _exit(QCoreApplication::testAttribute(Qt::AA_DisableShaderDiskCache) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.on ? 1 : 0);
        EXPECT_TRUE(QDir(work.path()).isEmpty()) << "made below the working folder";
    }
}
