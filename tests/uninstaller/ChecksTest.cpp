/*
 * Compares the text that the uninstaller's self-checks write with the exact lines expected, over
 * homes and system roots made for the purpose. One scene is set up by the fixture and shared by
 * several tests, while the table test builds a new one for each case. Most tests call the checks
 * directly and read the report from memory. The last two start the driver program instead, to see
 * the checks without a display and under an unprivileged account.
 */
#include "FinderFixture.h"
#include "Printers.h"
#include "UninstallerChecks.h"

#include "Trash.h"

#include <QBuffer>
#include <QDirIterator>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A report written to memory, as the bytes a check wrote.
struct Report {
    // Must stay declared before the device, which takes its address as it is constructed. QBuffer
    // writes straight into it, so it can be read while the device is still open.
    QByteArray bytes;
    QBuffer device{&bytes};
    Report() { device.open(QIODevice::WriteOnly); }
    // For reports that are valid UTF-8. Decoding replaces any other byte, so the tests of such
    // names compare the bytes instead.
    QString text() const { return QString::fromUtf8(bytes); }
};

// The scene holds one installed application, Paint, whose vendor acme also left files of an editor
// that is not installed. The vendor zapco has files but no application.
class ChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable comes from whoever runs the tests and points outside the fixture, so it is
        // cleared before any check runs.
        qunsetenv("TMPDIR");
        // Keeps the vendor acme in use: because of it the keystone agent below is offered unticked
        // and is no orphan.
        makeBundle(f.s(QStringLiteral("/Applications/Paint.app")), {QStringLiteral("com.acme.paint")});
        makeFile(f.h(QStringLiteral("Library/Caches/com.acme.editor/cache.db")), 16384);
        makeFile(f.h(QStringLiteral("Library/Preferences/com.acme.editor.plist")));
        makeFile(f.s(QStringLiteral("/Library/LaunchAgents/com.acme.keystone.agent.plist")), 8192);
        // A vendor with no application left, and a deleted application.
        makeFile(f.h(QStringLiteral("Library/LaunchAgents/com.zapco.update.agent.plist")), 8192);
        makeFile(f.h(QStringLiteral("Library/Zapco/data")), 16384);
        // Must not show up among the orphans, which are groups of a vendor's updater.
        makeFile(f.h(QStringLiteral("Library/Caches/com.gone.app/f")), 40960);
    }

    // The largest item comes first. Sizes are in thousands of bytes: 16384 gives 16 KB and 8192
    // gives 8 KB. The count takes in the unticked item as well. Both paths go into one arg() call,
    // so a percent sign inside the first is not taken for a placeholder.
    QString expectedLeftovers() const
    {
        return QStringLiteral("[x] 16 KB\t%1/Library/Caches/com.acme.editor  — Bundle id do app\n"
                              "[ ] 8 KB\t%2/Library/LaunchAgents/com.acme.keystone.agent.plist  — Atualizador da "
                              "empresa (outro app dela ainda usa)\n"
                              "[x] 0 bytes\t%1/Library/Preferences/com.acme.editor.plist  — Bundle id do app\n"
                              "3 itens\n")
            .arg(f.home.path(), f.root.path());
    }

    // The group's size is the sum of its two items: 8192 + 16384 = 24576 bytes, shown as 25 KB,
    // where units of 1024 would give 24. The paths below it go from the larger item to the
    // smaller.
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
    Report first;
    UninstallerChecks::checkLeftovers("com.acme.editor", "Editor", first.device);
    EXPECT_EQ(first.text(), expectedLeftovers());

    // Nothing found is no error: the count line is still written, and it is the whole report.
    Report none;
    UninstallerChecks::checkLeftovers("org.nothing.here", "Nothing", none.device);
    EXPECT_EQ(none.text(), QStringLiteral("0 itens\n"));
}

// An exact comparison, so a line about acme or com.gone.app would fail it.
TEST_F(ChecksTest, OrphansPrintOnlyTheVendorUpdaterGroups)
{
    Report report;
    UninstallerChecks::checkOrphans(report.device);
    EXPECT_EQ(report.text(), expectedOrphans());
}

