#include "GioHome.h"
#include "Locations.h"
#include "Printers.h"
#include "TempHome.h"
#include "Trash.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

// Runs the privileged shell text as it is, without privileges, handed to
// the shell on its standard input as pkexec hands it; its exit status.
int plainShell(const QByteArray &shellText)
{
    QProcess shell;
    shell.start("/bin/sh", {});
    if (!shell.waitForStarted())
        return -1;
    shell.write(shellText);
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -2;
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

// The real mover refusing: a folder we cannot write, or a bundle of another
// account in a shared sticky folder (EPERM from the system), needs the
// administrator; this system never refuses a bundle as such.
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
    const auto needsAdmin = Unprivileged::run([paths] { return qint64(Trash::move(paths).needsAdmin.size()); });
    EXPECT_EQ(needsAdmin, paths.size());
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

TEST_F(TrashTest, AdminScriptOfTheWorkedExample)
{
    const QByteArray folder = "/Users/u/.Trash/Esfrelo 2026-01-02 03.04.05";
    EXPECT_EQ(Trash::datedFolderName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "Esfrelo 2026-01-02 03.04.05");
    const QByteArray shell = Trash::adminShellText({"/Library/LaunchDaemons/x.plist", "/Applications/A'B.app"}, folder, 501);
    // Every step runs; a failed move or chown sets the status the script ends
    // with. Each item goes into a folder made new for it, on its own disk,
    // never over anything, and counts only once it is gone from its place.
    const auto step = [](const QByteArray &item, const QByteArray &target) -> QByteArray {
        return "mkdir -- " + target + " && [ ! -L " + target + " ] && [ \"$(stat -c %d -- " + item
            + ")\" = \"$(stat -c %d -- " + target + ")\" ] && mv -n -- " + item + " " + target + "/ && [ ! -e "
            + item + " ] && [ ! -L " + item + " ] || s=1; ";
    };
    const QByteArray expected =
        "s=0; "
        "[ -d '/Users/u/.Trash/Esfrelo 2026-01-02 03.04.05' ] && [ ! -L '/Users/u/.Trash/Esfrelo 2026-01-02 03.04.05' ] "
        "|| exit 1; "
        "launchctl bootout system '/Library/LaunchDaemons/x.plist' 2>/dev/null; "
        + step("'/Library/LaunchDaemons/x.plist'", "'/Users/u/.Trash/Esfrelo 2026-01-02 03.04.05/0'")
        + step("'/Applications/A'\\''B.app'", "'/Users/u/.Trash/Esfrelo 2026-01-02 03.04.05/1'")
        + "chown -hR 501 '/Users/u/.Trash/Esfrelo 2026-01-02 03.04.05' || s=1; "
          "exit $s";
    EXPECT_EQ(shell, expected);
    QByteArray escaped = expected;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    EXPECT_EQ(Trash::appleScriptSource(shell), "do shell script \"" + escaped + "\" with administrator privileges");
    EXPECT_TRUE(Trash::appleScriptSource(shell).contains("'/Applications/A'\\\\''B.app'"));

    const QByteArray agent = Trash::adminShellText(
        {"/Library/LaunchAgents/y.plist", QFile::encodeName(home.path()) + "/Library/LaunchAgents/z.plist"}, folder, 501);
    EXPECT_TRUE(agent.contains("; launchctl bootout gui/501 '/Library/LaunchAgents/y.plist' 2>/dev/null; mkdir -- "));
    EXPECT_EQ(agent.count("launchctl"), 1); // the home's own agents are not booted out here
}

// This system's services in the shared folders stop the systemd way before
// their unit moves; a unit name is never taken for an option, and anything
// deeper (an enabling link in a .wants folder) is not a unit to stop.
TEST_F(TrashTest, SharedSystemdUnitsAreDisabledBeforeTheMove)
{
    const QByteArray folder = "/t/Esfrelo 2026-01-02 03.04.05";
    const QByteArray shell = Trash::adminShellText({"/etc/systemd/system/-x.service", "/etc/systemd/user/a'b.service",
                                                    "/etc/systemd/system/multi-user.target.wants/y.service"},
                                                   folder, 1000);
    const QList<QByteArray> commands = shell.split(';');
    ASSERT_EQ(commands.size(), 9) << shell.toStdString();
    EXPECT_EQ(commands[2].trimmed(), "systemctl disable --now -- '-x.service' 2>/dev/null");
    EXPECT_TRUE(commands[3].trimmed().startsWith("mkdir -- '/t/Esfrelo 2026-01-02 03.04.05/0' && "));
    EXPECT_TRUE(commands[3].contains("mv -n -- '/etc/systemd/system/-x.service' "));
    EXPECT_EQ(commands[4].trimmed(), "systemctl --global disable -- 'a'\\''b.service' 2>/dev/null");
    EXPECT_TRUE(commands[5].trimmed().startsWith("mkdir -- '/t/Esfrelo 2026-01-02 03.04.05/1' && "));
    EXPECT_TRUE(commands[6].trimmed().startsWith("mkdir -- '/t/Esfrelo 2026-01-02 03.04.05/2' && "));
    EXPECT_FALSE(shell.contains("'y.service'"));
}

TEST_F(TrashTest, ScriptTextSurvivesBothEscapings)
{
    const QByteArray hostile = "a'b\"c\\d \\\" $(x) `y` \n'\\'' \xff\xfe";
    EXPECT_EQ(Trash::shellTextOf(Trash::appleScriptSource(hostile)), hostile);
    EXPECT_EQ(Trash::shellTextOf("do shell script \"rm\" \"x\" with administrator privileges"), std::nullopt);
    EXPECT_EQ(Trash::shellTextOf("tell application \"Finder\" to empty trash"), std::nullopt);
}

TEST_F(TrashTest, AdminMoveLandsEachItemInItsNumberedFolder)
{
    const QStringList names{"quote'd", "double\"quote", "back\\slash", "with space", "new\nline"};
    QByteArrayList paths;
    for (const QString &name : names)
        paths << QFile::encodeName(home.write("protected/" + name, 10));
    Locations::setSystemRoot(at("root"));
    paths << QFile::encodeName(home.write("root/Library/LaunchDaemons/d.plist", 10));
    QByteArrayList scripts;
    const Trash::Movers admin{.admin = [&scripts](const QByteArray &text) {
        scripts << text;
        return plainShell(text);
    }};

    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(Trash::moveWithAdmin(paths, when, admin), Trash::AdminResult{});
    const QString folder = Locations::trashFiles() + "/Esfrelo 2026-01-02 03.04.05";
    for (int i = 0; i < paths.size(); ++i) {
        const QString name = QFileInfo(QFile::decodeName(paths[i])).fileName();
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + QString::number(i) + "/" + name)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(paths[i])));
    }
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].contains("launchctl bootout system '" + QFile::encodeName(at("root/Library/LaunchDaemons/d.plist")) + "'"));
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, getuid());
    QSettings info(trashInfoPath("Esfrelo 2026-01-02 03.04.05"), QSettings::IniFormat);
    EXPECT_EQ(QUrl::fromPercentEncoding(info.value("Trash Info/Path").toByteArray()),
              home.path() + "/Esfrelo 2026-01-02 03.04.05");
    EXPECT_EQ(info.value("Trash Info/DeletionDate").toString(), "2026-01-02T03:04:05");
}

