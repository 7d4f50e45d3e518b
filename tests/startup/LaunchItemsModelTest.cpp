#include "AdminStandIn.h"
#include "Children.h"
#include "Events.h"
#include "GioHome.h"
#include "LaunchItemScanner.h"
#include "LaunchItemsModel.h"
#include "Locations.h"
#include "Printers.h"
#include "ProcessUnit.h"
#include "TempHome.h"
#include "ToolAnswer.h"
#include "WriteFile.h"
#include "Trash.h"
#include "TrashJob.h"
#include "Unprivileged.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray plist(const QByteArray &program)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Program</key><string>" + program
           + "</string></dict></plist>";
}

// A home and a system root of their own for one case of a table.
struct CaseHome {
    TempHome home;
    const QString root = home.mkdir("root");
    CaseHome()
    {
        Locations::setSystemRoot(root);
        GioHome::follow(home);
    }
    // A stand-in systemctl at the root, where the application calls it by
    // its full path.
    void systemctl(const QString &script) const
    {
        writeFile(root + "/usr/bin/systemctl", script.toUtf8());
        QFile(root + "/usr/bin/systemctl").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
};

// A home and a system root with broken and healthy items of every kind, and
// seams that record every tool run, Trash move and administrator move in one
// log instead of touching the machine. The Trash move puts the file aside
// inside the home; the administrator move moves nothing unless told to.
class LaunchItemsModelTest : public ::testing::Test
{
protected:
    LaunchItemsModelTest()
    {
        Locations::setSystemRoot(root);
        LaunchItemScanner::setRunner([this](const QString &program, const QStringList &arguments) {
            if (!recording)
                return toolAnswer();
            log << "run " + QFileInfo(program).fileName() + ' ' + arguments.join(' ');
            return answer(arguments);
        });
        model.setMovers({.item = [this](const QString &path) -> std::optional<Trash::MoveError> {
                             log << "move " + path;
                             if (refuseMoves)
                                 return Trash::MoveError{EACCES};
                             QDir().mkpath(home.path() + "/aside");
                             QFile::rename(path, home.path() + "/aside/" + QFileInfo(path).fileName());
                             return std::nullopt;
                         },
                         .admin = [this](const QByteArray &input) {
                             log << "admin " + QString::fromUtf8(AdminStandIn::describe(input));
                             if (!adminMoves)
                                 return Trash::AdminRun{adminStatus, {}};
                             for (const QString &path : adminPaths)
                                 QFile::remove(path);
                             return AdminStandIn::reportGone(input);
                         }});
        QObject::connect(&Events::shared(), &Events::posted, &model, [this](const QString &name) { events << name; });
    }
    ~LaunchItemsModelTest() override
    {
        LaunchItemScanner::setRunner({});
    }

    void scan()
    {
        model.scan();
        ASSERT_TRUE(waitUntil([this] { return !model.scanning(); }));
        recording = true;
    }
    // Waits for the removal just started to end.
    void removed()
    {
        ASSERT_TRUE(model.removing());
        ASSERT_TRUE(waitUntil([this] { return !model.removing(); }));
    }
    // A unit switched on the way systemctl does it, for the user or, at
    // the root, for the system.
    void enable(const QString &folder, const QString &name, const QString &target)
    {
        QDir().mkpath(folder + "/default.target.wants");
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(folder + "/default.target.wants/" + name).constData()),
                  0);
    }
    QStringList ids() const
    {
        QStringList list;
        for (const LaunchItem &item : model.items())
            list << QFileInfo(item.url).fileName();
        return list;
    }
    const LaunchItem *find(const QString &name) const
    {
        for (const LaunchItem &item : model.items())
            if (QFileInfo(item.url).fileName() == name)
                return &item;
        return nullptr;
    }

    TempHome home;
    QString root = home.mkdir("root");
    QString userAgents = home.path() + "/Library/LaunchAgents";
    LaunchItemsModel model;
    QStringList log;
    QStringList events;
    QStringList adminPaths;
    bool recording = false;
    // What a working systemctl does: "disable" takes the user's links to
    // the unit away, "is-active" then says it stopped. Every other tool
    // just ends well.
    Process::Result doesAsAsked(const QStringList &arguments) const
    {
        if (arguments.contains("is-active"))
            return toolAnswer("inactive\n", 3);
        if (arguments.contains("disable")) {
            const QString units = home.path() + "/.config/systemd/user";
            for (const QString &wants : QDir(units).entryList({"*.wants"}, QDir::Dirs))
                QFile::remove(units + '/' + wants + '/' + arguments.last());
        }
        return toolAnswer();
    }
    // What a tool run after the scan answers.
    std::function<Process::Result(const QStringList &arguments)> answer = [this](const QStringList &arguments) {
        return doesAsAsked(arguments);
    };
    bool refuseMoves = false;
    bool adminMoves = false;
    int adminStatus = 126; // what the password step answers when it moves nothing
};

} // namespace

TEST_F(LaunchItemsModelTest, StartsEmptyAndNotScanned)
{
    EXPECT_TRUE(model.items().isEmpty());
    EXPECT_FALSE(model.scanning());
    EXPECT_FALSE(model.scanned());
    EXPECT_EQ(model.brokenCount(), 0);
}

