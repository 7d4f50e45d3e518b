#include "Children.h"
#include "Clock.h"
#include "Locations.h"
#include "ProcessStopper.h"
#include "ProcessTable.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A system root whose /proc the test writes; Locations points there while it lives.
class FakeProc
{
public:
    FakeProc() { Locations::setSystemRoot(m_dir.path()); }
    ~FakeProc() { Locations::setSystemRoot({}); }
    FakeProc(const FakeProc &) = delete;
    FakeProc &operator=(const FakeProc &) = delete;

    void write(const QString &relative, const QByteArray &text) const
    {
        const QString full = m_dir.path() + QStringLiteral("/proc/") + relative;
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    void link(const QString &target, const QString &relative) const
    {
        const QString full = m_dir.path() + QStringLiteral("/proc/") + relative;
        QDir().mkpath(QFileInfo(full).path());
        QFile::remove(full);
        ASSERT_TRUE(QFile::link(target, full));
    }
    void mkdir(const QString &relative) const { QDir().mkpath(m_dir.path() + QStringLiteral("/proc/") + relative); }

private:
    QTemporaryDir m_dir;
};

QByteArray statLine(qint32 pid, const char *name, qint32 ppid, quint64 flags, quint64 utime, quint64 stime, quint64 start)
{
    return QByteArray::number(pid) + " (" + name + ") S " + QByteArray::number(ppid) + " 1 1 0 -1 " + QByteArray::number(flags)
           + " 99 0 0 0 " + QByteArray::number(utime) + " " + QByteArray::number(stime) + " 0 0 20 0 1 0 "
           + QByteArray::number(start) + " 3133440 414 18446744073709551615\n";
}

std::optional<ProcessEntry> findIn(const QList<ProcessEntry> &list, pid_t pid)
{
    for (const ProcessEntry &e : list)
        if (e.pid == pid)
            return e;
    return std::nullopt;
}

ProcessEntry byPid(const QList<ProcessEntry> &list, qint32 pid)
{
    return findIn(list, pid).value_or(ProcessEntry{});
}

using Children::listed;
using Children::running;
using Children::spawn;

// Our open descriptors, and those of them on the folder of `pid` in /proc
// or a file in it (their link reads "/proc/<pid>/stat", or "/proc/<pid>"
// with " (deleted)" once it has ended).
QList<QByteArray> openDescriptors()
{
    QList<QByteArray> targets;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return targets;
    while (const dirent *e = readdir(dir)) {
        char target[256];
        const ssize_t n = readlinkat(dirfd(dir), e->d_name, target, sizeof target);
        if (e->d_name[0] != '.' && std::atoi(e->d_name) != dirfd(dir))
            targets.append(n > 0 ? QByteArray(target, qsizetype(n)) : QByteArray());
    }
    closedir(dir);
    return targets;
}

int descriptorsOn(pid_t pid)
{
    const QByteArray folder = "/proc/" + QByteArray::number(pid);
    int count = 0;
    for (const QByteArray &target : openDescriptors())
        if (target == folder || target.startsWith(folder + '/') || target.startsWith(folder + ' '))
            ++count;
    return count;
}

// The child's entry in the first of the table's listings where `ready` holds.
std::optional<ProcessEntry> listedBy(ProcessTable &table, pid_t pid, const std::function<bool(const ProcessEntry &)> &ready)
{
    std::optional<ProcessEntry> found;
    const bool seen = waitUntil([&] { return (found = findIn(table.list(), pid)) && ready(*found); });
    return seen ? found : std::nullopt;
}

// A shell that execs `sleep 30` once told to: the same pid and start time,
// another program.
class ExecingChild
{
public:
    ExecingChild() : m_pid(spawn(("while [ ! -e " + flag() + " ]; do sleep 0.05; done; exec sleep 30").constData())) {}
    pid_t pid() const { return m_pid; }
    void exec() const { QFile(QFile::decodeName(flag())).open(QIODevice::WriteOnly); }

private:
    QByteArray flag() const { return QFile::encodeName(m_dir.filePath(QStringLiteral("go"))); }
    QTemporaryDir m_dir;
    pid_t m_pid;
};

bool runsSleep(const ProcessEntry &e)
{
    return e.path.endsWith(QLatin1String("sleep"));
}

} // namespace

