/*
 * Checks what AppScanner finds and reads by building real bundles on disk, in a temporary home and
 * a system root, and comparing the result with lists written out by hand. The fixture gives paths
 * in the two Applications folders, and googletest makes a new one for each test, so bundles do not
 * carry over. The team reader is set on the AppScanner class itself, so the test that sets it has
 * to clear it again.
 */
#include "AppScanner.h"
#include "Fixtures.h"
#include "TempHome.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace {

// The three name keys of an Info.plist. They can be given different values, so a test can tell
// which of them reach the list of names.
QVariantMap names(const QString &name, const QString &display, const QString &executable)
{
    return {{QStringLiteral("CFBundleName"), name},
            {QStringLiteral("CFBundleDisplayName"), display},
            {QStringLiteral("CFBundleExecutable"), executable}};
}

// Keeps the scan's order, so a comparison with the result checks the sorting as well as the
// content.
QStringList listed(const QList<InstalledApp> &apps)
{
    QStringList out;
    for (const InstalledApp &app : apps)
        out.append(app.url);
    return out;
}

class AppScannerTest : public ::testing::Test
{
protected:
    // Used with an empty argument too: the path then ends in a slash and a name can be appended to
    // it as bytes.
    QString app(const QString &relative) const { return root.at(QStringLiteral("/Applications/") + relative); }
    QString homeApp(const QString &relative) const { return home.path() + QStringLiteral("/Applications/") + relative; }

    TempHome home;
    SystemRoot root;
};

// Each bundle catches one rule of what is listed and what is not.
TEST_F(AppScannerTest, ListsTheBundlesOfBothRootsTwoLevelsDeep)
{
    makeBundle(app(QStringLiteral("Editor.app")), {QStringLiteral("com.acme.editor")});
    makeBundle(app(QStringLiteral("Utilities/Tool.app")), {QStringLiteral("com.acme.tool"), {}, PlistFormat::Binary});
    // Third level: Editor.app is on the first and Utilities/Tool.app on the second, the last one
    // searched.
    makeBundle(app(QStringLiteral("Deep/Er/Hidden.app")), {QStringLiteral("com.acme.deep")});
    makeBundle(app(QStringLiteral(".Secret.app")), {QStringLiteral("com.acme.secret")});
    // The suffix counts in lower case only, so this one is left out.
    makeBundle(app(QStringLiteral("Caps.APP")), {QStringLiteral("com.acme.caps")});
    // Neither a bundle without an identifier nor one whose Info.plist is no property list is
    // listed.
    makeBundle(app(QStringLiteral("NoID.app")), {});
    makeFile(app(QStringLiteral("Broken.app/Contents/Info.plist")), 100);
    // An identifier of com.apple alone does not decide: Safari is left out, while Pages, made with
    // the App Store flag, is listed.
    makeBundle(app(QStringLiteral("Safari.app")), {QStringLiteral("com.apple.Safari")});
    makeBundle(app(QStringLiteral("Pages.app")), {QStringLiteral("com.apple.iWork.Pages"), {}, PlistFormat::Xml, true});
    makeBundle(app(QStringLiteral("Varrelo.app")), {QString::fromUtf16(AppScanner::ownBundleID)});
    // The empty Info.plist keeps Suite.app off the list, and the application inside does not take
    // its place.
    makeBundle(app(QStringLiteral("Suite.app/Contents/Helper.app")), {QStringLiteral("com.acme.inner")});
    makeFile(app(QStringLiteral("Suite.app/Contents/Info.plist")), 0);
    makeBundle(homeApp(QStringLiteral("Notes.app")), {QStringLiteral("org.example.notes")});

    const QList<InstalledApp> apps = AppScanner::installedApps();
    // One order for both roots: Notes, from the home, stands between Editor and Pages of the
    // system root.
    EXPECT_EQ(listed(apps), (QStringList{app(QStringLiteral("Editor.app")), homeApp(QStringLiteral("Notes.app")),
                                         app(QStringLiteral("Pages.app")), app(QStringLiteral("Utilities/Tool.app"))}));
    // Stops here on a wrong size, since the indexes below would run past the end.
    ASSERT_EQ(apps.size(), 4);
    EXPECT_TRUE(apps[2].isAppStore);
    EXPECT_FALSE(apps[0].isAppStore);
    EXPECT_EQ(apps[3].bundleID, QStringLiteral("com.acme.tool"));
}

