#include "LaunchItemScanner.h"
#include "Locations.h"
#include "Printers.h"
#include "Process.h"
#include "SystemdUnits.h"
#include "TempHome.h"
#include "ToolAnswer.h"
#include "UnitName.h"
#include "WriteFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace {

using Domain = LaunchItem::Domain;

// A home and a system root of unit files and links, the links made as
// systemctl makes them: absolute targets as the system sees them, which
// point nowhere on this machine.
class Units : public ::testing::Test
{
protected:
    Units() { Locations::setSystemRoot(root); }
    ~Units() override
    {
        Locations::setSystemRoot({});
        LaunchItemScanner::setRunner({});
    }

    // A unit file at `relative` below the root ("~/" for the home).
    QString unit(const QString &relative, const QByteArray &text) { return writeFile(at(relative), text); }
    QString link(const QString &relative, const QByteArray &target)
    {
        const QString path = at(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_EQ(symlink(target.constData(), QFile::encodeName(path).constData()), 0) << path.toStdString();
        return path;
    }
    QString at(const QString &relative) const
    {
        return relative.startsWith("~/") ? home.path() + relative.mid(1) : root + '/' + relative;
    }

    // A service with an [Install] section, as packages ship them.
    static QByteArray service(const QByteArray &program, const QByteArray &install = "WantedBy=default.target")
    {
        return "[Unit]\nDescription=x\n[Service]\nExecStart=" + program + "\n[Install]\n" + install + "\n";
    }

    TempHome home;
    QString root = home.mkdir("root");
};

QStringList namesOf(const QList<SystemdUnits::Unit> &units)
{
    QStringList names;
    for (const SystemdUnits::Unit &u : units)
        names << u.name;
    names.sort();
    return names;
}

} // namespace

// What systemctl itself lists as enabled, asked about the same root: the
// vendor's own ".wants", a masked unit, a ".wants" that is a link, an alias
// its unit does not name and a unit with no file are not enabled; an alias
// the unit names, a unit without [Install] linked by hand and a template
// switched on for an instance are. Targets are left out: they run nothing.
TEST_F(Units, EnabledAsSystemctlListsThem)
{
    const QString systemctl = QStandardPaths::findExecutable("systemctl");
    if (systemctl.isEmpty())
        GTEST_SKIP() << "no systemctl here to compare with";

    const QString lib = "usr/lib/systemd/system/";
    const QString etc = "etc/systemd/system/";
    unit(lib + "pg.service", service("/usr/bin/pg", "WantedBy=multi-user.target"));
    link(etc + "multi-user.target.wants/pg.service", "/usr/lib/systemd/system/pg.service");
    unit(etc + "local.service", service("/usr/local/bin/local", "WantedBy=multi-user.target"));
    link(etc + "multi-user.target.wants/local.service", "../local.service");
    unit(lib + "clean.timer", "[Timer]\nOnCalendar=daily\n[Install]\nWantedBy=timers.target\n");
    unit(lib + "clean.service", "[Service]\nExecStart=/usr/bin/clean\n");
    link(etc + "timers.target.wants/clean.timer", "/usr/lib/systemd/system/clean.timer");
    unit(lib + "getty@.service", service("/sbin/agetty", "WantedBy=getty.target\nDefaultInstance=tty1"));
    link(etc + "getty.target.wants/getty@tty1.service", "/usr/lib/systemd/system/getty@.service");
    unit(lib + "vpn@.service", service("/usr/bin/vpn", "WantedBy=multi-user.target"));
    link(etc + "multi-user.target.wants/vpn@work.service", "/usr/lib/systemd/system/vpn@.service");
    unit(lib + "gdm3.service", service("/usr/sbin/gdm3", "Alias=display-manager.service"));
    link(etc + "display-manager.service", "/usr/lib/systemd/system/gdm3.service");
    unit(lib + "plain.service", service("/usr/bin/plain"));
    link(etc + "other-name.service", "/usr/lib/systemd/system/plain.service");
    unit(lib + "dbus.socket", "[Socket]\nListenStream=/x\n[Install]\nWantedBy=sockets.target\n");
    link(lib + "sockets.target.wants/dbus.socket", "../dbus.socket");
    unit(lib + "quiet.service", service("/usr/bin/quiet", "WantedBy=multi-user.target"));
    link(etc + "multi-user.target.wants/quiet.service", "/usr/lib/systemd/system/quiet.service");
    link(etc + "quiet.service", "/dev/null");
    unit(lib + "bare.service", "[Service]\nExecStart=/usr/bin/bare\n");
    link(etc + "multi-user.target.wants/bare.service", "/usr/lib/systemd/system/bare.service");
    unit("srv/w/aside.service", service("/usr/bin/aside", "WantedBy=aside.target"));
    link(etc + "aside.target.wants", "/srv/w");
    link(etc + "multi-user.target.wants/nofile.service", "/usr/lib/systemd/system/nofile.service");
    // Names systemd reads as no unit, which systemctl would take for a
    // pattern over every unit, or for two.
    for (const QString name : {"x*.service", "a b.service"}) {
        unit(lib + name, service("/usr/bin/x", "WantedBy=multi-user.target"));
        link(etc + "multi-user.target.wants/" + name, ("/usr/lib/systemd/system/" + name).toUtf8());
    }
    unit(lib + "remote-fs.target", "[Install]\nWantedBy=multi-user.target\n");
    link(etc + "multi-user.target.wants/remote-fs.target", "/usr/lib/systemd/system/remote-fs.target");
    // Enabled for every user, in the shared user folder.
    unit("usr/lib/systemd/user/agent.socket", "[Socket]\nListenStream=/y\n[Install]\nWantedBy=sockets.target\n");
    link("etc/systemd/user/sockets.target.wants/agent.socket", "/usr/lib/systemd/user/agent.socket");
    link("usr/lib/systemd/user/sockets.target.wants/vendor.socket", "../vendor.socket");
    unit("usr/lib/systemd/user/vendor.socket", "[Socket]\nListenStream=/z\n");

    const auto listed = [&](const QString &scope) {
        const Process::Result r = Process::run(systemctl, {scope, "--root=" + root, "list-unit-files",
                                                           "--state=enabled", "--no-legend", "--no-pager"});
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        QStringList names;
        for (const QByteArray &line : r.output.split('\n')) {
            const QString name = QString::fromUtf8(line.split(' ').first());
            if (!name.isEmpty() && !name.endsWith(".target"))
                names << name;
        }
        names.sort();
        return names;
    };
    QStringList system = listed("--system");
    EXPECT_EQ(system, (QStringList{"bare.service", "clean.timer", "gdm3.service", "getty@.service", "local.service",
                                   "pg.service"}));
    // systemctl calls a template switched on for another instance than its
    // default "indirect"; that instance starts all the same.
    system << "vpn@.service";
    EXPECT_EQ(namesOf(SystemdUnits::enabled(SystemdUnits::systemFolders())), system);
    const QStringList global = listed("--global");
    EXPECT_EQ(global, QStringList{"agent.socket"});
    EXPECT_EQ(namesOf(SystemdUnits::enabled(SystemdUnits::userFolders())), global);
}