TEST(ProcessTable, ReadsAFixtureTreeBelowTheSystemRoot)
{
    FakeProc proc;
    const long hz = sysconf(_SC_CLK_TCK);
    const long page = sysconf(_SC_PAGESIZE);
    proc.write("uptime", "1000.00 5000.00\n");
    // The name holds spaces and parentheses.
    proc.write("4242/stat", statLine(4242, "my (odd) name", 1, 4194304, quint64(3 * hz), quint64(hz), quint64(900 * hz)));
    proc.write("4242/statm", "765 439 410 5 0 123 0\n");
    proc.write("4242/io", "rchar: 6976\nwchar: 0\nsyscr: 10\nsyscw: 0\nread_bytes: 4096\nwrite_bytes: 8192\n");
    proc.write("4242/cgroup", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-2841.scope\n");
    proc.link("/usr/lib/firefox/firefox (deleted)", "4242/exe");
    proc.write("77/stat", statLine(77, "kworker/0:1", 2, 0x00208040, 0, 0, 5));
    proc.write("88/stat", "88 (broken) S\n");
    proc.write("99/cmdline", QByteArray("/opt/tool\0--flag\0", 17));
    proc.write("99/stat", statLine(99, "tool", 1, 0, 0, 0, 100));
    proc.mkdir("self-is-not-a-pid");

    ProcessTable table;
    const QList<ProcessEntry> list = table.list();
    ASSERT_EQ(list.size(), 3);
    const ProcessEntry kworker = byPid(list, 77);
    EXPECT_TRUE(kworker.kernelThread);
    EXPECT_EQ(kworker.ppid, 2);
    EXPECT_EQ(kworker.path, QStringLiteral("kworker/0:1"));
    EXPECT_TRUE(kworker.executable.isEmpty());
    EXPECT_EQ(byPid(list, 99).path, QStringLiteral("/opt/tool")); // no exe: argv[0]
    EXPECT_EQ(table.arguments(99), (QByteArrayList{"/opt/tool", "--flag"}));
    EXPECT_TRUE(table.arguments(4243).isEmpty());
    const ProcessEntry p = byPid(list, 4242);
    EXPECT_EQ(p.ppid, 1);
    EXPECT_EQ(p.uid, getuid());
    EXPECT_EQ(p.executable, QByteArray("/usr/lib/firefox/firefox"));
    EXPECT_EQ(p.path, QStringLiteral("/usr/lib/firefox/firefox"));
    EXPECT_EQ(p.name, QStringLiteral("my (odd) name"));
    EXPECT_EQ(p.appId, QStringLiteral("firefox"));
    EXPECT_DOUBLE_EQ(p.cpuSeconds, 4);
    EXPECT_NEAR(p.uptime, 100, 1); // its age when it was read, the walk's time added
    EXPECT_EQ(p.threads, 1);
    EXPECT_EQ(p.memory, (439 - 410) * page);
    ASSERT_TRUE(p.io);
    EXPECT_EQ(p.io->first, 4096u);
    EXPECT_EQ(p.io->second, 8192u);
    EXPECT_EQ(p.startTicks, quint64(900 * hz));
}

TEST(ProcessTable, ReadsTheProgramAgainWhenTheProcessExecs)
{
    // exec keeps the pid and the start time: a shell wrapper or a version
    // manager's shim becomes the program it starts.
    FakeProc proc;
    proc.write("uptime", "1000.00 5000.00\n");
    proc.write("50/stat", statLine(50, "sh", 1, 0, 1, 1, 700));
    proc.link("/usr/bin/dash", "50/exe");
    ProcessTable table;
    EXPECT_EQ(byPid(table.list(), 50).path, QStringLiteral("/usr/bin/dash"));

    proc.write("50/stat", statLine(50, "python3", 1, 0, 2, 1, 700));
    proc.link("/usr/bin/python3.11", "50/exe");
    const ProcessEntry now = byPid(table.list(), 50);
    EXPECT_EQ(now.path, QStringLiteral("/usr/bin/python3.11"));
    EXPECT_EQ(now.executable, QByteArray("/usr/bin/python3.11"));
    EXPECT_EQ(now.name, QStringLiteral("python3"));

    // Once it has ended (a zombie has no program) it keeps the name it had.
    proc.write("50/stat", statLine(50, "python3", 1, 0, 2, 1, 700).replace(") S ", ") Z "));
    QFile::remove(QDir(Locations::proc()).filePath(QStringLiteral("50/exe")));
    const ProcessEntry ended = byPid(table.list(), 50);
    EXPECT_EQ(ended.path, QStringLiteral("/usr/bin/python3.11"));
    EXPECT_TRUE(ended.executable.isEmpty());
}

// A process that has not run since the last listing keeps what the last
// full read found; running again, changing its state, or its own turn every
// fifth listing reads it afresh.
TEST(ProcessTable, AProcessThatRestsIsReadInFullWhenItRunsAndEveryFifthListing)
{
    FakeProc proc;
    const long page = sysconf(_SC_PAGESIZE);
    proc.write("uptime", "1000.00 5000.00\n");
    proc.write("60/stat", statLine(60, "idle", 1, 0, 5, 5, 700));
    proc.write("60/statm", "100 20 10 1 0 10 0\n");
    proc.link("/usr/bin/idle", "60/exe");
    ProcessTable table;
    ASSERT_EQ(byPid(table.list(), 60).memory, 10 * page);

    proc.write("60/statm", "100 30 10 1 0 10 0\n");
    proc.link("/usr/bin/other", "60/exe");
    // Resting, it shows what it had, for four listings at most.
    int rested = 0;
    ProcessEntry now;
    while ((now = byPid(table.list(), 60)).memory == 10 * page) {
        EXPECT_EQ(now.executable, QByteArray("/usr/bin/idle"));
        ASSERT_LT(++rested, 5);
    }
    EXPECT_GT(rested, 0);
    EXPECT_EQ(now.memory, 20 * page);
    EXPECT_EQ(now.executable, QByteArray("/usr/bin/other"));

    // Running, it is read at once.
    proc.write("60/statm", "100 40 10 1 0 10 0\n");
    proc.write("60/stat", statLine(60, "idle", 1, 0, 6, 5, 700));
    EXPECT_EQ(byPid(table.list(), 60).memory, 30 * page);
}

// On the kernel's /proc a table keeps a listed process's folder open between
// listings: an exec leaves them valid (the listing shows the new program), and
// once the process has ended and been reaped the next listing closes them.
TEST(ProcessTable, FollowsAProcessThroughItsExecAndClosesWhatItKeptOnceItEnds)
{
    const ExecingChild child;
    ProcessTable table;
    const std::optional<ProcessEntry> before = listedBy(table, child.pid(), [](const ProcessEntry &) { return true; });
    ASSERT_TRUE(before);
    EXPECT_FALSE(runsSleep(*before));
    // A table keeps from its second listing on.
    table.list();
    EXPECT_GT(descriptorsOn(child.pid()), 0);

    child.exec();
    const std::optional<ProcessEntry> after = listedBy(table, child.pid(), runsSleep);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, QStringLiteral("sleep"));
    EXPECT_TRUE(after->executable.endsWith("sleep"));
    EXPECT_EQ(after->startTicks, before->startTicks);

    kill(child.pid(), SIGKILL);
    ASSERT_EQ(waitpid(child.pid(), nullptr, 0), child.pid());
    const QList<ProcessEntry> list = table.list();
    EXPECT_FALSE(findIn(list, child.pid()));
    EXPECT_EQ(descriptorsOn(child.pid()), 0);
    // Nor any other process's that the listing no longer has.
    for (const QByteArray &target : openDescriptors()) {
        if (!target.startsWith("/proc/"))
            continue;
        const qint32 pid = target.mid(6).split('/').first().split(' ').first().toInt();
        EXPECT_TRUE(pid <= 0 || findIn(list, pid)) << target.constData();
    }
}