// A name that is not valid UTF-8 is listed, shown decoded, and kept as its
// own bytes for measuring and moving; so is an application inside a folder
// so named.
TEST_F(AppScannerTest, ListsANameThatIsNotUtf8AsItsOwnBytes)
{
    // Ends in a slash, as the relative part is empty.
    const QByteArray folder = QFile::encodeName(app(QString()));
    makeBundle(app(QStringLiteral("Staging.app")), {QStringLiteral("com.acme.cafe")});
    makeBundle(app(QStringLiteral("Staging/Tinta.app")), {QStringLiteral("com.acme.tinta")});
    // The helper takes its path as text, which cannot hold a lone 0xE9 byte, so the bundles are
    // made under plain names and renamed by their bytes.
    ASSERT_EQ(::rename((folder + "Staging.app").constData(), (folder + "Caf\xe9.app").constData()), 0);
    ASSERT_EQ(::rename((folder + "Staging").constData(), (folder + "Caf\xe9").constData()), 0);

    const QList<InstalledApp> apps = AppScanner::installedApps();
    ASSERT_EQ(apps.size(), 2);
    // The byte 0xE9 decodes to U+FFFD, from which it cannot be recovered. That is why the path is
    // compared through nativePath() and not through the text.
    EXPECT_EQ(apps[0].name, QStringLiteral("Caf\uFFFD"));
    EXPECT_EQ(apps[0].bundleID, QStringLiteral("com.acme.cafe"));
    EXPECT_EQ(apps[0].nativePath(), folder + "Caf\xe9.app");
    EXPECT_EQ(apps[1].name, QStringLiteral("Tinta"));
    EXPECT_EQ(apps[1].nativePath(), folder + "Caf\xe9/Tinta.app");
}

// The same content must load alike from both formats, so the two passes differ just in the file's
// name, the executable and the format.
TEST_F(AppScannerTest, ReadsTheFieldsFromXmlAndBinaryInfo)
{
    for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
        const QString path = app(format == PlistFormat::Xml ? QStringLiteral("Xml.app") : QStringLiteral("Bin.app"));
        QVariantMap extra = names(QStringLiteral("Acme Editor"), QStringLiteral("Acme Editor"),
                                  format == PlistFormat::Xml ? QStringLiteral("Xml") : QStringLiteral("Bin"));
        extra.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.1"));
        makeBundle(path, {QStringLiteral("com.acme.editor"), extra, format});
        // Reads one bundle by its path, without a scan of the roots.
        const std::optional<InstalledApp> loaded = AppScanner::load(path);
        ASSERT_TRUE(loaded) << int(format);
        const QString base = format == PlistFormat::Xml ? QStringLiteral("Xml") : QStringLiteral("Bin");
        // The values go by position, so a field added or moved in InstalledApp must be followed
        // here. For Xml.app the file name and the executable both say Xml, and the two other keys
        // both say Acme Editor: repeated names are dropped and two remain.
        InstalledApp expected{path, base, QStringLiteral("com.acme.editor"), QStringLiteral("2.1"),
                              {base, QStringLiteral("Acme Editor")}, base, false, std::nullopt, std::nullopt, {}};
        // The bundle as the scan found it, for the last look before it moves.
        InstalledApp read = *loaded;
        // Takes the record out and leaves the field empty in one step. Its content depends on the
        // files just written, so the test asks only that it is there and then compares all the
        // rest at once.
        EXPECT_TRUE(std::exchange(read.seen, std::nullopt).has_value());
        EXPECT_EQ(read, expected) << int(format);
    }

    // A version that is not a string is no version; an empty name is a name.
    QVariantMap odd = names(QString(), QStringLiteral("Odd"), QStringLiteral("Odd"));
    // A number where a string belongs: the bundle must still load, with an empty version.
    odd.insert(QStringLiteral("CFBundleShortVersionString"), 3);
    makeBundle(app(QStringLiteral("Odd.app")), {QStringLiteral("com.acme.odd"), odd});
    const std::optional<InstalledApp> loaded = AppScanner::load(app(QStringLiteral("Odd.app")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, QString());
    // The file name comes first, then the empty CFBundleName. The display name and the executable
    // repeat Odd and add nothing.
    EXPECT_EQ(loaded->names, (QStringList{QStringLiteral("Odd"), QString()}));
}