// A name that is not valid UTF-8 reaches the shell as its own bytes: the
// file beside it whose name its lossy text would give stays where it is.
TEST_F(TrashTest, AdminMoveActsOnTheFileItWasGiven)
{
    const QByteArray folder = QFile::encodeName(home.mkdir("protected"));
    const QByteArray bad = folder + "/bad\xff";
    const QByteArray lookalike = folder + "/bad\xef\xbf\xbd"; // the replacement character's bytes
    for (const QByteArray &path : {bad, lookalike}) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const Trash::Movers admin{.admin = plainShell};

    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(Trash::moveWithAdmin({bad}, when, admin), Trash::AdminResult{});
    struct stat st;
    EXPECT_NE(lstat(bad.constData(), &st), 0);
    EXPECT_EQ(lstat(lookalike.constData(), &st), 0);
    const QByteArray moved = QFile::encodeName(Locations::trashFiles()) + "/Esfrelo 2026-01-02 03.04.05/0/bad\xff";
    EXPECT_EQ(lstat(moved.constData(), &st), 0);
}

// One move the script cannot make fails the whole administrator move, even
// though the steps after it (the last one the chown) succeed; what stayed is
// named and what could move did.
TEST_F(TrashTest, AFailedStepFailsTheAdminMoveAndSaysWhatStayed)
{
    const QByteArray free = QFile::encodeName(home.write("protected/free", 10));
    const QByteArray stuck = QFile::encodeName(home.write("protected/stuck", 10));
    const QString bin = home.mkdir("bin");
    QFile mv(bin + "/mv");
    ASSERT_TRUE(mv.open(QIODevice::WriteOnly));
    mv.write("#!/bin/sh\ncase \"$*\" in *stuck*) exit 1;; esac\nexec /bin/mv \"$@\"\n");
    mv.close();
    mv.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const Trash::Movers admin{.admin = [bin](const QByteArray &text) {
        return plainShell("PATH='" + QFile::encodeName(bin) + "':\"$PATH\"; " + text);
    }};

    const Trash::AdminResult result = Trash::moveWithAdmin({stuck, free}, admin);
    EXPECT_EQ(result.outcome, Trash::AdminOutcome::Failed);
    EXPECT_EQ(result.stayed, QByteArrayList{stuck});
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(stuck)));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(free)));
}

