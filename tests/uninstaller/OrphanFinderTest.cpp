/*
 * Checks which leftovers OrphanFinder offers as belonging to deleted applications, and that
 * AppLookup recognises the installed ones. The OrphanFinderTest cases lay out files in a
 * FinderFixture, set which identifiers count as known, then run the finder and compare its groups
 * as plain text lines. AppLookup's override is shared static state: it is set before each of those
 * cases and cleared after it. The last test runs without an override and queries a real AppLookup
 * over bundles, desktop entries and Flatpak folders.
 */
#include "AppLookup.h"
#include "FinderFixture.h"
#include "OrphanFinder.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Replaces the installed-application lookup with a set the test controls, so results do not depend
// on what the lookup finds by itself. Applications can still be claimed separately, through the
// list passed to groups().
class OrphanFinderTest : public ::testing::Test
{
protected:
    // The lambda reads known at the moment of each question, so a test may fill the set at any
    // point before it calls groups().
    void SetUp() override
    {
        AppLookup::setOverride([this](const QString &id) {
            asked.append(id);
            return known.contains(id);
        });
    }
    // The override outlives the fixture object while its lambda holds this, so it has to be
    // cleared before the fixture is destroyed.
    void TearDown() override { AppLookup::setOverride({}); }

    // For tests where the order of groups is not the subject. The list is taken by value, so the
    // caller's copy keeps its order.
    static QStringList sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }

    // "key: item | place | reason" lines, groups in the finder's order.
    QStringList groups(const QList<InstalledApp> &installed = {})
    {
        // The result is flat: a group is visible only through its items, and one without items
        // would add no line at all. The group's key is repeated on each line, so a comparison also
        // catches an item put into the wrong group.
        QStringList out;
        for (const OrphanGroup &g : OrphanFinder::find(installed)) {
            for (const Leftover &item : g.items)
                out.append(g.bundleID + QStringLiteral(": ") + f.line(item));
        }
        return out;
    }

    // Paths built with f.h() lie in the home and appear in the expected lines as "~/..."; those
    // built with f.s() lie under the system root and appear as "/...".
    FinderFixture f;
    // Compared exactly, case included, with the identifier the finder asks about.
    QSet<QString> known;
    // Every question in the order it came, repeats included, so a test can tell a remembered
    // answer from a second lookup.
    QStringList asked;
};

// Three spellings of one identifier, bare, with ".plist" and with ".savedState", have to reduce to
// the same key. The lines are compared unsorted, so the order of items within the group is checked
// too.
TEST_F(OrphanFinderTest, GroupsUnclaimedIdentifiersByTheirRoot)
{
    makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")));
    makeFolder(f.h(QStringLiteral("Library/Caches/com.acme.editor")));
    makeFolder(f.h(QStringLiteral("Library/Saved Application State/com.acme.editor.savedState")));
    EXPECT_EQ(groups(), (QStringList{
                            "com.acme.editor: ~/Library/Caches/com.acme.editor | Caches | App com.acme.editor não está mais instalado | x",
                            "com.acme.editor: ~/Library/Preferences/com.acme.editor.plist | Preferências | App com.acme.editor não está mais instalado | x",
                            "com.acme.editor: ~/Library/Saved Application State/com.acme.editor.savedState | Estado salvo | App com.acme.editor não está mais instalado | x"}));
}

