#include "FinderFixture.h"
#include "UninstallerChecks.h"

#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class ChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qunsetenv("TMPDIR");
        makeBundle(f.s(QStringLiteral("/Applications/Paint.app")), {QStringLiteral("com.acme.paint")});
        makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor/cache.db")), 16384);
        makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")));
        makeFile(f.s(QStringLiteral("/Library/LaunchAgents/com.acme.keystone.agent.plist")), 8192);
        // A vendor with no application left, and a deleted application.
        makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.zapco.update.agent.plist")), 8192);
        makeFile(f.h(QStringLiteral("Library/Zapco/data")), 16384);
        makeFile(f.h(QStringLiteral("Library/Caches/com.gone.app/f")), 40960);
    }

    QString expectedLeftovers() const
    {
        return QStringLiteral("[x] 16 KB\t%1/Library/Caches/com.acme.editor  — Bundle id do app\n"
                              "[ ] 8 KB\t%2/Library/LaunchAgents/com.acme.keystone.agent.plist  — Atualizador da "
                              "empresa (outro app dela ainda usa)\n"
                              "[x] 0 bytes\t%1/Library/Preferences/com.acme.editor.plist  — Bundle id do app\n"
                              "3 itens\n")
            .arg(f.home.path(), f.root.path());
    }

    QString expectedOrphans() const
    {
        return QStringLiteral("zapco — atualizador: 25 KB\n"
                              "   %1/Library/Zapco\n"
                              "   %1/Library/LaunchAgents/com.zapco.update.agent.plist\n")
            .arg(f.home.path());
    }

    FinderFixture f;
};

TEST_F(ChecksTest, LeftoversPrintOneLinePerItemAndTheCount)
{
    QString text;
    QTextStream out(&text);
    UninstallerChecks::checkLeftovers(QStringLiteral("com.acme.editor"), QStringLiteral("Editor"), out);
    EXPECT_EQ(text, expectedLeftovers());

    text.clear();
    UninstallerChecks::checkLeftovers(QStringLiteral("org.nothing.here"), QStringLiteral("Nothing"), out);
    EXPECT_EQ(text, QStringLiteral("0 itens\n"));
}

TEST_F(ChecksTest, OrphansPrintOnlyTheVendorUpdaterGroups)
{
    QString text;
    QTextStream out(&text);
    UninstallerChecks::checkOrphans(out);
    EXPECT_EQ(text, expectedOrphans());
}

// An installed application is searched as the page searches it: its own
// names count, where an application made up from the two arguments would
// lose its name to the installed one of the same name.
TEST_F(ChecksTest, LeftoversOfAnInstalledApplicationAreThePagesLeftovers)
{
    makeBundle(f.editorURL(), {QStringLiteral("com.acme.editor"), {{QStringLiteral("CFBundleExecutable"), QStringLiteral("Editor")}}});
    makeFile(f.h(QStringLiteral("Library/Application Support/Editor/data")), 4096);
    QString text;
    QTextStream out(&text);
    UninstallerChecks::checkLeftovers(QStringLiteral("COM.acme.Editor"), QStringLiteral("Editor"), out);

    QStringList page;
    const QList<InstalledApp> installed = AppScanner::installedApps();
    const auto editor = std::find_if(installed.cbegin(), installed.cend(),
                                     [](const InstalledApp &a) { return a.bundleID == QLatin1String("com.acme.editor"); });
    ASSERT_NE(editor, installed.cend());
    for (const Leftover &item : LeftoverFinder::find(LeftoverFinder::identity(*editor, installed)))
        page.append(item.url);
    ASSERT_TRUE(page.contains(f.h(QStringLiteral("Library/Application Support/Editor"))));
    for (const QString &path : std::as_const(page))
        EXPECT_TRUE(text.contains(QLatin1Char('\t') + path + QStringLiteral("  — "))) << path.toStdString();
    EXPECT_TRUE(text.endsWith(QString::number(page.size()) + QStringLiteral(" itens\n")));
}

// The checks need no window: the driver is a plain core application.
TEST_F(ChecksTest, RunInAProcessWithoutADisplay)
{
    for (const auto &[arguments, expected] :
         {std::pair{QStringList{QStringLiteral("orphans")}, expectedOrphans()},
          std::pair{QStringList{QStringLiteral("leftovers"), QStringLiteral("com.acme.editor"), QStringLiteral("Editor")},
                    expectedLeftovers()}}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("TMPDIR"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(UNINSTALLER_CHECK_DRIVER),
                      QStringList{f.home.path(), f.root.path()} + arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), expected) << arguments.join(' ').toStdString();
    }
}

} // namespace
