/*
 * Checks what the leftover search proposes for an application, with which place and reason, and
 * whether it starts ticked. A table of cases and several single tests search for the fixture's
 * editor, while linuxFound() first scans the home for AppImages and Flatpaks and then takes the
 * same path through identity() and find(). Lists are mostly compared whole, so a proposal too many
 * fails just like a missing one. The tests about accounts and permissions prepare the tree as root
 * and judge it from an unprivileged account. TMPDIR, the team reader and the mount table are
 * settings outside the fixture's tree that tests change before searching.
 */
#include "FinderFixture.h"
#include "FolderKinds.h"
#include "Locations.h"
#include "TrashJob.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// One row of the table. `setup` receives the fixture because its paths are known only once the
// temporary folders exist, and `others` are installed next to the editor.
struct Case {
    const char *name;
    std::function<void(FinderFixture &)> setup;
    QList<InstalledApp> others;
    // Written in the order found() sorts by, which is plain character order: "/" comes before "~",
    // and capitals before small letters, so "ByHost" precedes "com.acme".
    QStringList expected;
};

// The label belongs to nobody under test, so a service built this way can be attributed only
// through `key`.
QVariantMap launchPlist(const QString &key, const QVariant &value)
{
    return {{QStringLiteral("Label"), QStringLiteral("org.unrelated.job")}, {key, value}};
}

class LeftoverFinderTest : public ::testing::Test
{
protected:
    // A TMPDIR inherited from the shell that runs the tests would be searched too, and could add
    // leftovers from outside the fixture.
    void SetUp() override { qunsetenv("TMPDIR"); }
    void TearDown() override { AppScanner::setTeamIDReader({}); }
};