// The table keeps descriptors only from its second listing on, within a
// quarter of the open-file limit, and when none are left it gives back all
// it keeps: every process is still listed. Run in a child of the test with
// a limit of 64.
TEST(ProcessTable, KeepsWithinAQuarterOfTheLimitAndGivesAllBackWhenNoneAreLeft)
{
    enum Answer { agreed = 0, couldNotSetUp = 100, notListedWithinBudget, keptForOneListing, overBudget, notListedWhenShort, notGivenBack, notListedAgain };
    const pid_t checker = fork();
    ASSERT_GE(checker, 0);
    if (checker == 0) {
        QList<pid_t> sleepers;
        for (int i = 0; i < 40; ++i)
            sleepers.append(spawn("exec sleep 30"));
        const auto answer = [&](int code) {
            for (pid_t pid : sleepers)
                kill(pid, SIGKILL);
            for (pid_t pid : sleepers)
                waitpid(pid, nullptr, 0);
            _exit(code);
        };
        const auto listsAll = [&](ProcessTable &table) {
            const QList<ProcessEntry> list = table.list();
            return std::all_of(sleepers.begin(), sleepers.end(), [&](pid_t pid) { return findIn(list, pid).has_value(); });
        };
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            answer(couldNotSetUp);
        ProcessTable table;
        const qsizetype before = openDescriptors().size();
        for (int i = 0; i < 2; ++i) {
            if (!listsAll(table))
                answer(notListedWithinBudget);
            // A table that has listed once may never list again: it keeps nothing.
            if (i == 0 && openDescriptors().size() != before)
                answer(keptForOneListing);
        }
        const qsizetype kept = openDescriptors().size() - before;
        if (kept <= 0 || kept > 64 / 4)
            answer(overBudget);

        // The rest of the application takes every descriptor but three: the
        // listing's own, a process's folder and one of its files.
        QList<int> taken{open("/dev/null", O_RDONLY | O_CLOEXEC)};
        for (int fd; (fd = dup(taken.first())) >= 0;)
            taken.append(fd);
        if (errno != EMFILE || taken.size() < 3)
            answer(couldNotSetUp);
        for (int i = 0; i < 3; ++i)
            close(taken.takeLast());
        if (!listsAll(table))
            answer(notListedWhenShort);
        int free = 0;
        for (int fd; (fd = dup(taken.first())) >= 0; ++free)
            taken.append(fd);
        if (free != 3 + kept)
            answer(notGivenBack);
        for (int i = 0; i < free; ++i)
            close(taken.takeLast());
        if (!listsAll(table))
            answer(notListedAgain);
        answer(agreed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(checker, &status, 0), checker);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), agreed);
}

