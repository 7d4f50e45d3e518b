/*
 * Checks how process records become application rows, how listening sockets become development
 * server entries, and how memory totals are read. Most grouping tests build ProcInfo values by
 * hand, pass them to ProcessScanner::groups and look up the row a pid landed in; one goes the
 * longer way, from fake /proc files through the collector. The server test hands a KernelTree's
 * roots to the scanner as an argument. SystemRootWith and the desktop entry test instead change
 * process-wide state (Locations and XDG_DATA_HOME), which has to be put back before the next test
 * runs. The comparison with `free` reads the real machine.
 */
#include "AppGroup.h"
#include "ColetorProcessos.h"
#include "DevServer.h"
#include "Fixture.h"
#include "Locations.h"
#include "LoginRange.h"
#include "ProcessScanner.h"
#include "TempHome.h"
#include "WriteFile.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Fields without a parameter keep ProcInfo's own defaults; tests set appId, kernelThread or the
// times afterwards. The default uid 1000 matches the user that the later grouping tests pass to
// groups().
ProcInfo proc(qint32 pid, qint32 ppid, const QString &path, quint32 uid = 1000, qint64 memory = 0)
{
    ProcInfo p;
    p.pid = pid;
    p.ppid = ppid;
    p.path = path;
    p.uid = uid;
    p.memory = memory;
    return p;
}

// A system root holding one file, which Locations points at while it lives.
class SystemRootWith
{
public:
    SystemRootWith(const QString &relative, const QByteArray &text)
    {
        // The file is on disk before Locations points here, so a read through the new root finds
        // it.
        write(relative, text);
        Locations::setSystemRoot(m_dir.path());
    }
    // Runs before m_dir is destroyed, so Locations lets go of the directory before it is deleted.
    // It resets to an empty root, not to the previous one: two of these must not overlap, or the
    // first to end clears the root of the other.
    ~SystemRootWith() { Locations::setSystemRoot({}); }
    // A copy's destructor would clear the root while the original is still in use.
    SystemRootWith(const SystemRootWith &) = delete;
    SystemRootWith &operator=(const SystemRootWith &) = delete;

    // Const because it changes files and not the object, so tests can hold a const instance.
    void write(const QString &relative, const QByteArray &text) const
    {
        writeFile(m_dir.filePath(relative), text);
    }
    void link(const QString &target, const QString &relative) const
    {
        // QFile::link does not create missing folders, so the parent has to exist first. The
        // target need not exist: a dangling link still reads back as its path, so the exe links
        // work without those programs installed.
        QDir().mkpath(QFileInfo(m_dir.filePath(relative)).path());
        QFile::link(target, m_dir.filePath(relative));
    }

private:
    QTemporaryDir m_dir;
};

// Gives the id of the first row holding the pid, or an empty string when none does. The expected
// keys are all non-empty, so a process that was dropped fails its check.
QString keyOf(const QList<AppGroup> &groups, qint32 pid)
{
    for (const AppGroup &g : groups)
        for (const ProcInfo &p : g.processes)
            if (p.pid == pid)
                return g.id;
    return {};
}

} // namespace

