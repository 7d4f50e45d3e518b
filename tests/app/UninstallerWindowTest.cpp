#include "AdminStandIn.h"
#include "AppContext.h"
#include "IlhaController.h"
#include "KeyedList.h"
#include "Locations.h"
#include "NativePath.h"
#include "LoopbackListener.h"
#include "OutsideTexts.h"
#include "PageWindow.h"
#include "Reveal.h"
#include "RefusingTrash.h"
#include "ShotFolder.h"
#include "Theme.h"
#include "Formats.h"
#include "Trash.h"
#include "UninstallerModel.h"

#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The uninstaller page in the real window over a test home holding one
// application with its leftovers and the leftovers of a deleted one.
class UninstallerWindow : public PageWindow
{
protected:
    UninstallerWindow()
    {
        Locations::setSystemRoot(home.mkdir("root"));
        home.write("Applications/Acme.app/Contents/MacOS/Acme", 40000);
        QFile info(home.path() + "/Applications/Acme.app/Contents/Info.plist");
        EXPECT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.acmeware.acme</string>
<key>CFBundleExecutable</key><string>Acme</string>
<key>CFBundleShortVersionString</key><string>1.0</string>
</dict></plist>)");
        info.close();
        home.write("Library/Caches/com.acmeware.acme/cache.db", 20000);
        home.write("Library/Preferences/com.acmeware.acme.plist", 100);
        home.write("Library/Caches/com.goneware.player/data", 30000);
    }

    ~UninstallerWindow() override
    {
        app.reset();
        qputenv("PATH", savedPath);
        for (const QString &folder : std::as_const(locked))
            setImmutable(folder, false);
    }

    // A folder the user may not write in, whose items need the password
    // and nothing else refuses: the tests run as root, for whom only an
    // immutable folder is one. Undone when the test ends; a stand-in
    // mover undoes it before it moves. False where the disk keeps no such
    // mark.
    bool lockFolder(const QString &folder)
    {
        if (!setImmutable(folder, true))
            return false;
        locked << folder;
        return true;
    }
    static bool setImmutable(const QString &folder, bool on)
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    // The shell's words that undo lockFolder for `folder`, for a stand-in
    // pkexec.
    static QByteArray unlockLine(const QString &folder)
    {
        return "chattr -i '" + QFile::encodeName(folder) + "'\n";
    }
    QStringList locked;

    // The island's completions, as it showed them.
    void watchIsland()
    {
        IlhaModel *island = IlhaController::shared().model();
        QObject::connect(island, &IlhaModel::estadoChanged, &islandWatch, [this, island] {
            if (island->estado() && std::holds_alternative<IlhaModel::Pronto>(*island->estado()))
                completions << std::get<IlhaModel::Pronto>(*island->estado());
        });
    }
    // The last completion, once one came.
    IlhaModel::Pronto lastCompletion() const
    {
        EXPECT_TRUE(waitUntil([&] { return !completions.isEmpty(); }));
        return completions.isEmpty() ? IlhaModel::Pronto{} : completions.constLast();
    }

    // A stand-in pkexec first on the PATH (before what is there already),
    // answering `status` without running anything: 126 is the dialog
    // dismissed.
    void standInPkexec(int status)
    {
        const QString bin = home.mkdir("pkexec-bin");
        QFile tool(bin + "/pkexec");
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\ncat >/dev/null\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(home.path()) + "/pkexec-calls'\nexit "
                   + QByteArray::number(status) + "\n");
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
    }
    bool pkexecAsked() const { return QFile::exists(home.path() + "/pkexec-calls"); }

    // A stand-in Trash that refuses another account's items as the user's
    // own move would (as root the plain move takes anything). The tests run
    // as root, so such an item stands for one that needs the password; the
    // finders leave it unticked, as another account's, and a test that
    // wants it to go ticks it.
    static Trash::Movers refusingOthers()
    {
        return refusingTrashIf([](const QString &path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == 65534;
        });
    }

    // The user's Flatpak com.example.Paleta with its data in ~/.var, and a
    // fake flatpak first on the PATH that writes down how it was asked,
    // then runs `tool`. The installation's folder of applications.
    QString paleta(const QByteArray &tool)
    {
        const QString apps = home.path() + "/.local/share/flatpak/app";
        const QString deploy = ".local/share/flatpak/app/com.example.Paleta/x86_64/stable/c0ffee";
        home.write(deploy + "/metadata");
        QFile metadata(home.path() + "/" + deploy + "/metadata");
        EXPECT_TRUE(metadata.open(QIODevice::WriteOnly));
        metadata.write("[Application]\nname=com.example.Paleta\ncommand=paleta\n");
        metadata.close();
        home.write(deploy + "/files/bin/paleta", 30000);
        writeEntry(deploy + "/export/share/applications/com.example.Paleta.desktop", "Name=Paleta\n");
        QFile::link("x86_64/stable", apps + "/com.example.Paleta/current");
        QFile::link("c0ffee", apps + "/com.example.Paleta/x86_64/stable/active");
        home.write(".local/share/flatpak/repo/refs/remotes/flathub/app/com.example.Paleta/x86_64/stable", 10);
        home.write(".var/app/com.example.Paleta/config/paleta.conf", 2000);
        home.write(".var/app/com.example.PaletaPro/config/x", 100);

        const QString bin = home.mkdir("bin");
        QFile fake(bin + "/flatpak");
        EXPECT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(home.path()) + "/flatpak-calls'\n" + tool);
        fake.close();
        fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":" + savedPath);
        return apps;
    }
    QByteArray flatpakCalls() const
    {
        QFile calls(home.path() + "/flatpak-calls");
        return calls.open(QIODevice::ReadOnly) ? calls.readAll() : QByteArray();
    }

    QByteArray savedPath = qgetenv("PATH");
    QObject islandWatch;
    QList<IlhaModel::Pronto> completions;

    void open() { PageWindow::open("uninstaller"); }

    // Fully in: the tabs swap with a fade.
    QQuickItem *visibleItem(const QString &name) const
    {
        QQuickItem *found = nullptr;
        const bool seen = waitUntil([&] {
            found = item(name);
            return found && found->isVisible() && found->opacity() > 0.99;
        });
        return seen ? found : nullptr;
    }

    // The action button of the confirmation on screen, once it is fully in.
    void confirm() const
    {
        QQuickItem *action = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            action = visibleNamed(app->window()->contentItem(), "confirmAction");
            if (!action)
                return false;
            for (QQuickItem *i = action; i; i = i->parentItem())
                if (i->inherits("QQuickPopupItem"))
                    return i->opacity() == 1 && i->scale() == 1;
            return false;
        }));
        click(action);
    }

    // Both dialogs of the page have an action button; only one is shown.
    static QQuickItem *visibleNamed(QQuickItem *from, const QString &name)
    {
        if (!from->isVisible())
            return nullptr;
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = visibleNamed(child, name))
                return found;
        return nullptr;
    }

    static void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
    {
        if (from->objectName() == name)
            out.append(from);
        for (QQuickItem *child : from->childItems())
            collect(child, name, out);
    }

    // The one item named `name` once a leaving view is gone and it has stayed
    // put for a few turns: tabs swap and rows enter animated.
    QQuickItem *settled(const QString &name) const
    {
        QQuickItem *found = nullptr;
        QPointF last(-1, -1);
        int still = 0;
        const bool ok = waitUntil([&] {
            QList<QQuickItem *> all;
            collect(app->window()->contentItem(), name, all);
            found = all.size() == 1 ? all.first() : nullptr;
            const QPointF now = found ? found->mapToScene({}) : QPointF(-1, -1);
            still = found && now == last && found->opacity() == 1 ? still + 1 : 0;
            last = now;
            return still >= 5;
        });
        return ok ? found : nullptr;
    }

    static QStringList trashed()
    {
        return QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Every path in the home, links not followed, relative to it; the Trash
    // and what the application writes for itself left out.
    QStringList homeFiles() const
    {
        QStringList out;
        QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(home.path().size() + 1);
            if (!path.startsWith(".local/share/Trash") && !path.startsWith(".cache") && !path.startsWith(".config/Varrelo"))
                out.append(path);
        }
        out.sort();
        return out;
    }

    // What left the home between two lists.
    static QStringList gone(const QStringList &before, const QStringList &after)
    {
        QStringList out;
        for (const QString &path : before)
            if (!after.contains(path))
                out.append(path);
        return out;
    }

    void writeEntry(const QString &relative, const QByteArray &lines) const
    {
        QFile entry(home.write(relative));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\n" + lines);
    }

    // Quadro, an AppImage with its integrating launcher, beside Paleta.
    void writeQuadro() const
    {
        const QString image = writeAppImage("Applications/Quadro-1.0.AppImage");
        writeEntry(".local/share/applications/appimagekit_51ab-Quadro.desktop",
                   "Name=Quadro\nExec=\"" + QFile::encodeName(image) + "\" %U\n");
    }

    // Paleta's uninstall confirmed and Flatpak at work, then Quadro chosen
    // once the confirmation has gone.
    void uninstallPaletaThenChooseQuadro()
    {
        UninstallerModel *model = app->context()->uninstaller();
        click(visibleItem("app-Paleta"));
        ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
        click(visibleItem("uninstall"));
        confirm();
        ASSERT_TRUE(waitUntil([&] { return !flatpakCalls().isEmpty(); }));
        ASSERT_TRUE(waitUntil([&] { return !visibleNamed(app->window()->contentItem(), "confirmAction"); }));
        click(visibleItem("app-Quadro"));
        ASSERT_TRUE(waitUntil([&] {
            return model->selectedID() && model->selectedID()->endsWith("Quadro-1.0.AppImage") && model->identity()
                   && !model->findingLeftovers();
        }));
    }

    // An AppImage's header and a little content.
    QString writeAppImage(const QString &relative) const
    {
        QFile image(home.write(relative));
        EXPECT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(QByteArray("\x7f" "ELF\x02\x01\x01\x00" "AI\x02", 11) + QByteArray(20000, 'x'));
        image.setPermissions(image.permissions() | QFileDevice::ExeOwner);
        return image.fileName();
    }

    // Selects the application `row`, ticks the leftovers `alsoTicked`
    // names, and uninstalls it.
    void uninstallSelected(const QString &row, const QStringList &alsoTicked = {})
    {
        UninstallerModel *model = app->context()->uninstaller();
        click(visibleItem(row));
        ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
        for (const QString &name : alsoTicked)
            click(visibleItem("tick-" + name));
        click(visibleItem("uninstall"));
        confirm();
        ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    }
};

} // namespace