TEST(ProcessStopper, AProcessThatExecedIsStoppedAsWhatItRunsNow)
{
    const ExecingChild execing;
    const pid_t child = execing.pid();
    ProcessTable table;
    const std::optional<ProcessEntry> before = listedBy(table, child, [](const ProcessEntry &) { return true; });
    ASSERT_TRUE(before);
    EXPECT_FALSE(runsSleep(*before));
    execing.exec();
    const std::optional<ProcessEntry> after = listedBy(table, child, runsSleep);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->startTicks, before->startTicks);
    EXPECT_EQ(ProcessTable::check(ProcessIdentity::of(*before)), ProcessTable::Check::changed);
    EXPECT_EQ(ProcessStopper::signal(ProcessIdentity::of(*before), SIGTERM), ProcessStopper::Result::changed);
    EXPECT_TRUE(running(child));
    EXPECT_EQ(ProcessStopper::signal(ProcessIdentity::of(*after), SIGTERM), ProcessStopper::Result::sent);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// A process that made itself non-dumpable since it was listed (as password
// agents do) hides its program even from its owner: it is left alone for
// that reason, not taken for one that runs another program.
TEST(ProcessStopper, AProcessThatHidItsProgramIsLeftAloneForThatReason)
{
    // Root reads every program, so the check runs as an ordinary user in a
    // child of the test: it answers with its exit status.
    enum Answer { agreed = 0, couldNotDropRoot = 100, notListed, stillSame = 110 };
    const pid_t checker = fork();
    ASSERT_GE(checker, 0);
    if (checker == 0) {
        // Changing its user leaves a process non-dumpable; it takes that back.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0 || prctl(PR_SET_DUMPABLE, 1) != 0))
            _exit(couldNotDropRoot);
        int go[2], done[2];
        if (pipe(go) != 0 || pipe(done) != 0)
            _exit(couldNotDropRoot);
        const pid_t target = fork();
        if (target == 0) {
            char c = 0;
            if (read(go[0], &c, 1) == 1 && prctl(PR_SET_DUMPABLE, 0) == 0 && write(done[1], "x", 1) == 1)
                pause();
            _exit(0);
        }
        const std::optional<ProcessEntry> entry = listed(target);
        int answer = notListed;
        if (entry && !entry->executable.isEmpty()) {
            const ProcessIdentity identity = ProcessIdentity::of(*entry);
            answer = ProcessTable::check(identity) == ProcessTable::Check::same ? agreed : stillSame;
            char c = 0;
            if (answer == agreed && write(go[1], "x", 1) == 1 && read(done[0], &c, 1) == 1) {
                const ProcessTable::Check check = ProcessTable::check(identity);
                const ProcessStopper::Result signal = ProcessStopper::signal(identity, SIGTERM);
                answer = check == ProcessTable::Check::hidden && signal == ProcessStopper::Result::hidden
                             ? agreed
                             : stillSame + int(check) * 10 + int(signal);
            }
        }
        kill(target, SIGKILL);
        waitpid(target, nullptr, 0);
        _exit(answer);
    }
    int status = 0;
    ASSERT_EQ(waitpid(checker, &status, 0), checker);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), agreed);
}