// An installed application is searched as the page searches it: its own
// names count, where an application made up from the two arguments would
// lose its name to the installed one of the same name.
TEST_F(ChecksTest, LeftoversOfAnInstalledApplicationAreThePagesLeftovers)
{
    makeBundle(f.editorURL(), {QStringLiteral("com.acme.editor"), {{QStringLiteral("CFBundleExecutable"), QStringLiteral("Editor")}}});
    // Matches by the name Editor alone, not by the identifier, so it is the item that would go
    // missing if the check did not recognise the installed application.
    makeFile(f.h(QStringLiteral("Library/Application Support/Editor/data")), 4096);
    Report report;
    // The case differs from the bundle's com.acme.editor on purpose: the installed application
    // must be found all the same.
    UninstallerChecks::checkLeftovers("COM.acme.Editor", "Editor", report.device);
    const QString text = report.text();

    // The reference is built from the finder itself, run on the installed application, and not
    // from a list written by hand.
    QStringList page;
    const QList<InstalledApp> installed = AppScanner::installedApps();
    const auto editor = std::find_if(installed.cbegin(), installed.cend(),
                                     [](const InstalledApp &a) { return a.bundleID == QLatin1String("com.acme.editor"); });
    // The iterator is dereferenced next, so the test must stop here if the scan did not list the
    // editor.
    ASSERT_NE(editor, installed.cend());
    for (const Leftover &item : LeftoverFinder::find(LeftoverFinder::identity(*editor, installed)))
        page.append(item.url);
    // Without this an empty or poorer list would let the loop below pass without proving anything.
    ASSERT_TRUE(page.contains(f.h(QStringLiteral("Library/Application Support/Editor"))));
    for (const QString &path : std::as_const(page))
        EXPECT_TRUE(text.contains(QLatin1Char('\t') + path + QStringLiteral("  — "))) << path.toStdString();
    // Each path found above and the same count here together leave no room for an extra item in
    // the report.
    EXPECT_TRUE(text.endsWith(QString::number(page.size()) + QStringLiteral(" itens\n")));
}