// Each name catches one reason for never forming a group.
TEST_F(OrphanFinderTest, PassesOverNamesThatAreNotUnclaimedIdentifiers)
{
    SystemRoot &root = f.root;
    // The bundle's identifier is in mixed case while the folder names below are in lower case, so
    // a match depends on ignoring case.
    const QString pro = makeBundle(root.at(QStringLiteral("/Applications/Editor Pro.app")), {QStringLiteral("com.acme.Editor.Pro")});
    // An extension inside an installed bundle claims its own identifier as well: this one is why
    // net.share.ext.cache is passed over, though its name has nothing in common with com.acme.
    makeBundle(pro + QStringLiteral("/Contents/PlugIns/Share.appex"), {QStringLiteral("net.share.ext")});
    known = {QStringLiteral("org.known.app")};
    // "com..x" has an empty piece. "com.acme.editor.pro.shipit" extends the installed identifier,
    // while "com.acme.editor" and "com.acme" are the start of it. Only "com.acme.editor.pro2" is
    // unclaimed: whole pieces are compared, and "pro2" is not "pro" followed by a dot.
    for (const char *name : {"Google", "com.apple.finder.plist", "group.com.apple.notes", "Acme_Data", "com..x",
                             "com.acme.editor.pro.shipit", "com.acme.editor", "net.share.ext.cache", "org.known.app",
                             "com.acme", "com.acme.editor.pro2"})
        makeFolder(f.h(QStringLiteral("Library/Application Support/") + QString::fromUtf8(name)));
    // The group's key is shorter than the name: com.acme.editor.pro2 is filed under
    // com.acme.editor. The folder named exactly com.acme.editor still stays out of that group.
    EXPECT_EQ(groups(AppScanner::installedApps()),
              QStringList{"com.acme.editor: ~/Library/Application Support/com.acme.editor.pro2 | Application "
                          "Support | App com.acme.editor não está mais instalado | x"});
}

// All three folders share the root com.acme.tool. The outcome rests on the container being seen
// first: its full name is known, which settles the root as installed for the cache and log folders
// too.
TEST_F(OrphanFinderTest, DecidesEachRootOnceFromTheFirstNameSeen)
{
    known = {QStringLiteral("com.acme.tool.cli")};
    makeFolder(f.h(QStringLiteral("Library/Containers/com.acme.tool.cli")));
    makeFolder(f.h(QStringLiteral("Library/Caches/com.acme.tool")));
    makeFolder(f.h(QStringLiteral("Library/Logs/com.acme.tool.x")));
    EXPECT_EQ(groups(), QStringList{});
    // Two questions serve three folders: first the root, then the full name of the first folder.
    // com.acme.tool.x is never asked about, because its root has been decided by then.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("com.acme.tool"), QStringLiteral("com.acme.tool.cli")}));
}

// The vendor word is the second piece of a service's name, "acme" in com.acme.updater.agent.plist.
// It then leads to folders of that name regardless of case, hence "Acme".
TEST_F(OrphanFinderTest, GathersTheUpdatersOfAVendorWithNoApplicationLeft)
{
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.updater.agent.plist")));
    makeFile(f.s(QStringLiteral("/Library/LaunchDaemons/com.acme.keystone.daemon.plist")));
    makeFolder(f.h(QStringLiteral("Library/Acme")));
    makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/SoftwareUpdate")));
    // An ordinary folder beside SoftwareUpdate. It must not be offered, and neither must the Acme
    // folder that holds them both.
    makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Documents")));
    // Not orphaned: Apple's, an installed vendor's, no service fragment,
    // a vendor word too short, a name not ending in ".plist" exactly.
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.apple.update.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.paintco.update.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.other.agent.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.ab.update.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.zed.update.PLIST")));
    // Keeps com.paintco.update.plist out of the result: the two identifiers share only the vendor
    // part, and one installed application is enough to spare the vendor's services.
    makeBundle(f.s(QStringLiteral("/Applications/Paint.app")), {QStringLiteral("com.paintco.paint")});

    const QString reason = QStringLiteral("Atualizador de uma empresa sem nenhum app instalado | x");
    // The whole result is compared, so this also shows that the acme services do not form a second
    // group of their own, such as com.acme.updater.
    QStringList lines = groups(AppScanner::installedApps());
    lines.sort();
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral("acme — atualizador: /Library/LaunchDaemons/com.acme.keystone.daemon.plist | Serviço em segundo plano (sistema) | ") + reason,
                  QStringLiteral("acme — atualizador: ~/Library/Acme | Pasta da empresa | ") + reason,
                  QStringLiteral("acme — atualizador: ~/Library/Application Support/Acme/SoftwareUpdate | Application Support | ") + reason,
                  QStringLiteral("acme — atualizador: ~/Library/LaunchAgents/com.acme.updater.agent.plist | Serviço de inicialização | ") + reason}));
}

