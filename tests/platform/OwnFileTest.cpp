// The write guard: where it writes, and where it will not. What may stand at
// a file's own name is every writer's table (tests/app/OwnFilesTest.cpp).
#include "OwnFile.h"
#include "TempHome.h"
#include "Unprivileged.h"
#include "WriteFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool present(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

// Every entry below `root`, links not followed.
QStringList entries(const QString &root)
{
    QStringList found;
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        found << it.next().mid(root.size() + 1);
    found.sort();
    return found;
}

} // namespace

// The folder the files hang from is the user's choice, followed as the
// system follows it; our own folder below it is never a link, never another
// user's, and a dangling link never makes a folder at its target.
TEST(OwnFile, OurFolderIsNeverALinkTheBaseMayBe)
{
    struct Case {
        const char *name;
        std::function<void(const QString &home)> prepare;
        const char *landsAt; // relative to the home; nullptr when refused
    };
    const Case cases[] = {
        {"nothing there yet", [](const QString &) {}, "dados/Varrelo/arquivo"},
        {"the base a link to another disk's folder",
         [](const QString &home) {
             QDir().mkpath(home + "/outro-disco");
             QFile::link(home + "/outro-disco", home + "/dados");
         },
         "outro-disco/Varrelo/arquivo"},
        {"the base a dangling link", [](const QString &home) { QFile::link(home + "/sumiu", home + "/dados"); }, nullptr},
        {"our folder a link",
         [](const QString &home) {
             QDir().mkpath(home + "/Documentos");
             QDir().mkpath(home + "/dados");
             QFile::link(home + "/Documentos", home + "/dados/Varrelo");
         },
         nullptr},
        {"our folder a dangling link",
         [](const QString &home) {
             QDir().mkpath(home + "/dados");
             QFile::link(home + "/sumiu", home + "/dados/Varrelo");
         },
         nullptr},
        {"our folder a file", [](const QString &home) { writeFile(home + "/dados/Varrelo", "do usuário"); }, nullptr},
        {"our folder another user's",
         [](const QString &home) {
             QDir().mkpath(home + "/dados/Varrelo");
             ASSERT_EQ(::chown(native(home + "/dados/Varrelo").constData(), Unprivileged::nobody, Unprivileged::nobody), 0);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        if (std::string(c.name) == "our folder another user's" && ::getuid() != 0) {
            std::printf("skipped (%s): only root gives a folder to another user\n", c.name);
            continue;
        }
        TempHome home;
        c.prepare(home.path());
        const QStringList before = entries(home.path());
        const bool written = OwnFile::write(OwnFile::Place{home.path() + "/dados", "Varrelo", "arquivo"}, "novo",
                                            OwnFile::Flush::ToDisk);
        EXPECT_EQ(written, c.landsAt != nullptr) << c.name;
        if (c.landsAt) {
            EXPECT_EQ(fileBytes(home.path() + "/" + c.landsAt), "novo") << c.name;
            struct stat st {};
            ASSERT_EQ(::stat(native(QFileInfo(home.path() + "/" + c.landsAt).path()).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name << ": our folder is the user's alone";
        } else {
            EXPECT_EQ(entries(home.path()), before) << c.name << ": nothing made anywhere";
        }
        EXPECT_FALSE(present(home.path() + "/sumiu")) << c.name;
    }
}

// As the application runs, without privileges: root's file at the name is
// set aside by a rename in the user's own folder, never opened, and a base
// folder the user may not write in makes nothing and says no.
TEST(OwnFile, AsAnUnprivilegedUser)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    TempHome home;
    const QString ours = home.path() + "/dados/Varrelo";
    writeFile(ours + "/arquivo", "de root");
    QDir().mkpath(home.path() + "/trancado");
    Unprivileged::handOver(home.path());
    for (const QString &roots : {ours + "/arquivo", home.path() + "/trancado"})
        ASSERT_EQ(::chown(native(roots).constData(), 0, 0), 0);
    ::chmod(native(ours + "/arquivo").constData(), 0644);

    const auto answer = Unprivileged::run([&] {
        const bool written =
            OwnFile::write(OwnFile::Place{home.path() + "/dados", "Varrelo", "arquivo"}, "novo", OwnFile::Flush::ToDisk);
        const bool locked =
            OwnFile::write(OwnFile::Place{home.path() + "/trancado", "Varrelo", "arquivo"}, "novo", OwnFile::Flush::ToDisk);
        return qint64(written) + 2 * qint64(locked);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, 1) << "written in our folder, refused in root's";
    struct stat st {};
    ASSERT_EQ(::lstat(native(ours + "/arquivo").constData(), &st), 0);
    EXPECT_EQ(st.st_uid, Unprivileged::nobody);
    EXPECT_EQ(fileBytes(ours + "/arquivo"), "novo");
    ASSERT_EQ(::lstat(native(ours + "/arquivo.unreadable").constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(fileBytes(ours + "/arquivo.unreadable"), "de root");
    EXPECT_FALSE(present(home.path() + "/trancado/Varrelo"));
}