TEST_F(UninstallerWindow, UninstallsTheAppWithTheTickedLeftoversOnly)
{
    open();
    UninstallerModel *model = app->context()->uninstaller();
    click(visibleItem("app-Acme"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    ASSERT_NE(visibleItem("place-Caches"), nullptr);
    ASSERT_NE(visibleItem("place-Preferências"), nullptr);
    // Labels in code-point order: "Caches" above "Preferências".
    EXPECT_TRUE(waitUntil([&] {
        return item("place-Caches")->mapToScene({}).y() < item("place-Preferências")->mapToScene({}).y();
    }));

    click(visibleItem("tick-com.acmeware.acme.plist"));
    ASSERT_EQ(model->deselected().size(), 1);
    EXPECT_EQ(item("uninstallSummary")->property("caption").toString(), "app + 1 restos");

    click(visibleItem("uninstall"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::uninstalled);
    EXPECT_EQ(model->report()->outcome.stayed, 0);
    ASSERT_NE(visibleItem("uninstallReport"), nullptr);
    EXPECT_EQ(trashed(), (QStringList{"Acme.app", "com.acmeware.acme"}));
    EXPECT_TRUE(QFile::exists(home.path() + "/Library/Preferences/com.acmeware.acme.plist"));
    EXPECT_TRUE(model->apps().isEmpty());
}

TEST_F(UninstallerWindow, TheSecondTabScansOnceAndRemovesTheTickedGroups)
{
    open();
    UninstallerModel *model = app->context()->uninstaller();
    QQuickItem *tabs = visibleItem("uninstallerTabs");
    ASSERT_NE(tabs, nullptr);
    QMetaObject::invokeMethod(tabs, "choose", Q_ARG(QVariant, 1));
    ASSERT_TRUE(waitUntil([&] { return model->orphansScanned(); }));
    QQuickItem *row = visibleItem("orphan-com.goneware.player");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(findItem(row, "orphanCount")->property("text").toString(), "1 item");

    // Back and forth does not search again.
    QSignalSpy scans(model, &UninstallerModel::findingOrphansChanged);
    QMetaObject::invokeMethod(tabs, "choose", Q_ARG(QVariant, 0));
    QMetaObject::invokeMethod(tabs, "choose", Q_ARG(QVariant, 1));
    ASSERT_NE(visibleItem("removeOrphans"), nullptr);
    EXPECT_EQ(scans.count(), 0);
    // The tab was made anew.
    row = settled("orphan-com.goneware.player");
    ASSERT_NE(row, nullptr);

    // A tap on the row outside the tick opens it; the tick only toggles.
    click(findItem(row, "orphanHeader"));
    EXPECT_TRUE(row->property("expanded").toBool());
    click(findItem(row, "orphanTick"));
    EXPECT_TRUE(row->property("expanded").toBool());
    EXPECT_FALSE(item("removeOrphans")->isEnabled());
    click(findItem(row, "orphanTick"));
    ASSERT_TRUE(item("removeOrphans")->isEnabled());

    click(item("removeOrphans"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::orphansRemoved);
    EXPECT_EQ(trashed(), QStringList{"com.goneware.player"});
    ASSERT_NE(visibleItem("noOrphans"), nullptr);
}

// Items the password step could not move stay: the bar counts them in the
// singular for one, says why, and wraps beside its buttons. The stand-in
// Trash takes the item for one holding a folder of root's, which only the
// password moves.
TEST_F(UninstallerWindow, TheOutcomeOfARemovalThatLeftItemsWrapsBesideTheButtons)
{
    const QString stuck = home.mkdir("Library/Caches/com.gonestuck.tool");
    home.write("Library/Caches/com.gonestuck.tool/data", 30000);
    Trash::Movers movers = standInTrash();
    movers.item = [stuck, take = movers.item](const QString &path) -> std::optional<Trash::MoveError> {
        if (path != stuck)
            return take(path);
        Trash::MoveError why{EACCES};
        why.rootsFolder = true;
        return why;
    };
    movers.admin = [](const QByteArray &) { return Trash::AdminRun{127, {}}; }; // no authentication agent
    open();
    UninstallerModel *model = app->context()->uninstaller();
    model->setMovers(movers);
    QMetaObject::invokeMethod(visibleItem("uninstallerTabs"), "choose", Q_ARG(QVariant, 1));
    ASSERT_TRUE(waitUntil([&] { return model->orphansScanned(); }));
    ASSERT_NE(settled("orphan-com.gonestuck.tool"), nullptr);
    ASSERT_NE(settled("orphan-com.goneware.player"), nullptr);

    click(item("removeOrphans"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    EXPECT_EQ(trashed(), QStringList{"com.goneware.player"});
    QQuickItem *outcome = visibleItem("orphansOutcome");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(text("orphansOutcome"), Formats::bytes(double(model->report()->outcome.freed))
                                          + " foram pra Lixeira · 1 item ficou"
                                            " (não deu pra pedir a senha de admin neste computador)");
    QQuickItem *buttons = item("removeOrphans")->parentItem();
    ASSERT_TRUE(waitUntil([&] {
        return outcome->mapToScene(QPointF(outcome->width(), 0)).x() <= buttons->mapToScene(QPointF()).x();
    })) << outcome->width() << " wide";
    EXPECT_LE(outcome->property("paintedWidth").toReal(), outcome->width());
    EXPECT_GE(outcome->property("lineCount").toInt(), 2);
}

// An AppImage with a leftover in a folder the user may not write in: what
// needs the password goes first, so a password dismissed at a stand-in
// pkexec moves nothing, and the application stays listed and selected with
// its leftovers and the notice, for another try; the island says nothing
// went.
TEST_F(UninstallerWindow, ADismissedPasswordKeepsAnAppImageListedAndSelectedWithNothingMoved)
{
    const QString image = writeAppImage("Applications/Tool-2.0.AppImage");
    writeEntry(".local/share/applications/appimagekit_77aa-Tool.desktop",
               "Name=Tool\nExec=\"" + QFile::encodeName(image) + "\" %U\nX-AppImage-Version=2.0\n");
    const QString folder = home.path() + "/.config/Tool";
    home.write(".config/Tool/settings.json", 3000);
    if (!lockFolder(home.path() + "/.config"))
        GTEST_SKIP() << "this disk keeps no immutable folders";
    standInPkexec(126);
    watchIsland();
    open();
    UninstallerModel *model = app->context()->uninstaller();

    uninstallSelected("app-Tool");

    EXPECT_TRUE(pkexecAsked());
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
    EXPECT_EQ(model->report()->outcome.stop, RunOutcome::Stop::Cancelled);
    EXPECT_FALSE(model->report()->bundleGone);
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(QFile::exists(image));
    EXPECT_TRUE(QFile::exists(folder + "/settings.json"));
    const auto tool = std::find_if(model->apps().begin(), model->apps().end(),
                                   [](const InstalledApp &a) { return a.name == "Tool"; });
    ASSERT_NE(tool, model->apps().end()) << "the application is no longer offered";
    EXPECT_EQ(model->selectedID(), tool->id());
    ASSERT_NE(visibleItem("cancelledText"), nullptr);
    const QQuickItem *report = item("uninstallReport");
    EXPECT_TRUE(!report || !report->isVisible());
    EXPECT_EQ(text("cancelledText"), "Você cancelou a senha de admin: nada foi pra Lixeira.");
    EXPECT_NE(visibleItem("leftover-Tool"), nullptr);
    EXPECT_NE(visibleItem("app-Tool"), nullptr);
    EXPECT_EQ(lastCompletion().titulo, "Nada foi pra Lixeira");
    EXPECT_EQ(lastCompletion().aviso, "Você cancelou a senha de admin");
    EXPECT_EQ(lastCompletion().valor, std::nullopt);
}

// A mover killed after its renames (a stand-in pkexec that moves the item
// into the Trash with its restore entry as the mover does, then dies) is
// told by what is in the Trash: the page and the island say everything
// went, never that the step failed.
TEST_F(UninstallerWindow, AMoverKilledAfterItsRenamesIsToldByWhatMoved)
{
    const QString cache = home.path() + "/Library/Caches/com.acmeware.acme";
    if (!lockFolder(home.path() + "/Library/Caches"))
        GTEST_SKIP() << "this disk keeps no immutable folders";
    const QString trash = home.path() + "/.local/share/Trash";
    const QString bin = home.mkdir("pkexec-bin");
    QFile tool(bin + "/pkexec");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\ncat >/dev/null\n" + unlockLine(home.path() + "/Library/Caches") + "mkdir -p '"
               + QFile::encodeName(trash) + "/files' '"
               + QFile::encodeName(trash) + "/info'\nprintf '[Trash Info]\\nPath=%s\\nDeletionDate=2024-01-01T00:00:00\\n' '"
               + QFile::encodeName(cache) + "' > '" + QFile::encodeName(trash)
               + "/info/com.acmeware.acme.trashinfo'\nmv '" + QFile::encodeName(cache) + "' '" + QFile::encodeName(trash)
               + "/files/'\nkill -9 $$\n");
    tool.close();
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ":" + savedPath);
    watchIsland();
    open();
    UninstallerModel *model = app->context()->uninstaller();

    uninstallSelected("app-Acme");

    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_EQ(trashed(), (QStringList{"Acme.app", "com.acmeware.acme", "com.acmeware.acme.plist"}));
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::uninstalled);
    EXPECT_EQ(model->report()->outcome.stop, RunOutcome::Stop::None);
    EXPECT_EQ(model->report()->outcome.moved, 3);
    ASSERT_NE(visibleItem("uninstallReport"), nullptr);
    QQuickItem *told = item("uninstallReport")->childItems().value(0);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->property("title").toString(), "Acme saiu por completo");
    EXPECT_EQ(lastCompletion().titulo, "Foram pra Lixeira");
    EXPECT_EQ(lastCompletion().aviso, "");
    EXPECT_EQ(lastCompletion().valor, model->report()->outcome.freed);
}

// A leftover the mover leaves by its own rules (a part only root may read)
// is told with the mover's reason, on the page and in the island: the step
// ran and decided, nothing failed; as it moved another protected item, the
// rest of the application goes.
TEST_F(UninstallerWindow, ALeftoverTheMoverLeavesByItsRulesIsToldWithItsReason)
{
    const QString cache = home.path() + "/Library/Caches/com.acmeware.acme";
    const QString prefs = home.path() + "/Library/Preferences/com.acmeware.acme.plist";
    for (const QString &folder : {QFileInfo(cache).path(), QFileInfo(prefs).path()})
        if (!lockFolder(folder))
            GTEST_SKIP() << "this disk keeps no immutable folders";
    Trash::Movers movers = standInTrash();
    int asked = 0;
    // The preferences go; the cache it leaves.
    movers.admin = [&](const QByteArray &input) {
        ++asked;
        QByteArray report;
        int index = 0;
        for (const QByteArray &path : AdminStandIn::pathsOf(input)) {
            const bool moves = path == QFile::encodeName(prefs);
            if (moves && setImmutable(QFileInfo(prefs).path(), false))
                QFile::remove(prefs);
            report += QByteArray::number(index++) + (moves ? " moved 0\n" : " not-readable 0\n");
        }
        return Trash::AdminRun{1, report};
    };
    watchIsland();
    open();
    UninstallerModel *model = app->context()->uninstaller();
    model->setMovers(movers);

    uninstallSelected("app-Acme");

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::uninstalled);
    EXPECT_EQ(model->report()->outcome.stop, RunOutcome::Stop::None);
    EXPECT_TRUE(QFile::exists(cache + "/cache.db"));
    ASSERT_NE(visibleItem("uninstallReport"), nullptr);
    QQuickItem *told = item("uninstallReport")->childItems().value(0);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->property("title").toString(), "Acme saiu, mas 1 itens ficaram");
    EXPECT_EQ(told->property("text").toString(),
              "“com.acmeware.acme” não foi pra Lixeira: tem partes que só o admin pode ler.");
    // Its row below says why it stayed.
    EXPECT_EQ(text("reason-com.acmeware.acme"), "tem partes que só o admin pode ler");
    EXPECT_EQ(lastCompletion().titulo, "Foram pra Lixeira");
    EXPECT_EQ(lastCompletion().aviso, "1 item ficou: tem partes que só o admin pode ler");
}