TEST_F(LaunchItemsModelTest, RemoveAllBrokenMovesUserFilesSwitchingOffWhatWentThenAsksOnceForTheShared)
{
    const QString userBroken = writeFile(userAgents + "/u.plist", plist("/Applications/Gone.app/Contents/MacOS/u"));
    writeFile(userAgents + "/healthy.plist", plist("/bin/sh"));
    const QString unit = writeFile(home.path() + "/.config/systemd/user/gone.service", "[Service]\nExecStart=/gone/x\n");
    enable(home.path() + "/.config/systemd/user", "gone.service", "../gone.service");
    const QString entry = writeFile(home.path() + "/.config/autostart/gone.desktop", "[Desktop Entry]\nExec=/gone/y\n");
    const QString agent = writeFile(root + "/Library/LaunchAgents/a.plist", plist("/gone/a"));
    const QString daemon = writeFile(root + "/etc/systemd/system/d.service", "[Service]\nExecStart=/gone/d\n");
    enable(root + "/etc/systemd/system", "d.service", "/etc/systemd/system/d.service");
    scan();
    ASSERT_EQ(model.brokenCount(), 5);
    QSignalSpy changed(&model, &LaunchItemsModel::itemsChanged);

    model.removeAllBroken();
    removed();

    // In list order: owners "a", "d.service", "gone" (the property list,
    // scanned first), "gone" (the autostart entry), "gone.service", whose
    // unit is switched off once its file went.
    ASSERT_EQ(log.size(), 7) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], "run launchctl bootout gui/" + QString::number(getuid()) + ' ' + userBroken);
    EXPECT_EQ(QStringList(log.mid(1, 3)), (QStringList{"move " + userBroken, "move " + entry, "move " + unit}));
    EXPECT_EQ(log[4], "run systemctl --user disable --now -- gone.service");
    EXPECT_EQ(log[5], "run systemctl --user is-active -- gone.service");
    EXPECT_EQ(log[6], "admin move " + agent + "; move " + daemon);
    // The password prompt was dismissed: the shared items stay, the moved
    // ones leave, the healthy one is untouched.
    EXPECT_EQ(ids(), (QStringList{"a.plist", "d.service", "healthy.plist"}));
    EXPECT_TRUE(QFile::exists(userAgents + "/healthy.plist"));
    EXPECT_EQ(events, QStringList{Events::eat});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.leftInPlace(),
              "2 itens não foram pra Lixeira: “a.plist” (você cancelou a senha de admin) e “d.service” (você cancelou "
              "a senha de admin).");
}

TEST_F(LaunchItemsModelTest, OnlyUserItemsBrokenAsksForNoPassword)
{
    writeFile(userAgents + "/u.plist", plist("/gone/u"));
    writeFile(root + "/Library/LaunchDaemons/ok.plist", plist("/bin/sh"));
    scan();
    model.removeAllBroken();
    removed();
    EXPECT_FALSE(log.join('\n').contains("admin")) << log.join('\n').toStdString();
    EXPECT_EQ(ids(), QStringList{"ok.plist"});
}

TEST_F(LaunchItemsModelTest, AnEntryDeletedElsewhereLeavesWithTheBrokenOnes)
{
    const QString healthy = writeFile(userAgents + "/healthy.plist", plist("/bin/sh"));
    writeFile(userAgents + "/other.plist", plist("/bin/sh"));
    scan();
    QFile::remove(healthy);
    model.removeAllBroken();
    removed();
    EXPECT_EQ(ids(), QStringList{"other.plist"});
    EXPECT_FALSE(log.join('\n').contains("move")) << "nothing was broken";
}

TEST_F(LaunchItemsModelTest, RemovingOneItem)
{
    struct Case {
        const char *name;
        bool refuse;
        bool adminMoves;
        bool stays;
    };
    const Case cases[] = {
        {"user item moved", false, false, false},
        {"user item the Trash refuses", true, false, true},
        {"shared item, prompt dismissed", false, false, true},
        {"shared item, moved with the password", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool shared = QString(c.name).startsWith("shared");
        const QString path = writeFile((shared ? root + "/Library/LaunchDaemons" : userAgents) + "/x.plist", plist("/bin/sh"));
        adminPaths = {path};
        scan();
        log.clear();
        events.clear();
        refuseMoves = c.refuse;
        adminMoves = c.adminMoves;
        model.remove(*find("x.plist"));
        removed();
        EXPECT_EQ(events, QStringList{Events::eat});
        EXPECT_EQ(ids().contains("x.plist"), c.stays);
        EXPECT_EQ(QFile::exists(path), c.stays);
        if (shared)
            EXPECT_EQ(log.value(0), "admin move " + path);
        else
            EXPECT_TRUE(log.value(0).startsWith("run launchctl bootout gui/"));
        QFile::remove(path);
    }
}

// The user's file that switches a shared entry off is what keeps it off:
// it goes only after the shared entry, never alone.
TEST_F(LaunchItemsModelTest, RemovingAUserEntryThatOverridesASharedOne)
{
    for (const bool passwordGiven : {false, true}) {
        SCOPED_TRACE(passwordGiven ? "password given" : "prompt dismissed");
        const QString mine = writeFile(home.path() + "/.config/autostart/x.desktop", "[Desktop Entry]\nHidden=true\n");
        const QString theirs = writeFile(root + "/etc/xdg/autostart/x.desktop", "[Desktop Entry]\nExec=/gone/x\n");
        adminPaths = {theirs};
        adminMoves = passwordGiven;
        scan();
        ASSERT_EQ(ids(), QStringList{"x.desktop"});
        log.clear();

        model.remove(*find("x.desktop"));
        removed();

        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log[0].startsWith("admin ") && log[0].contains("move " + theirs)) << log[0].toStdString();
        EXPECT_EQ(log.contains("move " + mine), passwordGiven) << log.join('\n').toStdString();
        EXPECT_EQ(QFile::exists(mine), !passwordGiven);
        EXPECT_EQ(ids().isEmpty(), passwordGiven);
        QFile::remove(mine);
        QFile::remove(theirs);
    }
}