// A vendor folder that is a link shows nothing of what lies behind it; a
// vendor's Library folder that is a link is itself the item, measured as a
// link.
TEST_F(OrphanFinderTest, AVendorFolderThatIsALinkShowsNothingBehindIt)
{
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.updater.agent.plist")));
    makeFile(f.h(QStringLiteral("Documents/acme/brand-guide.docx")), 100000);
    // SoftwareUpdate is a name that is offered inside a real vendor folder, so it would turn up in
    // the result if the link were followed.
    makeFolder(f.h(QStringLiteral("Documents/acme/SoftwareUpdate")));
    // QFile::link() does not create parent folders, so the folder that will hold the link has to
    // exist first.
    makeFolder(f.h(QStringLiteral("Library/Application Support")));
    // QFile::link() takes the target first and the name of the link second.
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/acme")), f.h(QStringLiteral("Library/Application Support/Acme"))));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents")), f.h(QStringLiteral("Library/Acme"))));

    const QString reason = QStringLiteral("Atualizador de uma empresa sem nenhum app instalado | x");
    QStringList lines = groups();
    lines.sort();
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("acme — atualizador: ~/Library/Acme | Pasta da empresa | ") + reason,
                         QStringLiteral("acme — atualizador: ~/Library/LaunchAgents/com.acme.updater.agent.plist | Serviço de inicialização | ") + reason}));
    // The text lines carry no sizes, hence another run. Following the link would count the 100000
    // bytes of the document behind it; the link itself has to measure 0. The comparison above
    // already guarantees that the item is present, so the loop cannot pass by finding nothing.
    for (const OrphanGroup &group : OrphanFinder::find({})) {
        for (const Leftover &item : group.items) {
            if (item.url.endsWith(QLatin1String("/Library/Acme"))) {
                EXPECT_EQ(item.size, 0);
            }
        }
    }
}

// A searched folder that is a link, or has one on its way from the home,
// is never listed: nothing behind it is offered, whatever it holds, while
// the same names in a real folder are.
TEST_F(OrphanFinderTest, NothingBehindALinkedSearchedFolderIsOffered)
{
    // Each of these four files would be reachable under a searched path once the links exist, with
    // a name that qualifies in a real folder.
    makeFile(f.h(QStringLiteral("Documents/Library/Caches/com.acme.editor/notas.txt")), 100000);
    makeFile(f.h(QStringLiteral("Documents/config/org.acme.Editor/notas.txt")), 100000);
    makeFile(f.h(QStringLiteral("Documents/apps/org.acme.Editor/notas.txt")), 100000);
    makeFile(f.h(QStringLiteral("Documents/units/org.acme.Editor.service")), 100);
    // Here the link is a step on the way: Library/Caches is a real folder, but it is reached
    // through Library. The link can only be made while nothing else is called Library in the home.
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/Library")), f.h(QStringLiteral("Library"))));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/config")), f.h(QStringLiteral(".config"))));
    makeFolder(f.h(QStringLiteral(".var")));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/apps")), f.h(QStringLiteral(".var/app"))));
    makeFolder(f.h(QStringLiteral(".local/share/systemd")));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/units")), f.h(QStringLiteral(".local/share/systemd/user"))));
    // The counterexample in a real folder. Without it, a finder that returned nothing at all would
    // pass.
    makeFolder(f.h(QStringLiteral(".cache/org.acme.Gone")));
    makeFile(f.h(QStringLiteral(".cache/org.acme.Gone/x")), 100);

    EXPECT_EQ(groups(), QStringList{"org.acme.gone: ~/.cache/org.acme.Gone | ~/.cache | App org.acme.gone não está "
                                    "mais instalado | x"});
}