// A mover that left the only protected leftover by its rules: nothing of
// the application moves, and the notice and the island say why; that
// leftover is unticked, its reason on its row, so another try does not
// offer it as though it would go.
TEST_F(UninstallerWindow, AMoverThatLeftEveryProtectedItemMovesNothingOfTheApp)
{
    const QString cache = home.path() + "/Library/Caches/com.acmeware.acme";
    if (!lockFolder(QFileInfo(cache).path()))
        GTEST_SKIP() << "this disk keeps no immutable folders";
    Trash::Movers movers = standInTrash();
    movers.admin = [](const QByteArray &) { return Trash::AdminRun{1, "0 not-readable 0\n"}; };
    watchIsland();
    open();
    UninstallerModel *model = app->context()->uninstaller();
    model->setMovers(movers);

    uninstallSelected("app-Acme");

    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(model->selectedID(), std::optional(home.path() + "/Applications/Acme.app"));
    ASSERT_NE(visibleItem("cancelledText"), nullptr);
    EXPECT_EQ(text("cancelledText"),
              "Os itens protegidos não puderam sair (tem partes que só o admin pode ler): nada foi pra Lixeira.");
    EXPECT_TRUE(waitUntil([&] { return text("reason-com.acmeware.acme") == "tem partes que só o admin pode ler"; }))
        << text("reason-com.acmeware.acme").toStdString();
    EXPECT_FALSE(item("tick-com.acmeware.acme")->property("checked").toBool());
    EXPECT_EQ(lastCompletion().titulo, "Nada foi pra Lixeira");
    EXPECT_EQ(lastCompletion().aviso, "Os itens protegidos ficaram: tem partes que só o admin pode ler");
}

// An AppImage moves as a bundle does, with its launcher, its icon and its
// folder in ~/.config; a look-alike folder stays, and nothing else leaves.
TEST_F(UninstallerWindow, UninstallsAnAppImageWithItsOwnThingsOnly)
{
    const QString image = writeAppImage("Applications/Tool-2.0.AppImage");
    writeEntry(".local/share/applications/appimagekit_77aa-Tool.desktop",
               "Name=Tool\nExec=\"" + QFile::encodeName(image) + "\" %U\nIcon=appimagekit_77aa_tool\nX-AppImage-Version=2.0\n");
    home.write(".local/share/icons/hicolor/48x48/apps/appimagekit_77aa_tool.png", 300);
    home.write(".config/Tool/settings.json", 3000);
    home.write(".config/tool-server/config.yaml", 100);
    home.write(".config/Toolbox/state", 100);
    const QStringList before = homeFiles();

    open();
    uninstallSelected("app-Tool");
    UninstallerModel *model = app->context()->uninstaller();
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::uninstalled);
    EXPECT_EQ(model->report()->outcome.stayed, 0);
    EXPECT_EQ(trashed(), (QStringList{"Tool", "Tool-2.0.AppImage", "appimagekit_77aa-Tool.desktop", "appimagekit_77aa_tool.png"}));
    EXPECT_EQ(gone(before, homeFiles()),
              (QStringList{".config/Tool", ".config/Tool/settings.json", ".local/share/applications/appimagekit_77aa-Tool.desktop",
                           ".local/share/icons/hicolor/48x48/apps/appimagekit_77aa_tool.png", "Applications/Tool-2.0.AppImage"}));
    EXPECT_EQ(model->apps().size(), 1) << "the bundle stays listed";
}

// A name as long as a file's name may be, at the window's smallest: the
// detail's name and its id and version line stay on their card, one line
// each, and so does the report's title, the name cut in its middle and the
// words after it whole.
TEST_F(UninstallerWindow, TheLongestNameStaysOnItsCardInTheDetailAndTheReport)
{
    QString name;
    while (name.size() < 242)
        name += "UltraMegaVideoConverter";
    name.truncate(242);
    writeAppImage("Applications/" + name + "-1.0.AppImage");
    open();
    app->window()->resize(app->window()->minimumSize());
    UninstallerModel *model = app->context()->uninstaller();
    click(visibleItem("app-" + name));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));

    // Within the card, from its left edge to its right.
    const auto onCard = [](const QQuickItem *text, const QQuickItem *card) {
        const QRectF drawn = text->mapRectToItem(card, QRectF(0, 0, text->property("contentWidth").toReal(), text->height()));
        return drawn.left() >= 0 && drawn.right() <= card->width();
    };
    QQuickItem *pane = visibleItem("appDetail");
    QQuickItem *line = visibleItem("appLine");
    ASSERT_TRUE(pane && line);
    ASSERT_TRUE(waitUntil([&] { return pane->width() > 0 && line->width() > 0; }));
    EXPECT_TRUE(onCard(line, pane)) << line->property("contentWidth").toReal() << " wide on a card of " << pane->width();
    EXPECT_EQ(line->property("lineCount").toInt(), 1);
    EXPECT_TRUE(line->property("text").toString().endsWith(" · versão 1.0")) << line->property("text").toString().toStdString();

    click(visibleItem("uninstall"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    QQuickItem *report = visibleItem("uninstallReport");
    ASSERT_NE(report, nullptr);
    QQuickItem *title = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        title = findItemWhere(report, [](const QQuickItem *i) {
            return i->inherits("QQuickText") && i->property("text").toString().endsWith(" saiu por completo");
        });
        return title && title->width() > 0;
    }));
    const QString shown = title->property("text").toString();
    EXPECT_TRUE(shown.startsWith("UltraMega") && shown.contains(u'…')) << shown.toStdString();
    EXPECT_TRUE(onCard(title, report)) << title->property("contentWidth").toReal() << " wide on a card of " << report->width();
    EXPECT_LE(title->property("lineCount").toInt(), 2);
}