// A shared entry that overrides another shared one of the same name takes it
// along, in one administrator move.
TEST_F(LaunchItemsModelTest, RemovingASharedEntryThatOverridesAnother)
{
    const QByteArray dirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", "/etc/xdg/vendor:/etc/xdg");
    const QString first = writeFile(root + "/etc/xdg/vendor/autostart/x.desktop", "[Desktop Entry]\nExec=/bin/sh\n");
    const QString second = writeFile(root + "/etc/xdg/autostart/x.desktop", "[Desktop Entry]\nExec=/bin/true\n");
    scan();
    qputenv("XDG_CONFIG_DIRS", dirs);
    ASSERT_EQ(ids(), QStringList{"x.desktop"});
    model.remove(*find("x.desktop"));
    removed();
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("admin ") && log[0].contains("move " + first) && log[0].contains("move " + second))
        << log[0].toStdString();
}

// A unit whose file does not reach the Trash keeps its service as it was:
// no systemctl runs, its links stay, and the page gives the file's own
// reason. One already gone when the job came to it went nowhere by this
// removal, and its row leaves.
TEST_F(LaunchItemsModelTest, AUnitWhoseFileDoesNotReachTheTrashKeepsItsService)
{
    enum class Happens { TrashIsAFile, ReplacedSinceTheScan, AlreadyGone };
    struct Case {
        const char *name;
        Happens happens;
        bool allBroken; // "Remover os quebrados", else the row's own "Remover"
        const char *told;
    };
    const Case cases[] = {
        {"the Trash is a file", Happens::TrashIsAFile, true,
         "“velho-agente.service” não foi pra Lixeira: tem um arquivo no lugar da pasta da Lixeira."},
        {"replaced between the dialog and the move", Happens::ReplacedSinceTheScan, false,
         "“velho-agente.service” não foi pra Lixeira: mudou desde a busca."},
        {"already gone", Happens::AlreadyGone, false, "“velho-agente.service” já não existia."},
    };
    GioHome::follow(home);
    model.setMovers({});
    const QString units = home.path() + "/.config/systemd/user";
    const QString file = units + "/velho-agente.service";
    const QString link = units + "/default.target.wants/velho-agente.service";
    const QString trash = home.path() + "/.local/share/Trash";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, "[Service]\nExecStart=/gone/agente\n");
        enable(units, "velho-agente.service", "../velho-agente.service");
        scan();
        log.clear();
        switch (c.happens) {
        case Happens::TrashIsAFile: writeFile(trash, "not a folder"); break;
        case Happens::ReplacedSinceTheScan:
            ASSERT_TRUE(QFile::remove(file));
            writeFile(file, "[Service]\nExecStart=/usr/bin/other\n");
            break;
        case Happens::AlreadyGone: ASSERT_TRUE(QFile::remove(file)); break;
        }

        if (c.allBroken)
            model.removeAllBroken();
        else
            model.remove(*find("velho-agente.service"));
        removed();

        EXPECT_EQ(log, QStringList()) << "no systemctl ran";
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "its link stays";
        EXPECT_EQ(model.leftInPlace(), QString::fromUtf8(c.told));
        EXPECT_EQ(ids().isEmpty(), c.happens == Happens::AlreadyGone);
        QFile::remove(trash);
        QFile::remove(file);
        QFile::remove(link);
    }
}

// Another page moved an entry's file since the list was read: reading the
// list again quietly (no reading shown, no island) drops it, and a removal
// asked of a row that was still listed says the entry was already gone
// instead of counting it as moved.
TEST_F(LaunchItemsModelTest, AnEntryAnotherPageMovedLeavesTheListAndIsNeverToldAsMoved)
{
    const QString autostart = home.path() + "/.config/autostart/";
    writeFile(autostart + "relogio.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    writeFile(autostart + "agenda.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    scan();
    ASSERT_EQ(ids().size(), 2);
    const QString elsewhere = home.mkdir("elsewhere");

    ASSERT_TRUE(QFile::rename(autostart + "relogio.desktop", elsewhere + "/relogio.desktop"));
    QSignalSpy reading(&model, &LaunchItemsModel::scanningChanged);
    model.reread();
    EXPECT_TRUE(waitUntil([&] { return ids() == QStringList{"agenda.desktop"}; })) << ids().join(' ').toStdString();
    EXPECT_EQ(reading.count(), 0);
    EXPECT_EQ(model.activitySource()->report().work, ActivityReport::Work::None);

    ASSERT_TRUE(QFile::rename(autostart + "agenda.desktop", elsewhere + "/agenda.desktop"));
    model.remove(*find("agenda.desktop"));
    removed();
    EXPECT_TRUE(model.items().isEmpty());
    EXPECT_EQ(model.outcome().moved, 0);
    EXPECT_EQ(model.outcome().stayed, 0);
    EXPECT_EQ(model.leftInPlace(), "“agenda.desktop” já não existia.");
}

// An entry whose file name is not valid text is listed like any other (its
// file read, its program known), told apart from a twin that shows the same
// text, and removing it moves that very file.
TEST_F(LaunchItemsModelTest, AnEntryWhoseNameIsNotTextIsListedAndMovesItself)
{
    GioHome::follow(home);
    model.setMovers({});
    const QByteArray folder = QFile::encodeName(home.path() + "/.config/autostart/");
    QDir().mkpath(QFile::decodeName(folder));
    const QByteArray bad = folder + "ruim\xff.desktop";
    const QByteArray twin = folder + "ruim\xef\xbf\xbd.desktop";
    for (const QByteArray &path : {bad, twin}) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray text = "[Desktop Entry]\nExec=/gone/tool\n";
        ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
    }
    scan();
    ASSERT_EQ(model.items().size(), 2);
    const LaunchItem *found = nullptr;
    for (const LaunchItem &item : model.items())
        if (item.nativePath() == bad)
            found = &item;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->program, "/gone/tool");
    EXPECT_TRUE(found->broken);
    EXPECT_NE(model.items().at(0).id(), model.items().at(1).id());

    model.remove(LaunchItem(*found));
    removed();
    struct stat st;
    EXPECT_NE(lstat(bad.constData(), &st), 0);
    EXPECT_EQ(lstat(twin.constData(), &st), 0);
    EXPECT_EQ(lstat((QFile::encodeName(Locations::trashFiles()) + "/ruim\xff.desktop").constData(), &st), 0);
    ASSERT_EQ(model.items().size(), 1);
    EXPECT_EQ(model.items().at(0).nativePath(), twin);
}