TEST(Grouping, Keys)
{
    // This machine's logins are uids 2000 to 2999.
    const SystemRootWith logins("etc/login.defs", "# the range\nUID_MIN\t\t 2000\nUID_MAX 2999\nGID_MIN 2000\n");
    // The lowest login uid, so the user's own rows also show that the lower bound is inclusive.
    const quint32 me = 2000;
    QList<ProcInfo> list;
    // Columns are pid, ppid, path, uid and memory. Pid 10 sits in a bundle nested in another and
    // expects the outer one, /Applications/A.app. Pids 12 and 13 both run /bin/zsh as the same
    // user: 12 has Terminal (11) as parent and joins it, 13 has pid 1 and gets proc:zsh. Pid 30
    // also has a Terminal as parent, but that one belongs to uid 2001, so it is not joined.
    list << proc(10, 1, "/Applications/A.app/Contents/Frameworks/B.app/Contents/MacOS/B", me, 100)
         << proc(11, 1, "/Applications/Terminal.app/Contents/MacOS/Terminal", me, 50)
         << proc(12, 11, "/bin/zsh", me, 5)              // joins Terminal
         << proc(13, 1, "/bin/zsh", me, 5)               // init's child: its own name
         << proc(14, 0, "/usr/local/bin/tool", me, 1)    // ppid 0: no lookup
         << proc(15, 1, "/System/Applications/Notes.app/Contents/MacOS/Notes", me, 10)
         << proc(16, 1, "/usr/local/bin/daemon", 0, 1)  // root: system
         << proc(17, 1, "/usr/bin/python3.11", me, 1)    // a person's tool, wherever it lives
         << proc(18, 11, "/usr/bin/grep", me, 1)         // a tool under an app joins it
         << proc(19, 1, "/opt/homebrew/bin/node", me, 1)
         << proc(20, 1, "/usr/local/bin/node", me, 3)
         << proc(21, 1, "/usr/lib/systemd/systemd", me, 1)
         << proc(22, 1, "/usr/bin/dbus-daemon", 105, 1)  // a daemon's user
         << proc(25, 1, "/usr/sbin/sshd", 1999, 1)       // just below the logins
         << proc(26, 1, "/usr/bin/sleep", 3000, 1)       // just above them
         << proc(27, 1, "/usr/bin/sleep", 2999, 1)       // another person's
         << proc(28, 1, "/usr/bin/sleep", me, 1)         // the same program, this user's
         << proc(29, 1, "/Applications/Terminal.app/Contents/MacOS/Terminal", 2001, 1)
         << proc(30, 29, "/bin/zsh", me, 1)              // under another person's app: its own name
         << proc(31, 1, "/Applications/evil.app/Contents/MacOS/Evil", 0, 9)    // root's copy: the system's
         << proc(32, 1, "/Applications/evil.app/Contents/MacOS/Evil", me, 8)   // the user's own
         << proc(33, 32, "/Applications/evil.app/Contents/MacOS/Helper", 2001, 1) // another person's, started by it
         << proc(34, 11, "/usr/bin/sudo", 0, 1)          // root's, under the user's app
         << proc(35, 1, "/opt/Svc.app/Contents/MacOS/Svc", 105, 1); // a daemon's user's bundle
    ProcInfo app = proc(23, 1, "/usr/lib/firefox/firefox", me, 40);
    app.appId = QStringLiteral("firefox");
    // Has no appId of its own; it reaches app:firefox through its parent, pid 23.
    ProcInfo child = proc(24, 23, "/usr/lib/firefox/firefox-bin", me, 20);
    // Root and another person in the user's application's scope.
    ProcInfo rootInScope = proc(36, 23, "/usr/bin/apt", 0, 1);
    // The application id alone does not place a process: the owner is weighed first, so this one
    // expects system and pid 37, with uid 2001, expects others.
    rootInScope.appId = QStringLiteral("firefox");
    ProcInfo otherInScope = proc(37, 23, "/usr/bin/top", 2001, 1);
    otherInScope.appId = QStringLiteral("firefox");
    list << rootInScope << otherInScope;
    ProcInfo kthread = proc(2, 0, "kthreadd", 0, 0);
    kthread.kernelThread = true;
    // Carries the user's own uid and still expects system, so a kernel thread is not placed by its
    // owner.
    ProcInfo ownKthread = proc(3, 2, "kworker/0:1", me, 0);
    ownKthread.kernelThread = true;
    list << app << child << kthread << ownKthread;
    const QList<AppGroup> groups = ProcessScanner::groups(list, me);

    // Pids 25, 26 and 27 pin the edges of the login range: 1999 and 3000 fall outside and go to
    // system, 2999 is inside and counts as another person. Pids 19 and 20 run node from different
    // folders and share one key, because the key uses the file name and not the path.
    struct Case { qint32 pid; const char *key; } cases[] = {
        {10, "/Applications/A.app"}, {12, "/Applications/Terminal.app"}, {13, "proc:zsh"}, {14, "proc:tool"},
        {15, "/System/Applications/Notes.app"}, {16, "system"}, {17, "proc:python3.11"}, {18, "/Applications/Terminal.app"},
        {19, "proc:node"}, {20, "proc:node"}, {21, "proc:systemd"}, {22, "system"}, {25, "system"}, {26, "system"},
        {27, "others"}, {28, "proc:sleep"}, {29, "others"}, {30, "proc:zsh"}, {23, "app:firefox"}, {24, "app:firefox"}, {2, "system"}, {3, "system"},
        {31, "system"}, {32, "/Applications/evil.app"}, {33, "others"}, {34, "system"}, {35, "system"}, {36, "system"}, {37, "others"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyOf(groups, c.pid), QLatin1String(c.key)) << c.pid;

    // Largest total first; members largest first.
    for (qsizetype i = 1; i < groups.size(); ++i)
        EXPECT_GE(groups[i - 1].totalMemory(), groups[i].totalMemory());
    const auto node = std::find_if(groups.begin(), groups.end(), [](const AppGroup &g) { return g.id == "proc:node"; });
    // Stops here when the row is missing, since the next lines dereference the iterator.
    ASSERT_NE(node, groups.end());
    EXPECT_EQ(node->name, QStringLiteral("node"));
    // Pid 19 uses 1 and pid 20 uses 3, so 20 comes first although it was listed second.
    EXPECT_EQ(node->processes.first().pid, 20);
    const auto notes = std::find_if(groups.begin(), groups.end(), [](const AppGroup &g) { return g.id.endsWith("Notes.app"); });
    EXPECT_TRUE(notes->appURL);
    EXPECT_FALSE(notes->canQuit());
    // An application's row holds the user's own processes alone: its
    // button ends none of anyone else's.
    for (const char *app : {"/Applications/evil.app", "/Applications/Terminal.app", "app:firefox"}) {
        // Of the processes tied to these rows by path, parent or scope, 29, 31, 33, 34, 36 and 37
        // have another owner. That leaves 32 for evil.app, 11, 12 and 18 for Terminal, and 23 and
        // 24 for Firefox.
        const auto g = std::find_if(groups.begin(), groups.end(), [&](const AppGroup &g) { return g.id == app; });
        ASSERT_NE(g, groups.end()) << app;
        for (const ProcInfo &p : g->processes)
            EXPECT_EQ(p.uid, me) << app << " holds " << p.pid;
    }
    const auto system = std::find_if(groups.begin(), groups.end(), [](const AppGroup &g) { return g.id == "system"; });
    EXPECT_EQ(system->name, QStringLiteral("Sistema"));
    const auto others = std::find_if(groups.begin(), groups.end(), [](const AppGroup &g) { return g.id == "others"; });
    ASSERT_NE(others, groups.end());
    // The id is a fixed key while the name is the Portuguese text shown to the user, so rows are
    // looked up by id.
    EXPECT_EQ(others->name, QStringLiteral("Outras contas"));
    EXPECT_FALSE(others->canStop());
    EXPECT_FALSE(others->canQuit());

    // A bundle's row holding anyone else's process, however it was made,
    // offers no quit.
    const QString evil = QStringLiteral("/Applications/evil.app");
    // Built directly because groups() keeps other owners out of a bundle's row. It uses the real
    // uid of the test process, not the made-up 2000, since canQuit() takes no user argument.
    AppGroup mixed{evil, QStringLiteral("evil"), QUrl::fromLocalFile(evil),
                   {proc(40, 1, evil + "/Contents/MacOS/Evil", getuid()), proc(41, 1, evil + "/Contents/MacOS/Evil", getuid() + 1)}};
    EXPECT_FALSE(mixed.canQuit());
    // With the foreign process gone and nothing else changed, the answer turns to true, so that
    // process was what blocked the quit.
    mixed.processes.removeLast();
    EXPECT_TRUE(mixed.canQuit());
}

TEST(Grouping, LoginRangeOfTheMachine)
{
    // Each bound falls back on its own. In the last case the first UID_MIN is commented out and
    // the second is not a number, so min stays at 1000, while UID_MAX is still read as 70000
    // despite the comment after it.
    struct Case { const char *defs; quint32 min, max; } cases[] = {
        {"", 1000, 60000},
        {"UID_MIN 500\nUID_MAX  1500\n", 500, 1500},
        {"#UID_MIN 5\nUID_MIN\tx\nUID_MAX 70000 # comment\n", 1000, 70000},
    };
    for (const Case &c : cases) {
        const LoginRange r = LoginRange::parse(c.defs);
        EXPECT_EQ(r.min, c.min) << c.defs;
        EXPECT_EQ(r.max, c.max) << c.defs;
    }
    // This root has no login.defs, so the defaults 1000 to 60000 apply: 1000 is inside and 65534
    // above.
    const SystemRootWith none("etc/other", "");
    EXPECT_TRUE(LoginRange::current().contains(1000));
    EXPECT_FALSE(LoginRange::current().contains(65534));
}

// The same rules over a fake /proc: the processes there are this user's, and
// its login.defs decides whether this user logs in.
TEST(Grouping, AFakeProcThroughTheCollector)
{
    const QByteArray me = QByteArray::number(getuid());
    for (const bool login : {true, false}) {
        // In the first pass the range is exactly this user's uid; in the second it starts one
        // above, so the same processes belong to a user who does not log in.
        const SystemRootWith root("etc/login.defs", login ? "UID_MIN " + me + "\nUID_MAX " + me + "\n"
                                                           : "UID_MIN " + QByteArray::number(getuid() + 1) + "\n");
        root.write("proc/uptime", "1000.00 5000.00\n");
        // Writes one process as the kernel lays out a stat line: pid, name in parentheses, state,
        // parent, then flags as the ninth field. An empty exe leaves the link out, as for a kernel
        // thread.
        auto process = [&](int pid, const char *name, int ppid, quint64 flags, const QString &exe) {
            root.write(QStringLiteral("proc/%1/stat").arg(pid), QByteArray::number(pid) + " (" + name + ") S " + QByteArray::number(ppid)
                                                               + " 1 1 0 -1 " + QByteArray::number(flags)
                                                               + " 0 0 0 0 10 10 0 0 20 0 1 0 100 0 0\n");
            if (!exe.isEmpty())
                root.link(exe, QStringLiteral("proc/%1/exe").arg(pid));
        };
        process(2, "kthreadd", 0, 0x00208040, {});
        process(10, "python3", 1, 0, "/usr/bin/python3.11");
        process(11, "bash", 1, 0, "/usr/bin/bash");
        process(12, "firefox", 1, 0, "/usr/lib/firefox/firefox");
        // The application id comes from the scope's name: app-gnome-firefox-2841.scope gives
        // firefox, without the launcher prefix and the trailing number.
        root.write("proc/12/cgroup", "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-2841.scope\n");

        ColetorProcessos coletor;
        const QList<AppGroup> groups = ProcessScanner::groups(coletor.ler(false, false));
        EXPECT_EQ(keyOf(groups, 2), QStringLiteral("system")) << login;
        // The key follows the exe link's file name, python3.11, and not the python3 in the stat
        // line.
        EXPECT_EQ(keyOf(groups, 10), login ? QStringLiteral("proc:python3.11") : QStringLiteral("system"));
        EXPECT_EQ(keyOf(groups, 11), login ? QStringLiteral("proc:bash") : QStringLiteral("system"));
        // Expected in both passes: a process in an application's scope keeps its row even when the
        // user is outside the login range.
        EXPECT_EQ(keyOf(groups, 12), QStringLiteral("app:firefox")) << login;
    }
}

TEST(Grouping, DeepChainsAndDuplicatePids)
{
    // Each chain listed leaf first, so the leaf walks the whole chain.
    QList<ProcInfo> list;
    // Gives pids 130 down to 101, each the child of the pid below it, so 130 is 30 steps from the
    // bundle at 100.
    for (int i = 30; i >= 1; --i)
        list << proc(100 + i, 100 + i - 1, QStringLiteral("/usr/local/bin/step"));
    list << proc(100, 1, "/Applications/Deep.app/Contents/MacOS/Deep");
    // One link longer than the first chain, 431 down to 401 under 400, which fixes the limit at
    // exactly 30 steps.
    for (int i = 31; i >= 1; --i)
        list << proc(400 + i, 400 + i - 1, QStringLiteral("/usr/local/bin/step"));
    list << proc(400, 1, "/Applications/Deep.app/Contents/MacOS/Deep");
    // Two records with one pid: both are expected in the first one's row, so neither is lost and
    // the second does not open a row of its own.
    list << proc(200, 1, "/usr/local/bin/first") << proc(200, 1, "/usr/local/bin/second");
    // A process that is its own parent must not make the walk up the chain loop forever; it falls
    // back to its own name.
    list << proc(300, 300, "/usr/local/bin/self-parent");
    const QList<AppGroup> groups = ProcessScanner::groups(list, 1000);
    EXPECT_EQ(keyOf(groups, 130), QStringLiteral("/Applications/Deep.app")); // 30 levels up
    EXPECT_EQ(keyOf(groups, 431), QStringLiteral("proc:step"));              // 31: stops looking
    // Stays 0 if the row does not exist, which then fails the check.
    qsizetype inFirst = 0;
    for (const AppGroup &g : groups)
        if (g.id == "proc:first")
            inFirst = g.processes.size();
    EXPECT_EQ(inFirst, 2);
    EXPECT_EQ(keyOf(groups, 300), QStringLiteral("proc:self-parent"));
}

TEST(SystemMemory, AgreesWithFreeAndFailsToZero)
{
    QProcess free;
    // -b prints bytes, the unit SystemMemory uses.
    free.start(QStringLiteral("free"), {QStringLiteral("-b")});
    // Also fails when `free` is not installed, so the test needs it on the PATH.
    ASSERT_TRUE(free.waitForFinished());
    qint64 total = 0, used = 0;
    for (const QByteArray &line : free.readAllStandardOutput().split('\n')) {
        // simplified() reduces the padding between columns to single spaces; otherwise split()
        // would return empty fields and shift the indexes. The header and swap rows are passed
        // over by the check on the first field.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 2 && f[0] == "Mem:") {
            total = f[1].toLongLong();
            used = f[2].toLongLong();
        }
    }
    const SystemMemory ours = ProcessScanner::systemMemory();
    EXPECT_EQ(ours.total, total);
    // Read a moment apart on a busy machine: within 2 % of the memory.
    EXPECT_NEAR(double(ours.used), double(used), double(total) * 0.02);

    // These roots hold no files, so there is no meminfo to read.
    KernelTree empty;
    const SystemMemory none = ProcessScanner::systemMemory(empty.roots());
    EXPECT_EQ(none.used, none.total);
}