// An AppImage that writes its folder again as it closes: the app has gone,
// so the report says the folder was found again and where to see it, never
// to restart and uninstall again, and lists it with no tick.
TEST_F(UninstallerWindow, AnAppImageWhoseFolderCameBackIsToldAsGoneWithWhereTheFolderIs)
{
    const QString image = writeAppImage("Applications/Tool-2.0.AppImage");
    writeEntry(".local/share/applications/appimagekit_77aa-Tool.desktop",
               "Name=Tool\nExec=\"" + QFile::encodeName(image) + "\" %U\nX-AppImage-Version=2.0\n");
    home.write(".config/Tool/settings.json", 3000);

    open();
    UninstallerModel *model = app->context()->uninstaller();
    const QString folder = home.path() + "/.config/Tool";
    model->setMovers({.item = [&](const QString &path) -> std::optional<Trash::MoveError> {
        QDir().mkpath(Locations::trashFiles());
        if (!QDir().rename(path, Locations::trashFiles() + '/' + QFileInfo(path).fileName()))
            return Trash::MoveError{EIO};
        if (path == folder)
            home.write(".config/Tool/settings.json", 3000);
        return std::nullopt;
    }});
    uninstallSelected("app-Tool");
    ASSERT_TRUE(model->report()->bundleGone);
    EXPECT_EQ(model->report()->outcome.stayed, 1);
    EXPECT_TRUE(std::none_of(model->apps().begin(), model->apps().end(),
                             [](const InstalledApp &a) { return a.name == "Tool"; }));
    QQuickItem *report = visibleItem("uninstallReport");
    ASSERT_NE(report, nullptr);
    QQuickItem *outcome = report->childItems().value(0);
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->property("title").toString(), "Tool saiu, mas 1 itens ficaram");
    EXPECT_EQ(outcome->property("text").toString(),
              "Conferi de novo e esses itens continuavam lá: o app pode ter criado eles de novo enquanto fechava. "
              "O botão de pasta de cada um mostra onde ele está.");
    EXPECT_NE(findItem(report, "leftover-Tool"), nullptr);
    EXPECT_EQ(findItemWhere(report, [](const QQuickItem *i) {
                  return i->objectName().startsWith(QLatin1String("tick-")) && i->isVisible();
              }),
              nullptr);

    const ShotFolder shots;
    if (!shots.wanted())
        return;
    for (const bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        for (const QSize size : {app->window()->minimumSize(), QSize(1600, 1000)}) {
            app->window()->resize(size);
            ASSERT_TRUE(shots.save(app->window(),
                                   ShotFolder::themed(QStringLiteral("desinstalador-pasta-voltou-%1").arg(size.width()), dark),
                                   [&] { return app->window()->size() == size; }, 10));
        }
    }
}

// A launcher is written by whoever made the application: a name in it that
// looks like markup is shown as written, and opening the page loads nothing
// it names.
TEST_F(UninstallerWindow, ALauncherNameThatLooksLikeMarkupLoadsNothing)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.listening());
    const QString name = QStringLiteral("<img src=\"") + listener.address(QStringLiteral("u.png")) + QStringLiteral("\">Mau");
    const QString image = writeAppImage("Applications/Mau-1.0.AppImage");
    writeEntry(".local/share/applications/appimagekit_ab12-Mau.desktop",
               "Name=" + name.toUtf8() + "\nExec=\"" + QFile::encodeName(image) + "\" %U\n");

    open();
    QQuickItem *row = visibleItem("app-" + name);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitForFrames(app->window(), 3));
    const QList<QQuickItem *> texts = OutsideTexts::holding(row, "Mau");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first()->property("text").toString(), name);
    const QStringList faults = OutsideTexts::faults(texts, "<img");
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // An image a text loads is asked for right after its layout.
    EXPECT_FALSE(waitUntil([&] { return listener.connections() > 0; }, std::chrono::seconds(2)));
}

// A launcher's Name= is read as the desktops read it, its escapes decoded,
// and shown as every outside name is: the row and the card read the
// decoded name with its control and invisible characters written out.
TEST_F(UninstallerWindow, ALaunchersNameReadsDecodedOnTheRowAndTheCard)
{
    const struct {
        const char *file;
        QByteArray name;
        QString decoded;
        QString shown;
    } cases[] = {
        {"Nuvem", "Nuvem\\nSegunda Linha\\tTabulada", "Nuvem\nSegunda Linha\tTabulada",
         "Nuvem‹U+000A›Segunda Linha‹U+0009›Tabulada"},
        {"Quadro", "Quadro\\sAzul", "Quadro Azul", "Quadro Azul"},
        {"Fogo", "fire\u200Bfox", QStringLiteral("fire\u200Bfox"), "fire‹U+200B›fox"},
    };
    for (const auto &c : cases) {
        const QString image = writeAppImage(QStringLiteral("Applications/%1-1.0.AppImage").arg(c.file));
        writeEntry(QStringLiteral(".local/share/applications/appimagekit_ab12-%1.desktop").arg(c.file),
                   "Name=" + c.name + "\nExec=\"" + QFile::encodeName(image) + "\" %U\n");
    }
    open();
    UninstallerModel *model = app->context()->uninstaller();
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(std::begin(cases), std::end(cases), [&](const auto &c) {
            return std::any_of(model->apps().begin(), model->apps().end(),
                               [&](const InstalledApp &a) { return a.name == c.decoded; });
        });
    })) << "the launchers' names, decoded";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QQuickItem *row = settled("app-" + c.decoded);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(findItem(row, "appName")->property("text").toString(), c.shown);
        const auto app = std::find_if(model->apps().begin(), model->apps().end(),
                                      [&](const InstalledApp &a) { return a.name == c.decoded; });
        ASSERT_NE(app, model->apps().end());
        model->select(*app);
        ASSERT_TRUE(waitUntil([&] {
            return model->selectedID() && model->selectedID()->contains(c.file) && model->identity()
                   && !model->findingLeftovers();
        }));
        QQuickItem *cardName = visibleItem("cardName");
        ASSERT_NE(cardName, nullptr);
        EXPECT_TRUE(waitUntil([&] { return cardName->property("text").toString() == c.shown; }))
            << cardName->property("text").toString().toStdString();
    }
}