// The scan that ends first clears scanning; the one that ends last decides
// the list.
TEST_F(LaunchItemsModelTest, OverlappingScans)
{
    QSemaphore hold, entered;
    std::atomic<int> calls = 0;
    LaunchItemScanner::setRunner([&](const QString &program, const QStringList &) {
        if (program.endsWith("launchctl") && calls++ == 0) {
            entered.release();
            hold.acquire();
        }
        return toolAnswer();
    });
    writeFile(userAgents + "/first.plist", plist("/bin/sh"));
    model.scan();
    ASSERT_TRUE(entered.tryAcquire(1, 5000));
    model.scan();
    ASSERT_TRUE(waitUntil([this] { return model.scanned(); }));
    EXPECT_FALSE(model.scanning());
    EXPECT_EQ(ids(), QStringList{"first.plist"});

    writeFile(userAgents + "/second.plist", plist("/bin/sh"));
    hold.release();
    ASSERT_TRUE(waitUntil([this] { return model.items().size() == 2; }));
    EXPECT_FALSE(model.scanning());
}

// A shared item the password step did not move is no longer left silently:
// the page is told how the step ended, a failure never worded as the
// user's choice.
TEST_F(LaunchItemsModelTest, ASharedItemThatStaysIsToldWhy)
{
    const QString path = writeFile(root + "/Library/LaunchDaemons/x.plist", plist("/gone/x"));
    const std::pair<int, const char *> cases[] = {
        {126, "você cancelou a senha de admin"},
        {127, "não deu pra pedir a senha de admin neste computador"},
        {1, "o movimento com a senha de admin falhou"},
    };
    for (const auto &[status, why] : cases) {
        SCOPED_TRACE(status);
        scan();
        adminStatus = status;
        model.remove(path);
        removed();
        EXPECT_EQ(ids(), QStringList{"x.plist"});
        EXPECT_EQ(model.leftInPlace(), QString("“x.plist” não foi pra Lixeira: ") + why + ".");
    }
    adminMoves = true;
    adminPaths = {path};
    model.remove(path);
    removed();
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(model.leftInPlace(), "");
}

// A broken entry swapped for a link to one of the user's files between the
// scan and the removal is not the entry the page showed: the link stays,
// the page says why, and the file it points to is untouched.
TEST_F(LaunchItemsModelTest, AnEntrySwappedForALinkStays)
{
    const QString entry = writeFile(home.path() + "/.config/autostart/gone.desktop", "[Desktop Entry]\nExec=/gone/y\n");
    const QString mine = writeFile(home.path() + "/Documents/gone.desktop", "[Desktop Entry]\nExec=/mine\n");
    scan();
    ASSERT_EQ(model.brokenCount(), 1);
    ASSERT_TRUE(QFile::remove(entry));
    ASSERT_TRUE(QFile::link(mine, entry));

    model.removeAllBroken();
    removed();
    EXPECT_EQ(model.leftInPlace(), "“gone.desktop” não foi pra Lixeira: mudou desde a busca.");
    EXPECT_TRUE(QFileInfo(entry).isSymLink());
    EXPECT_TRUE(QFileInfo(mine).isFile());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/aside/gone.desktop"));
}

// A package's unit the user switched on is switched off, not moved: its
// file stays with the package, the user's link goes (systemctl takes it).
TEST_F(LaunchItemsModelTest, SwitchingOffAPackagesUnitTheUserSwitchedOn)
{
    const QString file = writeFile(root + "/usr/lib/systemd/user/dirmngr.service", "[Service]\nExecStart=/gone/d\n");
    enable(home.path() + "/.config/systemd/user", "dirmngr.service", "/usr/lib/systemd/user/dirmngr.service");
    const QString link = home.path() + "/.config/systemd/user/default.target.wants/dirmngr.service";
    scan();
    ASSERT_EQ(ids(), QStringList{"dirmngr.service"});

    model.removeAllBroken();
    removed();
    EXPECT_EQ(log, (QStringList{"run systemctl --user disable --now -- dirmngr.service",
                                "run systemctl --user is-active -- dirmngr.service"}));
    EXPECT_FALSE(QFileInfo::exists(link));
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(model.leftInPlace(), "");
}