TEST_F(OrphanFinderTest, OrdersGroupsByTotalSize)
{
    makeFile(f.h(QStringLiteral("Library/Caches/com.small.app/f")), 10);
    makeFile(f.h(QStringLiteral("Library/Caches/com.large.app/f")), 100000);
    const QList<OrphanGroup> found = OrphanFinder::find({});
    // Stops the test here on a wrong count, since indexing past the end of the list below is not
    // allowed.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].bundleID, QStringLiteral("com.large.app"));
    // Totals are only compared with each other, not with 10 and 100000, so the test does not
    // depend on how a file's size on disk is measured.
    EXPECT_GT(found[0].total(), found[1].total());
}

// A Flatpak's data folder is left once no installation has the Flatpak of
// that very id, whatever else knows its id: an installed Flatpak whose id
// differs only in case is another application.
TEST_F(OrphanFinderTest, AFlatpaksDataIsLeftWhenNoInstallationHasIt)
{
    const QString user = f.h(QStringLiteral(".local/share/flatpak"));
    makeFlatpak(user, QStringLiteral("org.inkscape.Inkscape"), {QStringLiteral("Inkscape")});
    // Deployed, though broken: still the machine's, not left behind.
    makeFlatpak(f.s(QStringLiteral("/var/lib/flatpak")), QStringLiteral("org.gnome.Maps"), {{}, {}, {}, {}, "garbage"});
    // The lookup claims to know org.gimp.gimp, and the data of org.gimp.GIMP is expected all the
    // same: that answer does not count for Flatpak data.
    known = {QStringLiteral("org.gimp.gimp")};
    // "not-an-id" has no dots and "a.b" only two pieces, so neither is taken for a Flatpak's id.
    // org.x.Y.Plugin is filed under org.x.y, but its reason names the full id in its own case.
    for (const char *name : {"org.gimp.GIMP", "org.inkscape.Inkscape", "org.inkscape.inkscape", "org.gnome.Maps",
                             "not-an-id", "a.b", "org.x.Y.Plugin"})
        makeFile(f.h(QStringLiteral(".var/app/") + QString::fromUtf8(name) + QStringLiteral("/config/x")), 100);
    const QList<InstalledApp> installed = AppScanner::installedApps();
    // Only Inkscape is read as an application. The broken org.gnome.Maps is not in this list, so
    // its data can be spared only because it is deployed.
    ASSERT_EQ(installed.size(), 1);

    EXPECT_EQ(sorted(groups(installed)),
              (QStringList{"org.gimp.gimp: ~/.var/app/org.gimp.GIMP | ~/.var/app | Flatpak org.gimp.GIMP não está mais instalado | x",
                           "org.inkscape.inkscape: ~/.var/app/org.inkscape.inkscape | ~/.var/app | Flatpak "
                           "org.inkscape.inkscape não está mais instalado | x",
                           "org.x.y: ~/.var/app/org.x.Y.Plugin | ~/.var/app | Flatpak org.x.Y.Plugin não está mais instalado | x"}));
}

// In this machine's own folders only a name written as an application's id
// is a deleted application's: dotted names with a piece that starts with a
// digit, such as versions, are not.
TEST_F(OrphanFinderTest, ReverseDomainFoldersOfTheXdgFoldersJoinTheirApplicationsGroup)
{
    // Splits into "python3", "11" and "extra". Three pieces would be enough, but "11" starts with
    // a digit; "18" rules out the next name in the same way.
    makeFolder(f.h(QStringLiteral(".local/share/python3.11.extra")));
    makeFile(f.h(QStringLiteral(".cache/node.18.cache/x")), 100);
    // Player and player differ only in case and join one group, unlike Flatpak ids, where case
    // separates applications. The ".log" entry below is a plain file and belongs to the group as
    // well.
    makeFile(f.h(QStringLiteral(".config/com.velhoapp.Player/x")), 100);
    makeFile(f.h(QStringLiteral(".local/share/com.velhoapp.player/x")), 100);
    makeFile(f.h(QStringLiteral(".local/state/com.velhoapp.player.log")), 100);
    makeFile(f.h(QStringLiteral(".cache/org.known.app/x")), 100);
    makeFile(f.h(QStringLiteral(".config/pulse/x")), 100);
    known = {QStringLiteral("org.known.app")};
    EXPECT_EQ(groups(), (QStringList{"com.velhoapp.player: ~/.config/com.velhoapp.Player | ~/.config | App com.velhoapp.player "
                                     "não está mais instalado | x",
                                     "com.velhoapp.player: ~/.local/share/com.velhoapp.player | ~/.local/share | App "
                                     "com.velhoapp.player não está mais instalado | x",
                                     "com.velhoapp.player: ~/.local/state/com.velhoapp.player.log | ~/.local/state | App "
                                     "com.velhoapp.player não está mais instalado | x"}));
}