// "Mostrar na pasta" hands the file manager the item's own file address:
// the application's, and each leftover's.
TEST_F(UninstallerWindow, ShowInFolderHandsTheFileManagerTheItem)
{
    QList<QUrl> shown;
    Reveal::setDesktop({[&](const QUrl &url, std::function<void(bool)> done) {
                            shown << url;
                            done(true);
                        },
                        {}});
    open();
    UninstallerModel *model = app->context()->uninstaller();
    click(visibleItem("app-Acme"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    struct Case {
        const char *button;
        const char *path;
    };
    const Case cases[] = {
        {"revealApp", "Applications/Acme.app"},
        {"reveal-com.acmeware.acme.plist", "Library/Preferences/com.acmeware.acme.plist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        shown.clear();
        click(visibleItem(c.button));
        EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QList<QUrl>{QUrl::fromLocalFile(home.path() + "/" + c.path)});
    }
    Reveal::setDesktop({});
}

// With the Trash's files folder a link to the documents nothing moves: the
// report says the application did not leave, and why.
TEST_F(UninstallerWindow, WithAnUnusableTrashTheAppDoesNotLeaveAndTheReportSaysWhy)
{
    const QString documents = home.mkdir("Documents");
    home.mkdir(".local/share/Trash/info");
    ASSERT_TRUE(QFile::link(documents, home.path() + "/.local/share/Trash/files"));

    watchIsland();
    open();
    uninstallSelected("app-Acme");
    UninstallerModel *model = app->context()->uninstaller();
    EXPECT_FALSE(model->report()->bundleGone);
    // Nothing moved: nothing is freed, and the island has no check mark.
    EXPECT_EQ(model->report()->outcome.freed, 0);
    EXPECT_EQ(lastCompletion().titulo, "Nada foi pra Lixeira");
    EXPECT_EQ(lastCompletion().valor, std::nullopt);
    EXPECT_EQ(lastCompletion().aviso, "3 itens ficaram: a pasta “files” da Lixeira é um atalho");
    EXPECT_TRUE(QDir(documents).isEmpty());
    for (const char *kept : {"Applications/Acme.app/Contents/MacOS/Acme", "Library/Caches/com.acmeware.acme/cache.db",
                             "Library/Preferences/com.acmeware.acme.plist"})
        EXPECT_TRUE(QFile::exists(home.path() + '/' + kept)) << kept;
    ASSERT_NE(visibleItem("uninstallReport"), nullptr);
    QQuickItem *report = item("uninstallReport");
    QQuickItem *outcome = report->childItems().value(0);
    ASSERT_NE(outcome, nullptr);
    EXPECT_TRUE(outcome->property("title").toString().startsWith("Acme não saiu: "))
        << outcome->property("title").toString().toStdString();
    EXPECT_TRUE(outcome->property("text").toString().contains("a pasta “files” da Lixeira é um atalho"))
        << outcome->property("text").toString().toStdString();
    EXPECT_FALSE(outcome->property("text").toString().contains("Reinicie"));
    // What stayed is listed, with no ticks: no action follows them there.
    const auto shownIn = [report](const char *prefix) {
        return findItemWhere(report, [prefix](const QQuickItem *i) {
            return i->objectName().startsWith(QLatin1String(prefix)) && i->isVisible();
        });
    };
    EXPECT_NE(shownIn("leftover-"), nullptr);
    EXPECT_EQ(shownIn("tick-"), nullptr);
}

// A password dismissed at a stand-in pkexec: the uninstaller says so and
// that nothing went, and the island tells the same outcome with no check
// mark; on the leftovers page another account's group is held, never
// offered for the password.
TEST_F(UninstallerWindow, ADismissedPasswordIsToldOnBothPagesAndTheIsland)
{
    constexpr uid_t otherUid = 65534;
    const QString daemon = home.path() + "/Library/Preferences/com.acmeware.acme.plist";
    const QString stuck = home.write("Library/Caches/com.gonestuck.tool/data", 30000);
    for (const QString &path : {stuck, QFileInfo(stuck).path()})
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), otherUid, otherUid), 0);
    if (!lockFolder(QFileInfo(daemon).path()))
        GTEST_SKIP() << "this disk keeps no immutable folders";
    standInPkexec(126);
    watchIsland();
    open();
    UninstallerModel *model = app->context()->uninstaller();
    model->setMovers(refusingOthers());

    click(visibleItem("app-Acme"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    ASSERT_NE(visibleItem("lock-com.acmeware.acme.plist"), nullptr);
    click(visibleItem("uninstall"));
    const QObject *dialog = app->window()->findChild<QObject *>("uninstallConfirm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("message").toString(),
              "O app vai ser fechado. 1 item protegido pede a senha de admin. Dá pra recuperar tudo pela Lixeira.");
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    EXPECT_TRUE(pkexecAsked());
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
    EXPECT_EQ(model->report()->outcome.stop, RunOutcome::Stop::Cancelled);
    EXPECT_TRUE(QFile::exists(daemon));
    EXPECT_TRUE(trashed().isEmpty());
    ASSERT_NE(visibleItem("cancelledText"), nullptr);
    EXPECT_EQ(text("cancelledText"), "Você cancelou a senha de admin: nada foi pra Lixeira.");
    EXPECT_EQ(lastCompletion().titulo, "Nada foi pra Lixeira");
    EXPECT_EQ(lastCompletion().aviso, "Você cancelou a senha de admin");
    EXPECT_EQ(lastCompletion().valor, std::nullopt);

    // The leftovers of a deleted application: a group of another account's
    // holds nothing that may go. It shows no lock and will not tick, and
    // the password is never offered for it.
    QMetaObject::invokeMethod(visibleItem("uninstallerTabs"), "choose", Q_ARG(QVariant, 1));
    ASSERT_TRUE(waitUntil([&] { return model->orphansScanned() && !model->findingOrphans(); }));
    QQuickItem *row = settled("orphan-com.gonestuck.tool");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(findItem(row, "orphanLock")->isVisible());
    EXPECT_FALSE(item("passwordNote")->isVisible());
    EXPECT_FALSE(findItem(row, "orphanTick")->isEnabled());
    EXPECT_TRUE(findItem(row, "orphanOffWhy")->isVisible());
    QQuickItem *other = settled("orphan-com.goneware.player");
    ASSERT_NE(other, nullptr);
    click(findItem(other, "orphanTick"));
    EXPECT_FALSE(item("removeOrphans")->isEnabled());
    EXPECT_TRUE(QFile::exists(stuck));
}

// Flatpak removes a Flatpak (a fake flatpak on the PATH records how it was
// asked, and removes it as flatpak would); only its data goes to the Trash.
TEST_F(UninstallerWindow, UninstallsAFlatpakThroughFlatpakAndMovesItsDataOnly)
{
    const QString apps = paleta("rm -rf '" + QFile::encodeName(home.path()) + "/.local/share/flatpak/app'/\"$5\"\n");
    const QStringList before = homeFiles();

    open();
    UninstallerModel *model = app->context()->uninstaller();
    click(visibleItem("app-Paleta"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    click(visibleItem("uninstall"));
    const QObject *dialog = app->window()->findChild<QObject *>("uninstallConfirm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("message").toString().startsWith(
        "O Flatpak remove o app; dá pra instalar de novo pelo flathub."));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));

    EXPECT_EQ(flatpakCalls(), "uninstall --noninteractive --user -- com.example.Paleta\n");
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::uninstalled);
    EXPECT_EQ(model->report()->outcome.stayed, 0);
    EXPECT_EQ(trashed(), QStringList{"com.example.Paleta"});
    QStringList left = gone(before, homeFiles());
    left.removeIf([](const QString &p) { return p.startsWith(".local/share/flatpak/app/com.example.Paleta"); });
    EXPECT_EQ(left, (QStringList{".var/app/com.example.Paleta", ".var/app/com.example.Paleta/config",
                                 ".var/app/com.example.Paleta/config/paleta.conf"}));
    EXPECT_FALSE(QFileInfo::exists(apps + "/com.example.Paleta"));
}

// Flatpak that fails, or says it removed an application still installed:
// its data went to the Trash first and is there, the application stays
// (its card counting what its row does), and the page says why in
// Flatpak's own words (never a restart); with a Trash
// its data could not reach Flatpak is not even asked. The island has no
// check mark either way.
TEST_F(UninstallerWindow, AFlatpakThatDidNotLeaveIsToldOnThePageAndTheIsland)
{
    struct Case {
        const char *name;
        QByteArray tool;
        bool trashUnusable;
        const char *notice;
        const char *note; // the island's
    };
    const Case cases[] = {
        {"flatpak fails", "echo 'error: Flatpak system operation Uninstall not allowed for user' >&2\nexit 1\n", false,
         "O Flatpak não removeu o app (o Flatpak disse: “error: Flatpak system operation Uninstall not allowed for "
         "user”): os dados dele foram pra Lixeira, mas o app ficou.",
         "O Flatpak não removeu o app"},
        {"still installed", "echo 'Uninstall complete.'\n", false,
         "O Flatpak terminou, mas o app continua instalado (o Flatpak disse: “Uninstall complete.”): os dados dele "
         "foram pra Lixeira, mas o app ficou.",
         "O app continua instalado"},
        {"unusable Trash", "exit 0\n", true,
         "A pasta “files” da Lixeira é um atalho, então o Flatpak não foi chamado: nada foi pra Lixeira.",
         "O Flatpak não foi chamado"},
    };
    watchIsland();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        QFile::remove(home.path() + "/flatpak-calls");
        QDir(home.path() + "/.local/share/Trash").removeRecursively();
        const QString apps = paleta(c.tool);
        if (c.trashUnusable) {
            home.mkdir(".local/share/Trash/info");
            ASSERT_TRUE(QFile::link(home.mkdir("Documents"), home.path() + "/.local/share/Trash/files"));
        }
        completions.clear();
        open();
        ASSERT_NO_FATAL_FAILURE(uninstallSelected("app-Paleta"));
        UninstallerModel *model = app->context()->uninstaller();

        EXPECT_EQ(flatpakCalls(), c.trashUnusable ? QByteArray() : "uninstall --noninteractive --user -- com.example.Paleta\n");
        EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
        EXPECT_TRUE(QFileInfo::exists(apps + "/com.example.Paleta/current/active/metadata"));
        EXPECT_EQ(QFileInfo::exists(home.path() + "/.var/app/com.example.Paleta/config/paleta.conf"), c.trashUnusable);
        EXPECT_EQ(trashed(), c.trashUnusable ? QStringList() : QStringList{"com.example.Paleta"});
        ASSERT_NE(visibleItem("cancelledText"), nullptr);
        EXPECT_EQ(text("cancelledText"), QString::fromUtf8(c.notice));
        if (!c.trashUnusable) {
            // Its data gone, the card counts what its row does: the app.
            const auto paleta = std::find_if(model->apps().begin(), model->apps().end(),
                                             [](const InstalledApp &a) { return a.name == "Paleta"; });
            ASSERT_NE(paleta, model->apps().end());
            ASSERT_TRUE(paleta->size);
            EXPECT_TRUE(waitUntil([&] {
                return qint64(item("uninstallSummary")->property("value").toDouble()) == *paleta->size;
            })) << item("uninstallSummary")->property("value").toDouble() << " on the card, " << *paleta->size << " on the row";
        }
        EXPECT_EQ(lastCompletion().titulo, c.trashUnusable ? "Nada foi pra Lixeira" : "Foram pra Lixeira · 1 item ficou");
        EXPECT_EQ(lastCompletion().aviso, QString::fromUtf8(c.note));
        EXPECT_EQ(lastCompletion().valor, c.trashUnusable ? std::nullopt : std::optional(model->report()->outcome.freed));
    }
}

