#include "AppLookup.h"
#include "FinderFixture.h"
#include "OrphanFinder.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

class OrphanFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppLookup::setOverride([this](const QString &id) {
            asked.append(id);
            return known.contains(id);
        });
    }
    void TearDown() override { AppLookup::setOverride({}); }

    // "key: item | place | reason" lines, groups in the finder's order.
    QStringList groups(const QList<InstalledApp> &installed = {})
    {
        QStringList out;
        for (const OrphanGroup &g : OrphanFinder::find(installed)) {
            for (const Leftover &item : g.items)
                out.append(g.bundleID + QStringLiteral(": ") + f.line(item));
        }
        return out;
    }

    FinderFixture f;
    QSet<QString> known;
    QStringList asked;
};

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
    const QString pro = makeBundle(root.at(QStringLiteral("/Applications/Editor Pro.app")), {QStringLiteral("com.acme.Editor.Pro")});
    makeBundle(pro + QStringLiteral("/Contents/PlugIns/Share.appex"), {QStringLiteral("net.share.ext")});
    known = {QStringLiteral("org.known.app")};
    for (const char *name : {"Google", "com.apple.finder.plist", "group.com.apple.notes", "Acme_Data", "com..x",
                             "com.acme.editor.pro.shipit", "com.acme.editor", "net.share.ext.cache", "org.known.app",
                             "com.acme", "com.acme.editor.pro2"})
        makeFolder(f.h(QStringLiteral("Library/Application Support/") + QString::fromUtf8(name)));
    EXPECT_EQ(groups(AppScanner::installedApps()),
              QStringList{"com.acme.editor: ~/Library/Application Support/com.acme.editor.pro2 | Application "
                          "Support | App com.acme.editor não está mais instalado | x"});
}

TEST_F(OrphanFinderTest, DecidesEachRootOnceFromTheFirstNameSeen)
{
    known = {QStringLiteral("com.acme.tool.cli")};
    makeFolder(f.h(QStringLiteral("Library/Containers/com.acme.tool.cli")));
    makeFolder(f.h(QStringLiteral("Library/Caches/com.acme.tool")));
    makeFolder(f.h(QStringLiteral("Library/Logs/com.acme.tool.x")));
    EXPECT_EQ(groups(), QStringList{});
    EXPECT_EQ(asked, (QStringList{QStringLiteral("com.acme.tool"), QStringLiteral("com.acme.tool.cli")}));
}

TEST_F(OrphanFinderTest, GathersTheUpdatersOfAVendorWithNoApplicationLeft)
{
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.updater.agent.plist")));
    makeFile(f.s(QStringLiteral("/Library/LaunchDaemons/com.acme.keystone.daemon.plist")));
    makeFolder(f.h(QStringLiteral("Library/Acme")));
    makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/SoftwareUpdate")));
    makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Documents")));
    // Not orphaned: Apple's, an installed vendor's, no service fragment,
    // a vendor word too short, a name not ending in ".plist" exactly.
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.apple.update.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.paintco.update.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.other.agent.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.ab.update.plist")));
    makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.zed.update.PLIST")));
    makeBundle(f.s(QStringLiteral("/Applications/Paint.app")), {QStringLiteral("com.paintco.paint")});

    const QString reason = QStringLiteral("Atualizador de uma empresa sem nenhum app instalado | x");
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
    makeFolder(f.h(QStringLiteral("Documents/acme/SoftwareUpdate")));
    makeFolder(f.h(QStringLiteral("Library/Application Support")));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/acme")), f.h(QStringLiteral("Library/Application Support/Acme"))));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents")), f.h(QStringLiteral("Library/Acme"))));

    const QString reason = QStringLiteral("Atualizador de uma empresa sem nenhum app instalado | x");
    QStringList lines = groups();
    lines.sort();
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("acme — atualizador: ~/Library/Acme | Pasta da empresa | ") + reason,
                         QStringLiteral("acme — atualizador: ~/Library/LaunchAgents/com.acme.updater.agent.plist | Serviço de inicialização | ") + reason}));
    for (const OrphanGroup &group : OrphanFinder::find({})) {
        for (const Leftover &item : group.items) {
            if (item.url.endsWith(QLatin1String("/Library/Acme"))) {
                EXPECT_EQ(item.size, 0);
            }
        }
    }
}

TEST_F(OrphanFinderTest, OrdersGroupsByTotalSize)
{
    makeFile(f.h(QStringLiteral("Library/Caches/com.small.app/f")), 10);
    makeFile(f.h(QStringLiteral("Library/Caches/com.large.app/f")), 100000);
    const QList<OrphanGroup> found = OrphanFinder::find({});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].bundleID, QStringLiteral("com.large.app"));
    EXPECT_GT(found[0].total(), found[1].total());
}

// The lookup of this system: bundles deep in the application folders,
// desktop entries and Flatpak folders.
TEST(AppLookupTest, KnowsApplicationsFromBundlesDesktopEntriesAndFlatpak)
{
    FinderFixture f;
    makeBundle(f.s(QStringLiteral("/Applications/A/B/C/Deep.app")), {QStringLiteral("com.Acme.Deep")});
    makeFile(f.h(QStringLiteral(".local/share/applications/org.example.Viewer.desktop")));
    makeFile(f.s(QStringLiteral("/usr/share/applications/org.gnome.Maps.desktop")));
    makeFolder(f.h(QStringLiteral(".local/share/flatpak/app/com.example.Flat")));
    makeFolder(f.s(QStringLiteral("/var/lib/flatpak/app/org.example.System")));
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    qunsetenv("XDG_DATA_DIRS");
    AppLookup lookup;
    for (const char *id : {"com.acme.deep", "org.example.viewer", "org.gnome.maps", "com.example.flat", "org.example.system"})
        EXPECT_TRUE(lookup.isInstalled(QString::fromUtf8(id))) << id;
    for (const char *id : {"com.acme", "org.example", "com.acme.deep.x"})
        EXPECT_FALSE(lookup.isInstalled(QString::fromUtf8(id))) << id;
    if (!dirs.isNull())
        qputenv("XDG_DATA_DIRS", dirs);
}

} // namespace