// A deleted application's user unit joins its group beside its folders; its
// links are not items of their own (switching the unit off takes them), nor
// is a unit that is a link, one of an installed application, or one whose
// name is no application's id.
TEST_F(OrphanFinderTest, ADeletedApplicationsUserUnitJoinsItsGroup)
{
    makeFile(f.h(QStringLiteral(".config/org.gone.App/x")), 100);
    makeFile(f.h(QStringLiteral(".var/app/org.gone.App/config/x")), 100);
    const QString units = f.h(QStringLiteral(".config/systemd/user/"));
    makeFile(units + QStringLiteral("org.gone.App.service"), 100);
    makeFolder(units + QStringLiteral("default.target.wants"));
    ASSERT_TRUE(QFile::link(units + QStringLiteral("org.gone.App.service"),
                            units + QStringLiteral("default.target.wants/org.gone.App.service")));
    // Its name would pass as an application's id and its target exists, so being a link is the
    // only thing that keeps it out.
    ASSERT_TRUE(QFile::link(units + QStringLiteral("org.gone.App.service"), units + QStringLiteral("org.gone.Alias.service")));
    makeFile(units + QStringLiteral("org.known.app.service"), 100);
    makeFile(units + QStringLiteral("pipewire.service"), 100);
    known = {QStringLiteral("org.known.app")};
    EXPECT_EQ(sorted(groups()),
              (QStringList{"org.gone.app: ~/.config/org.gone.App | ~/.config | App org.gone.app não está mais instalado | x",
                           "org.gone.app: ~/.config/systemd/user/org.gone.App.service | Serviço do usuário | Serviço do app "
                           "org.gone.app, que não está mais instalado | x",
                           "org.gone.app: ~/.var/app/org.gone.App | ~/.var/app | Flatpak org.gone.App não está mais instalado | x"}));
}