TEST(DevServers, ListeningSockets)
{
    // The result maps inode to port. Rows are kept when the state is 0A, listening: the first has
    // port 07E8, which is 7*256 + 14*16 + 8 = 2024. The second, state 01, is an open connection
    // and is dropped. The third has an IPv6 address and shortened queue columns, so fields have to
    // be found by whitespace and not by position in the line.
    const auto sockets = ProcessScanner::parseListeningSockets(
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 00000000:07E8 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 6147 1 0 100 0 0 10 0\n"
        "   1: 0100007F:0BB8 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1000        0 7000 1 0 20 4 30 10 -1\n"
        "   2: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A 0:0 00:0 0 1000 0 8080 1\n");
    EXPECT_EQ(sockets.size(), 2);
    EXPECT_EQ(sockets.value(6147), 2024);
    EXPECT_EQ(sockets.value(8080), 8080);
}

TEST(DevServers, FromProcFiltersDescribesAndSorts)
{
    TempHome home;
    KernelTree tree;
    const uid_t me = getuid();
    tree.write("proc/net/tcp",
               "  sl  local_address rem_address   st\n"
               "   0: 00000000:0BB8 00000000:0000 0A 0:0 00:0 0 1000 0 1001 1\n"   // 3000
               "   1: 00000000:1F90 00000000:0000 0A 0:0 00:0 0 1000 0 1002 1\n"   // 8080
               "   2: 00000000:18EB 00000000:0000 0A 0:0 00:0 0 1000 0 1003 1\n"   // 6379
               "   3: 00000000:0016 00000000:0000 0A 0:0 00:0 0 0 0 1004 1\n"      // 22
               "   4: 00000000:1435 00000000:0000 0A 0:0 00:0 0 1000 0 1005 1\n"); // 5173
    // Links a process to its sockets the way /proc does: each descriptor is a link named
    // socket:[inode], and that inode leads to a port in the tcp table. Pid 10 holds 1001, which is
    // port 3000.
    auto listen = [&](qint32 pid, std::initializer_list<int> inodes, const QString &cwd, const QByteArray &cmdline) {
        int fd = 3;
        for (int inode : inodes)
            tree.link(QStringLiteral("socket:[%1]").arg(inode), QStringLiteral("proc/%1/fd/%2").arg(pid).arg(fd++));
        if (!cwd.isEmpty())
            tree.link(cwd, QStringLiteral("proc/%1/cwd").arg(pid));
        tree.write(QStringLiteral("proc/%1/cmdline").arg(pid), cmdline);
    };
    // The length is given because arguments are separated by NUL bytes; without it QByteArray
    // would stop after "node". 4 + 1 + 9 + 1 = 15.
    listen(10, {1001}, home.mkdir("code/site"), QByteArray("node\0server.js\0", 15));
    // Runs in the home folder itself with no command line, so project and command both fall back
    // to the program's file name.
    listen(11, {1002}, home.path(), QByteArray());
    listen(12, {1003}, home.mkdir("x"), QByteArray("redis-server\0*:6379\0", 20));
    listen(13, {1004}, "/", QByteArray("sshd", 4));
    // Pids 14, 15 and 16 share the socket on 5173. The bundle's helper and the system's sshd are
    // left out, while the interpreter in /usr/bin is kept.
    listen(14, {1005}, "/", QByteArray("Helper", 6));
    listen(15, {1005}, "/", QByteArray("sshd", 4));
    listen(16, {1005}, home.mkdir("api"), QByteArray("python3\0-m\0http.server\0", 23));

    ProcInfo active = proc(10, 1, "/usr/local/bin/node", me);
    active.uptime = 100;
    active.cpuSeconds = 50;
    ProcInfo idle = proc(11, 1, "/home/u/.cargo/bin/idle-server", me);
    // One second of CPU in two hours counts as idle. Pid 10 used 50 s in 100 and redis 1 s in 10,
    // and neither does.
    idle.uptime = 7200;
    idle.cpuSeconds = 1;
    ProcInfo redis = proc(12, 1, "/opt/homebrew/Cellar/redis/7.2.4/bin/redis-server", me);
    redis.uptime = 10;
    redis.cpuSeconds = 1;
    const QList<ProcInfo> procs{active, idle, redis, proc(13, 1, "/opt/sshd", me + 1),
                                proc(14, 1, "/Applications/X.app/Contents/MacOS/Helper", me), proc(15, 1, "/usr/sbin/sshd", me),
                                proc(16, 1, "/usr/bin/python3.11", me)};
    const QList<DevServer> servers = ProcessScanner::devServers(procs, tree.roots());
    // Of seven processes, 13 is dropped for its owner and 14 and 15 for where they are installed.
    // The indexes below rely on this count.
    ASSERT_EQ(servers.size(), 4);
    // Its port, 8080, is the highest of the four, so sorting by port alone would put it last.
    EXPECT_EQ(servers[0].id(), 11); // idle first
    EXPECT_EQ(servers[0].project, QStringLiteral("idle-server"));
    EXPECT_FALSE(servers[0].folder); // the home folder
    EXPECT_EQ(servers[0].command, QStringLiteral("idle-server"));
    EXPECT_EQ(servers[1].id(), 10); // then port 3000
    EXPECT_EQ(servers[1].project, QStringLiteral("site"));
    EXPECT_EQ(servers[1].command, QStringLiteral("node server.js"));
    EXPECT_EQ(servers[2].id(), 16); // a packaged interpreter on 5173
    EXPECT_EQ(servers[2].project, QStringLiteral("api"));
    EXPECT_EQ(servers[2].command, QStringLiteral("python3 -m http.server"));
    EXPECT_EQ(servers[3].ports, (QList<int>{6379}));
    // Taken from the folder after Cellar in the path. The formula also names the project, in place
    // of the working folder x.
    EXPECT_EQ(servers[3].brewFormula(), QStringLiteral("redis"));
    EXPECT_EQ(servers[3].project, QStringLiteral("redis"));
    EXPECT_FALSE(servers[3].folder);
}