TEST(ProcessTable, ApplicationFromCgroup)
{
    struct Case { const char *cgroup; const char *id; } cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-2841.scope\n", "firefox"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.gnome.Terminal-1234.scope\n", "org.gnome.Terminal"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.Nautilus@0f1e.service\n", "org.gnome.Nautilus"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.gimp.GIMP-5550.scope\n", "org.gimp.GIMP"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-my\\x2dtool-77.scope\n", "my-tool"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/snap.firefox.firefox-3b6f.scope\n", "snap.firefox"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/vte-spawn-8b1c.scope\n", ""},
        {"0::/user.slice/user-1000.slice/session-2.scope\n", ""},
        {"9:name=systemd:/\n4:memory:/process_api/b98\n0::/\n", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessTable::appIdFromCgroup(c.cgroup), QLatin1String(c.id)) << c.cgroup;
}

TEST(ProcessTable, AgreesWithPs)
{
    // The same processes as ps, with the same parent, owner and name, and
    // CPU time between our readings just before and just after ps's (ps
    // counts whole seconds): what a shifted field would break, however busy
    // the processes are.
    ProcessTable table;
    const auto byPid = [&] {
        QHash<qint32, ProcessEntry> found;
        for (const ProcessEntry &p : table.list())
            found.insert(p.pid, p);
        return found;
    };
    const QHash<qint32, ProcessEntry> before = byPid();
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("pid=,ppid=,uid=,cputimes=,rss=")});
    ASSERT_TRUE(ps.waitForFinished());
    const QHash<qint32, ProcessEntry> after = byPid();
    int compared = 0;
    for (const QByteArray &line : ps.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        const qint32 pid = f.size() < 5 ? 0 : f[0].toInt();
        if (!before.contains(pid) || !after.contains(pid))
            continue;
        const ProcessEntry &p = before.value(pid);
        EXPECT_EQ(p.ppid, f[1].toInt()) << line.constData();
        EXPECT_EQ(p.uid, f[2].toUInt()) << line.constData();
        EXPECT_GE(f[3].toDouble(), std::floor(p.cpuSeconds)) << line.constData();
        EXPECT_LE(f[3].toDouble(), after.value(pid).cpuSeconds) << line.constData();
        ++compared;
    }
    EXPECT_GT(compared, 2);
    // Its own memory and storage counters, which ps does not show.
    const ProcessEntry self = after.value(qint32(getpid()));
    EXPECT_GT(self.memory, 0);
    ASSERT_TRUE(self.io);
    EXPECT_FALSE(self.executable.isEmpty());
}

TEST(ProcessStopper, NeverSignalsTheseProcesses)
{
    for (qint32 pid : {0, -1, 1, qint32(getpid())}) {
        const ProcessIdentity self{pid, 0, getuid(), {}};
        EXPECT_EQ(ProcessTable::check(self), ProcessTable::Check::refused) << pid;
        EXPECT_EQ(ProcessStopper::signal(self, 0), ProcessStopper::Result::refused) << pid;
    }
}