// A launcher whose program is gone goes with its own icon; a launcher whose
// program's folder is gone (a disk not mounted), one that names no path, a
// hidden one and a FIFO stay.
TEST_F(OrphanFinderTest, DeadLaunchersGoWithTheirOwnIcons)
{
    const QString apps = f.h(QStringLiteral(".local/share/applications/"));
    const QString icons = f.h(QStringLiteral(".local/share/icons/hicolor/"));
    // The " %F" is a field code for the files to open and has to be cut off before the path is
    // looked up. The group's key comes from the file name: "appimagekit_ff00-Kdenlive" gives
    // "kdenlive".
    makeDesktopEntry(apps + QStringLiteral("appimagekit_ff00-Kdenlive.desktop"),
                     {{"Exec", f.h(QStringLiteral("Applications/kdenlive-23.08.AppImage")) + QStringLiteral(" %F")},
                      {"Icon", "appimagekit_ff00_kdenlive"}});
    makeFile(icons + QStringLiteral("128x128/apps/appimagekit_ff00_kdenlive.png"), 100);
    makeFile(icons + QStringLiteral("scalable/apps/appimagekit_ff00_kdenlive.svg"), 100);
    // Not the launcher's icon: without ".png" the name still ends in ".extra", so it differs from
    // the Icon value and the file stays.
    makeFile(icons + QStringLiteral("128x128/apps/appimagekit_ff00_kdenlive.extra.png"), 100);
    // Makes the Applications folder exist. Without it the launchers above and below would look
    // like those of an unmounted disk and would stay.
    makeFile(f.h(QStringLiteral("Applications/keep")));
    // Its icon is another live launcher's too.
    makeDesktopEntry(apps + QStringLiteral("org.old.Tool.desktop"),
                     {{"TryExec", f.h(QStringLiteral("Applications/gone"))}, {"Exec", "/bin/sh"}, {"Icon", "shared"}});
    makeDesktopEntry(apps + QStringLiteral("live.desktop"), {{"Exec", "/bin/sh -c true"}, {"Icon", "shared"}});
    makeFile(icons + QStringLiteral("48x48/apps/shared.png"), 100);
    makeDesktopEntry(apps + QStringLiteral("unmounted.desktop"), {{"Exec", "/media/nodisk/x/App.AppImage"}});
    makeDesktopEntry(apps + QStringLiteral("bare.desktop"), {{"Exec", "no-such-program-here --x"}});
    makeDesktopEntry(apps + QStringLiteral("hidden.desktop"),
                     {{"Hidden", "true"}, {"Exec", f.h(QStringLiteral("Applications/gone2"))}});
    // Opening a FIFO for reading normally waits for a writer, so a finder that tried to read this
    // one would hang here. Mode 0600 leaves it readable to the owner, so permissions are not what
    // keeps it out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(apps + QStringLiteral("pipe.desktop")).constData(), 0600), 0);

    const QString reason = QStringLiteral(" | Atalho de um programa que não existe mais | x");
    EXPECT_EQ(sorted(groups()), (QStringList{
                            "kdenlive: ~/.local/share/applications/appimagekit_ff00-Kdenlive.desktop | Atalhos" + reason,
                            "kdenlive: ~/.local/share/icons/hicolor/128x128/apps/appimagekit_ff00_kdenlive.png | Ícones" + reason,
                            "kdenlive: ~/.local/share/icons/hicolor/scalable/apps/appimagekit_ff00_kdenlive.svg | Ícones" + reason,
                            "org.old.tool: ~/.local/share/applications/org.old.Tool.desktop | Atalhos" + reason}));
}

// The lookup of this system: bundles deep in the application folders,
// desktop entries and Flatpak folders.
TEST(AppLookupTest, KnowsApplicationsFromBundlesDesktopEntriesAndFlatpak)
{
    FinderFixture f;
    // Three folders deep and in mixed case, while the question below is asked in lower case.
    makeBundle(f.s(QStringLiteral("/Applications/A/B/C/Deep.app")), {QStringLiteral("com.Acme.Deep")});
    makeFile(f.h(QStringLiteral(".local/share/applications/org.example.Viewer.desktop")));
    makeFile(f.s(QStringLiteral("/usr/share/applications/org.gnome.Maps.desktop")));
    // An empty folder named after the id is enough for the lookup to count the Flatpak as
    // installed.
    makeFolder(f.h(QStringLiteral(".local/share/flatpak/app/com.example.Flat")));
    makeFolder(f.s(QStringLiteral("/var/lib/flatpak/app/org.example.System")));
    // The variable would replace the default data folders, which include /usr/share, where the
    // Maps entry lies. It is unset before the lookup is built and put back at the end.
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    qunsetenv("XDG_DATA_DIRS");
    AppLookup lookup;
    for (const char *id : {"com.acme.deep", "org.example.viewer", "org.gnome.maps", "com.example.flat", "org.example.system"})
        EXPECT_TRUE(lookup.isInstalled(QString::fromUtf8(id))) << id;
    // Only whole identifiers count: neither the beginning of an installed one nor a longer name
    // built on it is installed.
    for (const char *id : {"com.acme", "org.example", "com.acme.deep.x"})
        EXPECT_FALSE(lookup.isInstalled(QString::fromUtf8(id))) << id;
    // A null array means the variable was not set, which differs from set but empty. The checks
    // above use EXPECT, so a failing one does not skip this step.
    if (!dirs.isNull())
        qputenv("XDG_DATA_DIRS", dirs);
}

} // namespace
