/*
 * Checks how LeftoverFinder uses installer receipts to find what a package left behind. Each
 * ReceiptsTest case starts with two receipt files of one package, sets what pkgutil reports for
 * it, and compares the leftovers that f.found() returns. The install root comes from the volume
 * and location lines of the package information, and the listed files are resolved against it.
 * Most cases are about which of those files must not be offered.
 */
#include "FinderFixture.h"

#include <gtest/gtest.h>

namespace {

// The prefix has to match from the start of a line, up to and including its space: "volumes: x"
// does not count. In "volume:  /Volumes/Data " the second space and the trailing one both belong
// to the value. Blank lines are skipped, and the first of several matches wins.
TEST(FirstLine, GivesTheRestOfTheFirstLineWithThePrefixUntrimmed)
{
    const struct {
        const char *text;
        // std::nullopt stands for no matching line, which is not the same as a matching line with
        // nothing after the prefix.
        std::optional<QString> rest;
    } cases[] = {
        {"volume: /\nlocation: Applications\n", QStringLiteral("/")},
        {"volumes: x\nvolume:  /Volumes/Data \n", QStringLiteral(" /Volumes/Data ")},
        {"\n\nvolume: a\nvolume: b", QStringLiteral("a")},
        {"location: x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeftoverFinder::firstLine(QString::fromUtf8(c.text), QStringLiteral("volume: ")), c.rest) << c.text;
}

class ReceiptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.root.installPkgutil();
        // The .bom and the .plist differ only in their last suffix, so both lead to the package id
        // com.acme.editor.pkg.
        makeFile(f.s(QStringLiteral("/private/var/db/receipts/com.acme.editor.pkg.bom")));
        makeFile(f.s(QStringLiteral("/private/var/db/receipts/com.acme.editor.pkg.plist")));
    }

    FinderFixture f;
};

TEST_F(ReceiptsTest, AsksThePackageToolOnceForTwinReceipts)
{
    f.root.setPackage(QStringLiteral("com.acme.editor.pkg"), QStringLiteral("volume: /\n"), {});
    EXPECT_EQ(f.found(), (QStringList{
                             "/private/var/db/receipts/com.acme.editor.pkg.bom | Recibo de instalação | Recibo do instalador | x",
                             "/private/var/db/receipts/com.acme.editor.pkg.plist | Recibo de instalação | Recibo do instalador | x"}));
    // One pair of calls serves both receipts. The log is compared in full and in order, so a
    // repeated question for the second receipt would fail here.
    EXPECT_EQ(f.root.pkgutilCalls(), (QStringList{QStringLiteral("--pkg-info com.acme.editor.pkg"),
                                                  QStringLiteral("--files com.acme.editor.pkg --only-files")}));
}

TEST_F(ReceiptsTest, AddsTheListedFilesThatExistUnderTheInstallRoot)
{
    // Exists and is listed, yet is not expected as an item, since it lies inside the application
    // itself. Editor.app.backup/readme is not expected either.
    makeFile(f.editorURL() + QStringLiteral("/Contents/Info.plist"));
    makeFile(f.s(QStringLiteral("/Applications/Editor.app.backup/readme")));
    makeFile(f.s(QStringLiteral("/Applications/Acme/Tools/convert")));
    // Volume "/" and location "Applications" give the root /Applications, so "Acme/Tools/convert"
    // becomes /Applications/Acme/Tools/convert. "Acme/Tools/missing" resolves the same way but is
    // dropped because no such file exists.
    f.root.setPackage(QStringLiteral("com.acme.editor.pkg"), QStringLiteral("volume: /\nlocation: Applications\n"),
                      QStringLiteral("Editor.app/Contents/Info.plist\n"
                                     "Editor.app.backup/readme\n"
                                     "Acme/Tools/convert\n"
                                     "Acme/Tools/missing\n"));
    EXPECT_EQ(f.found(),
              (QStringList{"/Applications/Acme/Tools/convert | Instalado pelo .pkg | Listado no recibo do instalador | x",
                           "/private/var/db/receipts/com.acme.editor.pkg.bom | Recibo de instalação | Recibo do instalador | x",
                           "/private/var/db/receipts/com.acme.editor.pkg.plist | Recibo de instalação | Recibo do instalador | x"}));
}

// The preferences file is found by its name and is also listed by the package. It must appear
// once, with the place and reason it was given first.
TEST_F(ReceiptsTest, APathTheTablePassFoundKeepsItsPlace)
{
    makeFile(f.s(QStringLiteral("/Library/Preferences/com.acme.editor.plist")));
    f.root.setPackage(QStringLiteral("com.acme.editor.pkg"), QStringLiteral("volume: /\n"),
                      QStringLiteral("Library/Preferences/com.acme.editor.plist\n"));
    // The filter text does not match the receipts, whose names have ".pkg" before ".plist".
    EXPECT_EQ(f.found().filter(QStringLiteral("com.acme.editor.plist")),
              QStringList{"/Library/Preferences/com.acme.editor.plist | Preferências (sistema) | Bundle id do app | x"});
}

// A receipt names one package's files: lines that climb out of the install
// root or land in the system's own folders propose nothing.
TEST_F(ReceiptsTest, DropsLinesThatLeaveTheRootOrReachSystemFolders)
{
    // All of these exist, so a line that proposes nothing was turned down for its path and not for
    // a missing file.
    for (const char *file : {"/etc/passwd", "/usr/bin/env", "/bin/sh", "/System/Library/Kernel", "/private/etc/hosts",
                             "/Users/someone/notes.txt", "/usr/local/bin/acme", "/opt/acme/tool"})
        makeFile(f.s(QString::fromUtf8(file)));
    // With an empty location the lines resolve from "/". "./bin/sh" becomes /bin/sh and
    // "opt/../Users/someone/notes.txt" becomes /Users/someone/notes.txt, so paths have to be
    // normalised before they are judged. The leading slash of "/opt/acme/tool" does no harm.
    f.root.setPackage(QStringLiteral("com.acme.editor.pkg"), QStringLiteral("location: \n"),
                      QStringLiteral("etc/passwd\n"
                                     "usr/bin/env\n"
                                     "./bin/sh\n"
                                     "System/Library/Kernel\n"
                                     "private/etc/hosts\n"
                                     "opt/../Users/someone/notes.txt\n"
                                     "usr/local/bin/acme\n"
                                     "/opt/acme/tool\n"));
    QStringList pkg;
    for (const QString &line : f.found()) {
        if (line.contains(QLatin1String("Instalado pelo .pkg")))
            pkg.append(line.section(QLatin1Char(' '), 0, 0));
    }
    // /usr/local is accepted although /usr/bin is not. The two paths come in path order, not in
    // the order the package lists them.
    EXPECT_EQ(pkg, (QStringList{QStringLiteral("/opt/acme/tool"), QStringLiteral("/usr/local/bin/acme")}));
}

// A listed file reached through a link below the install root is whatever
// the link points to, never the package's.
TEST_F(ReceiptsTest, AListedFileBehindALinkIsNotThePackages)
{
    makeFile(f.h(QStringLiteral("Documents/Acme/notes.txt")), 100000);
    makeFile(f.s(QStringLiteral("/Applications/Tools/convert")));
    // The link makes /Applications/Acme/notes.txt exist for anything that follows links, so a
    // plain check for existence would offer the user's document.
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/Acme")), f.s(QStringLiteral("/Applications/Acme"))));
    f.root.setPackage(QStringLiteral("com.acme.editor.pkg"), QStringLiteral("volume: /\nlocation: Applications\n"),
                      QStringLiteral("Acme/notes.txt\nTools/convert\n"));
    EXPECT_EQ(f.found().filter(QStringLiteral("Instalado pelo .pkg")),
              QStringList{QStringLiteral("/Applications/Tools/convert | Instalado pelo .pkg | Listado no recibo do instalador | x")});
}

TEST_F(ReceiptsTest, AnInstallRootOutsideTheSystemRootListsNothing)
{
    makeFile(f.s(QStringLiteral("/Applications/Acme/tool")));
    // From "/", "../.." climbs above the system root. That rules out the root itself, and with it
    // every line of the list.
    f.root.setPackage(QStringLiteral("com.acme.editor.pkg"), QStringLiteral("volume: /\nlocation: ../..\n"),
                      QStringLiteral("tool\n"));
    EXPECT_EQ(f.found().filter(QStringLiteral("Instalado pelo .pkg")), QStringList{});
}

TEST_F(ReceiptsTest, ConsidersOnlyTheFirst2000Lines)
{
    QString lines;
    for (int i = 0; i < 2000; ++i)
        lines += QStringLiteral("missing/%1\n").arg(i);
    makeFile(f.s(QStringLiteral("/opt/first")));
    makeFile(f.s(QStringLiteral("/opt/late")));
    f.root.setPackage(QStringLiteral("com.acme.editor.pkg"), {},
                      QStringLiteral("opt/first\n") + lines.section(QLatin1Char('\n'), 1) + QStringLiteral("opt/late\n"));
    EXPECT_EQ(f.found().filter(QStringLiteral("Instalado pelo .pkg")),
              QStringList{QStringLiteral("/opt/first | Instalado pelo .pkg | Listado no recibo do instalador | x")});
}

} // namespace