// Flatpak that removes the application and still fails (on a related ref):
// its data already went, the application is gone and leaves the list, and
// the page says both, with Flatpak's words.
TEST_F(UninstallerWindow, AFlatpakThatFailedAfterRemovingTheAppIsToldAsGoneWithItsDataInTheTrash)
{
    watchIsland();
    const QString apps = paleta("rm -rf '" + QFile::encodeName(home.path()) + "/.local/share/flatpak/app'/\"$5\"\n"
                                "echo 'error: Failed to uninstall com.example.Paleta.Locale' >&2\nexit 1\n");
    open();
    ASSERT_NO_FATAL_FAILURE(uninstallSelected("app-Paleta"));
    UninstallerModel *model = app->context()->uninstaller();

    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
    EXPECT_TRUE(model->report()->bundleGone);
    EXPECT_FALSE(QFileInfo::exists(apps + "/com.example.Paleta"));
    EXPECT_EQ(trashed(), QStringList{"com.example.Paleta"});
    EXPECT_TRUE(waitUntil([&] { return item("app-Paleta") == nullptr; })) << "the application is still offered";
    ASSERT_NE(visibleItem("uninstallReport"), nullptr);
    QQuickItem *told = item("uninstallReport")->childItems().value(0);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->property("title").toString(), "Paleta saiu");
    EXPECT_EQ(told->property("text").toString(),
              "O Flatpak falhou, mas removeu o app (o Flatpak disse: “error: Failed to uninstall "
              "com.example.Paleta.Locale”): o app saiu e os dados dele foram pra Lixeira.");
    EXPECT_EQ(lastCompletion().titulo, "Foram pra Lixeira");
    EXPECT_EQ(lastCompletion().aviso, "O Flatpak falhou, mas removeu o app");
    EXPECT_EQ(lastCompletion().valor, model->report()->outcome.freed);
}

// A Flatpak whose data needs the password (root's), with the password
// dismissed at a stand-in pkexec on the path: the dialog counted the
// protected item, Flatpak is never asked, nothing reached the Trash, and the
// page and the island say so and how the password step ended.
TEST_F(UninstallerWindow, AFlatpakWhoseDataNeedsADismissedPasswordStaysWithItsData)
{
    const QString apps = paleta("rm -rf '" + QFile::encodeName(home.path()) + "/.local/share/flatpak/app'/\"$5\"\n");
    const QString data = home.path() + "/.var/app/com.example.Paleta";
    if (!lockFolder(QFileInfo(data).path()))
        GTEST_SKIP() << "this disk keeps no immutable folders";
    standInPkexec(126);
    watchIsland();
    open();
    UninstallerModel *model = app->context()->uninstaller();

    click(visibleItem("app-Paleta"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    click(visibleItem("uninstall"));
    const QObject *dialog = app->window()->findChild<QObject *>("uninstallConfirm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("message").toString().contains(
        "O que ele deixou vai pra Lixeira, de onde dá pra recuperar. 1 item protegido pede a senha de admin."))
        << dialog->property("message").toString().toStdString();
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));

    EXPECT_TRUE(pkexecAsked());
    EXPECT_EQ(flatpakCalls(), QByteArray()) << "Flatpak was asked with the data still there";
    EXPECT_TRUE(QFileInfo::exists(apps + "/com.example.Paleta/current/active/metadata"));
    EXPECT_TRUE(QFileInfo::exists(data + "/config/paleta.conf"));
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
    EXPECT_EQ(model->report()->outcome.moved, 0);
    ASSERT_NE(visibleItem("cancelledText"), nullptr);
    EXPECT_EQ(text("cancelledText"),
              "Você cancelou a senha de admin, então o Flatpak não foi chamado: nada foi pra Lixeira.");
    EXPECT_NE(item("app-Paleta"), nullptr) << "the application is still offered";
    EXPECT_EQ(lastCompletion().titulo, "Nada foi pra Lixeira");
    EXPECT_EQ(lastCompletion().aviso, "Você cancelou a senha de admin");
    EXPECT_EQ(lastCompletion().valor, std::nullopt);
}

// A Flatpak keeps all of its data or none. An item of its data the move
// would leave by its rules (another account's file in ~/.config/<id>,
// root's open folder in ~/.var/app/<id>) starts unticked and cannot be
// ticked, and "Desinstalar" is off, saying which item, by its folder (both
// share the id's name), and why; a run asked for anyway, or one whose item
// turned so after the search, moves nothing and never calls Flatpak. The
// card names no empty version.
TEST_F(UninstallerWindow, AFlatpakWithDataTheRulesRefuseKeepsAllOfItAndFlatpakIsNotCalled)
{
    struct Case {
        const char *name;
        const char *refused;  // the item the rules refuse, below the home
        const char *owned;    // made another account's, below the home; "" for none
        const char *open;     // made open to all (1777), below the home; "" for none
        bool afterSearch;     // turned so only once the page listed it
        const char *block;    // why "Desinstalar" is off; "" when it is on
        const char *notice;
    };
    const Case cases[] = {
        {"another account's file in its ~/.config folder", ".config/com.example.Paleta",
         ".config/com.example.Paleta/outra.txt", "", false,
         "“com.example.Paleta” em ~/.config (tem partes de outra conta) não pode ir pra Lixeira. Um Flatpak sai com "
         "todos os dados dele ou com nenhum, então o Flatpak não vai ser chamado enquanto isso ficar.",
         "“com.example.Paleta” em ~/.config não podia ir pra Lixeira (tem partes de outra conta), então o Flatpak "
         "não foi chamado: nada foi pra Lixeira."},
        {"root's open folder in its data", ".var/app/com.example.Paleta", "", ".var/app/com.example.Paleta/tmp", false,
         "“com.example.Paleta” em ~/.var/app (tem pastas em que outras contas podem escrever) não pode ir pra "
         "Lixeira. Um Flatpak sai com todos os dados dele ou com nenhum, então o Flatpak não vai ser chamado "
         "enquanto isso ficar.",
         "“com.example.Paleta” em ~/.var/app não podia ir pra Lixeira (tem pastas em que outras contas podem "
         "escrever), então o Flatpak não foi chamado: nada foi pra Lixeira."},
        {"another account's file once the page listed it", ".config/com.example.Paleta",
         ".config/com.example.Paleta/outra.txt", "", true, "",
         "“com.example.Paleta” em ~/.config não podia ir pra Lixeira (tem partes de outra conta), então o Flatpak "
         "não foi chamado: nada foi pra Lixeira."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        QFile::remove(home.path() + "/flatpak-calls");
        QDir(home.path() + "/.config/com.example.Paleta").removeRecursively();
        QDir(home.path() + "/.var/app/com.example.Paleta").removeRecursively();
        const QString apps = paleta("rm -rf '" + QFile::encodeName(home.path()) + "/.local/share/flatpak/app'/\"$5\"\n");
        home.write(".config/com.example.Paleta/paleta.ini", 500);
        const auto refuse = [&] {
            if (*c.owned != '\0') {
                const QString owned = home.write(c.owned, 100);
                ASSERT_EQ(::lchown(QFile::encodeName(owned).constData(), 65534, 65534), 0);
            }
            if (*c.open != '\0') {
                ASSERT_EQ(::chmod(QFile::encodeName(home.mkdir(c.open)).constData(), 01777), 0);
            }
        };
        if (!c.afterSearch)
            refuse();
        const QStringList before = homeFiles();
        watchIsland();
        open();
        UninstallerModel *model = app->context()->uninstaller();
        click(visibleItem("app-Paleta"));
        ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
        EXPECT_EQ(text("appLine"), "com.example.Paleta") << "an empty version is named";
        const QString refusedId = NativePath::key(QFile::encodeName(home.path() + "/" + c.refused));
        ASSERT_EQ(model->leftovers().size(), 2);

        if (c.afterSearch) {
            refuse();
            click(visibleItem("uninstall"));
            const QObject *dialog = app->window()->findChild<QObject *>("uninstallConfirm");
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->property("message").toString().contains(
                "Se algum dado dele não puder ir, nada vai e o Flatpak não é chamado."));
            confirm();
        } else {
            const auto refused = std::find_if(model->leftovers().begin(), model->leftovers().end(),
                                              [&](const Leftover &l) { return l.id() == refusedId; });
            ASSERT_NE(refused, model->leftovers().end());
            EXPECT_TRUE(refused->refused);
            // Neither the model nor its row lets it be ticked.
            model->toggle(QVariant(QVariantMap{{"id", refusedId}}));
            EXPECT_TRUE(model->deselected().contains(refusedId));
            QList<QQuickItem *> ticks;
            collect(app->window()->contentItem(), "tick-com.example.Paleta", ticks);
            EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](QQuickItem *t) { return !t->isEnabled(); }), 1);
            ASSERT_NE(visibleItem("refusalText"), nullptr);
            EXPECT_EQ(text("refusalText"), QString::fromUtf8(c.block)) << text("refusalText").toStdString();
            EXPECT_FALSE(item("uninstall")->isEnabled());
            // Asked for anyway, the run refuses it too.
            model->uninstall();
        }
        ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));

        EXPECT_EQ(flatpakCalls(), QByteArray()) << "Flatpak was asked with its data staying";
        EXPECT_TRUE(trashed().isEmpty()) << trashed().join(", ").toStdString();
        EXPECT_EQ(gone(before, homeFiles()), QStringList());
        EXPECT_TRUE(QFileInfo::exists(apps + "/com.example.Paleta/current/active/metadata"));
        EXPECT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
        ASSERT_NE(visibleItem("cancelledText"), nullptr);
        EXPECT_EQ(text("cancelledText"), QString::fromUtf8(c.notice));
        EXPECT_NE(item("app-Paleta"), nullptr) << "the application is no longer offered";
        EXPECT_EQ(lastCompletion().titulo, "Nada foi pra Lixeira");
        EXPECT_EQ(lastCompletion().aviso, "O Flatpak não foi chamado");
        if (*c.owned != '\0')
            QFile::remove(home.path() + "/" + c.owned);
    }
}