// A package's unit that systemctl did not switch off is said so, whether
// it failed or said it was done, and its row stays.
TEST_F(LaunchItemsModelTest, APackagesUnitThatDidNotSwitchOffIsSaidAndStays)
{
    writeFile(root + "/usr/lib/systemd/user/pkg.service", "[Service]\nExecStart=/bin/sh\n");
    enable(home.path() + "/.config/systemd/user", "pkg.service", "/usr/lib/systemd/user/pkg.service");
    Process::Result notStarted;
    Process::Result timedOut;
    timedOut.started = timedOut.timedOut = true;
    const std::pair<Process::Result, const char *> cases[] = {
        {toolAnswer({}, 1), "o systemctl falhou"},
        {notStarted, "o systemctl não abriu"},
        {timedOut, "o systemctl não respondeu a tempo"},
        {toolAnswer(), "o systemctl disse que sim, mas ele continua ligado"},
    };
    for (const auto &[result, why] : cases) {
        SCOPED_TRACE(why);
        answer = [result = result](const QStringList &) { return result; };
        scan();
        log.clear();
        model.remove(*find("pkg.service"));
        removed();
        EXPECT_EQ(model.leftInPlace(), QString("Não deu pra desligar “pkg.service”: %1.").arg(why));
        EXPECT_EQ(ids(), QStringList{"pkg.service"});
        EXPECT_FALSE(log.join('\n').contains("move")) << log.join('\n').toStdString();
    }
}

// A fake systemctl at the system root, where the application calls it by
// its full path, run through the real runner: it takes the link away (or
// not) and then fails as with no session bus, or says it was done. What
// happened is read back and told whatever it answered. A package's unit is
// offered as switched off, never as moved, and its row leaves only when it
// no longer starts; the user's own unit is switched off only once its file
// is in the Trash, where links left behind name nothing and start nothing.
TEST_F(LaunchItemsModelTest, WhatSystemctlDidIsReadBackAndTold)
{
    struct Case {
        const char *name;
        const char *unit;
        bool packages;     // its file is a package's, enabled by the user
        bool takesLink;    // the fake takes the link away
        int status;        // how "disable" ends
        const char *state; // what "is-active" prints
        const char *told;
    };
    const Case cases[] = {
        {"a package's unit, link gone", "dirmngr.service", true, true, 1, "",
         "“dirmngr.service” não abre mais sozinho, mas pode continuar rodando até você sair da sessão (o systemctl "
         "falhou)."},
        {"the user's own unit, link gone", "meu.service", false, true, 1, "",
         "“meu.service” não abre mais sozinho, mas pode continuar rodando até você sair da sessão (o systemctl "
         "falhou)."},
        {"still running", "meu.service", false, true, 1, "active",
         "“meu.service” não abre mais sozinho, mas continua rodando até você sair da sessão."},
        {"stopped after all", "meu.service", false, true, 1, "inactive", ""},
        {"a package's link still there", "dirmngr.service", true, false, 1, "",
         "Não deu pra desligar “dirmngr.service”: o systemctl falhou."},
        {"the user's link still there", "meu.service", false, false, 1, "",
         "“meu.service” não abre mais sozinho, mas pode continuar rodando até você sair da sessão (o systemctl "
         "falhou)."},
        {"done, a package's link still there", "dirmngr.service", true, false, 0, "inactive",
         "Não deu pra desligar “dirmngr.service”: o systemctl disse que sim, mas ele continua ligado."},
        {"done, the user's link still there", "meu.service", false, false, 0, "inactive", ""},
        {"done, still running", "meu.service", false, true, 0, "active",
         "“meu.service” não abre mais sozinho, mas continua rodando até você sair da sessão."},
        {"done, state unknown", "dirmngr.service", true, true, 0, "",
         "“dirmngr.service” não abre mais sozinho, mas pode continuar rodando até você sair da sessão."},
        {"done", "meu.service", false, true, 0, "inactive", ""},
    };
    LaunchItemScanner::setRunner({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CaseHome one;
        const QString &caseRoot = one.root;
        const QString units = one.home.path() + "/.config/systemd/user";
        const QString file = c.packages ? writeFile(caseRoot + "/usr/lib/systemd/user/" + c.unit, "[Service]\nExecStart=/bin/sh\n")
                                        : writeFile(units + "/" + c.unit, "[Service]\nExecStart=/bin/sh\n");
        enable(units, c.unit, c.packages ? QString("/usr/lib/systemd/user/") + c.unit : QString("../") + c.unit);
        const QString link = units + "/default.target.wants/" + c.unit;
        const QString calls = one.home.path() + "/systemctl-calls";
        one.systemctl(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n"
                                     "case \"$2\" in\n"
                                     "disable) [ -e '%5' ] && echo 'its file is there' >> '%1'; %2 %3;;\n"
                                     "is-active) printf '%4\\n'; exit 3;;\n"
                                     "esac\nexit 0\n")
                          .arg(calls, c.takesLink ? "rm -f '" + link + "';" : QString(),
                               c.status == 0 ? QStringLiteral("exit 0")
                                             : QStringLiteral("echo 'Failed to connect to bus: No medium found' >&2; exit %1")
                                                   .arg(c.status),
                               QString::fromUtf8(c.state), file));
        LaunchItemsModel items;
        items.scan();
        ASSERT_TRUE(waitUntil([&] { return !items.scanning(); }));
        ASSERT_EQ(items.items().size(), 1);
        const QVariantMap row = items.itemList()->rows().value(0);
        EXPECT_EQ(row.value("switchOffOnly").toBool(), c.packages) << "offered as switched off only";

        items.remove(items.items().first().id());
        ASSERT_TRUE(waitUntil([&] { return !items.removing(); }));
        EXPECT_EQ(items.leftInPlace(), QString::fromUtf8(c.told));
        const bool leaves = !c.packages || c.takesLink;
        EXPECT_EQ(items.items().isEmpty(), leaves) << "a package's row leaves only when the unit no longer starts";
        EXPECT_EQ(items.outcome().moved, leaves ? 1 : 0);
        EXPECT_EQ(items.outcome().stayed, leaves ? 0 : 1);
        EXPECT_TRUE(QFileInfo(link).isSymLink() != c.takesLink);
        // A package's file stays; the user's own is in the Trash before
        // systemctl is asked.
        EXPECT_EQ(QFile::exists(file), c.packages);
        const QByteArray record = fileBytes(calls);
        EXPECT_TRUE(record.contains(QByteArray("--user disable --now -- ") + c.unit));
        EXPECT_EQ(record.contains("its file is there"), c.packages);
    }
}

