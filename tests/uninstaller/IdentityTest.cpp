/*
 * Checks how an installed application is turned into the identity that the leftover search matches
 * against. Two plain tests cover the vendor taken from an identifier and the recognition of vendor
 * services; the IdentityTest cases then look at names, identifiers, solo vendors and shared teams.
 * Applications are mostly filled in by installed() without touching the disk, while the
 * nested-identifier case loads a real bundle tree. The team reader is process-wide, so the fixture
 * clears it after each test.
 */
#include "AppScanner.h"
#include "Fixtures.h"
#include "LeftoverFinder.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

// The name is the last path component up to its first dot: "/Applications/Notes.app" gives
// "Notes". It also becomes the only entry in `names` when the caller passes none.
InstalledApp installed(const QString &url, const QString &id, const QStringList &names = {})
{
    InstalledApp app;
    app.url = url;
    app.bundleID = id;
    app.name = url.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    app.names = names.isEmpty() ? QStringList{app.name} : names;
    return app;
}

// Empty pieces are dropped before counting, so "com..foo.bar" counts as com, foo, bar and gives
// "foo". Case is kept, and a two-letter second piece or an identifier of only two pieces gives no
// vendor.
TEST(VendorOf, TakesTheSecondPieceOfThreeOrMore)
{
    const struct {
        const char *id;
        std::optional<QString> vendor;
    } cases[] = {
        {"com.google.chrome", QStringLiteral("google")},
        {"com..foo.bar", QStringLiteral("foo")},
        {"com.Acme.Editor", QStringLiteral("Acme")},
        {"com.hp.printer", std::nullopt},
        {"org.mozilla", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeftoverFinder::vendorOf(QString::fromUtf8(c.id)), c.vendor) << c.id;
}

TEST(IsVendorService, MatchesTheSevenFragmentsWithCase)
{
    for (const char *yes : {"com.google.keystone.agent", "com.acme.update", "com.x.rlz", "measurementd",
                            "consent", "crashpad_handler", "rebrand"})
        EXPECT_TRUE(LeftoverFinder::isVendorService(QString::fromUtf8(yes))) << yes;
    // "com.acme.Update" differs from the matching "com.acme.update" only by its capital, which is
    // enough to be refused.
    for (const char *no : {"com.acme.agent", "com.acme.Update", "editor"})
        EXPECT_FALSE(LeftoverFinder::isVendorService(QString::fromUtf8(no))) << no;
}

class IdentityTest : public ::testing::Test
{
protected:
    // A test may leave a reader that refers to its own local variables, so it must be gone before
    // another test computes an identity.
    void TearDown() override { AppScanner::setTeamIDReader({}); }
    TempHome home;
};

// Of the seven names two survive, lower-cased. "Chrome" is too generic, "Go" and the
// three-character name are too short, "NOTES" belongs to the other application when case is
// ignored, and "SLACK" repeats "Slack".
TEST_F(IdentityTest, KeepsOnlyDistinctiveNames)
{
    const InstalledApp other = installed(QStringLiteral("/Applications/Notes.app"), QStringLiteral("org.example.notes"));
    // "Noe" + combining acute is three characters in five code units; "Cafe"
    // + combining acute is four.
    const InstalledApp app = installed(QStringLiteral("/Applications/Slack.app"), QStringLiteral("com.tinyspeck.slackmacgap"),
                                       {QStringLiteral("Slack"), QStringLiteral("Chrome"), QStringLiteral("Go"),
                                        QStringLiteral("NOTES"), QStringLiteral("SLACK"),
                                        QStringLiteral("Noe\u0301"), QStringLiteral("Cafe\u0301")});
    const AppIdentity identity = LeftoverFinder::identity(app, {other, app});
    QStringList names = identity.names;
    // Sorted here because the test does not rely on the order in which the names come out.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("cafe\u0301"), QStringLiteral("slack")}));
    // Whether the application itself is in the list must make no difference, or it would count as
    // a rival for its own names.
    EXPECT_EQ(identity, LeftoverFinder::identity(app, {other}));
    EXPECT_EQ(identity.otherIDs, QStringList{QStringLiteral("org.example.notes")});
    EXPECT_EQ(identity.otherNames, QSet<QString>{QStringLiteral("notes")});
}

TEST_F(IdentityTest, GathersOwnAndNestedIdentifiersLowerCased)
{
    SystemRoot root;
    const QString url = makeBundle(root.at(QStringLiteral("/Applications/Editor.app")), {QStringLiteral("com.Acme.Editor")});
    makeBundle(url + QStringLiteral("/Contents/PlugIns/Share.appex"), {QStringLiteral("com.Acme.Editor.Share")});
    makeBundle(url + QStringLiteral("/Contents/Helpers/Sync.app"), {QStringLiteral("net.syncco.sync")});
    const InstalledApp app = *AppScanner::load(url);
    const AppIdentity identity = LeftoverFinder::identity(app, {app});
    QStringList ids = identity.ids;
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("com.acme.editor"), QStringLiteral("com.acme.editor.share"),
                                QStringLiteral("net.syncco.sync")}));
    // Identifiers of nested bundles bring in their vendors as well, so the helper's "syncco"
    // stands beside "acme".
    EXPECT_EQ(identity.soloVendors, (QSet<QString>{QStringLiteral("acme"), QStringLiteral("syncco")}));
    // The bundle's Info.plist holds only an identifier, so there is no executable name to report.
    EXPECT_EQ(identity.executable, std::nullopt);
    EXPECT_FALSE(identity.teamShared);
}