// One fixture per rule of the table; each expects exactly what it lists, so
// a case also fails when something of someone else is proposed.
TEST_F(LeftoverFinderTest, FindsWhatEachRuleAttributes)
{
    const Case cases[] = {
        {"identifier rows",
         [](FinderFixture &f) {
             makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")), 100);
             makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.agent.plist")));
             // This name begins with the identifier but goes on without a dot, so it belongs to a
             // different application. "com.acme.editor.agent" above has the dot and is claimed.
             makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editorx.plist")));
             // Preferences kept per host lie one folder deeper but are listed under the same place
             // as the others.
             makeFile(f.h(QStringLiteral("Library/Preferences/ByHost/com.acme.editor.ABC-123.plist")));
             makeFolder(f.h(QStringLiteral("Library/Saved Application State/com.acme.editor.savedState")));
             makeFolder(f.h(QStringLiteral("Library/Containers/com.acme.editor")));
             makeFile(f.h(QStringLiteral("Library/Cookies/com.acme.editor.binarycookies")));
             makeFile(f.s(QStringLiteral("/Library/Preferences/com.acme.editor.plist")));
             makeFile(f.s(QStringLiteral("/Library/PrivilegedHelperTools/com.acme.editor.helper")));
             // Sharing the vendor is not enough: "com.acme.other" is absent from the expected
             // lines.
             makeFile(f.s(QStringLiteral("/Library/Preferences/com.acme.other.plist")));
         },
         {},
         {"/Library/Preferences/com.acme.editor.plist | Preferências (sistema) | Bundle id do app | x",
          "/Library/PrivilegedHelperTools/com.acme.editor.helper | Ferramenta privilegiada | Bundle id do app | x",
          "~/Library/Containers/com.acme.editor | Containers | Bundle id do app | x",
          "~/Library/Cookies/com.acme.editor.binarycookies | Cookies | Bundle id do app | x",
          "~/Library/Preferences/ByHost/com.acme.editor.ABC-123.plist | Preferências | Bundle id do app | x",
          "~/Library/Preferences/com.acme.editor.agent.plist | Preferências | Bundle id do app | x",
          "~/Library/Preferences/com.acme.editor.plist | Preferências | Bundle id do app | x",
          "~/Library/Saved Application State/com.acme.editor.savedState | Estado salvo | Bundle id do app | x"}},
        {"a longer identifier of another application claims its names",
         [](FinderFixture &f) {
             makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")));
             makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.agent.plist")));
             // The longest matching identifier wins. Both "com.acme.editor.agent" and the longer
             // "com.acme.editor.agent.extra" fall to the Agent application, which leaves the
             // editor only its own plist.
             makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.agent.extra.plist")));
         },
         {FinderFixture::other(QStringLiteral("Agent"), QStringLiteral("com.acme.editor.agent"))},
         {"~/Library/Preferences/com.acme.editor.plist | Preferências | Bundle id do app | x"}},
        {"distinctive names, never generic ones or another application's",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Application Support/Editor")));
             makeFolder(f.h(QStringLiteral("Library/Caches/Acme Editor")));
             makeFolder(f.h(QStringLiteral("Library/Logs/Notes")));
             makeFolder(f.h(QStringLiteral("Library/Application Support/Chrome")));
             // Preferences are not claimed by name: this folder is called exactly like the editor
             // and still stays out of the result.
             makeFolder(f.h(QStringLiteral("Library/Preferences/Editor")));
         },
         {FinderFixture::other(QStringLiteral("Notes"), QStringLiteral("org.example.notes"))},
         {"~/Library/Application Support/Editor | Application Support | Nome do app | x",
          "~/Library/Caches/Acme Editor | Caches | Nome do app | x"}},
        {"a vendor folder holding only the application's things goes whole",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Editor")));
             // The desktop's own .DS_Store does not count as someone else's content, so the folder
             // still holds only the editor's things and is offered as one entry.
             makeFile(f.h(QStringLiteral("Library/Application Support/Acme/.DS_Store")));
         },
         {},
         {"~/Library/Application Support/Acme | Application Support | Pasta da empresa, só com coisas do app | x"}},
        {"a mixed vendor folder gives only the application's entries",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Editor")));
             // This entry is not the editor's, so taking the whole folder would remove something
             // foreign. Only the editor's subfolder is offered.
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Other")));
             // Left out while Paint is installed, since an updater of the same vendor may still
             // serve it.
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Updater")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"~/Library/Application Support/Acme/Editor | Application Support | Pasta do app dentro de Acme/ | x"}},
        {"a solo vendor's folder in the Library, when everything in it is the application's",
         [](FinderFixture &f) {
             // "Update" counts as the vendor's updater and "Editor" as the application's, and no
             // other application of this vendor is installed, so nothing in the folder is foreign
             // and it goes whole.
             makeFolder(f.h(QStringLiteral("Library/Acme/Update")));
             makeFolder(f.h(QStringLiteral("Library/Acme/Editor")));
             // An empty vendor folder is not proposed: nothing in it shows that it belongs to the
             // editor.
             makeFolder(f.s(QStringLiteral("/Library/Acme")));
         },
         {},
         {"~/Library/Acme | Pasta da empresa | Atualizador da empresa (nenhum outro app dela instalado) | x"}},
        {"a vendor's Library folder with other things, or of a vendor with other applications, stays",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Acme/Update")));
             // The home's folder is held back by this foreign entry as well as by Paint, while the
             // system's folder below contains nothing but an updater and stays because of Paint
             // alone.
             makeFolder(f.h(QStringLiteral("Library/Acme/Documents")));
             makeFolder(f.s(QStringLiteral("/Library/Acme/Update")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {}},
        {"group containers by identifier and by a team of its own",
         [](FinderFixture &f) {
             // The URL is captured by value because the reader is called after this setup function
             // has returned. Only the editor gets a team, so Paint does not share it and the
             // team's folder starts ticked.
             AppScanner::setTeamIDReader([url = f.editorURL()](const QString &path) -> std::optional<QString> {
                 return path == url ? std::optional<QString>(QStringLiteral("ABCDE12345")) : std::nullopt;
             });
             makeFolder(f.h(QStringLiteral("Library/Group Containers/group.com.acme.editor")));
             // The identifier may stand after a prefix and be followed by a further piece, so this
             // one is recognised without knowing the team "XYZ".
             makeFolder(f.h(QStringLiteral("Library/Group Containers/XYZ.com.acme.editor.shared")));
             makeFolder(f.h(QStringLiteral("Library/Group Containers/ABCDE12345.com.acme.suite")));
             // Neither the team nor the identifier is the editor's, so this folder must not
             // appear.
             makeFolder(f.h(QStringLiteral("Library/Group Containers/FGHIJ67890.com.other.thing")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"~/Library/Group Containers/ABCDE12345.com.acme.suite | Group Containers | Mesmo desenvolvedor | x",
          "~/Library/Group Containers/XYZ.com.acme.editor.shared | Group Containers | Grupo do app | x",
          "~/Library/Group Containers/group.com.acme.editor | Group Containers | Grupo do app | x"}},
        {"a team shared with another application starts unticked",
         [](FinderFixture &f) {
             // This reader answers the same team for whatever path it is given, so Paint shares
             // it. The folder is still listed, but its reason says so and it starts unticked.
             AppScanner::setTeamIDReader([](const QString &) { return QStringLiteral("ABCDE12345"); });
             makeFolder(f.h(QStringLiteral("Library/Group Containers/ABCDE12345.com.acme.suite")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"~/Library/Group Containers/ABCDE12345.com.acme.suite | Group Containers | Mesmo desenvolvedor "
          "(compartilhado com outro app seu) | -"}},
        {"launch services that point to the application",
         [](FinderFixture &f) {
             const QString bundle = f.editorURL();
             // Written in the binary format, so the case also covers reading that form. The first
             // program argument lies inside the bundle, and that attributes the service.
             writePlist(f.s(QStringLiteral("/Library/LaunchDaemons/org.helper.daemon.plist")),
                        launchPlist(QStringLiteral("ProgramArguments"),
                                    QVariantList{bundle + QStringLiteral("/Contents/MacOS/helper"), QStringLiteral("-d")}),
                        PlistFormat::Binary);
             // The program is under "Editor.app2", which begins with the bundle's path as text but
             // is another folder. A comparison without the path separator would claim it.
             writePlist(f.s(QStringLiteral("/Library/LaunchDaemons/org.twin.daemon.plist")),
                        launchPlist(QStringLiteral("Program"), bundle + QStringLiteral("2/Contents/MacOS/helper")));
             // Associated identifiers are compared without regard to case, so the capitals still
             // name the editor.
             writePlist(f.h(QStringLiteral("Library/LaunchAgents/org.assoc.agent.plist")),
                        launchPlist(QStringLiteral("AssociatedBundleIdentifiers"), QVariantList{QStringLiteral("COM.ACME.EDITOR")}));
             // Here the file name says nothing and the label alone, extending the identifier with
             // ".helper", makes the service the editor's.
             writePlist(f.h(QStringLiteral("Library/LaunchAgents/org.label.plist")),
                        {{QStringLiteral("Label"), QStringLiteral("com.acme.editor.helper")}});
             // This file is empty, so it can be claimed only by its name.
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.editor.sync.plist")));
             // Ten filler bytes do not parse as a property list. The file is passed over and the
             // search goes on with the rest.
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/not-a-plist.plist")), 10);
         },
         {},
         {"/Library/LaunchDaemons/org.helper.daemon.plist | Serviço em segundo plano (sistema) | Serviço do app | x",
          "~/Library/LaunchAgents/com.acme.editor.sync.plist | Serviço de inicialização | Serviço do app | x",
          "~/Library/LaunchAgents/org.assoc.agent.plist | Serviço de inicialização | Serviço do app | x",
          "~/Library/LaunchAgents/org.label.plist | Serviço de inicialização | Serviço do app | x"}},
        {"a solo vendor's updater is ticked",
         [](FinderFixture &f) {
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.keystone.agent.plist")));
             // The vendor matches but nothing in the name marks an updater, so it is not proposed.
             // The next one looks like an updater but belongs to another vendor.
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.agent.plist")));
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.other.update.plist")));
         },
         {},
         {"~/Library/LaunchAgents/com.acme.keystone.agent.plist | Serviço de inicialização | Atualizador da empresa "
          "(nenhum outro app dela instalado) | x"}},
        {"a shared vendor's updater is not",
         [](FinderFixture &f) {
             // The same updater as in the case before, but Paint still uses it. It is therefore
             // shown and left for the user to tick.
             makeFile(f.s(QStringLiteral("/Library/LaunchAgents/com.acme.keystone.agent.plist")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"/Library/LaunchAgents/com.acme.keystone.agent.plist | Serviço de inicialização (sistema) | Atualizador da "
          "empresa (outro app dela ainda usa) | -"}},
        {"crash reports named after the executable or a name, then a separator",
         [](FinderFixture &f) {
             makeFile(f.h(QStringLiteral("Library/Logs/DiagnosticReports/Editor-2025-01-01-120000.ips")));
             // After "Editor" comes a letter and not a separator, so this is a report about
             // another program. The names claimed here continue with "-", "_" or ".".
             makeFile(f.h(QStringLiteral("Library/Logs/DiagnosticReports/EditorPro_x.ips")));
             makeFile(f.h(QStringLiteral("Library/Application Support/CrashReporter/Acme Editor_2025.plist")));
             makeFile(f.s(QStringLiteral("/Library/Logs/DiagnosticReports/Editor.crash")));
         },
         {},
         {"/Library/Logs/DiagnosticReports/Editor.crash | Relatórios de erro (sistema) | Relatório de erro do app | x",
          "~/Library/Application Support/CrashReporter/Acme Editor_2025.plist | Relatórios de erro | Relatório de "
          "erro do app | x",
          "~/Library/Logs/DiagnosticReports/Editor-2025-01-01-120000.ips | Relatórios de erro | Relatório de erro do app | x"}},
        {"a vendor folder that is a link to the documents shows nothing behind it",
         [](FinderFixture &f) {
             // In a real vendor folder "Editor" and "Updater" would be claimed. They are the
             // user's documents here, reached only through the link, so following it would offer
             // them for removal.
             makeFile(f.h(QStringLiteral("Documents/Editor/notas.md")), 100000);
             makeFolder(f.h(QStringLiteral("Documents/Updater")));
             makeFolder(f.h(QStringLiteral("Documents/Outros")));
             makeFolder(f.h(QStringLiteral("Library/Application Support")));
             QFile::link(f.h(QStringLiteral("Documents")), f.h(QStringLiteral("Library/Application Support/Acme")));
             makeFolder(f.h(QStringLiteral("Documents2/Update")));
             // The same trap for the vendor's folder directly in the Library: its only content is
             // an "Update" folder, which would make a real folder go whole.
             QFile::link(f.h(QStringLiteral("Documents2")), f.h(QStringLiteral("Library/Acme")));
         },
         {},
         {}},
        {"a launch service whose program only passes through the bundle",
         [](FinderFixture &f) {
             const QString bundle = f.editorURL();
             writePlist(f.h(QStringLiteral("Library/LaunchAgents/org.escape.plist")),
                        launchPlist(QStringLiteral("ProgramArguments"),
                                    QVariantList{bundle + QStringLiteral("/../../../../../../etc/passwd")}));
             writePlist(f.h(QStringLiteral("Library/LaunchAgents/org.sibling.plist")),
                        launchPlist(QStringLiteral("Program"), bundle + QStringLiteral("/../Paint.app/Contents/MacOS/p")));
             writePlist(f.h(QStringLiteral("Library/LaunchAgents/org.inside.plist")),
                        launchPlist(QStringLiteral("Program"), bundle + QStringLiteral("/Contents/./MacOS/../MacOS/helper")));
         },
         {},
         {"~/Library/LaunchAgents/org.inside.plist | Serviço de inicialização | Serviço do app | x"}},
        {"this system's cache folder",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral(".cache/com.acme.editor")));
             // Names match without regard to case, so "editor" is claimed for "Editor" and gives
             // the name as its reason.
             makeFolder(f.h(QStringLiteral(".cache/editor")));
         },
         {},
         {"~/.cache/com.acme.editor | ~/.cache | Bundle id do app | x", "~/.cache/editor | ~/.cache | Nome do app | x"}},
    };
    for (const Case &c : cases) {
        // A new home and root for each row keep one case's files out of the next one's result.
        FinderFixture f;
        c.setup(f);
        EXPECT_EQ(f.found(c.others), c.expected) << c.name;
        // TearDown runs only after the whole table, so the reader set by one row would otherwise
        // answer for the rows after it.
        AppScanner::setTeamIDReader({});
    }
}

TEST_F(LeftoverFinderTest, ReadsTheTemporaryFolderOnlyWhenItIsTheUsers)
{
    FinderFixture f;
    // Placed inside the fixture's home, so that the expected path can be written with "~" and the
    // folder goes away with the home.
    const QString tmp = makeFolder(f.h(QStringLiteral("tmp")));
    makeFolder(tmp + QStringLiteral("/com.acme.editor"));
    EXPECT_EQ(f.found(), QStringList{}) << "TMPDIR unset";

    qputenv("TMPDIR", QFile::encodeName(tmp));
    // The variable is read at each search, so setting it between two calls to found() is enough.
    EXPECT_EQ(f.found(), QStringList{QStringLiteral("~/tmp/com.acme.editor | Temporários | Bundle id do app | x")});

    // Only root can give a folder away, so this part is left out for other users. The same folder
    // with the same content must yield nothing once its owner is another account.
    if (getuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(tmp).constData(), 65534, 65534), 0);
        EXPECT_EQ(f.found(), QStringList{}) << "another account's folder";
    }
    qunsetenv("TMPDIR");
}

// A leftover the move would leave says why in place of its reason and
// starts unticked: one holding another account's file, one that is another
// account's, one holding a folder another account may write in, and one
// holding a folder that cannot be listed. The orphans'
// search judges its leftovers the same way.
TEST_F(LeftoverFinderTest, WhatTheMoveWouldLeaveStartsUntickedSayingWhy)
{
    // Without root the lchown and chown calls below would fail, and there would be no foreign
    // files to judge.
    if (getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    FinderFixture f;
    makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor/meu")));
    const QString theirs = f.h(QStringLiteral("Library/Caches/com.acme.editor/b2file"));
    makeFile(theirs);
    const QString plist = f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist"));
    makeFile(plist);
    makeFile(f.h(QStringLiteral("Library/Logs/com.acme.editor/fechada/x.log")));
    const QString closed = f.h(QStringLiteral("Library/Logs/com.acme.editor/fechada"));
    // The control: it contains nothing foreign, closed or writable by others, so it must keep its
    // normal reason and start ticked.
    makeFile(f.h(QStringLiteral("Library/Application Support/com.acme.editor/dados")));
    makeFile(f.h(QStringLiteral("Library/Containers/com.acme.editor/tmp/meu")));
    // Gives the home to the account that will search it. The owners and modes that matter are set
    // after this, so that handing over cannot undo them.
    Unprivileged::handOver(f.home.path());
    // Everybody may write here, and the sticky bit does not change the verdict: the container
    // holding this folder starts unticked.
    ASSERT_EQ(chmod(QFile::encodeName(f.h(QStringLiteral("Library/Containers/com.acme.editor/tmp"))).constData(), 01777), 0);
    for (const QString &path : {theirs, plist})
        ASSERT_EQ(lchown(QFile::encodeName(path).constData(), 65533, 65533), 0);
    ASSERT_EQ(chown(QFile::encodeName(closed).constData(), 0, 0), 0);
    // Owned by root with mode 0700, the folder cannot be listed by the searching account, so what
    // is in it stays unknown.
    ASSERT_EQ(chmod(QFile::encodeName(closed).constData(), 0700), 0);

    // The search has to run without root's rights, because root could list the closed folder. The
    // comparison comes back as a number, 1 when every line matched and 0 otherwise.
    const std::optional<qint64> matched = Unprivileged::run([&f] {
        return qint64(f.found() == QStringList{
            QStringLiteral("~/Library/Application Support/com.acme.editor | Application Support | Bundle id do app | x"),
            QStringLiteral("~/Library/Caches/com.acme.editor | Caches | tem partes de outra conta | -"),
            QStringLiteral("~/Library/Containers/com.acme.editor | Containers | tem pastas em que outras contas podem escrever | -"),
            QStringLiteral("~/Library/Logs/com.acme.editor | Logs | tem partes que não deu pra ler | -"),
            QStringLiteral("~/Library/Preferences/com.acme.editor.plist | Preferências | tem partes de outra conta | -")});
    });
    // An empty result means the run gave no answer, which must be told apart from a search that
    // answered wrongly.
    ASSERT_TRUE(matched);
    EXPECT_EQ(*matched, 1);
}

// A leftover whose own folder another account may write in starts
// unticked, saying so, whatever the leftover itself is; one in a closed
// folder starts ticked.
TEST_F(LeftoverFinderTest, ALeftoverInAFolderAnotherAccountMayWriteInStartsUnticked)
{
    if (getuid() != 0)
        GTEST_SKIP() << "giving folders to other groups and accounts needs root";
    // Each kind gets a new fixture, so that the owner and mode given to one Caches folder do not
    // carry over to the next.
    for (const FolderKinds::Kind &kind : FolderKinds::kinds) {
        SCOPED_TRACE(kind.name);
        FinderFixture f;
        makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor/meu")));
        // Done before the folder is made into its kind, so that the kind's owner and permissions
        // are the last ones set.
        Unprivileged::handOver(f.home.path());
        QString why;
        // A kind that cannot be set up here skips the test and gives the reason, rather than
        // counting as a failure of the search.
        if (!FolderKinds::make(f.h(QStringLiteral("Library/Caches")), kind, Unprivileged::uid(), &why))
            GTEST_SKIP() << why.toStdString();
        const QString held = QStringLiteral("~/Library/Caches/com.acme.editor | Caches | tem pastas em que outras contas podem escrever | -");
        const bool othersMayWrite = kind.othersMayWrite;
        const std::optional<qint64> matched = Unprivileged::run([&f, &held, othersMayWrite] {
            const QStringList found = f.found();
            // The size is tested first, so found[0] is read only when there is an entry. For a
            // closed folder just the tick is checked, and for an open one the whole line.
            return qint64(found.size() == 1
                          && (othersMayWrite ? found[0] == held : found[0].endsWith(QStringLiteral(" | x"))));
        });
        // Comparing the optional itself makes a run without an answer fail too, since an empty
        // optional does not equal 1.
        EXPECT_EQ(matched, 1);
    }
}

// A folder with a disk mounted somewhere inside it (as the mount table
// says) starts unticked, saying so: the move would leave it whole.
TEST_F(LeftoverFinderTest, AFolderWithADiskMountedInsideStartsUnticked)
{
    FinderFixture f;
    // Nothing is really mounted: the table alone says so, which lets the test run without root.
    // The mount point lies below the leftover and is not the leftover itself.
    const QString mounted = f.h(QStringLiteral("Library/Application Support/com.acme.editor/disco"));
    makeFile(mounted + QStringLiteral("/x"));
    makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor/y")));
    QFile table(f.h(QStringLiteral("mountinfo")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The table writes a space as "\040".
    table.write("1 0 8:1 / / rw - ext4 /dev/vda rw\n36 1 8:17 / " + QFile::encodeName(mounted).replace(" ", "\\040")
                + " rw - ext4 /dev/sdb1 rw\n");
    // Closing flushes the buffered text, so the search reads the complete table.
    table.close();
    Locations::setMountTable(table.fileName());
    const QStringList expected{QStringLiteral("~/Library/Application Support/com.acme.editor | Application Support | ")
                                   + TrashJob::mountInsideText() + QStringLiteral(" | -"),
                               QStringLiteral("~/Library/Caches/com.acme.editor | Caches | Bundle id do app | x")};
    // Joined into one string, so that a failure prints both lists in readable form.
    EXPECT_EQ(f.found().join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(LeftoverFinderTest, NeverReturnsWhatLiesInsideTheBundle)
{
    FinderFixture f;
    // A crash report folder that is the application's own.
    InstalledApp app = f.editor();
    // Makes the Logs folder stand for the bundle. The report inside it matches the executable
    // "Editor" and would be proposed anywhere else; the preferences lie outside and are still
    // found.
    app.url = f.h(QStringLiteral("Library/Logs"));
    makeFile(f.h(QStringLiteral("Library/Logs/DiagnosticReports/Editor-1.ips")));
    makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")));
    QStringList lines;
    for (const Leftover &l : LeftoverFinder::find(LeftoverFinder::identity(app, {app})))
        lines.append(f.line(l));
    EXPECT_EQ(lines, QStringList{QStringLiteral("~/Library/Preferences/com.acme.editor.plist | Preferências | Bundle id do app | x")});
}

// A leftover whose name is not valid UTF-8 is listed, shown decoded, and
// kept as its own bytes for moving.
TEST_F(LeftoverFinderTest, ListsANameThatIsNotUtf8AsItsOwnBytes)
{
    FinderFixture f;
    const QByteArray caches = QFile::encodeName(f.h(QStringLiteral("Library/Caches")));
    makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor.staging/data")));
    // A QString cannot carry the lone byte E9, so the folder is made under a plain name and
    // renamed with raw bytes. In UTF-8 that byte would have to begin a longer sequence, which
    // makes the name invalid.
    ASSERT_EQ(::rename((caches + "/com.acme.editor.staging").constData(), (caches + "/com.acme.editor.caf\xe9").constData()), 0);

    const QList<Leftover> found = LeftoverFinder::find(LeftoverFinder::identity(f.editor(), {f.editor()}));
    ASSERT_EQ(found.size(), 1);
    // The undecodable byte shows as U+FFFD. That text names no file on disk, which is why the
    // original bytes are checked separately through nativePath().
    EXPECT_EQ(found[0].url, f.h(QStringLiteral("Library/Caches/com.acme.editor.caf\uFFFD")));
    EXPECT_EQ(found[0].nativePath(), caches + "/com.acme.editor.caf\xe9");
}

TEST_F(LeftoverFinderTest, SortsLargestFirstWithMeasuredSizes)
{
    FinderFixture f;
    makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")), 10);
    makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor/big")), 200000);
    const QList<Leftover> found = LeftoverFinder::find(LeftoverFinder::identity(f.editor(), {}));
    // Stops the test here when the count is wrong, since the lines below index both entries.
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[0].url.endsWith(QLatin1String("Caches/com.acme.editor")));
    // The 200000 bytes are in a file inside the folder, so the size must come from walking the
    // tree and not from the folder's own entry.
    EXPECT_GE(found[0].size, 200000);
    EXPECT_GT(found[0].size, found[1].size);
    EXPECT_GT(found[1].size, 0);
}

// The leftovers of this machine's applications, as lines sorted by text.
QStringList linuxFound(const FinderFixture &f, const QString &name)
{
    const QList<InstalledApp> apps = AppScanner::installedApps();
    const auto app = std::find_if(apps.cbegin(), apps.cend(), [&](const InstalledApp &a) { return a.name == name; });
    if (app == apps.cend())
        return {QStringLiteral("no application ") + name};
    QStringList lines;
    for (const Leftover &l : LeftoverFinder::find(LeftoverFinder::identity(*app, apps)))
        lines.append(f.line(l));
    lines.sort();
    return lines;
}

// An application named "Code" claims ~/.config/Code and nothing whose name
// merely holds its name; its entry, icon, autostart entry and user unit are
// claimed by what they start or by its icon's name.
TEST_F(LeftoverFinderTest, AnAppImageClaimsItsOwnThingsByExactNamesAndByWhatTheyStart)
{
    FinderFixture f;
    const QString code = makeAppImage(f.h(QStringLiteral("Applications/Code-1.85.AppImage")));
    const QString data = f.h(QStringLiteral(".local/share/"));
    // The entry supplies three things: its Exec ties it to the AppImage, its Name is the one
    // looked up below, and its Icon decides which picture belongs to it.
    makeDesktopEntry(data + QStringLiteral("applications/appimagekit_ab12-Code.desktop"),
                     {{"Name", "Code"}, {"Exec", code + QStringLiteral(" --no-sandbox %U")}, {"Icon", "appimagekit_ab12_code"}});
    makeFile(data + QStringLiteral("icons/hicolor/256x256/apps/appimagekit_ab12_code.png"), 300);
    // Called like the application but not named by its launcher, so it stays. Icons are not
    // claimed by the application's name.
    makeFile(data + QStringLiteral("icons/hicolor/256x256/apps/code.png"), 300);
    makeFile(data + QStringLiteral("icons/hicolor/256x256/apps/code-server.png"), 300);
    makeFile(f.h(QStringLiteral(".config/Code/settings.json")), 100);
    makeFile(f.h(QStringLiteral(".cache/code/x")), 100);
    makeFile(f.h(QStringLiteral(".local/state/Code/x")), 100);
    // Each of these contains "Code" or begins with it, yet none equals it when case is ignored,
    // unlike ".cache/code" above.
    for (const char *other : {".config/code-server/x", ".config/vscode-Code/x", ".config/Code Helper/x", ".config/Codex/x",
                              ".cache/code.old/x"})
        makeFile(f.h(QString::fromUtf8(other)), 100);
    makeDesktopEntry(f.h(QStringLiteral(".config/autostart/sync.desktop")), {{"Exec", code + QStringLiteral(" --sync")}});
    makeDesktopEntry(f.h(QStringLiteral(".config/autostart/lookalike.desktop")),
                     {{"Exec", code + QStringLiteral("2")}});
    QFile unit(makeFile(f.h(QStringLiteral(".config/systemd/user/tunnel.service"))));
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    // The leading "-" is systemd's mark for ignoring a failed start and not part of the path, so
    // it has to be taken off before the program is compared.
    unit.write("[Unit]\nDescription=x\n[Service]\nExecStart=-" + QFile::encodeName(code) + " tunnel\n");
    unit.close();

    EXPECT_EQ(linuxFound(f, QStringLiteral("Code")),
              (QStringList{"~/.cache/code | ~/.cache | Nome do app | x",
                           "~/.config/Code | ~/.config | Nome do app | x",
                           "~/.config/autostart/sync.desktop | Início automático | Serviço do app | x",
                           "~/.config/systemd/user/tunnel.service | Serviço do usuário | Serviço do app | x",
                           "~/.local/share/applications/appimagekit_ab12-Code.desktop | Atalhos | Atalho do app | x",
                           "~/.local/share/icons/hicolor/256x256/apps/appimagekit_ab12_code.png | Ícones | Ícone do app | x",
                           "~/.local/state/Code | ~/.local/state | Nome do app | x"}));
}

// What another application's launcher names is that one's: an icon both
// launchers name stays with it, and a launcher named by this application's
// identifier that starts another application is the other's.
TEST_F(LeftoverFinderTest, NeverTakesWhatAnotherApplicationsLauncherNames)
{
    FinderFixture f;
    const QString data = f.h(QStringLiteral(".local/share/"));
    const QString pincel = makeAppImage(f.h(QStringLiteral("Applications/Pincel-2.4.AppImage")));
    makeDesktopEntry(data + QStringLiteral("applications/appimagekit_aa-Pincel.desktop"),
                     {{"Name", "Pincel"}, {"Exec", pincel + QStringLiteral(" %U")}, {"Icon", "tinta"}});
    const QString borracha = makeAppImage(f.h(QStringLiteral("Applications/Borracha-1.0.AppImage")));
    makeDesktopEntry(data + QStringLiteral("applications/appimagekit_bb-Borracha.desktop"),
                     {{"Name", "Borracha"}, {"Exec", borracha + QStringLiteral(" %U")}, {"Icon", "tinta"}});
    makeFile(data + QStringLiteral("icons/hicolor/48x48/apps/tinta.png"), 100);
    // A second launcher for the same AppImage. It is claimed through its Exec, although the
    // AppImage's main launcher is another file.
    makeDesktopEntry(data + QStringLiteral("applications/pincel-extra.desktop"),
                     {{"Exec", pincel + QStringLiteral(" --extra")}, {"Icon", "tinta"}});

    EXPECT_EQ(linuxFound(f, QStringLiteral("Pincel")),
              (QStringList{"~/.local/share/applications/appimagekit_aa-Pincel.desktop | Atalhos | Atalho do app | x",
                           "~/.local/share/applications/pincel-extra.desktop | Atalhos | Atalho do app | x"}))
        << "the icon Borracha's launcher names too stays";
    EXPECT_EQ(linuxFound(f, QStringLiteral("Borracha")),
              QStringList{"~/.local/share/applications/appimagekit_bb-Borracha.desktop | Atalhos | Atalho do app | x"});

    // The editor's identifier names an autostart entry of Borracha's.
    makeDesktopEntry(f.h(QStringLiteral(".config/autostart/com.acme.editor.sync.desktop")),
                     {{"Exec", borracha + QStringLiteral(" --sync")}});
    makeDesktopEntry(f.h(QStringLiteral(".config/autostart/com.acme.editor.desktop")), {{"Exec", "editor"}});
    InstalledApp other = FinderFixture::other(QStringLiteral("Borracha"), QStringLiteral("Borracha"));
    // found() does not scan, so the other application is described by hand. Its path and kind are
    // what allow the entry's command to be recognised as its own.
    other.url = borracha;
    other.kind = InstalledApp::Kind::appImage;
    EXPECT_EQ(f.found({other}),
              QStringList{"~/.config/autostart/com.acme.editor.desktop | Início automático | Serviço do app | x"});
}

// A Flatpak's id is case-sensitive: in every folder only a name of its very
// case is its; org.example.paleta is another application's, installed or not.
TEST_F(LeftoverFinderTest, AFlatpakLeavesItsDataFolderAndWhatIsNamedAfterItsID)
{
    FinderFixture f;
    makeFlatpak(f.h(QStringLiteral(".local/share/flatpak")), QStringLiteral("org.example.Paleta"),
                {QStringLiteral("Paleta de Cores"), {}, QStringLiteral("org.example.Paleta")});
    makeFile(f.h(QStringLiteral(".var/app/org.example.Paleta/config/x")), 100);
    // The id is followed by more letters without a dot, so this data folder is another
    // application's.
    makeFile(f.h(QStringLiteral(".var/app/org.example.PaletaPro/config/x")), 100);
    makeFile(f.h(QStringLiteral(".config/org.example.Paleta/x")), 100);
    for (const char *other : {".var/app/org.example.paleta/x", ".config/org.example.paleta/x",
                              ".local/share/org.example.paleta/x", ".cache/org.example.PALETA/x",
                              ".local/state/org.example.paleta.Extra/x"})
        makeFile(f.h(QString::fromUtf8(other)), 100);
    makeDesktopEntry(f.h(QStringLiteral(".local/share/applications/org.example.Paleta.desktop")),
                     {{"Exec", "/usr/bin/flatpak run org.example.Paleta"}});
    makeFile(f.h(QStringLiteral(".local/share/icons/hicolor/48x48/apps/org.example.Paleta.png")), 100);
    // Filled with plain bytes and no Exec line, so the claim rests on the file name alone.
    makeFile(f.h(QStringLiteral(".config/autostart/org.example.Paleta.desktop")), 100);

    EXPECT_EQ(linuxFound(f, QStringLiteral("Paleta de Cores")),
              (QStringList{"~/.config/autostart/org.example.Paleta.desktop | Início automático | Serviço do app | x",
                           "~/.config/org.example.Paleta | ~/.config | Bundle id do app | x",
                           "~/.local/share/applications/org.example.Paleta.desktop | Atalhos | Atalho do app | x",
                           "~/.local/share/icons/hicolor/48x48/apps/org.example.Paleta.png | Ícones | Ícone do app | x",
                           "~/.var/app/org.example.Paleta | ~/.var/app | Bundle id do app | x"}));
}

// Named like a searched folder or a user's folder, an application still
// never takes it.
TEST_F(LeftoverFinderTest, NeverClaimsTheSearchedFoldersNorTheUsersOwn)
{
    FinderFixture f;
    makeFile(f.h(QStringLiteral(".config/user-dirs.dirs")), 0);
    QFile dirs(f.h(QStringLiteral(".config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // This line is what makes "Musicas" one of the user's folders. Without it, the folder would be
    // an ordinary match for the application of that name.
    dirs.write("XDG_MUSIC_DIR=\"$HOME/.local/share/Musicas\"\n");
    dirs.close();
    // Each name equals, when case is ignored, a folder created below: "Icons" matches
    // ".local/share/icons", and so on. Only the protection of these folders keeps them out of the
    // results.
    for (const char *name : {"Icons", "Applications", "Musicas", "Trash", "Flatpak", "Autostart"}) {
        const QString app = makeAppImage(f.h(QStringLiteral("AppImages/") + QString::fromUtf8(name) + QStringLiteral(".AppImage")));
        Q_UNUSED(app);
    }
    // A file in each one makes sure the folders exist and have content, so they are not passed
    // over for being missing or empty.
    for (const char *folder : {".local/share/icons/hicolor/x", ".local/share/applications/x", ".local/share/Musicas/x",
                               ".local/share/Trash/files/x", ".local/share/flatpak/x", ".config/autostart/x"})
        makeFile(f.h(QString::fromUtf8(folder)), 100);
    for (const char *name : {"Icons", "Applications", "Musicas", "Trash", "Flatpak", "Autostart"})
        EXPECT_EQ(linuxFound(f, QString::fromUtf8(name)), QStringList{}) << name;
}

// A searched folder that is a link, or has one on its way from the home,
// is never listed: the application's names behind it are not its leftovers.
TEST_F(LeftoverFinderTest, NothingBehindALinkedSearchedFolderIsFound)
{
    FinderFixture f;
    // These four paths would match if their folders were real: by identifier in Preferences, in
    // the cache and among the icons, and by the vendor's folder in Application Support.
    makeFile(f.h(QStringLiteral("Documents/Library/Preferences/com.acme.editor.plist")), 100);
    makeFile(f.h(QStringLiteral("Documents/Library/Application Support/Acme/Editor/notas.txt")), 100000);
    makeFile(f.h(QStringLiteral("Documents/caches/com.acme.editor/notas.txt")), 100000);
    makeFile(f.h(QStringLiteral("Documents/icons/hicolor/48x48/apps/com.acme.editor.png")), 100);
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/Library")), f.h(QStringLiteral("Library"))));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/caches")), f.h(QStringLiteral(".cache"))));
    // The link's parent must exist, but "icons" itself must not, or the link could not be created
    // in its place.
    makeFolder(f.h(QStringLiteral(".local/share")));
    ASSERT_TRUE(QFile::link(f.h(QStringLiteral("Documents/icons")), f.h(QStringLiteral(".local/share/icons"))));
    // The control: a real folder in the same home is still found, so the empty results elsewhere
    // come from the links.
    makeFolder(f.h(QStringLiteral(".config/com.acme.editor")));
    makeFile(f.h(QStringLiteral(".config/com.acme.editor/x")), 100);

    EXPECT_EQ(f.found(), QStringList{"~/.config/com.acme.editor | ~/.config | Bundle id do app | x"});
}

TEST_F(LeftoverFinderTest, FindsNothingWhenNoFolderExists)
{
    FinderFixture f;
    // No searched folder is created in this test, and a missing one counts as empty and not as an
    // error.
    EXPECT_EQ(f.found(), QStringList{});
}

} // namespace