// A shared unit is switched off by the administrator step, as root, which
// does not tell what systemctl answered: what it did is read back. While a
// package's copy of the unit loads in place of the moved file, that copy
// takes over with the links left behind; otherwise whether it still runs
// is asked of a fake systemctl at the system root, where the application
// calls it by its full path (the system's own units, or this user's
// session for units of every user). It is told in the same words as the
// user's own; its file went to the Trash, so its row leaves whatever was
// found.
TEST_F(LaunchItemsModelTest, WhatTheAdministratorStepDidToASharedUnitIsReadBack)
{
    struct Case {
        const char *name;
        bool system;       // in /etc/systemd/system, else in /etc/systemd/user
        bool takesLinks;   // the administrator's systemctl took its links away
        bool packageCopy;  // a package's copy of the unit stays to be loaded
        const char *state; // what "is-active" prints; none: no systemctl here
        const char *told;
    };
    const Case cases[] = {
        {"disable said done, still active", true, true, false, "active",
         "“d.service” não abre mais sozinho, mas continua rodando até você reiniciar o computador."},
        {"links stayed, a package's copy loads", true, false, true, "inactive", "“d.service” volta a ser o do sistema."},
        {"links stayed, naming nothing left", true, false, false, "inactive", ""},
        {"links stayed, naming nothing left, still active", true, false, false, "active",
         "“d.service” não abre mais sozinho, mas continua rodando até você reiniciar o computador."},
        {"truly off", true, true, false, "inactive", ""},
        {"systemctl missing", true, false, true, nullptr, "“d.service” volta a ser o do sistema."},
        {"links gone, no systemctl to ask", true, true, false, nullptr,
         "“d.service” não abre mais sozinho, mas pode continuar rodando até você reiniciar o computador."},
        {"every user's, still running in this session", false, true, false, "activating",
         "“d.service” não abre mais sozinho, mas continua rodando até você sair da sessão."},
        {"every user's, links stayed", false, false, true, "inactive", "“d.service” volta a ser o do sistema."},
        {"every user's, truly off", false, true, false, "failed", ""},
        {"every user's, no systemctl to ask", false, true, false, nullptr,
         "“d.service” não abre mais sozinho, mas pode continuar rodando até você sair da sessão."},
    };
    LaunchItemScanner::setRunner({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CaseHome one;
        const QString &caseRoot = one.root;
        const QString place = c.system ? "/etc/systemd/system" : "/etc/systemd/user";
        const QString file = writeFile(caseRoot + place + "/d.service", "[Service]\nExecStart=/bin/sh\n");
        if (c.packageCopy)
            writeFile(caseRoot + (c.system ? "/usr/lib/systemd/system" : "/usr/lib/systemd/user") + "/d.service",
                      "[Service]\nExecStart=/bin/sh\n");
        enable(caseRoot + place, "d.service", place + "/d.service");
        const QString link = caseRoot + place + "/default.target.wants/d.service";
        const QString calls = one.home.path() + "/systemctl-calls";
        if (c.state)
            one.systemctl(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n"
                                         "for a; do [ \"$a\" = is-active ] && { printf '%2\\n'; exit 3; }; done\nexit 0\n")
                              .arg(calls, QString::fromUtf8(c.state)));
        LaunchItemsModel items;
        const QString aside = one.home.mkdir("aside");
        items.setMovers({.admin = [&](const QByteArray &input) {
            for (const QByteArray &path : AdminStandIn::pathsOf(input))
                QFile::rename(QFile::decodeName(path), aside + "/d.service");
            if (c.takesLinks)
                QFile::remove(link);
            return AdminStandIn::reportGone(input);
        }});
        items.scan();
        ASSERT_TRUE(waitUntil([&] { return !items.scanning(); }));
        ASSERT_EQ(items.items().size(), 1);
        QFile::remove(calls);

        items.remove(items.items().first().id());
        ASSERT_TRUE(waitUntil([&] { return !items.removing(); }));
        EXPECT_EQ(items.leftInPlace(), QString::fromUtf8(c.told));
        EXPECT_TRUE(items.items().isEmpty()) << "its file is gone";
        EXPECT_EQ(items.outcome().moved, 1);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(QFile::exists(aside + "/d.service"));
        const QString asked = c.system ? "is-active -- d.service" : "--user is-active -- d.service";
        const QByteArray askedAfter = QFile::exists(calls) ? fileBytes(calls) : QByteArray();
        EXPECT_EQ(askedAfter, c.state && !c.packageCopy ? (asked + "\n").toUtf8() : QByteArray())
            << "whether it runs is asked once it no longer starts";
    }
}

