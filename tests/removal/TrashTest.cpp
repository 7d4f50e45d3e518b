#include "GioHome.h"
#include "Locations.h"
#include "Printers.h"
#include "TempHome.h"
#include "Trash.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Every test here trashes inside its own home.
class TrashTest : public ::testing::Test
{
protected:
    TrashTest() { GioHome::follow(home); }
    ~TrashTest() override
    {
        Trash::setFullDiskAccessOverride(std::nullopt);
    }
    QString at(const QString &relative) const { return home.path() + QLatin1Char('/') + relative; }

    TempHome home;
};

QString realTrashFiles()
{
    const passwd *pw = getpwuid(getuid());
    return QString::fromLocal8Bit(pw ? pw->pw_dir : "/nonexistent") + "/.local/share/Trash/files";
}

QString trashInfoPath(const QString &name)
{
    return Locations::trashInfo() + "/" + name + ".trashinfo";
}

} // namespace

TEST_F(TrashTest, MovedItemsLandInTheTestHomesTrashWithTheirInfo)
{
    const QString name = "varrelo-test-" + QFileInfo(home.path()).fileName();
    const QString file = home.write(name, 100);
    QFile::link(at("nowhere"), at("dangling"));
    const QString missing = at("missing");

    const Trash::Result result = Trash::move({file, missing, at("dangling")});
    EXPECT_EQ(result.moved, QStringList({file, at("dangling")}));
    EXPECT_TRUE(result.needsAdmin.isEmpty() && result.failed.isEmpty() && result.bloqueados.isEmpty());

    EXPECT_EQ(Locations::trashFiles(), at(".local/share/Trash/files"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/" + name));
    EXPECT_TRUE(QFileInfo(Locations::trashFiles() + "/dangling").isSymLink());
    QSettings info(trashInfoPath(name), QSettings::IniFormat);
    EXPECT_EQ(QUrl::fromPercentEncoding(info.value("Trash Info/Path").toByteArray()), file);
    EXPECT_FALSE(QFileInfo::exists(realTrashFiles() + "/" + name));

    EXPECT_EQ(Trash::move({}), Trash::Result{});
}

TEST_F(TrashTest, FailuresAreSortedInTheirOrder)
{
    // The parent of "locked" cannot be written by the child; "open" can.
    home.write("locked/Some.app/Contents/Info.plist", 10);
    home.write("locked/file", 10);
    home.write("open/Other.app/Contents/Info.plist", 10);
    home.write("open/file", 10);
    home.write("open/theirs", 10);
    home.write("locked/other", 10);
    Unprivileged::handOver(home.path());
    chmod(QFile::encodeName(at("locked")).constData(), 0555);
    const bool canGiveAway = getuid() == 0;
    if (canGiveAway)
        lchown(QFile::encodeName(at("open/theirs")).constData(), 0, 0);

    struct Case {
        const char *path;
        int error;
        const char *list;
    };
    const Case cases[] = {
        {"locked/Some.app", EPERM, "bloqueados"}, // refused bundle, even in a folder we cannot write
        {"locked/file", EPERM, "needsAdmin"},     // not a bundle
        {"open/Other.app", EACCES, "failed"},     // not a refusal, nothing needs the password
        {"open/file", EIO, "failed"},
        {"open/theirs", EACCES, canGiveAway ? "needsAdmin" : "failed"}, // another owner
        {"locked/other", 0, "needsAdmin"},                              // unknown cause
    };
    QHash<QString, int> errors;
    QStringList paths;
    for (const Case &c : cases) {
        errors.insert(at(c.path), c.error);
        paths << at(c.path);
    }
    const Trash::Movers movers{.item = [errors](const QString &path) -> std::optional<Trash::MoveError> {
        return Trash::MoveError{errors.value(path)};
    }};
    if (!canGiveAway)
        paths.removeAll(at("open/theirs"));

    // Each case's list, as one digit per case: 1 bloqueados, 2 needsAdmin, 3 failed.
    const auto code = Unprivileged::run([paths, movers] {
        const Trash::Result r = Trash::move(paths, movers);
        qint64 digits = 0;
        for (const QString &p : paths)
            digits = digits * 10 + (r.bloqueados.contains(p) ? 1 : r.needsAdmin.contains(p) ? 2 : r.failed.contains(p) ? 3 : 0);
        return digits;
    });
    ASSERT_TRUE(code.has_value());
    qint64 expected = 0;
    for (const Case &c : cases) {
        if (!canGiveAway && QString(c.path) == "open/theirs")
            continue;
        const QString list = c.list;
        expected = expected * 10 + (list == "bloqueados" ? 1 : list == "needsAdmin" ? 2 : 3);
    }
    EXPECT_EQ(*code, expected);
    chmod(QFile::encodeName(at("locked")).constData(), 0755);
}

// The real mover refusing: a folder we cannot write needs the
// administrator; this system never refuses a bundle as such. A bundle of
// another account in a shared sticky folder stays on both sides, which
// never take what lies in a folder another account may write in: no
// password is asked for it.
TEST_F(TrashTest, RealRefusalNeedsTheAdministrator)
{
    home.write("locked/Some.app/Contents/Info.plist", 10);
    home.write("locked/file", 10);
    home.write("shared/Sticky.app/Contents/Info.plist", 10);
    Unprivileged::handOver(home.path());
    QStringList paths{at("locked/Some.app"), at("locked/file")};
    if (getuid() == 0) {
        lchown(QFile::encodeName(at("locked")).constData(), 0, 0);
        chmod(QFile::encodeName(at("locked")).constData(), 0755);
        lchown(QFile::encodeName(at("shared")).constData(), 0, 0);
        chmod(QFile::encodeName(at("shared")).constData(), 01777);
        lchown(QFile::encodeName(at("shared/Sticky.app")).constData(), 0, 0);
        paths << at("shared/Sticky.app");
    } else {
        chmod(QFile::encodeName(at("locked")).constData(), 0555);
    }
    const auto sorted = Unprivileged::run([paths] {
        const Trash::Result result = Trash::move(paths);
        return qint64(result.needsAdmin.size() * 10 + result.failed.size());
    });
    EXPECT_EQ(sorted, 20 + (getuid() == 0 ? 1 : 0)) << "tens: needing the administrator, units: failed";
    EXPECT_TRUE(QFileInfo::exists(at("locked/file")));
    chmod(QFile::encodeName(at("locked")).constData(), 0755);
}

TEST_F(TrashTest, ProbesAnswerFalseWithoutInformation)
{
    EXPECT_FALSE(Trash::needsAdmin(at("missing")));
    EXPECT_FALSE(Trash::needsAdmin(home.write("mine", 1)));
    EXPECT_FALSE(Trash::bloqueadoPeloMacOS({0}, "/x/A.app"));
    EXPECT_FALSE(Trash::bloqueadoPeloMacOS({EPERM}, "/x/A.apps"));
    EXPECT_FALSE(Trash::bloqueadoPeloMacOS({EACCES}, "/x/A.app"));
    EXPECT_TRUE(Trash::bloqueadoPeloMacOS({EPERM}, "/x/A.app/"));
}

// pkexec's answers: the dialog dismissed, no way to authorise here (no
// agent, not allowed, no pkexec at all); the mover's own, which ran to its
// end whether an item stayed or not, or refused its list; and a run that
// never ended.
TEST_F(TrashTest, AdminOutcomesFromTheRunnersStatus)
{
    const std::pair<int, Trash::AdminOutcome> cases[] = {
        {0, Trash::AdminOutcome::Done},          {126, Trash::AdminOutcome::Cancelled},
        {127, Trash::AdminOutcome::Unavailable}, {-1, Trash::AdminOutcome::Unavailable},
        {1, Trash::AdminOutcome::Done},          {2, Trash::AdminOutcome::Failed},
        {-2, Trash::AdminOutcome::Failed},
    };
    for (const auto &[status, outcome] : cases)
        EXPECT_EQ(Trash::adminOutcomeOf(status), outcome) << status;
}

// What a tool printed and how it ended both reach the caller: a tool that
// failed or never started is told apart from one that did its work.
TEST_F(TrashTest, RunTellsHowTheToolEnded)
{
    struct Case {
        const char *what;
        QString program;
        QStringList arguments;
        QByteArray output;
        bool started;
        std::optional<int> exitCode;
    };
    const Case cases[] = {
        {"arguments reach the tool untouched", "/bin/echo", {"a b", "$HOME", "'q'"}, "a b $HOME 'q'\n", true, 0},
        {"standard error is not read; the status is", "/bin/sh", {"-c", "echo out; echo err >&2; exit 3"}, "out\n",
         true, 3},
        {"bytes come back as printed", "/usr/bin/printf", {"ok\\377"}, "ok\xff", true, 0},
        {"a missing tool never started", "/bin/launchctl", {"bootout", "gui/0", "x"}, "", false, std::nullopt},
        {"a file that is not a tool never started", home.write("plain.txt", 10), {}, "", false, std::nullopt},
        {"a tool ended by a signal has no status", "/bin/sh", {"-c", "kill -9 $$"}, "", true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Process::Result result = Trash::run(c.program, c.arguments);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.started, c.started);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_FALSE(result.timedOut);
    }

    // Far more than a pipe holds: read while the tool writes.
    EXPECT_EQ(Trash::run("/bin/sh", {"-c", "head -c 3000000 /dev/zero | tr '\\0' x"}).output.size(), 3000000);
}

TEST_F(TrashTest, FullDiskAccessIsGrantedUnlessOverridden)
{
    EXPECT_TRUE(Trash::hasFullDiskAccess());
    Trash::setFullDiskAccessOverride(false);
    EXPECT_FALSE(Trash::hasFullDiskAccess());
}

// A name too long for a restore entry named after it moves under a shortened
// name of its own; the entry keeps the whole path, so restoring gives the
// name back.
TEST_F(TrashTest, ALongNameMovesUnderAShortenedNameAndKeepsItsPath)
{
    const QString name = QString(240, 'x') + QStringLiteral("ção.log");
    ASSERT_GT(QFile::encodeName(name).size(), 245);
    const QStringList paths{home.write("a/" + name, 100), home.write("b/" + name, 100)};

    const Trash::Result result = Trash::move(paths);
    EXPECT_EQ(result.moved, paths);
    const QStringList entries = QDir(Locations::trashFiles()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(entries.size(), 2);
    QStringList restored;
    for (const QString &entry : entries) {
        EXPECT_LE(QFile::encodeName(entry).size() + 10, 255) << entry.toStdString();
        QFile info(trashInfoPath(entry));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        const QByteArray text = info.readAll();
        const qsizetype start = text.indexOf("\nPath=") + 6;
        restored << QFile::decodeName(QByteArray::fromPercentEncoding(text.mid(start, text.indexOf('\n', start) - start)));
    }
    restored.sort();
    EXPECT_EQ(restored, paths);
    for (const QString &path : paths)
        EXPECT_FALSE(QFileInfo::exists(path));
}

// Across devices a move would have to copy: it is not made.
TEST_F(TrashTest, ALongNameOnAnotherDeviceIsReportedNotMoved)
{
    struct stat shm, trash;
    QDir().mkpath(Locations::trashFiles());
    if (stat("/dev/shm", &shm) != 0 || stat(QFile::encodeName(Locations::trashFiles()).constData(), &trash) != 0
        || shm.st_dev == trash.st_dev)
        GTEST_SKIP() << "no second device to test with";
    const bool hadTopTrash = QFileInfo::exists(QStringLiteral("/dev/shm/.Trash-%1").arg(getuid()));
    QTemporaryDir other(QStringLiteral("/dev/shm/varrelo-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString path = other.path() + "/" + QString(250, 'y');
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const Trash::Result result = Trash::move({path});
    if (!hadTopTrash)
        QDir(QStringLiteral("/dev/shm/.Trash-%1").arg(getuid())).removeRecursively();
    EXPECT_TRUE(result.moved.isEmpty());
    EXPECT_EQ(result.failed.size() + result.needsAdmin.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(Locations::trashInfo()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
