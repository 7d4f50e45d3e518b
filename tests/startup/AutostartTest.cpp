/*
 * Checks how autostart entries are judged, resolved and matched to running processes, using
 * folders, programs and a /proc tree built in a temporary home. Small helpers make executables,
 * key tables and scoped environment changes, and several tests run a table of cases through one
 * function. The process fixtures carry only what a test needs: an exe link, a cwd link, a cmdline,
 * a stat line or a cgroup file. The last test hands LaunchItemScanner a context of running
 * programs and units and compares the items it builds. The system root and the environment are
 * shared by the whole test program, so tests that change them put them back.
 */
#include "Autostart.h"
#include "LaunchItemScanner.h"
#include "Locations.h"
#include "Printers.h"
#include "ProcessUnit.h"
#include "TempHome.h"
#include "WriteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Domain = LaunchItem::Domain;

// Returns the path it was given, so a fixture can be created and named in one statement. The
// content is a bare shebang line because the tests only look at the file and do not start it.
QString executable(const QString &path)
{
    writeFile(path, "#!/bin/sh\n");
    chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

// A key given twice keeps its last value, since insert replaces the earlier one.
QHash<QString, QString> entry(std::initializer_list<std::pair<QString, QString>> keys)
{
    QHash<QString, QString> values;
    for (const auto &[key, value] : keys)
        values.insert(key, value);
    return values;
}

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // The old value and whether it existed are read in the initializer list, before the body
    // overwrites the variable. Only the pointer to the name is kept, so the name must outlive the
    // object; the callers pass string literals.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // A variable that was not set is removed again rather than left empty, because
        // set-but-empty and unset are different states that other code may tell apart.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(Autostart, WhetherAnEntryStarts)
{
    TempHome home;
    const QString tool = executable(home.path() + "/bin/tool");
    // Exists but lacks the execute bit, which separates "not executable" from "missing" in the
    // TryExec cases.
    const QString plain = writeFile(home.path() + "/bin/plain", "not executable");
    struct Case {
        const char *name;
        QHash<QString, QString> keys;
        QStringList desktops;
        bool starts;
    };
    // One match among the session's names is enough: "XFCE;GNOME;" against ubuntu and GNOME
    // starts. A trailing semicolon makes no difference, and with no desktop names OnlyShowIn has
    // nothing to match, so the entry stays off. The cases without a folder in TryExec are looked
    // up on the PATH the tests were started with, so "sh" has to be there.
    const Case cases[] = {
        {"no keys", {}, {"GNOME"}, true},
        {"hidden", entry({{"Hidden", "true"}}), {"GNOME"}, false},
        {"hidden false", entry({{"Hidden", "false"}}), {"GNOME"}, true},
        {"GNOME switch off", entry({{"X-GNOME-Autostart-enabled", "false"}}), {"GNOME"}, false},
        {"GNOME switch on", entry({{"X-GNOME-Autostart-enabled", "true"}}), {"GNOME"}, true},
        {"only elsewhere", entry({{"OnlyShowIn", "KDE;"}}), {"GNOME"}, false},
        {"only here, second of the session's names", entry({{"OnlyShowIn", "XFCE;GNOME;"}}), {"ubuntu", "GNOME"}, true},
        {"only, no desktop known", entry({{"OnlyShowIn", "GNOME;"}}), {}, false},
        {"only, names are case-sensitive", entry({{"OnlyShowIn", "gnome;"}}), {"GNOME"}, false},
        {"not here", entry({{"NotShowIn", "KDE;GNOME"}}), {"GNOME"}, false},
        {"not elsewhere", entry({{"NotShowIn", "KDE;"}}), {"GNOME"}, true},
        {"TryExec present", entry({{"TryExec", tool}}), {}, true},
        {"TryExec missing", entry({{"TryExec", home.path() + "/bin/gone"}}), {}, false},
        {"TryExec not executable", entry({{"TryExec", plain}}), {}, false},
        {"TryExec on the PATH", entry({{"TryExec", "sh"}}), {}, true},
        {"TryExec not on the PATH", entry({{"TryExec", "no-such-tool-here"}}), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Autostart::starts(c.keys, c.desktops), c.starts);
    }
}

TEST(Autostart, FoldersAreTheUsersThenEachConfigDir)
{
    TempHome home;
    const QString root = home.mkdir("root");
    // Shared folders are looked for below this root, so the expected paths are the configured ones
    // with the root put in front, while the user's own folder is not prefixed.
    Locations::setSystemRoot(root);
    {
        // Four entries give two folders: "relative" is dropped for not being absolute, and
        // "/etc/xdg/" is the same folder as "/etc/xdg" once its trailing slash is gone. The
        // remaining order is kept, because earlier folders take precedence.
        const ScopedEnv dirs("XDG_CONFIG_DIRS", "/etc/xdg/xdg-ubuntu:relative:/etc/xdg:/etc/xdg/");
        EXPECT_EQ(Autostart::folders(), (QStringList{home.path() + "/.config/autostart",
                                                     root + "/etc/xdg/xdg-ubuntu/autostart", root + "/etc/xdg/autostart"}));
    }
    {
        // Set but empty counts as not set, so the default /etc/xdg is used.
        const ScopedEnv dirs("XDG_CONFIG_DIRS", "");
        EXPECT_EQ(Autostart::folders(), (QStringList{home.path() + "/.config/autostart", root + "/etc/xdg/autostart"}));
    }
    // The root outlives this test, so it must be cleared for the ones that follow. The checks
    // above are EXPECT and not ASSERT, so a failure still reaches this line.
    Locations::setSystemRoot({});
}

// Processes of this user under a fixture /proc: what each one runs is its
// executable, or the script its interpreter was started for, named after the
// interpreter's options, absolute or relative to its working folder. A
// program that is no interpreter, handed a path ("tail -f <program>"), does
// not run that program; nor does an interpreter given its code inline.
TEST(Autostart, RunningProgramsAreExecutablesAndScripts)
{
    TempHome home;
    const QString proc = home.mkdir("proc");
    const QString bin = home.path() + "/bin";
    const QString tool = executable(bin + "/tool");
    const QString python = executable(home.path() + "/usr/bin/python3.11");
    const QString dash = executable(home.path() + "/usr/bin/dash");
    const QString bash = executable(home.path() + "/usr/bin/bash");
    const QString tail = executable(home.path() + "/usr/bin/tail");
    const QString less = executable(home.path() + "/usr/bin/less");
    const QString php = executable(home.path() + "/usr/bin/php8.2");

    struct Case {
        const char *pid;
        QString exe;
        QByteArrayList argv;
        // The script this process runs, in `bin`; none when it runs none.
        const char *script;
    };
    const QByteArray abs = QFile::encodeName(bin);
    // Options that take a value must not have it mistaken for the script: in pid 19 "-o pipefail"
    // and "+O extglob" are skipped and opcoes.sh is left. In pid 21 the c inside "-ec" makes the
    // next argument code, and in pid 25 "--" ends the options, so "-traco.sh" is a script despite
    // its dash. Pid 12 has an executable that no longer exists and adds nothing.
    const Case cases[] = {
        {"10", tool, {"tool", "--daemon"}, nullptr},
        {"11", python, {"python3", abs + "/script.py"}, "script.py"},
        {"12", home.path() + "/gone", {"gone"}, nullptr},
        {"13", dash, {"/bin/sh", abs + "/start.sh"}, "start.sh"},
        {"14", tail, {"tail", abs + "/watched", "-f"}, nullptr},
        {"15", dash, {"sh", "./roda.sh"}, "roda.sh"},
        {"16", python, {"python3", "-u", abs + "/abs.py"}, "abs.py"},
        {"17", tail, {"tail", "-f", "seguido.sh"}, nullptr},
        {"18", less, {"less", "lido.py"}, nullptr},
        {"19", bash, {"bash", "-e", "-o", "pipefail", "+O", "extglob", "opcoes.sh"}, "opcoes.sh"},
        {"20", python, {"python3", "-Wignore", "-X", "dev", "sub/../valor.py", "arg"}, "valor.py"},
        {"21", bash, {"bash", "-ec", "inline.sh"}, nullptr},
        {"22", python, {"python3", "-m", "modulo.py"}, nullptr},
        {"23", dash, {"sh", "-s", "entrada.sh"}, nullptr},
        {"24", php, {"php", "-d", "x=1", "-f", "pagina.php"}, "pagina.php"},
        {"25", dash, {"sh", "--", "-traco.sh"}, "-traco.sh"},
    };
    // "sub/../valor.py" in pid 20 can be followed on disk only if "sub" really exists.
    QDir().mkpath(bin + "/sub");
    QSet<QString> expected;
    // Fixture paths are compared in canonical form, so a temporary folder reached through a link,
    // or a ".." in an argument, does not cause a false mismatch.
    const auto canonical = [](const QString &path) { return QFileInfo(path).canonicalFilePath(); };
    for (const Case &c : cases) {
        const QString folder = proc + '/' + c.pid;
        QDir().mkpath(folder);
        symlink(QFile::encodeName(c.exe).constData(), QFile::encodeName(folder + "/exe").constData());
        // Every one works in `bin`, where every file it names exists.
        symlink(abs.constData(), QFile::encodeName(folder + "/cwd").constData());
        // Each argument ends in a NUL, the last one too, as in a real cmdline: "tool" and
        // "--daemon" become tool, NUL, --daemon, NUL.
        writeFile(folder + "/cmdline", c.argv.join('\0') + '\0');
        // The 100 is field 22, the start time, which together with the pid tells a process from a
        // later one that reuses its number. The identity expected for pid 13 below carries the
        // same 100.
        writeFile(folder + "/stat", QByteArray(c.pid) + " (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
        // Every argument that could be taken for a file is made a real executable, even option
        // values such as "pipefail" and inline code such as "inline.sh". A wrong reading then
        // finds a file and shows up as an extra program instead of vanishing unnoticed.
        for (qsizetype i = 1; i < c.argv.size(); ++i) {
            if (!c.argv[i].startsWith('-') || c.argv[i - 1] == "--")
                executable(QDir(bin).absoluteFilePath(QFile::decodeName(c.argv[i])));
        }
        // An interpreter is expected as a program in its own right, next to the script it runs.
        if (QFileInfo::exists(c.exe))
            expected << canonical(c.exe);
        if (c.script)
            expected << canonical(bin + '/' + c.script);
    }
    // A name that is not a number must be passed over when the folder is listed.
    writeFile(proc + "/self", "not a process");

    const QHash<QString, QList<ProcessIdentity>> running = Autostart::runningPrograms(proc);
    const QList<QString> programs = running.keys();
    // Comparing whole sets catches a program reported by mistake, such as "watched" for tail, as
    // well as one that is missing.
    EXPECT_EQ(QSet<QString>(programs.begin(), programs.end()), expected);
    // Each with the processes that run it: pid 13 runs dash and its script.
    EXPECT_EQ(running.value(canonical(bin + "/start.sh")), (QList<ProcessIdentity>{{13, 100, getuid(), QFile::encodeName(dash)}}));
}

// The unit a process runs in, as its cgroup file names it, and systemd's
// escaping of an entry's file name into the names the session gives it.
TEST(Autostart, TheUnitAProcessRunsIn)
{
    struct Case {
        const char *cgroup;
        const char *unit;
    };
    // The unit is the last part of the cgroup path. The "0::" line wins over "name=systemd", which
    // is used only when there is no unified line; other controllers such as pids are ignored. The
    // root path, empty text and malformed text all give an empty name.
    const Case cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-x@autostart.service\n",
         "app-x@autostart.service"},
        // A hybrid system: the unified line is the one systemd keeps.
        {"1:name=systemd:/user.slice/old.scope\n0::/user.slice/user-1000.slice/session-2.scope\n", "session-2.scope"},
        {"12:pids:/\n1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/a.service\n", "a.service"},
        {"0::/\n", ""},
        {"", ""},
        {"garbage", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessUnit::of(c.cgroup), QString::fromUtf8(c.unit)) << c.cgroup;
    // These names say too little to tell which entry started a process: no unit at all, a whole
    // login session, or a slice.
    for (const char *unit : {"", "session-2.scope", "user-1000.slice"})
        EXPECT_TRUE(ProcessUnit::indistinct(QString::fromUtf8(unit))) << unit;
    // "sessions.service" and "init.scope" make sure that neither a name beginning with "session"
    // nor the ".scope" ending is enough by itself.
    for (const char *unit : {"vte-spawn-1.scope", "app-x@autostart.service", "sessions.service", "init.scope"})
        EXPECT_FALSE(ProcessUnit::indistinct(QString::fromUtf8(unit))) << unit;

    // As `systemd-escape` writes them.
    const std::pair<QByteArray, QString> escapes[] = {
        {"org.gnome.Evince", "org.gnome.Evince"},
        {"meu-app", "meu\\x2dapp"},
        {".oculto", "\\x2eoculto"},
        {"a b\\c/é", "a\\x20b\\x5cc-\\xc3\\xa9"},
        {QByteArray("n\xff", 2), "n\\xff"},
    };
    // A slash becomes "-", so a real "-" has to be written as \x2d to stay distinct. A dot is
    // escaped only at the start. Escaping works on bytes and not characters: "é" gives \xc3\xa9,
    // and a lone 0xff, which is not valid UTF-8, still gets its own escape.
    for (const auto &[name, escaped] : escapes)
        EXPECT_EQ(ProcessUnit::escape(name), escaped) << name.constData();
}

// Every process of the user's with the unit it runs in, read from a
// stand-in /proc; another account's are not listed.
TEST(Autostart, TheUsersProcessesByUnit)
{
    TempHome home;
    const QString proc = home.mkdir("proc");
    // Builds one process and returns the identity expected for it. The files belong to whoever
    // runs the tests, hence getuid() in that identity.
    const auto process = [&](const char *pid, const QByteArray &cgroup) {
        const QString folder = proc + '/' + pid;
        QDir().mkpath(folder);
        symlink("/usr/bin/sleep", QFile::encodeName(folder + "/exe").constData());
        writeFile(folder + "/stat", QByteArray(pid) + " (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
        // A null array leaves the cgroup file out altogether, while an empty one would create an
        // empty file; pid 13 uses the former.
        if (!cgroup.isNull())
            writeFile(folder + "/cgroup", cgroup);
        return ProcessIdentity{QByteArray(pid).toInt(), 100, getuid(), "/usr/bin/sleep"};
    };
    const ProcessIdentity a = process("10", "0::/user.slice/app.slice/app-gnome-folha-9.scope\n");
    const ProcessIdentity b = process("11", "0::/user.slice/app.slice/app-gnome-folha-9.scope\n");
    const ProcessIdentity c = process("12", "0::/user.slice/user-0.slice/session-4.scope\n");
    const ProcessIdentity d = process("13", {});
    const QHash<QString, QList<ProcessIdentity>> units = Autostart::processUnits(proc);
    QList<ProcessIdentity> folha = units.value("app-gnome-folha-9.scope");
    // The order in which processes are listed is not part of the result, so they are sorted by pid
    // before comparing.
    std::sort(folha.begin(), folha.end(), [](const ProcessIdentity &x, const ProcessIdentity &y) { return x.pid < y.pid; });
    EXPECT_EQ(folha, (QList<ProcessIdentity>{a, b}));
    EXPECT_EQ(units.value("session-4.scope"), QList<ProcessIdentity>{c});
    // A process whose unit cannot be read is kept under the empty name rather than dropped.
    EXPECT_EQ(units.value(""), QList<ProcessIdentity>{d});
    EXPECT_EQ(units.size(), 3);
}

TEST(Autostart, ResolvingACommandsProgram)
{
    TempHome home;
    const QString tool = executable(home.path() + "/bin/tool");
    const QString link = home.path() + "/bin/link";
    symlink(QFile::encodeName(tool).constData(), QFile::encodeName(link).constData());
    // PATH holds only this folder, so bare names can be found nowhere else and "gone" cannot match
    // an installed program.
    const ScopedEnv path("PATH", QFile::encodeName(home.path() + "/bin"));
    const QString expected = QFileInfo(tool).canonicalFilePath();
    EXPECT_EQ(Autostart::resolve(tool), expected);
    EXPECT_EQ(Autostart::resolve(link), expected);
    EXPECT_EQ(Autostart::resolve("tool"), expected);
    EXPECT_EQ(Autostart::resolve("link"), expected);
    EXPECT_EQ(Autostart::resolve("gone"), std::nullopt);
    EXPECT_EQ(Autostart::resolve(home.path() + "/bin/gone"), std::nullopt);
    // A relative path with a folder in it is refused: it is neither joined to the working folder
    // nor looked up on PATH, although home holds a bin/tool.
    EXPECT_EQ(Autostart::resolve("bin/tool"), std::nullopt);
}

// What an entry's Exec runs, read as its process would be: an interpreter
// runs its script (after its options and their values), code given on its
// command line names none, "env" gives way to the program it starts.
TEST(Autostart, AnEntrysCommandIsReadAsItsProcessIs)
{
    TempHome home;
    const QString bin = home.path() + "/bin";
    for (const char *name : {"sh", "bash", "python3", "env", "tool", "tail"})
        executable(bin + '/' + name);
    const ScopedEnv path("PATH", QFile::encodeName(bin));
    struct Case {
        const char *exec;
        std::optional<QString> program;
        // False when an interpreter is left without a script file, as in "bash -c" or "python3
        // -m": the program is then the interpreter itself, and seeing it run does not show that
        // this entry is running. It is also false when there is no program.
        bool runsAsProgram;
    };
    // "-C /d" moves the folder that relative scripts are joined to, so rel.sh becomes /d/rel.sh,
    // and "-S" splits its text into words first, so x.py follows "python3 -u". Paths are joined as
    // written, which is why "./sub/e.sh" gives /w/./sub/e.sh. An unclosed quote, a lone field
    // code, or env with nothing but assignments leaves no program.
    const Case cases[] = {
        {"tool --start %U", "tool", true},
        {"/opt/x/tool", "/opt/x/tool", true},
        {"sh /opt/x/e.sh", "/opt/x/e.sh", true},
        {"sh e.sh", "/w/e.sh", true},
        {"bash -e -o pipefail ./sub/e.sh --now", "/w/./sub/e.sh", true},
        {R"(bash -c "sleep 5; exec tool")", "bash", false},
        {"sh -s e.sh", "sh", false},
        {"sh", "sh", false},
        {"python3 -u x.py", "/w/x.py", true},
        {"python3 -W ignore -X dev /opt/x/y.py arg", "/opt/x/y.py", true},
        {"python3 -m http.server", "python3", false},
        {"env FOO=1 tool", "tool", true},
        {"env -i -u HOME FOO=1 BAR=2 sh /opt/x/e.sh", "/opt/x/e.sh", true},
        {"env -C /d sh rel.sh", "/d/rel.sh", true},
        {"env --chdir=/d -- FOO=1 python3 rel.py", "/d/rel.py", true},
        {R"(env -S "python3 -u" x.py)", "/w/x.py", true},
        {"tail -f /opt/x/e.sh", "tail", true},
        {"env FOO=1", std::nullopt, false},
        {R"("/never closed)", std::nullopt, false},
        {"%f", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exec);
        const Autostart::Command command = Autostart::commandOf(QString::fromUtf8(c.exec), "/w");
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.runsAsProgram, c.runsAsProgram);
    }
}

// bash looks on PATH for a script named without a folder that is not in
// its working folder; dash does not. An entry and a process read it alike,
// so a working entry is neither called broken nor missed running.
TEST(Autostart, BashFindsABareScriptOnPath)
{
    TempHome home;
    const QString bin = home.path() + "/bin";
    const QString tools = home.path() + "/tools";
    const QString bash = executable(bin + "/bash");
    const QString dash = executable(bin + "/dash");
    executable(bin + "/sh");
    const QString onPath = executable(tools + "/meuscript");
    const QString here = executable(home.path() + "/w/local.sh");
    // The same name exists in the working folder and on PATH, to show that the working folder is
    // tried first.
    executable(tools + "/local.sh");
    const ScopedEnv path("PATH", QFile::encodeName(bin + ':' + tools));
    const QString w = home.path() + "/w";

    struct Case {
        const char *exec;
        QString program;
    };
    // "./meuscript" names a folder, so PATH is not searched even though tools has the file.
    // "ausente" is found nowhere and falls back to the working folder, leaving a definite path
    // that can be seen to be missing.
    const Case cases[] = {
        {"bash meuscript", tools + "/meuscript"},
        {"sh meuscript", w + "/meuscript"},
        {"bash local.sh", w + "/local.sh"},
        {"bash ./meuscript", w + "/./meuscript"},
        {"bash ausente", w + "/ausente"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(Autostart::commandOf(QString::fromUtf8(c.exec), w).program, c.program);
    }

    const QString proc = home.mkdir("proc");
    // No environment is written for these processes, so the bare script name in pid 10 is looked
    // up on the PATH set above, which must still be in force when runningPrograms is called.
    const auto process = [&](const char *pid, const QString &exe, const QByteArrayList &argv) {
        const QString folder = proc + '/' + pid;
        QDir().mkpath(folder);
        symlink(QFile::encodeName(exe).constData(), QFile::encodeName(folder + "/exe").constData());
        symlink(QFile::encodeName(w).constData(), QFile::encodeName(folder + "/cwd").constData());
        writeFile(folder + "/cmdline", argv.join('\0') + '\0');
        writeFile(folder + "/stat", QByteArray(pid) + " (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
    };
    process("10", bash, {"bash", "meuscript"});
    process("11", dash, {"sh", "local.sh"});
    const QHash<QString, QList<ProcessIdentity>> running = Autostart::runningPrograms(proc);
    EXPECT_TRUE(running.contains(QFileInfo(onPath).canonicalFilePath()));
    EXPECT_TRUE(running.contains(QFileInfo(here).canonicalFilePath()));
    // Pid 11 names local.sh with the working folder's copy present, so the copy on PATH must not
    // be reported as running.
    EXPECT_FALSE(running.contains(QFileInfo(tools + "/local.sh").canonicalFilePath()));
}

// The user's folder and two shared ones, as a session with
// XDG_CONFIG_DIRS=/etc/xdg/vendor:/etc/xdg on GNOME sees them.
TEST(Autostart, OneItemPerNameFromTheFirstFolderThatHasIt)
{
    TempHome home;
    const QString user = home.path() + "/.config/autostart";
    const QString vendor = home.path() + "/root/etc/xdg/vendor/autostart";
    const QString shared = home.path() + "/root/etc/xdg/autostart";
    const QString tool = executable(home.path() + "/bin/tool");
    const QString mine = executable(home.path() + "/bin/mine");
    const QByteArray exec = "[Desktop Entry]\nType=Application\nExec=" + tool.toUtf8() + " --start\n";

    // Switched off by the user: the shared entry no longer starts.
    const QString offUser = writeFile(user + "/off.desktop", "[Desktop Entry]\nHidden=true\n");
    const QString offShared = writeFile(shared + "/off.desktop", exec);
    // The user's own copy runs another program in its place.
    const QString copyUser = writeFile(user + "/copy.desktop", "[Desktop Entry]\nExec=" + mine.toUtf8() + "\n");
    const QString copyShared = writeFile(shared + "/copy.desktop", exec);
    // The first shared folder wins over the second, both ways.
    const QString vendorOn = writeFile(vendor + "/vendor.desktop", exec);
    const QString sharedOff = writeFile(shared + "/vendor.desktop", exec + "X-GNOME-Autostart-enabled=false\n");
    const QString vendorOff = writeFile(vendor + "/vendorOff.desktop", exec + "NotShowIn=GNOME;\n");
    const QString sharedOn = writeFile(shared + "/vendorOff.desktop", exec);
    // Alone in one folder.
    const QString kde = writeFile(shared + "/kde.desktop", exec + "OnlyShowIn=KDE;\n");
    const QString userOnly = writeFile(user + "/userOnly.desktop", exec);

    // The tool runs, started from the login: an entry that starts may
    // have started it, one that does not never did.
    const ProcessIdentity toolProcess{10, 100, 0, "tool"};
    // The tool is listed as running, but in a login session's scope, which does not say who
    // started it. Entries that run it can therefore be marked only runsIndistinct, not running.
    const Autostart::Context context{
        {"GNOME"}, {{QFileInfo(tool).canonicalFilePath(), {toolProcess}}}, {{"session-2.scope", {toolProcess}}}};
    // The order of the folders is their precedence: the first one holding a file name supplies the
    // item, and the same name in later folders is recorded as shadowed.
    QList<LaunchItem> items = LaunchItemScanner::readAutostartFolders({user, vendor, shared}, context);
    // Sorting by label gives the order of the expected list, which is compared by position.
    std::sort(items.begin(), items.end(), [](const LaunchItem &a, const LaunchItem &b) { return a.label < b.label; });

    struct Expected {
        QString url;
        Domain domain;
        bool runAtLoad;
        bool runsIndistinct;
        QStringList shadowed;
    };
    // The winning file alone decides whether the item starts: vendorOff stays off by its NotShowIn
    // although the shared copy would start. kde names the running tool but does not start on
    // GNOME, so runsIndistinct is false; copyUser starts, but its program is not among the running
    // ones. Items from the user's folder are Domain::user, those from shared folders
    // Domain::agent.
    const QList<Expected> expected = {
        {copyUser, Domain::user, true, false, {copyShared}},
        {kde, Domain::agent, false, false, {}},
        {offUser, Domain::user, false, false, {offShared}},
        {userOnly, Domain::user, true, true, {}},
        {vendorOn, Domain::agent, true, true, {sharedOff}},
        {vendorOff, Domain::agent, false, false, {sharedOn}},
    };
    // This has to stop the test on a mismatch, since the loop indexes both lists by the same
    // position.
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].label.toStdString());
        EXPECT_EQ(items[i].url, expected[i].url);
        EXPECT_EQ(items[i].domain, expected[i].domain);
        EXPECT_EQ(items[i].runAtLoad, expected[i].runAtLoad);
        EXPECT_EQ(items[i].runsIndistinct, expected[i].runsIndistinct);
        EXPECT_FALSE(items[i].running);
        QByteArrayList shadowed;
        for (const QString &path : expected[i].shadowed)
            shadowed << QFile::encodeName(path);
        EXPECT_EQ(items[i].shadowed, shadowed);
    }
}