// The user's unit file that overrides another copy of the unit goes to the
// Trash, and that copy takes over as it stands: nothing is switched off,
// its links stay, and the page says which copy it is now.
TEST_F(LaunchItemsModelTest, AnOverrideOfAnotherCopyGoesWithoutSwitchingTheUnitOff)
{
    struct Case {
        const char *name;
        const char *copy; // where the other copy is, from the home or the system root
        bool inHome;
        const char *told;
    };
    const Case cases[] = {
        {"a package's copy", "/usr/lib/systemd/user", false, "“x.service” volta a ser o do sistema."},
        {"the administrator's copy", "/etc/systemd/user", false, "“x.service” volta a ser o do sistema."},
        {"a copy in the user's data folder", "/.local/share/systemd/user", true,
         "“x.service” volta a ser o de ~/.local/share/systemd/user."},
    };
    const QString units = home.path() + "/.config/systemd/user";
    const QString link = units + "/default.target.wants/x.service";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mine = writeFile(units + "/x.service", "[Service]\nExecStart=/bin/sh\n");
        const QString copy = writeFile((c.inHome ? home.path() : root) + c.copy + "/x.service",
                                       "[Service]\nExecStart=/bin/true\n");
        enable(units, "x.service", "../x.service");
        scan();
        ASSERT_EQ(ids(), QStringList{"x.service"});
        log.clear();

        model.remove(*find("x.service"));
        removed();

        EXPECT_EQ(log, QStringList{"move " + mine}) << "no systemctl ran";
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(ids().isEmpty());
        EXPECT_EQ(model.leftInPlace(), QString::fromUtf8(c.told));
        QFile::remove(copy);
        QFile::remove(link);
        QFile::remove(home.path() + "/aside/x.service");
    }
}

// A process as the kernel shows it now, in a stand-in /proc where its
// cgroup names `unit`: what a session that started it there would show.
// Called again after it runs another program, as the kernel would show.
void mirrorProcess(const QString &proc, pid_t pid, const QByteArray &unit)
{
    const QString from = "/proc/" + QString::number(pid);
    const QString to = proc + '/' + QString::number(pid);
    QDir().mkpath(to);
    QFile::remove(to + "/exe");
    ASSERT_TRUE(QFile::link(QFileInfo(from + "/exe").symLinkTarget(), to + "/exe"));
    for (const char *record : {"stat", "cmdline"}) {
        QFile in(from + '/' + record);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        writeFile(to + '/' + record, in.readAll());
    }
    writeFile(to + "/cgroup", "0::/user.slice/user-0.slice/user@0.service/app.slice/" + unit + '\n');
}

// An autostart entry the page marked running has the processes the
// session started for it stopped once its file is in the Trash, each held
// to what was listed: never while its file stays, and never a process that
// runs another program since the list was read, which the page says may
// keep running until the session ends.
TEST_F(LaunchItemsModelTest, ARunningEntryIsStoppedOnceItsFileIsInTheTrash)
{
    struct Case {
        const char *name;
        bool trashUsable;
        bool execsSleep; // the script gives its process to another program after the scan
        bool stopped;
        const char *told;
    };
    const Case cases[] = {
        {"a script it started", true, false, true, ""},
        {"its file stays", false, false, false,
         "“here.desktop” não foi pra Lixeira: tem um arquivo no lugar da pasta da Lixeira."},
        // The service is named as its row names it; the file that stays, as a file.
        {"running another program since", true, true, false,
         "“Aqui” não abre mais sozinho, mas pode continuar rodando até você sair da sessão."},
    };
    GioHome::follow(home);
    model.setMovers({});
    const QString proc = home.mkdir("root/proc");
    const QString go = home.path() + "/go";
    const QString script =
        writeFile(home.path() + "/here.sh", ("while [ ! -e '" + go + "' ]; do sleep 0.1; done\nexec sleep 30\n").toUtf8());
    const QString entry = home.path() + "/.config/autostart/here.desktop";
    const QString trash = home.path() + "/.local/share/Trash";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(entry, ("[Desktop Entry]\nType=Application\nName=Aqui\nExec=/bin/sh " + script + "\n").toUtf8());
        pid_t pid = 0;
        const QByteArray path = QFile::encodeName(script);
        const char *argv[] = {"/bin/sh", path.constData(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ), 0);
        // The shell shows its script once it has started it.
        ASSERT_TRUE(waitUntil([&] { return QFileInfo("/proc/" + QString::number(pid) + "/exe").symLinkTarget().endsWith("sh"); }));
        mirrorProcess(proc, pid, "app-here@autostart.service");
        if (!c.trashUsable) {
            QDir(trash).removeRecursively();
            writeFile(trash, "not a folder");
        }
        scan();
        ASSERT_TRUE(find("here.desktop") && find("here.desktop")->running);
        if (c.execsSleep) {
            writeFile(go, "");
            const QString exe = "/proc/" + QString::number(pid) + "/exe";
            ASSERT_TRUE(waitUntil([&] { return QFileInfo(exe).symLinkTarget().endsWith("/sleep"); }));
            mirrorProcess(proc, pid, "app-here@autostart.service");
        }

        model.remove(*find("here.desktop"));
        removed();

        EXPECT_EQ(model.leftInPlace(), QString::fromUtf8(c.told));
        EXPECT_EQ(QFile::exists(entry), !c.trashUsable);
        EXPECT_EQ(!Children::running(pid), c.stopped);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        QDir(proc + '/' + QString::number(pid)).removeRecursively();
        QFile::remove(go);
        QFile::remove(trash);
        QFile::remove(entry);
    }
}