// Two links in the home's folder: one leads to an application already found in the system root and
// is dropped, the other to one outside both roots and is listed under the link's own path, not its
// target's.
TEST_F(AppScannerTest, ListsAnApplicationReachedTwiceOnceWhereItWasFirstFound)
{
    makeBundle(app(QStringLiteral("Editor.app")), {QStringLiteral("com.acme.editor")});
    // QFile::link does not create the folder that is to hold the link.
    makeFolder(homeApp(QString()));
    QFile::link(app(QStringLiteral("Editor.app")), homeApp(QStringLiteral("Editor Link.app")));
    const QString outside = makeBundle(home.path() + QStringLiteral("/Downloads/Viewer.app"),
                                       {QStringLiteral("com.acme.viewer")});
    QFile::link(outside, homeApp(QStringLiteral("Viewer.app")));

    EXPECT_EQ(listed(AppScanner::installedApps()),
              (QStringList{app(QStringLiteral("Editor.app")), homeApp(QStringLiteral("Viewer.app"))}));
}

// beta and Beta tie once case is ignored, and the system root's one stays first. A sort that
// minded case would put Beta before beta and so give beta2 ahead of beta1.
TEST_F(AppScannerTest, SortsByNameIgnoringCaseAndKeepsTheOrderOfTies)
{
    makeBundle(app(QStringLiteral("beta.app")), {QStringLiteral("com.acme.beta1")});
    makeBundle(app(QStringLiteral("Alpha.app")), {QStringLiteral("com.acme.alpha")});
    makeBundle(homeApp(QStringLiteral("Beta.app")), {QStringLiteral("com.acme.beta2")});
    QStringList ids;
    for (const InstalledApp &a : AppScanner::installedApps())
        ids.append(a.bundleID);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("com.acme.alpha"), QStringLiteral("com.acme.beta1"),
                                QStringLiteral("com.acme.beta2")}));
}

TEST_F(AppScannerTest, TakesTheLastUsedDateFromTheRecentlyUsedRecordOnly)
{
    // The returned path goes into the bookmark's href, which ties the record to this one
    // application.
    const QString used = makeBundle(app(QStringLiteral("Used.app")), {QStringLiteral("com.acme.used")});
    makeBundle(app(QStringLiteral("Unused.app")), {QStringLiteral("com.acme.unused")});
    QFile record(home.path() + QStringLiteral("/.local/share/recently-used.xbel"));
    // Opening a file for writing does not make its folders.
    makeFolder(home.path() + QStringLiteral("/.local/share"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // The three dates differ on purpose: added is 1 January, visited 2 January and modified 3
    // February. The check below accepts only the modified one.
    record.write(QStringLiteral("<?xml version=\"1.0\"?><xbel version=\"1.0\"><bookmark href=\"file://%1\" "
                                "added=\"2026-01-01T10:00:00Z\" modified=\"2026-02-03T04:05:06Z\" "
                                "visited=\"2026-01-02T10:00:00Z\"/></xbel>")
                     .arg(used)
                     .toUtf8());
    // Closing flushes what QFile still buffers, so the scan reads the whole record.
    record.close();

    const QList<InstalledApp> apps = AppScanner::installedApps();
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0].name, QStringLiteral("Unused"));
    // Without a bookmark there is no date at all; the times of the bundle's own files do not stand
    // in for it.
    EXPECT_EQ(apps[0].lastUsed, std::nullopt);
    EXPECT_EQ(apps[1].lastUsed, QDateTime::fromString(QStringLiteral("2026-02-03T04:05:06Z"), Qt::ISODate));
}