// Names are taken and printed as their bytes: given a name that is not
// text, the check lists only the folder of those very bytes, not one that
// reads the same, and prints its path as it is on disk.
TEST_F(ChecksTest, LeftoversOfANameThatIsNotTextAreItsOwnBytes)
{
    const QByteArray h = QFile::encodeName(f.home.path());
    const QByteArray image = h + "/Applications/Ma\xe7\xe3-0.9.AppImage";
    // The helpers take text, so files are made under a staging name and then renamed to bytes that
    // no text can hold.
    makeAppImage(f.h(QStringLiteral("Applications/staging.AppImage")));
    ASSERT_EQ(::rename((h + "/Applications/staging.AppImage").constData(), image.constData()), 0);
    // Both names decode to Ma and two replacement characters, so they can be told apart by their
    // bytes alone.
    for (const QByteArray &name : {QByteArray("Ma\xe7\xe3"), QByteArray("Ma\xf1\xf3")}) {
        // Made anew in each pass, because the rename takes the staging folder away.
        makeFile(f.h(QStringLiteral(".config/staging/outro.txt")), 4096);
        ASSERT_EQ(::rename((h + "/.config/staging").constData(), (h + "/.config/" + name).constData()), 0);
    }

    Report report;
    // There is no launcher to give this AppImage an identifier, so its name serves as both
    // arguments.
    UninstallerChecks::checkLeftovers("Ma\xe7\xe3", "Ma\xe7\xe3", report.device);
    const QByteArrayList lines = report.bytes.split('\n');
    // One item, the count and the empty piece after the last line break make three.
    ASSERT_EQ(lines.size(), 3) << report.bytes.toStdString();
    EXPECT_TRUE(lines[0].startsWith("[x] ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith('\t' + h + "/.config/Ma\xe7\xe3  — Nome do app")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "1 itens");
}

// An application never takes what is not its own alone: a folder the
// desktop shares, however the application is named; this application's own
// folders; a folder that is exactly another installed application's, as of
// two Flatpaks whose ids differ only in case, where only the one data folder
// named by the exact id is its. What is its own is still offered.
TEST(ChecksLinux, LeftoversAreOnlyTheApplicationsOwn)
{
    // One installed application with its files, the two arguments for the check and the complete
    // list it may offer.
    struct Case {
        const char *name;
        std::function<void(FinderFixture &)> setup;
        QByteArray id;
        QByteArray appName;
        QStringList offered; // "~/path  — reason", sorted
    };
    // The launcher an integrator writes for an AppImage.
    const auto launcher = [](FinderFixture &f, const QString &name, const QString &program) {
        // Ties the application to its AppImage through Exec. The launcher is the application's own
        // file, so it is offered even where nothing else is.
        makeDesktopEntry(f.h(QStringLiteral(".local/share/applications/appimagekit_ab12-") + name + QStringLiteral(".desktop")),
                         {{"Name", name}, {"Exec", program}});
    };
    const Case cases[] = {
        {"an AppImage named like the desktop's keyrings",
         [&](FinderFixture &f) {
             // The version is not part of the name: Keyrings-2.0 is the application Keyrings,
             // which matches both folders below when case is ignored.
             const QString image = makeAppImage(f.h(QStringLiteral("Applications/Keyrings-2.0.AppImage")));
             launcher(f, QStringLiteral("Keyrings"), image);
             makeFile(f.h(QStringLiteral(".local/share/keyrings/login.keyring")), 4096);
             makeFile(f.h(QStringLiteral(".config/keyrings/x")), 4096);
         },
         "keyrings", "Keyrings",
         {"~/.local/share/applications/appimagekit_ab12-Keyrings.desktop  — Atalho do app"}},
        {"a Flatpak named Fonts",
         [](FinderFixture &f) {
             makeFlatpak(f.h(QStringLiteral(".local/share/flatpak")), QStringLiteral("org.example.Tipos"),
                         {QStringLiteral("Fonts")});
             // Matches the name Fonts, yet holds the fonts of the whole desktop. Of this case's
             // files only the data folder named by the id may be offered.
             makeFile(f.h(QStringLiteral(".local/share/fonts/Inter.ttf")), 4096);
             makeFile(f.h(QStringLiteral(".cache/fontconfig/x")), 4096);
             makeFile(f.h(QStringLiteral(".var/app/org.example.Tipos/config/x")), 4096);
         },
         "org.example.Tipos", "Fonts", {"~/.var/app/org.example.Tipos  — Bundle id do app"}},
        {"an AppImage named like this application",
         [&](FinderFixture &f) {
             const QString image = makeAppImage(f.h(QStringLiteral("AppImages/Varrelo-1.0.AppImage")));
             launcher(f, QStringLiteral("Varrelo"), image);
             // Names that fit the AppImage's exactly, but the folders belong to the application
             // that runs the check. A file in each proves that none is offered.
             for (const char *own : {".config/Varrelo/Varrelo.conf", ".local/share/Varrelo/monitor-historico.json",
                                     ".local/state/Varrelo/trash-reservations", ".cache/Varrelo/x",
                                     ".local/share/Esfrelo/iphone.json"})
                 makeFile(f.h(QString::fromUtf8(own)), 4096);
         },
         "varrelo", "Varrelo", {"~/.local/share/applications/appimagekit_ab12-Varrelo.desktop  — Atalho do app"}},
        {"two Flatpaks whose ids differ only in case",
         [](FinderFixture &f) {
             for (const QString &id : {QStringLiteral("org.x.Duplo"), QStringLiteral("org.x.duplo")}) {
                 makeFlatpak(f.h(QStringLiteral(".local/share/flatpak")), id, {QStringLiteral("Duplo")});
                 makeFile(f.h(QStringLiteral(".var/app/") + id + QStringLiteral("/data/x")), 4096);
             }
             // Exactly the other Flatpak's id, so not to be offered for org.x.Duplo. The next
             // folder bears the name both share and so belongs to neither alone.
             makeFile(f.h(QStringLiteral(".config/org.x.duplo/x")), 4096);
             makeFile(f.h(QStringLiteral(".config/Duplo/x")), 4096);
         },
         "org.x.Duplo", "Duplo", {"~/.var/app/org.x.Duplo  — Bundle id do app"}},
    };
    qunsetenv("TMPDIR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home and root in each pass, so files of one case cannot turn up in the next.
        FinderFixture f;
        c.setup(f);
        Report report;
        UninstallerChecks::checkLeftovers(c.id, c.appName, report.device);
        QStringList offered;
        for (const QString &line : report.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The count line has no tab and no path; it is checked on its own after the loop.
            if (line.endsWith(QLatin1String(" itens")))
                continue;
            // Drops the tick and the size: what follows the tab is the path and the reason, with
            // the home shortened to ~ as in the table.
            offered.append(f.shown(line.section(QLatin1Char('\t'), 1)));
        }
        // The report's own order is not under test here, and the table is written in sorted order.
        offered.sort();
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(report.text().endsWith(QString::number(c.offered.size()) + QStringLiteral(" itens\n")));
    }
}

// The checks need no window: the driver is a plain core application.
TEST_F(ChecksTest, RunInAProcessWithoutADisplay)
{
    // The expected texts are those of the direct calls above, so the driver must print the same as
    // the checks do in this process.
    for (const auto &[arguments, expected] :
         {std::pair{QStringList{QStringLiteral("orphans")}, expectedOrphans()},
          std::pair{QStringList{QStringLiteral("leftovers"), QStringLiteral("com.acme.editor"), QStringLiteral("Editor")},
                    expectedLeftovers()}}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With neither display server nor platform plugin named, a program that needed a window
        // would have nothing to open it on.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("TMPDIR"));
        process.setProcessEnvironment(env);
        // The child shares no memory with this process, so it is told the home and the root as its
        // first two arguments.
        process.start(QStringLiteral(UNINSTALLER_CHECK_DRIVER),
                      QStringList{f.home.path(), f.root.path()} + arguments);
        // Waits at most 30 seconds; after that the exit code and output would mean nothing.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), expected) << arguments.join(' ').toStdString();
    }
}

// What the password would not move either, an item of the home in a folder
// the user may not take it out of (a root-owned ~/.config or ~/bin), is
// shown unticked with why and refused before the password is asked, as an
// unprivileged user meets it.
TEST_F(ChecksTest, WhatThePasswordWouldNotMoveIsRefusedBeforeAsking)
{
    // lchown to another account and the change of user in the child both need root.
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the home to another account needs root: run this case as root";
    constexpr uid_t nobody = 65534;
    const QString appImage = makeAppImage(f.h(QStringLiteral("bin/Pincel-2.4.AppImage")));
    makeFile(f.h(QStringLiteral(".config/Pincel/x")), 4096);
    for (const QString &tree : {f.home.path(), f.root.path()}) {
        // Hidden entries are asked for because .config is one, and System brings in links whose
        // target is missing.
        QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // The iterator returns what is inside the tree but not the tree itself. lchown changes a
        // link and leaves its target alone.
        ASSERT_EQ(::lchown(QFile::encodeName(tree).constData(), nobody, nobody), 0);
        while (it.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), nobody, nobody), 0);
    }
    // Has to come after the loop above, which would give these folders away again. With mode 0755
    // and root as owner, the user can read and enter them but not take an entry out, though the
    // entries are the user's own.
    for (const QString &folder : {f.h(QStringLiteral("bin")), f.h(QStringLiteral(".config"))}) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    // Runs the driver as the unprivileged user and returns what it printed. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TMPDIR"));
        env.insert(QStringLiteral("HOME"), f.home.path());
        process.setProcessEnvironment(env);
        // Runs in the child before the driver starts. The user is changed last, since after that
        // the process may no longer change its groups. If any step fails the child ends with 100,
        // which the check of the exit code reports, so the driver does not run as root by mistake.
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(100);
        });
        process.start(QStringLiteral(UNINSTALLER_CHECK_DRIVER), QStringList{f.home.path(), f.root.path()} + arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0);
        return QString::fromUtf8(process.readAllStandardOutput());
    };

    const QStringList found =
        run({QStringLiteral("leftovers"), QStringLiteral("pincel"), QStringLiteral("Pincel")}).split(u'\n');
    ASSERT_GE(found.size(), 2);
    EXPECT_TRUE(found[0].startsWith(QLatin1String("[ ] "))) << found[0].toStdString();
    EXPECT_TRUE(found[0].endsWith(f.h(QStringLiteral(".config/Pincel  — você não pode tirar da pasta em que está"))))
        << found[0].toStdString();
    // The only item: the AppImage itself is not a leftover.
    EXPECT_EQ(found[1], QStringLiteral("1 itens"));

    // The line break in front makes this match a whole line. There is one, because Paint from the
    // fixture sorts before Pincel and is printed first.
    EXPECT_TRUE(run({QStringLiteral("apps")}).contains(QStringLiteral("\nPincel | você não pode tirar da pasta em que está\n")))
        << "the card says why, and offers no uninstall";
    // The whole output is compared: had the password step been called, the driver would have
    // printed a line with asked before this one.
    EXPECT_EQ(run({QStringLiteral("move"), appImage}),
              QString::number(int(Trash::Outcome::Refused)) + QStringLiteral(" você não pode tirar da pasta em que está\n"))
        << "refused, the password not asked";
    // The outcome is only what the driver reports; this looks at the disk itself.
    EXPECT_TRUE(QFile::exists(appImage));
}

} // namespace