// A Flatpak is offered for uninstalling only where there is a flatpak to
// ask, and its data the user unticked is named as staying before asking.
TEST_F(UninstallerWindow, AFlatpakSaysBeforeAskingWhatFlatpakCannotDoAndWhatStays)
{
    const QString apps = paleta("rm -rf '" + QFile::encodeName(home.path()) + "/.local/share/flatpak/app'/\"$5\"\n");
    const QString tool = home.path() + "/bin/flatpak";
    const QString away = home.path() + "/flatpak-away";
    ASSERT_TRUE(QFile::rename(tool, away));
    open();
    UninstallerModel *model = app->context()->uninstaller();
    click(visibleItem("app-Paleta"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    ASSERT_NE(visibleItem("refusalText"), nullptr);
    EXPECT_EQ(text("refusalText"), "O flatpak não está instalado neste computador, então este app não sai por aqui.");
    EXPECT_FALSE(item("uninstall")->isEnabled());

    // With flatpak back, chosen again: the data the user unticks is named.
    ASSERT_TRUE(QFile::rename(away, tool));
    click(visibleItem("app-Paleta"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    ASSERT_TRUE(waitUntil([&] { return item("uninstall")->isEnabled(); }));
    click(visibleItem("tick-com.example.Paleta"));
    click(visibleItem("uninstall"));
    const QObject *dialog = app->window()->findChild<QObject *>("uninstallConfirm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("message").toString().endsWith(
        "Se algum dado dele não puder ir, nada vai e o Flatpak não é chamado. Você desmarcou “com.example.Paleta” "
        "em ~/.var/app: ele fica onde está, mesmo sem o app."))
        << dialog->property("message").toString().toStdString();
    confirm();
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    EXPECT_EQ(flatpakCalls(), "uninstall --noninteractive --user -- com.example.Paleta\n");
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/.var/app/com.example.Paleta/config/paleta.conf"));
    EXPECT_FALSE(QFileInfo::exists(apps + "/com.example.Paleta"));
}

// Flatpak's own words, however long: the notice quotes its real last line
// (kept from the end of what it printed), wraps inside the card, and a link
// opens all it said, kept whole to its end.
TEST_F(UninstallerWindow, FlatpaksLongErrorWrapsOnTheCardAndReadsWhole)
{
    paleta("head -c 300000 /dev/zero | tr '\\0' x >&2\necho ' fim da linha longa' >&2\n"
           "echo 'error: a última palavra' >&2\nexit 1\n");
    open();
    ASSERT_NO_FATAL_FAILURE(uninstallSelected("app-Paleta"));
    QQuickItem *notice = visibleItem("cancelledText");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(text("cancelledText"), "O Flatpak não removeu o app (o Flatpak disse: “error: a última palavra”): os "
                                     "dados dele foram pra Lixeira, mas o app ficou.");
    QQuickItem *card = item("appDetail");
    ASSERT_NE(card, nullptr);
    EXPECT_LE(notice->mapToItem(card, QPointF(notice->property("paintedWidth").toReal(), 0)).x(), card->width());
    // The confirmation fades out over the card: the link takes a click once it has gone.
    ASSERT_TRUE(waitUntil([&] { return !visibleNamed(app->window()->contentItem(), "confirmAction"); }));
    click(visibleItem("toolOutputLink"));
    QQuickItem *whole = visibleItem("toolOutputText");
    ASSERT_NE(whole, nullptr);
    const QString said = whole->property("text").toString();
    EXPECT_TRUE(said.endsWith("x fim da linha longa\nerror: a última palavra")) << said.right(80).toStdString();
    EXPECT_LE(said.size(), 64 * 1024);
    EXPECT_LE(whole->property("contentWidth").toReal(), whole->width() + 1);
}

// An uninstall's outcome belongs to its application: a Flatpak whose
// flatpak fails only after another application was selected leaves that
// one's card and leftovers its own, and its notice waits on its own card
// for when it is selected again.
TEST_F(UninstallerWindow, ASlowFlatpaksOutcomeStaysOnItsOwnCard)
{
    const QByteArray go = QFile::encodeName(home.path() + "/go");
    paleta("while [ ! -e '" + go + "' ]; do sleep 0.1; done\necho 'error: teste lento' >&2\nexit 1\n");
    writeQuadro();
    home.write(".config/Quadro/settings.json", 3000);
    watchIsland();
    open();
    UninstallerModel *model = app->context()->uninstaller();
    // Flatpak still at work: the user picks another application.
    uninstallPaletaThenChooseQuadro();
    const auto shownLeftovers = [&] {
        QStringList names;
        for (const Leftover &item : model->leftovers())
            names << QFileInfo(item.url).fileName();
        return names;
    };
    const QStringList quadros = shownLeftovers();
    EXPECT_TRUE(quadros.contains("Quadro") && !quadros.contains("com.example.Paleta")) << quadros.join(", ").toStdString();
    QFile(QString::fromLocal8Bit(go)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    ASSERT_EQ(model->report()->kind, UninstallerModel::Report::Kind::cancelled);
    EXPECT_EQ(lastCompletion().aviso, "O Flatpak não removeu o app");

    // Quadro's card, with Quadro's leftovers and no word of the Flatpak.
    ASSERT_NE(visibleItem("appDetail"), nullptr);
    ASSERT_TRUE(waitForFrames(app->window(), 3));
    EXPECT_FALSE(item("cancelledNotice")->isVisible()) << text("cancelledText").toStdString();
    EXPECT_EQ(shownLeftovers(), quadros);
    EXPECT_TRUE(item("uninstall")->isEnabled());

    // Paleta, selected again, tells how its uninstall ended.
    click(visibleItem("app-Paleta"));
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    ASSERT_NE(visibleItem("cancelledText"), nullptr);
    EXPECT_EQ(text("cancelledText"), "O Flatpak não removeu o app (o Flatpak disse: “error: teste lento”): os dados "
                                     "dele foram pra Lixeira, mas o app ficou.");
    EXPECT_EQ(trashed(), QStringList{"com.example.Paleta"});
}

// While a Flatpak's uninstall runs, another application's "Desinstalar" is
// off and says why; the Flatpak, removed while that other one is chosen,
// leaves the list, and its outcome stays a click away.
TEST_F(UninstallerWindow, AFlatpakThatLeftWhileAnotherWasChosenKeepsItsOutcomeReachable)
{
    const QByteArray go = QFile::encodeName(home.path() + "/go");
    paleta("while [ ! -e '" + go + "' ]; do sleep 0.1; done\nrm -rf '" + QFile::encodeName(home.path())
           + "/.local/share/flatpak/app'/\"$5\"\n");
    writeQuadro();
    open();
    UninstallerModel *model = app->context()->uninstaller();
    uninstallPaletaThenChooseQuadro();
    ASSERT_NE(visibleItem("refusalText"), nullptr);
    EXPECT_EQ(text("refusalText"), "Outro app está sendo desinstalado: dá pra desinstalar este quando ele terminar.");
    EXPECT_FALSE(item("uninstall")->isEnabled());

    QFile(QString::fromLocal8Bit(go)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return model->report().has_value() && !model->working(); }));
    EXPECT_TRUE(waitUntil([&] { return item("app-Paleta") == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return item("uninstall") && item("uninstall")->isEnabled(); }));
    QQuickItem *departed = visibleItem("departed-Paleta");
    ASSERT_NE(departed, nullptr);
    EXPECT_EQ(departed->property("text").toString(), "Paleta saiu por completo");
    click(departed);
    ASSERT_NE(visibleItem("uninstallReport"), nullptr);
    QQuickItem *told = item("uninstallReport")->childItems().value(0);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->property("title").toString(), "Paleta saiu por completo");
}

namespace {

// Moves the pointer to `at`, the display's own pointer along, so that no
// crossing event of the server's moves the hover elsewhere.
void pointAt(QQuickWindow *window, QPoint at)
{
    for (const QPoint step : {at + QPoint(-3, 0), at}) {
        QCursor::setPos(window->mapToGlobal(step));
        QTest::mouseMove(window, step);
    }
}

// The application rows from the top.
QStringList rowOrder(const KeyedList *rows)
{
    QStringList names;
    for (const QVariantMap &row : rows->rows())
        names << row.value("name").toString();
    return names;
}

} // namespace

// Sizes arriving while the pointer rests on the list leave every row where
// it is, so a click lands on the row the user was looking at; the list
// takes its order by size once the pointer leaves.
TEST_F(UninstallerWindow, RowsHoldStillUnderARestingPointer)
{
    writeAppImage("Applications/Giz-1.0.AppImage");
    const QString tela = writeAppImage("Applications/Tela-1.0.AppImage");
    ASSERT_TRUE(QFile::resize(tela, 6000));
    open();
    UninstallerModel *model = app->context()->uninstaller();
    KeyedList *rows = model->filteredAppList();
    const auto allSized = [&] {
        return std::all_of(model->apps().begin(), model->apps().end(), [](const InstalledApp &a) { return a.size; });
    };
    ASSERT_TRUE(waitUntil([&] { return rows->count() == 3 && allSized(); }));
    ASSERT_EQ(rowOrder(rows), (QStringList{"Acme", "Giz", "Tela"}));
    QQuickItem *giz = settled("app-Giz");
    ASSERT_NE(giz, nullptr);
    const QPoint over = giz->mapToScene(QPointF(giz->width() / 2, giz->height() / 2)).toPoint();
    pointAt(app->window(), over);

    // Tela grows past the others, and the list is read and measured again.
    QFile grown(tela);
    ASSERT_TRUE(grown.open(QIODevice::Append));
    grown.write(QByteArray(300000, 'y'));
    grown.close();
    model->loadApps();
    ASSERT_TRUE(waitUntil([&] {
        const auto it = std::find_if(model->apps().begin(), model->apps().end(),
                                     [](const InstalledApp &a) { return a.name == "Tela"; });
        return allSized() && it != model->apps().end() && *it->size > 300000;
    }));
    ASSERT_TRUE(waitForFrames(app->window(), 3));
    EXPECT_EQ(rowOrder(rows), (QStringList{"Acme", "Giz", "Tela"}));
    const QQuickItem *under = findItemWhere(app->window()->contentItem(), [&](const QQuickItem *i) {
        return i->objectName().startsWith(QLatin1String("app-")) && i->isVisible()
               && i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).contains(over);
    });
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->objectName(), "app-Giz");

    QTest::mouseClick(app->window(), Qt::LeftButton, {}, over);
    const auto gizApp = std::find_if(model->apps().begin(), model->apps().end(),
                                     [](const InstalledApp &a) { return a.name == "Giz"; });
    ASSERT_NE(gizApp, model->apps().end());
    EXPECT_EQ(model->selectedID(), gizApp->id());

    // The pointer gone, the rows take their order.
    pointAt(app->window(), QPoint(265, 400));
    EXPECT_TRUE(waitUntil([&] { return rowOrder(rows) == QStringList{"Tela", "Acme", "Giz"}; }))
        << rowOrder(rows).join(", ").toStdString();
}