TEST_F(TrashTest, AdminMovesInTheSameSecondOverwriteNothing)
{
    const Trash::Movers admin{.admin = plainShell};
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    const QByteArray first = QFile::encodeName(home.write("a/same", 10));
    ASSERT_EQ(Trash::moveWithAdmin({first}, when, admin), Trash::AdminResult{});
    const QByteArray second = QFile::encodeName(home.write("b/same", 20));
    ASSERT_EQ(Trash::moveWithAdmin({second}, when, admin), Trash::AdminResult{});

    EXPECT_EQ(QFileInfo(Locations::trashFiles() + "/Esfrelo 2026-01-02 03.04.05/0/same").size(), 10);
    EXPECT_EQ(QFileInfo(Locations::trashFiles() + "/Esfrelo 2026-01-02 03.04.05 2/0/same").size(), 20);
    EXPECT_TRUE(QFileInfo::exists(trashInfoPath("Esfrelo 2026-01-02 03.04.05 2")));
}

TEST_F(TrashTest, AdminMoveAsksNothingForAnEmptyListAndLeavesNoFolderWhenRefused)
{
    int runs = 0;
    const Trash::Movers admin{.admin = [&runs](const QByteArray &) {
        ++runs;
        return 126; // the password dialog was dismissed
    }};
    EXPECT_EQ(Trash::moveWithAdmin({}, admin), Trash::AdminResult{});
    EXPECT_EQ(runs, 0);

    const QByteArray file = QFile::encodeName(home.write("stays", 10));
    EXPECT_EQ(Trash::moveWithAdmin({file}, admin), (Trash::AdminResult{Trash::AdminOutcome::Cancelled, {file}}));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(file)));
    EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_TRUE(QDir(Locations::trashInfo()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// pkexec's answers: the dialog dismissed, no way to authorise here (no
// agent, not allowed, no pkexec at all), the script's own failure, and a
// run that never ended.
TEST_F(TrashTest, AdminOutcomesFromTheRunnersStatus)
{
    const std::pair<int, Trash::AdminOutcome> cases[] = {
        {0, Trash::AdminOutcome::Done},          {126, Trash::AdminOutcome::Cancelled},
        {127, Trash::AdminOutcome::Unavailable}, {-1, Trash::AdminOutcome::Unavailable},
        {1, Trash::AdminOutcome::Failed},        {-2, Trash::AdminOutcome::Failed},
    };
    for (const auto &[status, outcome] : cases)
        EXPECT_EQ(Trash::adminOutcomeOf(status), outcome) << status;
}

// The real runner, with a stand-in pkexec on the path: missing, without an
// authentication agent, dismissed, and one that runs the script as this
// user, which then moves the very file given.
TEST_F(TrashTest, ThePkexecRunnerTellsItsOutcomesApart)
{
    const QByteArray savedPath = qgetenv("PATH");
    const QString bin = home.mkdir("bin");
    const auto pkexec = [&](const QByteArray &body) {
        QFile tool(bin + "/pkexec");
        tool.remove();
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n" + body);
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray file = QFile::encodeName(home.mkdir("protected")) + "/caf\xe9";
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    qputenv("PATH", QFile::encodeName(bin));
    EXPECT_EQ(Trash::moveWithAdmin({file}).outcome, Trash::AdminOutcome::Unavailable) << "no pkexec";

    qputenv("PATH", QFile::encodeName(bin) + ':' + savedPath);
    pkexec("echo 'Error executing command as another user: No authentication agent found.' >&2\nexit 127\n");
    EXPECT_EQ(Trash::moveWithAdmin({file}).outcome, Trash::AdminOutcome::Unavailable);
    pkexec("exit 126\n");
    EXPECT_EQ(Trash::moveWithAdmin({file}).outcome, Trash::AdminOutcome::Cancelled);
    struct stat st;
    EXPECT_EQ(lstat(file.constData(), &st), 0);

    // Its first argument turns off pkexec's own terminal prompt.
    pkexec("[ \"$1\" = --disable-internal-agent ] || exit 3\nshift\nexec \"$@\"\n");
    EXPECT_EQ(Trash::moveWithAdmin({file}, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), Trash::AdminResult{});
    qputenv("PATH", savedPath);
    EXPECT_NE(lstat(file.constData(), &st), 0);
    const QByteArray moved = QFile::encodeName(Locations::trashFiles()) + "/Esfrelo 2026-01-02 03.04.05/0/caf\xe9";
    EXPECT_EQ(lstat(moved.constData(), &st), 0);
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
