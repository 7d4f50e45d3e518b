/*
 * Checks how Linux applications are found and described from what lies on disk: AppImage files,
 * Flatpak folders and the desktop entries that name them. The small tests feed literal bytes,
 * names and ids straight to the parsers, through tables of input and expected result. The larger
 * ones fill a temporary home and system root with files, run AppScanner::installedApps() and
 * compare the list it returns. That call takes no arguments, so the folders must exist and be
 * filled before it runs. Bad input is expected to drop out quietly, as an empty value or a missing
 * row, rather than fail or block.
 */
#include "AppIcons.h"
#include "AppImageReader.h"
#include "AppScanner.h"
#include "Fixtures.h"
#include "FlatpakId.h"
#include "FlatpakReader.h"
#include "TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(AppImageReader, TellsAnAppImageByItsHeader)
{
    // The literal is split because \x7fE would be read as one longer hex escape, and the length is
    // given to keep the final zero byte. With 8 bytes here, "AI" lands at offset 8 and the type
    // byte at offset 10.
    const QByteArray elf("\x7f" "ELF\x02\x01\x01\x00", 8);
    // Types 1 and 2 count, type 3 does not. A head that ends after "AI" is 10 bytes long, one
    // short of the type byte, and must be refused.
    const std::pair<QByteArray, bool> cases[] = {
        {elf + "AI" + char(2) + "xxxxx", true},
        {elf + "AI" + char(1), true},
        {elf + "AI" + char(3), false},
        {elf + "AI", false},
        {elf + "ai" + char(2), false},
        {QByteArray("#!/bin/sh\nAI\x02", 13), false},
        {QByteArray(), false},
    };
    for (const auto &[head, appImage] : cases)
        EXPECT_EQ(AppImageReader::hasSignature(head), appImage) << head.toHex().constData();
}

