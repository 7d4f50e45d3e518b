#include "Autostart.h"
#include "LaunchItemScanner.h"
#include "Locations.h"
#include "Printers.h"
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

QString executable(const QString &path)
{
    writeFile(path, "#!/bin/sh\n");
    chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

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
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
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
    const QString plain = writeFile(home.path() + "/bin/plain", "not executable");
    struct Case {
        const char *name;
        QHash<QString, QString> keys;
        QStringList desktops;
        bool starts;
    };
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
    Locations::setSystemRoot(root);
    {
        const ScopedEnv dirs("XDG_CONFIG_DIRS", "/etc/xdg/xdg-ubuntu:relative:/etc/xdg:/etc/xdg/");
        EXPECT_EQ(Autostart::folders(), (QStringList{home.path() + "/.config/autostart",
                                                     root + "/etc/xdg/xdg-ubuntu/autostart", root + "/etc/xdg/autostart"}));
    }
    {
        const ScopedEnv dirs("XDG_CONFIG_DIRS", "");
        EXPECT_EQ(Autostart::folders(), (QStringList{home.path() + "/.config/autostart", root + "/etc/xdg/autostart"}));
    }
    Locations::setSystemRoot({});
}

// Processes of this user under a fixture /proc: what each one runs is its
// executable, or the script its interpreter was started for. A program
// that is no interpreter, handed a path ("tail -f <program>"), does not run
// that program.
TEST(Autostart, RunningProgramsAreExecutablesAndScripts)
{
    TempHome home;
    const QString proc = home.mkdir("proc");
    const QString tool = executable(home.path() + "/bin/tool");
    const QString script = executable(home.path() + "/bin/script.py");
    const QString shScript = executable(home.path() + "/bin/start.sh");
    const QString watched = executable(home.path() + "/bin/watched");
    const QString python = executable(home.path() + "/usr/bin/python3.11");
    const QString dash = executable(home.path() + "/usr/bin/dash");
    const QString tail = executable(home.path() + "/usr/bin/tail");
    const auto process = [&](const char *pid, const QString &exe, const QByteArray &cmdline) {
        QDir().mkpath(proc + '/' + pid);
        symlink(QFile::encodeName(exe).constData(), QFile::encodeName(proc + '/' + pid + "/exe").constData());
        writeFile(proc + '/' + pid + "/cmdline", cmdline);
        writeFile(proc + '/' + pid + "/stat", QByteArray(pid) + " (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
    };
    process("10", tool, QByteArray("tool\0--daemon\0", 14));
    process("11", python, QByteArray("python3\0", 8) + QFile::encodeName(script) + '\0');
    process("12", home.path() + "/gone", QByteArray("gone\0", 5));
    process("13", dash, QByteArray("/bin/sh\0", 8) + QFile::encodeName(shScript) + '\0');
    process("14", tail, QByteArray("tail\0", 5) + QFile::encodeName(watched) + QByteArray("\0-f\0", 4));
    writeFile(proc + "/self", "not a process");

    const QSet<QString> running = Autostart::runningPrograms(proc);
    const auto canonical = [](const QString &path) { return QFileInfo(path).canonicalFilePath(); };
    EXPECT_EQ(running, (QSet<QString>{canonical(tool), canonical(python), canonical(script), canonical(dash),
                                      canonical(shScript), canonical(tail)}));
}

TEST(Autostart, ResolvingACommandsProgram)
{
    TempHome home;
    const QString tool = executable(home.path() + "/bin/tool");
    const QString link = home.path() + "/bin/link";
    symlink(QFile::encodeName(tool).constData(), QFile::encodeName(link).constData());
    const ScopedEnv path("PATH", QFile::encodeName(home.path() + "/bin"));
    const QString expected = QFileInfo(tool).canonicalFilePath();
    EXPECT_EQ(Autostart::resolve(tool), expected);
    EXPECT_EQ(Autostart::resolve(link), expected);
    EXPECT_EQ(Autostart::resolve("tool"), expected);
    EXPECT_EQ(Autostart::resolve("link"), expected);
    EXPECT_EQ(Autostart::resolve("gone"), std::nullopt);
    EXPECT_EQ(Autostart::resolve(home.path() + "/bin/gone"), std::nullopt);
    EXPECT_EQ(Autostart::resolve("bin/tool"), std::nullopt);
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

    const Autostart::Context context{{"GNOME"}, {QFileInfo(tool).canonicalFilePath()}};
    QList<LaunchItem> items = LaunchItemScanner::readAutostartFolders({user, vendor, shared}, context);
    std::sort(items.begin(), items.end(), [](const LaunchItem &a, const LaunchItem &b) { return a.label < b.label; });

    struct Expected {
        QString url;
        Domain domain;
        bool runAtLoad;
        bool running;
        QStringList shadowed;
    };
    const QList<Expected> expected = {
        {copyUser, Domain::user, true, false, {copyShared}},
        {kde, Domain::agent, false, true, {}},
        {offUser, Domain::user, false, false, {offShared}},
        {userOnly, Domain::user, true, true, {}},
        {vendorOn, Domain::agent, true, true, {sharedOff}},
        {vendorOff, Domain::agent, false, true, {sharedOn}},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].label.toStdString());
        EXPECT_EQ(items[i].url, expected[i].url);
        EXPECT_EQ(items[i].domain, expected[i].domain);
        EXPECT_EQ(items[i].runAtLoad, expected[i].runAtLoad);
        EXPECT_EQ(items[i].running, expected[i].running);
        QByteArrayList shadowed;
        for (const QString &path : expected[i].shadowed)
            shadowed << QFile::encodeName(path);
        EXPECT_EQ(items[i].shadowed, shadowed);
    }
}
