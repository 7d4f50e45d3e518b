#include "FinderFixture.h"

#include <QDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Case {
    const char *name;
    std::function<void(FinderFixture &)> setup;
    QList<InstalledApp> others;
    QStringList expected;
};

QVariantMap launchPlist(const QString &key, const QVariant &value)
{
    return {{QStringLiteral("Label"), QStringLiteral("org.unrelated.job")}, {key, value}};
}

class LeftoverFinderTest : public ::testing::Test
{
protected:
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
             makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editorx.plist")));
             makeFile(f.h(QStringLiteral("Library/Preferences/ByHost/com.acme.editor.ABC-123.plist")));
             makeFolder(f.h(QStringLiteral("Library/Saved Application State/com.acme.editor.savedState")));
             makeFolder(f.h(QStringLiteral("Library/Containers/com.acme.editor")));
             makeFile(f.h(QStringLiteral("Library/Cookies/com.acme.editor.binarycookies")));
             makeFile(f.s(QStringLiteral("/Library/Preferences/com.acme.editor.plist")));
             makeFile(f.s(QStringLiteral("/Library/PrivilegedHelperTools/com.acme.editor.helper")));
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
             makeFolder(f.h(QStringLiteral("Library/Preferences/Editor")));
         },
         {FinderFixture::other(QStringLiteral("Notes"), QStringLiteral("org.example.notes"))},
         {"~/Library/Application Support/Editor | Application Support | Nome do app | x",
          "~/Library/Caches/Acme Editor | Caches | Nome do app | x"}},
        {"a vendor folder holding only the application's things goes whole",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Editor")));
             makeFile(f.h(QStringLiteral("Library/Application Support/Acme/.DS_Store")));
         },
         {},
         {"~/Library/Application Support/Acme | Application Support | Pasta da empresa, só com coisas do app | x"}},
        {"a mixed vendor folder gives only the application's entries",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Editor")));
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Other")));
             makeFolder(f.h(QStringLiteral("Library/Application Support/Acme/Updater")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"~/Library/Application Support/Acme/Editor | Application Support | Pasta do app dentro de Acme/ | x"}},
        {"a solo vendor's folder in the Library, when everything in it is the application's",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Acme/Update")));
             makeFolder(f.h(QStringLiteral("Library/Acme/Editor")));
             makeFolder(f.s(QStringLiteral("/Library/Acme")));
         },
         {},
         {"~/Library/Acme | Pasta da empresa | Atualizador da empresa (nenhum outro app dela instalado) | x"}},
        {"a vendor's Library folder with other things, or of a vendor with other applications, stays",
         [](FinderFixture &f) {
             makeFolder(f.h(QStringLiteral("Library/Acme/Update")));
             makeFolder(f.h(QStringLiteral("Library/Acme/Documents")));
             makeFolder(f.s(QStringLiteral("/Library/Acme/Update")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {}},
        {"group containers by identifier and by a team of its own",
         [](FinderFixture &f) {
             AppScanner::setTeamIDReader([url = f.editorURL()](const QString &path) -> std::optional<QString> {
                 return path == url ? std::optional<QString>(QStringLiteral("ABCDE12345")) : std::nullopt;
             });
             makeFolder(f.h(QStringLiteral("Library/Group Containers/group.com.acme.editor")));
             makeFolder(f.h(QStringLiteral("Library/Group Containers/XYZ.com.acme.editor.shared")));
             makeFolder(f.h(QStringLiteral("Library/Group Containers/ABCDE12345.com.acme.suite")));
             makeFolder(f.h(QStringLiteral("Library/Group Containers/FGHIJ67890.com.other.thing")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"~/Library/Group Containers/ABCDE12345.com.acme.suite | Group Containers | Mesmo desenvolvedor | x",
          "~/Library/Group Containers/XYZ.com.acme.editor.shared | Group Containers | Grupo do app | x",
          "~/Library/Group Containers/group.com.acme.editor | Group Containers | Grupo do app | x"}},
        {"a team shared with another application starts unticked",
         [](FinderFixture &f) {
             AppScanner::setTeamIDReader([](const QString &) { return QStringLiteral("ABCDE12345"); });
             makeFolder(f.h(QStringLiteral("Library/Group Containers/ABCDE12345.com.acme.suite")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"~/Library/Group Containers/ABCDE12345.com.acme.suite | Group Containers | Mesmo desenvolvedor "
          "(compartilhado com outro app seu) | -"}},
        {"launch services that point to the application",
         [](FinderFixture &f) {
             const QString bundle = f.editorURL();
             writePlist(f.s(QStringLiteral("/Library/LaunchDaemons/org.helper.daemon.plist")),
                        launchPlist(QStringLiteral("ProgramArguments"),
                                    QVariantList{bundle + QStringLiteral("/Contents/MacOS/helper"), QStringLiteral("-d")}),
                        PlistFormat::Binary);
             writePlist(f.s(QStringLiteral("/Library/LaunchDaemons/org.twin.daemon.plist")),
                        launchPlist(QStringLiteral("Program"), bundle + QStringLiteral("2/Contents/MacOS/helper")));
             writePlist(f.h(QStringLiteral("Library/LaunchAgents/org.assoc.agent.plist")),
                        launchPlist(QStringLiteral("AssociatedBundleIdentifiers"), QVariantList{QStringLiteral("COM.ACME.EDITOR")}));
             writePlist(f.h(QStringLiteral("Library/LaunchAgents/org.label.plist")),
                        {{QStringLiteral("Label"), QStringLiteral("com.acme.editor.helper")}});
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.editor.sync.plist")));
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
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.acme.agent.plist")));
             makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.other.update.plist")));
         },
         {},
         {"~/Library/LaunchAgents/com.acme.keystone.agent.plist | Serviço de inicialização | Atualizador da empresa "
          "(nenhum outro app dela instalado) | x"}},
        {"a shared vendor's updater is not",
         [](FinderFixture &f) {
             makeFile(f.s(QStringLiteral("/Library/LaunchAgents/com.acme.keystone.agent.plist")));
         },
         {FinderFixture::other(QStringLiteral("Paint"), QStringLiteral("com.acme.paint"))},
         {"/Library/LaunchAgents/com.acme.keystone.agent.plist | Serviço de inicialização (sistema) | Atualizador da "
          "empresa (outro app dela ainda usa) | -"}},
        {"crash reports named after the executable or a name, then a separator",
         [](FinderFixture &f) {
             makeFile(f.h(QStringLiteral("Library/Logs/DiagnosticReports/Editor-2025-01-01-120000.ips")));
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
             makeFile(f.h(QStringLiteral("Documents/Editor/notas.md")), 100000);
             makeFolder(f.h(QStringLiteral("Documents/Updater")));
             makeFolder(f.h(QStringLiteral("Documents/Outros")));
             makeFolder(f.h(QStringLiteral("Library/Application Support")));
             QFile::link(f.h(QStringLiteral("Documents")), f.h(QStringLiteral("Library/Application Support/Acme")));
             makeFolder(f.h(QStringLiteral("Documents2/Update")));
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
             makeFolder(f.h(QStringLiteral(".cache/editor")));
         },
         {},
         {"~/.cache/com.acme.editor | Temporários | Bundle id do app | x"}},
    };
    for (const Case &c : cases) {
        FinderFixture f;
        c.setup(f);
        EXPECT_EQ(f.found(c.others), c.expected) << c.name;
        AppScanner::setTeamIDReader({});
    }
}

TEST_F(LeftoverFinderTest, ReadsTheTemporaryFolderOnlyWhenItIsTheUsers)
{
    FinderFixture f;
    const QString tmp = makeFolder(f.h(QStringLiteral("tmp")));
    makeFolder(tmp + QStringLiteral("/com.acme.editor"));
    EXPECT_EQ(f.found(), QStringList{}) << "TMPDIR unset";

    qputenv("TMPDIR", QFile::encodeName(tmp));
    EXPECT_EQ(f.found(), QStringList{QStringLiteral("~/tmp/com.acme.editor | Temporários | Bundle id do app | x")});

    if (getuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(tmp).constData(), 65534, 65534), 0);
        EXPECT_EQ(f.found(), QStringList{}) << "another account's folder";
    }
    qunsetenv("TMPDIR");
}

TEST_F(LeftoverFinderTest, NeverReturnsWhatLiesInsideTheBundle)
{
    FinderFixture f;
    // A crash report folder that is the application's own.
    InstalledApp app = f.editor();
    app.url = f.h(QStringLiteral("Library/Logs"));
    makeFile(f.h(QStringLiteral("Library/Logs/DiagnosticReports/Editor-1.ips")));
    makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")));
    QStringList lines;
    for (const Leftover &l : LeftoverFinder::find(LeftoverFinder::identity(app, {app})))
        lines.append(f.line(l));
    EXPECT_EQ(lines, QStringList{QStringLiteral("~/Library/Preferences/com.acme.editor.plist | Preferências | Bundle id do app | x")});
}

TEST_F(LeftoverFinderTest, SortsLargestFirstWithMeasuredSizes)
{
    FinderFixture f;
    makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")), 10);
    makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor/big")), 200000);
    const QList<Leftover> found = LeftoverFinder::find(LeftoverFinder::identity(f.editor(), {}));
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[0].url.endsWith(QLatin1String("Caches/com.acme.editor")));
    EXPECT_GE(found[0].size, 200000);
    EXPECT_GT(found[0].size, found[1].size);
    EXPECT_GT(found[1].size, 0);
}

TEST_F(LeftoverFinderTest, FindsNothingWhenNoFolderExists)
{
    FinderFixture f;
    EXPECT_EQ(f.found(), QStringList{});
}

} // namespace