// A unit's name as systemd reads one, the only names systemctl is handed.
TEST(UnitName, IsOneUnitAsSystemdReadsIt)
{
    const std::pair<std::string, bool> cases[] = {
        {"ssh.service", true},          {"-.mount", true},
        {"getty@tty1.service", true},   {"getty@.service", true},
        {"a:b-c_d.e\\x2d.timer", true}, {"@x.service", false},
        {"x*.service", false},          {"x[1].service", false},
        {"a b.service", false},         {"ssh", false},
        {".service", false},            {"ssh.serv", false},
        {"café.service", false},        {std::string(247, 'a') + ".service", true},
        {std::string(248, 'a') + ".service", false},
    };
    for (const auto &[name, valid] : cases)
        EXPECT_EQ(UnitName::valid(name), valid) << name;
}

// Each enabled unit as the page lists it: whose it is, whether the user may
// remove it and how, what it runs and whether that runs now.
TEST_F(Units, WhatEachEnabledUnitIsOnThePage)
{
    const QString tool = home.write("bin/tool");
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner));
    const QString user = "~/.config/systemd/user/";
    // The user's own service, its prefixes and a second ExecStart ignored.
    unit(user + "notas.service", "[Service]\nExecStart=-@" + tool.toUtf8() + " --sync\nExecStart=/other\n");
    link(user + "default.target.wants/notas.service", "../notas.service");
    // The user's own, not switched on: nothing starts it.
    unit(user + "parado.service", service(tool.toUtf8()));
    // A package's service that the user switched on.
    unit("usr/lib/systemd/user/dirmngr.service", service("/usr/lib/gone/dirmngr"));
    const QString dirmngrLink =
        link(user + "default.target.wants/dirmngr.service", "/usr/lib/systemd/user/dirmngr.service");
    // The user's timer runs the service of its name.
    unit(user + "backup.timer", "[Timer]\nOnCalendar=daily\n[Install]\nWantedBy=timers.target\n");
    unit(user + "backup.service", "[Service]\nExecStart=" + tool.toUtf8() + "\n");
    link(user + "timers.target.wants/backup.timer", "../backup.timer");
    // Switched on for every user: a package's, and the administrator's own.
    unit("usr/lib/systemd/user/agent.socket", "[Socket]\nListenStream=/y\n[Install]\nWantedBy=sockets.target\n");
    unit("usr/lib/systemd/user/agent.service", "[Service]\nExecStart=" + tool.toUtf8() + "\n");
    link("etc/systemd/user/sockets.target.wants/agent.socket", "/usr/lib/systemd/user/agent.socket");
    unit("etc/systemd/user/todos.service", service("/usr/lib/gone/todos"));
    link("etc/systemd/user/default.target.wants/todos.service", "/etc/systemd/user/todos.service");
    // Switched on by the user and for every user: off only for every user.
    unit("usr/lib/systemd/user/both.service", service(tool.toUtf8()));
    link(user + "default.target.wants/both.service", "/usr/lib/systemd/user/both.service");
    link("etc/systemd/user/default.target.wants/both.service", "/usr/lib/systemd/user/both.service");
    // Masked by the user: it does not start.
    unit("usr/lib/systemd/user/quieto.service", service(tool.toUtf8()));
    link(user + "default.target.wants/quieto.service", "/usr/lib/systemd/user/quieto.service");
    link(user + "quieto.service", "/dev/null");
    // The system's: a package's, the administrator's own, a template.
    unit("usr/lib/systemd/system/pg.service", service(tool.toUtf8(), "WantedBy=multi-user.target"));
    link("etc/systemd/system/multi-user.target.wants/pg.service", "/usr/lib/systemd/system/pg.service");
    unit("etc/systemd/system/local.service", service(tool.toUtf8(), "WantedBy=multi-user.target"));
    link("etc/systemd/system/multi-user.target.wants/local.service", "/etc/systemd/system/local.service");
    unit("usr/lib/systemd/system/getty@.service", service(tool.toUtf8(), "WantedBy=getty.target"));
    link("etc/systemd/system/getty.target.wants/getty@tty1.service", "/usr/lib/systemd/system/getty@.service");

    LaunchItemScanner::setRunner([](const QString &, const QStringList &arguments) {
        return toolAnswer(arguments.contains("--user") ? "backup.service loaded active running B\n"
                                                       : "getty@tty1.service loaded active running G\n");
    });
    QList<LaunchItem> items = LaunchItemScanner::scan();
    std::sort(items.begin(), items.end(), [](const LaunchItem &a, const LaunchItem &b) { return a.label < b.label; });

    struct Expected {
        QString label;
        QString file;
        Domain domain;
        bool removable;
        QStringList enablement;
        std::optional<QString> program;
        bool broken;
        bool running;
    };
    const QList<Expected> expected = {
        {"agent.socket", "usr/lib/systemd/user/agent.socket", Domain::agent, false, {}, tool, false, false},
        {"backup.timer", user + "backup.timer", Domain::user, true, {}, tool, false, true},
        {"both.service", "usr/lib/systemd/user/both.service", Domain::agent, false, {}, tool, false, false},
        {"dirmngr.service", "usr/lib/systemd/user/dirmngr.service", Domain::user, true, {dirmngrLink},
         "/usr/lib/gone/dirmngr", true, false},
        {"getty@.service", "usr/lib/systemd/system/getty@.service", Domain::daemon, false, {}, tool, false, true},
        {"local.service", "etc/systemd/system/local.service", Domain::daemon, true, {}, tool, false, false},
        {"notas.service", user + "notas.service", Domain::user, true, {}, tool, false, false},
        {"pg.service", "usr/lib/systemd/system/pg.service", Domain::daemon, false, {}, tool, false, false},
        {"todos.service", "etc/systemd/user/todos.service", Domain::agent, true, {}, "/usr/lib/gone/todos", true,
         false},
    };
    QStringList labels;
    for (const LaunchItem &item : items)
        labels << item.label;
    ASSERT_EQ(items.size(), expected.size()) << labels.join(' ').toStdString();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const LaunchItem &item = items[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.label.toStdString());
        EXPECT_EQ(item.label, e.label);
        EXPECT_EQ(item.url, at(e.file));
        EXPECT_EQ(item.domain, e.domain);
        EXPECT_EQ(item.removable, e.removable);
        QByteArrayList enablement;
        for (const QString &path : e.enablement)
            enablement << QFile::encodeName(path);
        EXPECT_EQ(item.enablement, enablement);
        EXPECT_EQ(item.program, e.program);
        EXPECT_EQ(item.broken, e.broken);
        EXPECT_EQ(item.running, e.running);
        EXPECT_TRUE(item.runAtLoad);
        EXPECT_EQ(item.source, LaunchItem::Source::systemd);
    }
}