// The bundle's own identifier is not part of the answer, which holds just what lies inside it.
TEST_F(AppScannerTest, EmbeddedIdentifiersComeFromNestedBundlesAndHelperTools)
{
    const QString suite = makeBundle(app(QStringLiteral("Suite.app")), {QStringLiteral("com.acme.suite")});
    const QString contents = suite + QStringLiteral("/Contents");
    makeBundle(contents + QStringLiteral("/Helpers/Inner.app"), {QStringLiteral("com.acme.inner")});
    // A bundle within a nested bundle counts too, so the search goes on below Inner.app.
    makeBundle(contents + QStringLiteral("/Helpers/Inner.app/Contents/PlugIns/Share.appex"),
               {QStringLiteral("com.acme.inner.share"), {}, PlistFormat::Binary});
    makeBundle(contents + QStringLiteral("/XPCServices/Fetch.xpc"), {QStringLiteral("com.acme.fetch")});
    // This and the next two are left out: a bundle under a framework, one under an lproj folder
    // and a hidden one.
    makeBundle(contents + QStringLiteral("/Frameworks/Kit.framework/Versions/A/Helper.app"),
               {QStringLiteral("com.acme.framework.helper")});
    makeBundle(contents + QStringLiteral("/Resources/en.lproj/Odd.app"), {QStringLiteral("com.acme.lproj")});
    makeBundle(contents + QStringLiteral("/.Hidden.app"), {QStringLiteral("com.acme.hidden")});
    // Counted from Contents, seven folders put Deep.app on level 8, which is still searched. One
    // more folder puts Deeper.app on level 9, which is not.
    makeBundle(contents + QStringLiteral("/1/2/3/4/5/6/7/Deep.app"), {QStringLiteral("com.acme.level8")});
    makeBundle(contents + QStringLiteral("/1/2/3/4/5/6/7/8/Deeper.app"), {QStringLiteral("com.acme.level9")});
    // Helper tools are plain files here, and the file name is taken as the identifier. Unlike a
    // hidden bundle, a tool whose name starts with a dot is kept.
    makeFile(contents + QStringLiteral("/Library/LaunchServices/com.acme.suite.helper"));
    makeFile(contents + QStringLiteral("/Library/LaunchServices/.com.acme.hidden.helper"));

    QStringList ids = AppScanner::embeddedIDs(QFile::encodeName(suite));
    // Sorted so that the order of the walk does not matter; the name with a leading dot then comes
    // first.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral(".com.acme.hidden.helper"), QStringLiteral("com.acme.fetch"),
                                QStringLiteral("com.acme.inner"), QStringLiteral("com.acme.inner.share"),
                                QStringLiteral("com.acme.level8"), QStringLiteral("com.acme.suite.helper")}));
}

// With no reader set there is no team, even for a valid bundle.
TEST_F(AppScannerTest, HasNoTeamUnlessTheSeamGivesOne)
{
    const QString editor = makeBundle(app(QStringLiteral("Editor.app")), {QStringLiteral("com.acme.editor")});
    EXPECT_EQ(AppScanner::teamID(editor), std::nullopt);
    AppScanner::setTeamIDReader([](const QString &) { return QStringLiteral("ABCDE12345"); });
    EXPECT_EQ(AppScanner::teamID(editor), QStringLiteral("ABCDE12345"));
    // The reader outlives the fixture, so it is cleared here. The checks above are EXPECT ones, so
    // this line is reached even when they fail.
    AppScanner::setTeamIDReader({});
}

} // namespace