TEST(Grouping, ApplicationsNamedByTheirDesktopEntry)
{
    QTemporaryDir data;
    QDir().mkpath(data.filePath("applications"));
    QFile entry(data.filePath("applications/org.example.Editor.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Holds two Name keys; the one under Desktop Action names a menu action and must not replace
    // the application's name.
    entry.write("[Desktop Entry]\nType=Application\nName=Editor de Texto\nIcon=editor\n[Desktop Action new]\nName=Nova janela\n");
    // Closing flushes the text to disk before groups() looks for it.
    entry.close();
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    ProcInfo editor = proc(1, 1, "/usr/lib/editor/editor");
    editor.appId = QStringLiteral("org.example.Editor");
    // Memory 1 against the editor's 0 puts this row first. Its parent, pid 1, is the editor, so
    // its own id has to win over the parent's row.
    ProcInfo unknown = proc(2, 1, "/opt/thing/thing", 1000, 1);
    unknown.appId = QStringLiteral("org.example.Thing");
    const QList<AppGroup> groups = ProcessScanner::groups({editor, unknown}, 1000);
    // Restored before the checks, because a failing ASSERT returns at once and would leave the
    // variable pointing at a deleted folder.
    qputenv("XDG_DATA_HOME", saved);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].id, QStringLiteral("app:org.example.Editor"));
    EXPECT_EQ(groups[1].name, QStringLiteral("Editor de Texto"));
    EXPECT_EQ(groups[1].appURL, QUrl::fromLocalFile(entry.fileName()));
    // Without a desktop entry, the name is the last part of the id: org.example.Thing gives Thing.
    EXPECT_EQ(groups[0].name, QStringLiteral("Thing"));
    EXPECT_FALSE(groups[0].appURL);
}