TEST(AppImageReader, FileNamesGiveNameAndVersion)
{
    using F = AppImageReader::FileName;
    // The version starts where a digit, or a v and a digit, follows a hyphen or underscore, so
    // LM-Studio keeps its own hyphen. The v and a trailing architecture are dropped, and the
    // extension counts in lower case too.
    const std::pair<const char *, F> cases[] = {
        {"Obsidian-1.5.3.AppImage", {"Obsidian", "1.5.3"}},
        {"Tool-2.0-x86_64.AppImage", {"Tool", "2.0"}},
        {"LM-Studio-0.2.1.appimage", {"LM-Studio", "0.2.1"}},
        {"kdenlive_v23.08.4_aarch64.AppImage", {"kdenlive", "23.08.4"}},
        {"Tool.AppImage", {"Tool", ""}},
        {"tool", {"tool", ""}},
        {".AppImage", {"", ""}},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(AppImageReader::parseFileName(QString::fromUtf8(name)), expected) << name;
}

class LinuxAppsTest : public ::testing::Test
{
protected:
    QString h(const QString &relative) const { return home.path() + QLatin1Char('/') + relative; }
    // An empty name gives the entries folder itself.
    QString entries(const QString &name) const { return h(QStringLiteral(".local/share/applications/") + name); }

    // Puts each application on one line, so that a single comparison covers seven fields. The home
    // becomes "~" because its real path differs from the expected text.
    static QStringList lines(const QList<InstalledApp> &apps, const QString &home)
    {
        QStringList out;
        for (const InstalledApp &a : apps) {
            QString url = a.url;
            url.replace(home, QStringLiteral("~"));
            out.append(QStringList{a.name, a.bundleID, a.version, url, a.iconName, a.origin,
                                   a.systemWide ? QStringLiteral("system") : QStringLiteral("user")}
                           .join(QStringLiteral(" | ")));
        }
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    TempHome home;
    SystemRoot root;
};

// Name, identifier, version and icon from the entry that integrates the
// file, else from its name; never by running it.
TEST_F(LinuxAppsTest, AppImagesTakeTheirIdentityFromTheIntegratingEntry)
{
    // The entry's 1.5.4 must win over the 1.5.3 in the file name. The id is the entry's file name
    // without its appimagekit_0a1b2c- prefix and its extension.
    const QString obsidian = makeAppImage(h(QStringLiteral("Applications/Obsidian-1.5.3.AppImage")));
    makeDesktopEntry(entries(QStringLiteral("appimagekit_0a1b2c-Obsidian.desktop")),
                     {{"Name", "Obsidian"},
                      {"Exec", QStringLiteral("\"%1\" %U").arg(obsidian)},
                      {"X-AppImage-Version", "1.5.4"},
                      {"Icon", "appimagekit_0a1b2c_obsidian"}});
    // No entry points at this file, so tool_2.0-x86_64 itself gives the name "tool" and the
    // version 2.0.
    makeAppImage(h(QStringLiteral("bin/tool_2.0-x86_64.AppImage")), 1);
    // Named through "..", the same file.
    const QString paleta = makeAppImage(h(QStringLiteral(".local/bin/paleta")));
    // Exec holds nothing but a field code, so the match can only come through TryExec, where
    // .local/share/../bin/paleta has to be recognised as .local/bin/paleta.
    makeDesktopEntry(entries(QStringLiteral("paleta.desktop")),
                     {{"Name", "Paleta"}, {"TryExec", h(QStringLiteral(".local/share/../bin/paleta"))}, {"Exec", "%f"}});
    // A hostile entry gives nothing: a field code, a quote left open.
    makeDesktopEntry(entries(QStringLiteral("hostil.desktop")),
                     {{"Name", "Hostil"}, {"Exec", QStringLiteral("\"%1").arg(paleta)}});

    const QList<InstalledApp> apps = AppScanner::installedApps();
    EXPECT_EQ(lines(apps, home.path()), (QStringList{
                                            "Obsidian | Obsidian | 1.5.4 | ~/Applications/Obsidian-1.5.3.AppImage | "
                                            "appimagekit_0a1b2c_obsidian |  | user",
                                            "Paleta | paleta |  | ~/.local/bin/paleta |  |  | user",
                                            "tool | tool | 2.0 | ~/bin/tool_2.0-x86_64.AppImage |  |  | user"}));
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(apps.size(), 3);
    EXPECT_EQ(apps[0].kind, InstalledApp::Kind::appImage);
    EXPECT_EQ(apps[0].root, h(QStringLiteral("Applications")));
    EXPECT_EQ(apps[0].desktopEntry, entries(QStringLiteral("appimagekit_0a1b2c-Obsidian.desktop")));
}

// An AppImage is named by the entry that integrates it, never by one that
// only runs it with arguments of its own; where two entries are as sure,
// by its file.
TEST_F(LinuxAppsTest, AnAppImageIsNamedByItsIntegratingEntryOnly)
{
    struct Entry {
        const char *file;
        const char *name;
        const char *exec;    // "P" stands for the AppImage's path
        // Works as a flag: any text here makes the loop write a TryExec key holding the AppImage's
        // path, and empty text leaves the key out.
        const char *tryExec = "";
    };
    struct Case {
        const char *what;
        QList<Entry> entries;
        const char *shown; // name | id
    };
    // The leading 0 sorts this entry before the others, so taking the first entry that mentions
    // the file would give the wrong name.
    const Entry intruso{"0-intruso.desktop", "Intruso", "P --intruso"};
    const Case cases[] = {
        {"an integrator's entry beside one that runs it",
         {intruso, {"appimagekit_0a1b-Pincel.desktop", "Pincel Studio", "P --no-sandbox %U"}}, "Pincel Studio | Pincel"},
        {"a plain entry beside one that runs it", {intruso, {"pincel.desktop", "Pincel Pro", "\"P\" %U"}},
         "Pincel Pro | pincel"},
        {"one by its TryExec beside one that runs it", {intruso, {"zeta.desktop", "Zeta", "P --x", "P"}}, "Zeta | zeta"},
        {"only one that runs it", {intruso}, "Pincel | pincel"},
        {"two as sure", {{"a.desktop", "A", "P"}, {"b.desktop", "B", "P %F"}}, "Pincel | pincel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each case, gone at the end of the turn, so entries do not pile up from
        // one case to the next.
        TempHome caseHome;
        const QString folder = caseHome.path() + QStringLiteral("/.local/share/applications/");
        const QString path = makeAppImage(caseHome.path() + QStringLiteral("/Applications/Pincel-2.4.AppImage"));
        for (const Entry &e : c.entries) {
            // Every capital P in the text is replaced, so an Exec written for a new case may use
            // that letter for nothing but the path.
            QList<std::pair<QString, QString>> lines{
                {"Name", QString::fromUtf8(e.name)}, {"Exec", QString::fromUtf8(e.exec).replace(u'P', path)}};
            if (*e.tryExec)
                lines.append({"TryExec", path});
            makeDesktopEntry(folder + QString::fromUtf8(e.file), lines);
        }
        const QList<InstalledApp> apps = AppScanner::installedApps();
        ASSERT_EQ(apps.size(), 1);
        EXPECT_EQ(apps[0].name + QStringLiteral(" | ") + apps[0].bundleID, QString::fromUtf8(c.shown));
    }
}

// Each name catches one way a file in an AppImage folder is not one.
TEST_F(LinuxAppsTest, LeavesOutWhatIsNotAnAppImage)
{
    // A genuine AppImage outside the scanned folders, so the link to it below can only be left out
    // for being a link.
    const QString real = makeAppImage(h(QStringLiteral("elsewhere/Real.AppImage")));
    makeFile(h(QStringLiteral("Applications/Fake.AppImage")), 64);
    makeAppImage(h(QStringLiteral("Applications/Type3.AppImage")), 3);
    makeAppImage(h(QStringLiteral("Applications/.Hidden.AppImage")));
    makeAppImage(h(QStringLiteral("Applications/deeper/Deep.AppImage")));
    makeFolder(h(QStringLiteral("AppImages/Folder.AppImage")));
    // The link needs its folder to exist already, which the step before sees to.
    QFile::link(real, h(QStringLiteral("AppImages/Link.AppImage")));
    makeFolder(h(QStringLiteral("bin")));
    makeFolder(entries({}));
    // Opening a FIFO to read waits until a writer comes. A scan that opened this one, or the entry
    // below, would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(h(QStringLiteral("bin/Pipe.AppImage"))).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(entries(QStringLiteral("pipe.desktop"))).constData(), 0600), 0);

    EXPECT_TRUE(AppScanner::installedApps().isEmpty());
}

TEST_F(LinuxAppsTest, FlatpaksAreReadFromTheirFilesAndListedOnce)
{
    const QString user = h(QStringLiteral(".local/share/flatpak"));
    const QString system = root.at(QStringLiteral("/var/lib/flatpak"));
    const QString inkscape = makeFlatpak(user, QStringLiteral("org.inkscape.Inkscape"),
                                         {QStringLiteral("Inkscape"), QStringLiteral("1.3.2"),
                                          QStringLiteral("org.inkscape.Inkscape"), QStringLiteral("flathub")});
    // The same id as the user's copy. Only the user's is listed, so this name must not show up.
    makeFlatpak(system, QStringLiteral("org.inkscape.Inkscape"), {QStringLiteral("Inkscape do sistema")});
    makeFlatpak(system, QStringLiteral("org.gnome.Maps"), {QStringLiteral("Mapas")});
    // Without a name of its own, the application is shown by the last part of its id, "Bare".
    makeFlatpak(system, QStringLiteral("org.example.Bare"), {});

    const QList<InstalledApp> apps = AppScanner::installedApps();
    EXPECT_EQ(lines(apps, home.path()).mid(0, 1), QStringList{"Bare | org.example.Bare |  | "
                                                              + root.at("/var/lib/flatpak/app/org.example.Bare")
                                                              + " |  |  | system"});
    EXPECT_EQ(lines(apps, home.path()).mid(1),
              (QStringList{"Inkscape | org.inkscape.Inkscape | 1.3.2 | ~/.local/share/flatpak/app/org.inkscape.Inkscape | "
                           "org.inkscape.Inkscape | flathub | user",
                           "Mapas | org.gnome.Maps |  | " + root.at("/var/lib/flatpak/app/org.gnome.Maps") + " |  |  | system"}));
    ASSERT_EQ(apps.size(), 3);
    EXPECT_EQ(apps[1].kind, InstalledApp::Kind::flatpak);
    EXPECT_EQ(apps[1].root, user + QStringLiteral("/app"));
    EXPECT_EQ(apps[1].executable, QStringLiteral("run"));
    EXPECT_EQ(AppIcons::pictureOf(apps[1]),
              inkscape + QStringLiteral("/current/active/export/share/icons/hicolor/scalable/apps/org.inkscape.Inkscape.svg"));
}

// Garbage, missing, huge or foreign metadata, a FIFO for it, a link for the
// application's folder: left out, never waited for, never followed.
TEST_F(LinuxAppsTest, BrokenFlatpaksAreLeftOut)
{
    const QString user = h(QStringLiteral(".local/share/flatpak"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    makeFlatpak(user, QStringLiteral("org.example.Garbage"), {QStringLiteral("G"), {}, {}, {}, QByteArray("\x00\x01\xff garbage", 12)});
    // The metadata names another id than the folder does, which rules the application out.
    makeFlatpak(user, QStringLiteral("org.example.Other"), {QStringLiteral("O"), {}, {}, {}, "[Application]\nname=org.example.Evil\n"});
    // It begins as valid metadata with the right id, so only its size, over 100 KiB, can exclude
    // it.
    makeFlatpak(user, QStringLiteral("org.example.Huge"),
                {QStringLiteral("H"), {}, {}, {}, "[Application]\nname=org.example.Huge\n" + QByteArray(100 * 1024, '#')});
    const QString missing = makeFlatpak(user, QStringLiteral("org.example.Missing"), {QStringLiteral("M")});
    QFile::remove(missing + QStringLiteral("/x86_64/stable/0123abcd/metadata"));
    const QString fifo = makeFlatpak(user, QStringLiteral("org.example.Fifo"), {QStringLiteral("F")});
    const QByteArray metadata = QFile::encodeName(fifo + QStringLiteral("/x86_64/stable/0123abcd/metadata"));
    // mkfifo fails when the path exists, so the regular file has to go first.
    QFile::remove(QFile::decodeName(metadata));
    ASSERT_EQ(::mkfifo(metadata.constData(), 0600), 0);
    const QString real = makeFlatpak(h(QStringLiteral("elsewhere")), QStringLiteral("org.example.Linked"), {QStringLiteral("L")});
    QFile::link(real, user + QStringLiteral("/app/org.example.Linked"));

    EXPECT_TRUE(AppScanner::installedApps().isEmpty());
}

TEST(FlatpakReader, VersionIsTheFirstReleaseOfTheMetainfo)
{
    // The first release listed is taken, with spaces around the version trimmed: " 3 " gives "3".
    // Broken XML gives an empty version even where a version attribute can be seen in it.
    const std::pair<QByteArray, const char *> cases[] = {
        {R"(<component><releases><release version="2.1" date="2024-01-01"/><release version="2.0"/></releases></component>)", "2.1"},
        {R"(<component><releases><release version=" 3 "><description/></release></releases></component>)", "3"},
        {"<component><name>Sem versão</name></component>", ""},
        {"isto não é xml <release version=\"9\"", ""},
        {"", ""},
    };
    for (const auto &[xml, version] : cases)
        EXPECT_EQ(FlatpakReader::releaseVersion(xml), QString::fromUtf8(version)) << xml.constData();
}

// An id as Flatpak allows one, the only ids flatpak is handed.
TEST(FlatpakId, IsAnIdAsFlatpakAllowsOne)
{
    // At least three parts, none empty or starting with a digit or hyphen, in ASCII, with hyphens
    // allowed in the last part only. The length limit is 255: "org.x." is 6 characters, so 249
    // more pass and 250 do not.
    const std::pair<QString, bool> cases[] = {
        {"org.x.Duplo", true},         {"_a._b._c", true},
        {"org.x.y-z", true},           {"org.x2.y9", true},
        {"--all", false},              {"org.x", false},
        {"org.x.Duplo --all", false},  {"org.1x.y", false},
        {"org.x-y.z", false},          {"org.x.-y", false},
        {"org..x.y", false},           {"org.x.y.", false},
        {".org.x.y", false},           {"org.x.maçã", false},
        {"", false},                   {"org.x." + QString(249, u'a'), true},
        {"org.x." + QString(250, u'a'), false},
    };
    for (const auto &[id, valid] : cases)
        EXPECT_EQ(FlatpakId::valid(id), valid) << id.toStdString();
}

} // namespace