// A program the user runs by hand is never ended by removing an entry
// that names it: not by one switched off, which never runs, nor by one
// that starts, whose own processes this session does not tell apart from
// the user's (the page says it keeps running). Real processes, in the
// real /proc.
TEST_F(LaunchItemsModelTest, AProgramRunByHandOutlivesTheRemovalOfAnEntryNamingIt)
{
    struct Case {
        const char *file;
        const char *keys;
        const char *told;
    };
    const Case cases[] = {
        {"desligado.desktop", "X-GNOME-Autostart-enabled=false\n", ""},
        {"escondido.desktop", "Hidden=true\n", ""},
        {"ligado.desktop", "Name=-Ligado\n", "“-Ligado” não abre mais sozinho, mas continua rodando até você sair da sessão."},
    };
    GioHome::follow(home);
    model.setMovers({});
    ASSERT_TRUE(QFile::link("/proc", root + "/proc"));
    const pid_t byHand = Children::spawn("exec /usr/bin/sleep 100000");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo("/proc/" + QString::number(byHand) + "/exe").symLinkTarget() == "/usr/bin/sleep"; }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString entry = writeFile(home.path() + "/.config/autostart/" + c.file,
                                        QByteArray("[Desktop Entry]\nType=Application\nExec=/usr/bin/sleep 5\n") + c.keys);
        scan();
        const LaunchItem *item = find(c.file);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->running);
        EXPECT_TRUE(item->processes.isEmpty());

        model.remove(*item);
        removed();

        EXPECT_FALSE(QFile::exists(entry));
        // Run where this test runs: told only where that is the login's own
        // place (a session scope, a container's root), not a terminal's.
        const bool indistinct = ProcessUnit::indistinct(ProcessUnit::read("/proc", byHand));
        EXPECT_EQ(model.leftInPlace(), indistinct ? QString::fromUtf8(c.told) : QString());
        EXPECT_TRUE(Children::running(byHand));
    }
    ::kill(byHand, SIGKILL);
    ::waitpid(byHand, nullptr, 0);
}

// Removing every broken item leaves a package's unit that the system
// switched on, and says so: it is not the user's to remove.
TEST_F(LaunchItemsModelTest, APackagesUnitTheSystemSwitchedOnStaysAndIsSaidSo)
{
    writeFile(root + "/usr/lib/systemd/system/velho.service", "[Service]\nExecStart=/gone/velho\n");
    enable(root + "/etc/systemd/system", "velho.service", "/usr/lib/systemd/system/velho.service");
    writeFile(userAgents + "/u.plist", plist("/gone/u"));
    scan();
    ASSERT_EQ(model.brokenCount(), 2);
    ASSERT_FALSE(find("velho.service")->removable);

    model.removeAllBroken();
    removed();
    EXPECT_EQ(ids(), QStringList{"velho.service"});
    EXPECT_FALSE(log.join('\n').contains("admin")) << log.join('\n').toStdString();
    EXPECT_EQ(model.leftInPlace(), "Não deu pra desligar “velho.service”: é de um pacote do sistema.");
}

// A unit whose file stays because the Trash cannot take it (its "files"
// or "info" closed to writing) is told by the Trash's own reason, never as
// a matter of the unit's own rights. Run as an unprivileged account: root
// writes anywhere.
TEST_F(LaunchItemsModelTest, AUnitTheTrashCannotTakeIsToldByTheTrashsReason)
{
    GioHome::follow(home);
    const QString units = home.path() + "/.config/systemd/user";
    const QString file = writeFile(units + "/velho.service", "[Service]\nExecStart=/gone/agente\n");
    const QString trash = home.path() + "/.local/share/Trash";
    QDir().mkpath(trash + "/files");
    QDir().mkpath(trash + "/info");
    Unprivileged::handOver(home.path());
    const QString told = home.path() + "/told.txt";
    for (const char *part : {"files", "info"}) {
        SCOPED_TRACE(part);
        for (const char *each : {"files", "info"})
            ASSERT_EQ(::chmod(QFile::encodeName(trash + '/' + each).constData(), each == part ? 0500 : 0700), 0);
        // What the page's note says, written down by the child.
        const std::optional<qint64> stayed = Unprivileged::run([&]() -> qint64 {
            TrashJob::Plan plan;
            plan.candidates.append({SearchRoot(QFile::encodeName(units)), QFile::encodeName(file), false, {}});
            const TrashJob::Report report = TrashJob::run(plan, {});
            QList<TrashJob::Item> left;
            for (const TrashJob::Item &item : report.items)
                if (TrashJob::stayed(item))
                    left << item;
            QFile out(told);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return -1;
            out.write(TrashJob::leftInPlaceText(left, report.admin).toUtf8());
            return left.size();
        });
        ASSERT_EQ(stayed, 1);
        QFile in(told);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(in.readAll()), QStringLiteral("“velho.service” não foi pra Lixeira: sem permissão pra "
                                                                  "abrir a pasta “%1” da Lixeira.").arg(part));
        EXPECT_TRUE(QFile::exists(file));
    }
}