TEST(ProcessStopper, OnlyTheProcessThatWasListed)
{
    ManualClock clock;
    Clock::install(&clock);
    const pid_t child = spawn("exec sleep 30");
    ASSERT_TRUE(waitUntil([&] { return listed(child) && listed(child)->path.endsWith("sleep"); }));
    const ProcessIdentity real = ProcessIdentity::of(*listed(child));
    EXPECT_EQ(ProcessTable::check(real), ProcessTable::Check::same);

    ProcessIdentity otherProgram = real;
    otherProgram.executable = "/usr/bin/other";
    ProcessIdentity otherStart = real;
    otherStart.startTicks += 1;
    ProcessIdentity otherOwner = real;
    otherOwner.uid += 1;
    struct Case { ProcessIdentity who; ProcessStopper::Result result; } cases[] = {
        {otherProgram, ProcessStopper::Result::changed},
        {otherStart, ProcessStopper::Result::gone},
        {otherOwner, ProcessStopper::Result::refused},
    };
    for (const Case &c : cases) {
        std::optional<ProcessStopper::Result> result;
        ProcessStopper::stop(c.who, nullptr, [&](ProcessStopper::Result r) { result = r; });
        clock.advance(5000);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(running(child));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::optional<ProcessStopper::Result> ended;
    ProcessStopper::stop(real, nullptr, [&](ProcessStopper::Result r) { ended = r; });
    clock.advance(0);
    EXPECT_EQ(ended, ProcessStopper::Result::gone);
    Clock::install(nullptr);
}

TEST(ProcessStopper, PolitelyThenByForce)
{
    ManualClock clock;
    Clock::install(&clock);
    const pid_t polite = spawn("exec sleep 30");
    const pid_t stubborn = spawn("trap '' TERM; exec sleep 30");
    ASSERT_TRUE(waitUntil([&] { return listed(polite) && listed(polite)->path.endsWith("sleep") && listed(stubborn)
                                       && listed(stubborn)->path.endsWith("sleep"); }));

    std::optional<ProcessStopper::Result> politeDone;
    ProcessStopper::stop(ProcessIdentity::of(*listed(polite)), nullptr, [&](ProcessStopper::Result r) { politeDone = r; });
    int status = 0;
    ASSERT_EQ(waitpid(polite, &status, 0), polite);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    clock.advance(200); // one probe sees it gone
    EXPECT_EQ(politeDone, ProcessStopper::Result::ended);

    std::optional<ProcessStopper::Result> stubbornDone;
    ProcessStopper::stop(ProcessIdentity::of(*listed(stubborn)), nullptr, [&](ProcessStopper::Result r) { stubbornDone = r; });
    clock.advance(2800);
    EXPECT_FALSE(stubbornDone);
    EXPECT_TRUE(running(stubborn));
    clock.advance(200); // the 15th probe: SIGKILL
    EXPECT_EQ(stubbornDone, ProcessStopper::Result::killed);
    ASSERT_EQ(waitpid(stubborn, &status, 0), stubborn);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    Clock::install(nullptr);
}

// The blocking form: one answer per process, the wait over as soon as the
// polite one has left, the stubborn one forced once it is over.
TEST(ProcessStopper, StopsSeveralAtOnceOnAWorkersThread)
{
    const pid_t polite = spawn("exec sleep 30");
    const pid_t stubborn = spawn("trap '' TERM; exec sleep 30");
    ASSERT_TRUE(waitUntil([&] { return listed(polite) && listed(polite)->path.endsWith("sleep") && listed(stubborn)
                                       && listed(stubborn)->path.endsWith("sleep"); }));
    const ProcessIdentity self{qint32(getpid()), 0, getuid(), {}};

    const QList<ProcessStopper::Result> results = ProcessStopper::stopAll(
        {ProcessIdentity::of(*listed(polite)), ProcessIdentity::of(*listed(stubborn)), self}, {2, 100});
    EXPECT_EQ(results, (QList<ProcessStopper::Result>{ProcessStopper::Result::ended, ProcessStopper::Result::killed,
                                                      ProcessStopper::Result::refused}));
    int status = 0;
    ASSERT_EQ(waitpid(polite, &status, 0), polite);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    ASSERT_EQ(waitpid(stubborn, &status, 0), stubborn);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}