TEST_F(IdentityTest, AVendorWithAnotherApplicationIsNotSolo)
{
    const InstalledApp chrome = installed(QStringLiteral("/Applications/Chrome.app"), QStringLiteral("com.google.Chrome"));
    const InstalledApp drive = installed(QStringLiteral("/Applications/Drive.app"), QStringLiteral("com.google.drivefs"));
    const InstalledApp two = installed(QStringLiteral("/Applications/Two.app"), QStringLiteral("org.example"));
    EXPECT_TRUE(LeftoverFinder::identity(chrome, {chrome, drive}).soloVendors.isEmpty());
    EXPECT_TRUE(LeftoverFinder::identity(drive, {chrome, drive}).soloVendors.isEmpty());
    // Even with no other application installed, a two-piece identifier names no vendor, so there
    // is none to be solo.
    EXPECT_TRUE(LeftoverFinder::identity(two, {}).soloVendors.isEmpty());
}

// The counts include the application's own signature, read first. With no team there, reading
// stops at 1. With no match, b, c and d follow, giving 4. When c matches, the reads are app, b and
// c, giving 3, and d is not read although it has the same team.
TEST_F(IdentityTest, SharesATeamOnlyWithTheExactSameIdentifier)
{
    const InstalledApp app = installed(QStringLiteral("/Applications/A.app"), QStringLiteral("com.acme.a"));
    const InstalledApp b = installed(QStringLiteral("/Applications/B.app"), QStringLiteral("com.acme.b"));
    const InstalledApp c = installed(QStringLiteral("/Applications/C.app"), QStringLiteral("com.acme.c"));
    const InstalledApp d = installed(QStringLiteral("/Applications/D.app"), QStringLiteral("com.acme.d"));
    const struct {
        QHash<QString, QString> teams;
        bool shared;
        int reads;
    } cases[] = {
        // Unsigned: no other signature is read.
        {{}, false, 1},
        // Case differs: not shared; every other is read.
        {{{app.url, QStringLiteral("ABCDE12345")}, {b.url, QStringLiteral("abcde12345")}}, false, 4},
        // Stops at the first match.
        {{{app.url, QStringLiteral("ABCDE12345")}, {c.url, QStringLiteral("ABCDE12345")},
          {d.url, QStringLiteral("ABCDE12345")}}, true, 3},
    };
    for (const auto &tc : cases) {
        int reads = 0;
        AppScanner::setTeamIDReader([&](const QString &url) -> std::optional<QString> {
            ++reads;
            const auto it = tc.teams.constFind(url);
            // A path absent from the table counts as unsigned.
            return it == tc.teams.cend() ? std::nullopt : std::optional<QString>(*it);
        });
        const AppIdentity identity = LeftoverFinder::identity(app, {app, b, c, d});
        EXPECT_EQ(identity.teamShared, tc.shared);
        EXPECT_EQ(reads, tc.reads);
    }
}

} // namespace