// A name too long for its place is read whole on hover, control characters
// written out: on the list, on the card and in the confirmation, whose
// title cuts it in its middle. At the window's smallest the action row
// still says what its figure counts.
TEST_F(UninstallerWindow, ACutNameIsReadWholeOnHover)
{
    const QString image = writeAppImage("Applications/Evil-1.0.AppImage");
    QString tail;
    while (tail.size() < 190)
        tail += " Conversor de vídeo";
    writeEntry(".local/share/applications/appimagekit_9f0e-Evil.desktop",
               "Name=Evil\tApp\u2028X" + tail.toUtf8() + "\nExec=\"" + QFile::encodeName(image) + "\" %U\n");
    open();
    app->window()->resize(app->window()->minimumSize());
    UninstallerModel *model = app->context()->uninstaller();
    ASSERT_TRUE(waitUntil([&] { return model->apps().size() == 2; }));
    const auto evil = std::find_if(model->apps().begin(), model->apps().end(),
                                   [](const InstalledApp &a) { return a.name.startsWith("Evil"); });
    ASSERT_NE(evil, model->apps().end());
    const QString whole = Formats::outside(evil->name);
    ASSERT_TRUE(whole.contains("‹U+0009›")) << whole.toStdString();
    QQuickItem *root = app->window()->contentItem();

    // Hovers `target` and waits for a tooltip that reads the whole name.
    const auto readWhole = [&](QQuickItem *target) {
        if (!target)
            return ::testing::AssertionFailure() << "nothing to hover";
        pointAt(app->window(), target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        return waitUntil([&] {
            return findItemWhere(root, [&](const QQuickItem *i) {
                       return i->isVisible() && i->inherits("QQuickText") && i->property("text").toString() == whole
                              && i->parentItem() && i->parentItem()->inherits("QQuickPopupItem");
                   }) != nullptr;
        });
    };
    QQuickItem *row = settled("app-" + evil->name);
    ASSERT_NE(row, nullptr);
    QQuickItem *rowName = findItem(row, "appName");
    ASSERT_NE(rowName, nullptr);
    EXPECT_TRUE(rowName->property("truncated").toBool());
    EXPECT_TRUE(readWhole(rowName));

    click(row);
    ASSERT_TRUE(waitUntil([&] { return model->identity() && !model->findingLeftovers(); }));
    QQuickItem *cardName = visibleItem("cardName");
    ASSERT_NE(cardName, nullptr);
    EXPECT_TRUE(waitUntil([&] { return cardName->property("truncated").toBool(); }));
    EXPECT_TRUE(readWhole(cardName));

    QQuickItem *summary = visibleItem("uninstallSummary");
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(waitUntil([&] { return summary->opacity() == 1; })) << "the caption is hidden";

    click(visibleItem("uninstall"));
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    QQuickItem *title = item("confirmTitle");
    ASSERT_NE(title, nullptr);
    const QString shown = title->property("text").toString();
    EXPECT_TRUE(shown.startsWith("Desinstalar Evil") && shown.endsWith("?") && shown.contains(u'…'))
        << shown.toStdString();
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
    EXPECT_TRUE(readWhole(visibleItem("confirmNameWhole")));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !model->working() && !cardIn(); }));
}

// Saves the page over a sample home, light and dark, at the window's
// smallest and at 1600×1000: a card, a long name on its card and in the
// confirmation, a Flatpak whose id Flatpak does not allow, and the
// leftovers of deleted applications, one group unticked with why.
TEST_F(UninstallerWindow, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    paleta("exit 0\n");
    QString tail;
    while (tail.size() < 190)
        tail += " Conversor de vídeo";
    const QString image = writeAppImage("Applications/Conversor-1.0.AppImage");
    writeEntry(".local/share/applications/appimagekit_9f0e-Conversor.desktop",
               "Name=Conversor\tPro\u2028X" + tail.toUtf8() + "\nExec=\"" + QFile::encodeName(image) + "\" %U\n");
    QFile all(home.write(".local/share/flatpak/app/--all/current/active/metadata"));
    ASSERT_TRUE(all.open(QIODevice::WriteOnly));
    all.write("[Application]\nname=--all\ncommand=run\n");
    all.close();
    home.write(".var/app/--all/config/x", 3000);
    home.write(".config/org.gone.App/settings.ini", 4000);
    home.write(".config/systemd/user/org.gone.App.service", 200);
    // Another account's: its group starts unticked and says why.
    const QString other = home.path() + "/.config/org.other.Tool";
    home.write(".config/org.other.Tool/x", 2000);
    for (const QString &path : {other, other + "/x"})
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);

    open();
    UninstallerModel *model = app->context()->uninstaller();
    ASSERT_TRUE(waitUntil([&] { return model->apps().size() == 4; }));
    const auto idOf = [&](const QString &start) {
        for (const InstalledApp &a : model->apps())
            if (a.name.startsWith(start))
                return a;
        ADD_FAILURE() << start.toStdString();
        return InstalledApp{};
    };
    const auto choose = [&](const QString &start) {
        model->select(idOf(start));
        return waitUntil([&] { return model->identity() && !model->findingLeftovers(); });
    };
    for (const QSize size : {app->window()->minimumSize(), QSize(1600, 1000)}) {
        app->window()->resize(size);
        for (const bool dark : {false, true}) {
            Theme::shared().setEscuro(dark);
            const auto save = [&](const QString &name, const std::function<bool()> &ready) {
                ASSERT_TRUE(shots.save(app->window(),
                                       ShotFolder::themed(QStringLiteral("%1-%2").arg(name).arg(size.width()), dark),
                                       [&] { return app->window()->size() == size && ready(); }, 10));
            };
            QMetaObject::invokeMethod(visibleItem("uninstallerTabs"), "choose", Q_ARG(QVariant, 0));
            ASSERT_TRUE(choose("Acme"));
            save("desinstalador-card", [&] { return settled("appDetail") != nullptr; });
            ASSERT_TRUE(choose("Conversor"));
            save("desinstalador-nome-longo", [&] { return settled("cardName") != nullptr; });
            click(visibleItem("uninstall"));
            save("desinstalador-confirmar-nome-longo", [&] { return cardIn(); });
            QTest::keyClick(app->window(), Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !visibleNamed(app->window()->contentItem(), "confirmAction"); }));
            ASSERT_TRUE(choose("--all"));
            save("desinstalador-id-recusado", [&] { return settled("refusalText") != nullptr; });
            QMetaObject::invokeMethod(visibleItem("uninstallerTabs"), "choose", Q_ARG(QVariant, 1));
            ASSERT_TRUE(waitUntil([&] { return model->orphansScanned(); }));
            save("desinstalador-restos", [&] { return settled("orphan-org.gone.app") != nullptr; });
        }
    }
}
