#include "CleanupModel.h"
#include "Events.h"
#include "GioHome.h"
#include "Haptics.h"
#include "Humor.h"
#include "LargeFilesModel.h"
#include "LaunchItemScanner.h"
#include "LaunchItemsModel.h"
#include "Locations.h"
#include "OrphanFinder.h"
#include "Printers.h"
#include "Scanner.h"
#include "SmartCare.h"
#include "TempHome.h"
#include "ToolAnswer.h"
#include "TrashBinModel.h"
#include "Trash.h"
#include "TrashRecords.h"
#include "UninstallerModel.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// The real models over a throw-away home, its Trash the home's own; the
// tools answer nothing. The leftover search is the real one unless a test
// gives the groups it finds.
class SmartCareTest : public ::testing::Test
{
protected:
    SmartCareTest()
    {
        GioHome::follow(home);
        Locations::setSystemRoot(home.mkdir("root"));
        LaunchItemScanner::setRunner([](const QString &, const QStringList &) { return toolAnswer(); });
        Haptics::clearLog();
        QObject::connect(&Events::shared(), &Events::posted, &care, [this](const QString &name) { events << name; });
    }
    ~SmartCareTest() override { LaunchItemScanner::setRunner({}); }

    void analyseAndWait()
    {
        care.analyse();
        ASSERT_TRUE(waitUntil([this] { return !care.scanning(); }));
    }
    QStringList trashed() const
    {
        return QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    int levelChanges() const
    {
        return int(std::count(Haptics::log().begin(), Haptics::log().end(), Haptics::Pattern::LevelChange));
    }
    UninstallerModel::Engines engines()
    {
        UninstallerModel::Engines e = UninstallerModel::Engines::real();
        e.orphans = [this](const QList<InstalledApp> &installed) {
            return orphansFound ? orphansFound() : OrphanFinder::find(installed);
        };
        return e;
    }

    TempHome home;
    std::function<QList<OrphanGroup>()> orphansFound;
    CleanupModel cleanup;
    UninstallerModel uninstaller{engines()};
    LargeFilesModel largeFiles;
    LaunchItemsModel launchItems;
    TrashBinModel trashBin;
    SmartCare care{&cleanup, &uninstaller, &largeFiles, &launchItems, &trashBin};
    QStringList events;
};

} // namespace

TEST_F(SmartCareTest, BeforeAnyAnalysis)
{
    EXPECT_FALSE(care.scanning());
    EXPECT_DOUBLE_EQ(care.progresso(), 1);
    EXPECT_EQ(care.safeTotal(), 0);
    EXPECT_FALSE(care.analysed());
    EXPECT_EQ(care.humorMascote(), int(Mascot::Humor::Normal));
    EXPECT_FALSE(care.liberado());
}

// Each check weighs a quarter; none is done at the start.
TEST_F(SmartCareTest, AnalysisStartsEveryCheckAndEndsOnce)
{
    home.write(".cache/app/blob", 50000);
    care.analyse();
    EXPECT_TRUE(care.scanning());
    EXPECT_TRUE(uninstaller.findingOrphans());
    EXPECT_TRUE(largeFiles.scanning());
    EXPECT_TRUE(launchItems.scanning());
    EXPECT_DOUBLE_EQ(care.progresso(), 0);
    EXPECT_EQ(care.humorMascote(), int(Mascot::Humor::Trabalhando));
    ASSERT_TRUE(waitUntil([this] { return !care.scanning(); }));

    EXPECT_EQ(cleanup.phase(), CleanupModel::Phase::Ready);
    EXPECT_TRUE(largeFiles.scanned());
    EXPECT_TRUE(launchItems.scanned());
    EXPECT_TRUE(uninstaller.orphansScanned());
    EXPECT_TRUE(care.analysed());
    EXPECT_GT(care.safeTotal(), 0);
    EXPECT_EQ(care.safeTotal(), cleanup.selectedSize());
    EXPECT_DOUBLE_EQ(care.progresso(), 1);
    EXPECT_EQ(levelChanges(), 1);
    EXPECT_TRUE(events.isEmpty()) << "something safe was found";
}

TEST_F(SmartCareTest, NothingSafeFoundIsSadOnceWhenTheLastCheckEnds)
{
    analyseAndWait();
    EXPECT_EQ(care.safeTotal(), 0);
    EXPECT_EQ(levelChanges(), 1);
    EXPECT_EQ(events, QStringList{Events::sad});
}

TEST_F(SmartCareTest, AStateFoundAtCreationIsNotAChange)
{
    care.analyse();
    ASSERT_TRUE(waitUntil([this] { return !care.scanning(); }));
    Haptics::clearLog();
    events.clear();
    // A page opened while the checks run sees them end; one opened later
    // sees nothing happen.
    SmartCare later{&cleanup, &uninstaller, &largeFiles, &launchItems, &trashBin};
    EXPECT_TRUE(later.analysed());
    QCoreApplication::processEvents();
    EXPECT_EQ(levelChanges(), 0);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SmartCareTest, ConfirmingCleansOnlyTheJunkAndShowsWhatMoved)
{
    const QString junk = home.write(".cache/app/blob", 50000);
    const QString big = home.write("Documents/film.mkv", 4096);
    const QString agent = home.write("Library/LaunchAgents/gone.plist", 10);
    analyseAndWait();
    const qint64 expected = care.safeTotal();
    ASSERT_GT(expected, 0);

    care.confirm();
    EXPECT_EQ(care.humorMascote(), int(Mascot::Humor::Comendo));
    ASSERT_TRUE(waitUntil([this] { return cleanup.phase() == CleanupModel::Phase::Done; }));
    ASSERT_TRUE(care.liberado());
    EXPECT_EQ(*care.liberado(), cleanup.freed());
    EXPECT_EQ(*care.liberado(), expected);
    EXPECT_EQ(care.humorMascote(), int(Mascot::Humor::Feliz));
    EXPECT_FALSE(QFile::exists(junk));
    EXPECT_TRUE(QFile::exists(big));
    EXPECT_TRUE(QFile::exists(agent));
    EXPECT_EQ(trashed(), QStringList{"app"});

    // A new analysis forgets the figure.
    care.analyse();
    EXPECT_FALSE(care.liberado());
    ASSERT_TRUE(waitUntil([this] { return !care.scanning(); }));
}

// "Arquivos seus não são tocados": the user's documents behind a link in
// the cache folder are neither counted as safe nor moved, and a cache entry
// the move would leave (a folder anyone may write in) is neither counted
// nor ticked, by hand or by its category; what is counted is what goes.
TEST_F(SmartCareTest, TheUsersFilesBehindALinkAndARefusedEntryAreNeitherCountedNorMoved)
{
    const QString notas = home.write("Documents/notas/z1.bin", 70000);
    home.write("Documents/notas/z2.bin", 70000);
    const QString junk = home.write(".cache/app/blob", 50000);
    ASSERT_TRUE(QFile::link(home.path() + "/Documents/notas", home.path() + "/.cache/pip"));
    const QString open = home.write(".cache/aberta/sub/blob", 30000);
    ASSERT_EQ(::chmod(QFile::encodeName(home.path() + "/.cache/aberta/sub").constData(), 0777), 0);
    analyseAndWait();
    const qint64 expected = Scanner::allocatedSize(home.path() + "/.cache/app");
    EXPECT_EQ(care.safeTotal(), expected);
    for (const JunkItem &item : cleanup.results().value("userCaches"))
        if (item.url.endsWith("/aberta"))
            cleanup.toggle(item);
    cleanup.setCategory("userCaches", true);
    EXPECT_EQ(care.safeTotal(), expected);
    EXPECT_EQ(cleanup.stayingText(), "“aberta” fica: tem pastas em que outras contas podem escrever.");

    care.confirm();
    ASSERT_TRUE(waitUntil([this] { return cleanup.phase() == CleanupModel::Phase::Done; }));
    ASSERT_TRUE(care.liberado());
    EXPECT_EQ(*care.liberado(), expected);
    EXPECT_FALSE(QFile::exists(junk));
    EXPECT_TRUE(QFile::exists(open));
    EXPECT_TRUE(QFile::exists(notas));
    EXPECT_EQ(QDir(home.path() + "/Documents/notas").entryList(QDir::Files).size(), 2);
    EXPECT_EQ(trashed(), QStringList{"app"});
}

// The junk and the leftovers of a deleted application move together, each
// in the background: the figure waits for both, whichever ends last.
TEST_F(SmartCareTest, OneConfirmationShowsTheJunkAndTheLeftoversItMoved)
{
    home.write(".cache/app/blob", 50000);
    const QString orphan = home.write("Library/Application Support/com.goneware.player/data", 30000);
    analyseAndWait();
    ASSERT_EQ(uninstaller.orphans().size(), 1);
    const qint64 expected = care.safeTotal();

    care.confirm();
    ASSERT_TRUE(waitUntil([this] {
        return cleanup.phase() == CleanupModel::Phase::Done && !uninstaller.working() && care.liberado();
    }));
    EXPECT_EQ(*care.liberado(), expected);
    EXPECT_EQ(*care.liberado(), cleanup.freed() + uninstaller.report()->outcome.freed);
    EXPECT_FALSE(QFile::exists(orphan));
}

// The safe figure counts of a deleted application's leftovers only what
// the removal will move: never a row the rules hold back.
TEST_F(SmartCareTest, TheSafeFigureLeavesOutWhatTheRulesHoldBack)
{
    const QString free = home.write("Library/Application Support/com.antigo.soft/data", 30000);
    const QString held = home.write("Library/Antigosoft/data", 50000);
    orphansFound = [&] {
        Leftover go;
        go.url = QFileInfo(free).path();
        go.root = QFile::encodeName(home.path() + "/Library/Application Support");
        go.size = 32768;
        go.defaultOn = true;
        Leftover stay = go;
        stay.url = QFileInfo(held).path();
        stay.root = QFile::encodeName(home.path() + "/Library");
        stay.size = 53248;
        stay.defaultOn = false;
        stay.reason = QStringLiteral("tem partes de outra conta");
        return QList<OrphanGroup>{{QStringLiteral("com.antigo.soft"), {go, stay}}};
    };
    analyseAndWait();
    ASSERT_EQ(uninstaller.orphans().size(), 1);
    EXPECT_EQ(care.safeTotal(), cleanup.selectedSize() + 32768);
}

// A removal of leftovers reported before the confirmation was counted
// where it happened; the cleaning shows only its own bytes.
TEST_F(SmartCareTest, AnEarlierLeftoverRemovalIsNotCountedAgain)
{
    home.write(".cache/app/blob", 50000);
    const QString orphan = home.write("Library/Caches/com.goneware.player/data", 30000);
    analyseAndWait();
    ASSERT_EQ(uninstaller.orphans().size(), 1);
    uninstaller.removeSelectedOrphans();
    ASSERT_TRUE(waitUntil([this] { return uninstaller.report() && !uninstaller.working(); }));
    ASSERT_GT(uninstaller.report()->outcome.freed, 0);
    EXPECT_FALSE(QFile::exists(orphan));

    care.confirm();
    ASSERT_TRUE(waitUntil([this] { return cleanup.phase() == CleanupModel::Phase::Done; }));
    ASSERT_TRUE(care.liberado());
    EXPECT_EQ(*care.liberado(), cleanup.freed());
}

// A deleted application's cache is junk and a leftover, and a path may lie
// inside another ticked one: each counts once in the safe total, moves once,
// and nothing is said to have stayed. The junk moves before the leftovers,
// so a leftover inside a junk entry is gone with it.
TEST_F(SmartCareTest, APathTheJunkAndTheLeftoversBothHoldCountsAndMovesOnce)
{
    struct Case {
        const char *name;
        QStringList files;
        // The leftovers found, each as (folder searched, path), home-relative;
        // none: the real search.
        QList<std::pair<QString, QString>> leftovers;
        // What reaches the Trash, home-relative.
        QStringList moved;
    };
    const QList<Case> cases = {
        {"a deleted application's cache, in the junk and the leftovers",
         {".cache/app/blob", "Library/Caches/com.goneware.player/data",
          "Library/Preferences/com.goneware.player.plist"},
         {},
         {".cache/app", "Library/Caches/com.goneware.player", "Library/Preferences/com.goneware.player.plist"}},
        {"junk inside a leftover folder",
         {".cache/app/blob", "Library/Caches/editor/blob", "Library/Caches/goneware/data"},
         {{"Library", "Library/Caches"}},
         {".cache/app", "Library/Caches"}},
        {"a leftover inside a junk entry",
         {".cache/suite/player/data", ".cache/suite/shared"},
         {{".cache/suite", ".cache/suite/player"}},
         {".cache/suite"}},
        {"a leftover and a junk entry whose names share a beginning",
         {".cache/suite/data", ".cache/suite2/data"},
         {{".cache", ".cache/suite"}},
         {".cache/suite", ".cache/suite2"}},
    };
    // One home for every case: each ends with all of its files moved.
    const auto at = [this](const QString &relative) { return home.path() + '/' + relative; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &file : c.files)
            home.write(file, 40000 + 1000 * file.size());
        orphansFound = nullptr;
        if (!c.leftovers.isEmpty())
            orphansFound = [&] {
                OrphanGroup group{"com.goneware.suite", {}};
                for (const auto &[root, path] : c.leftovers)
                    group.items.append(Leftover{at(path), Scanner::allocatedSize(at(path)), "Caches", "gone", true,
                                                QFile::encodeName(at(path)), QFile::encodeName(at(root))});
                return QList<OrphanGroup>{group};
            };
        qint64 expected = 0;
        QStringList from = trashedFrom();
        for (const QString &path : c.moved) {
            expected += Scanner::allocatedSize(at(path));
            from << at(path);
        }
        from.sort();

        analyseAndWait();
        ASSERT_FALSE(uninstaller.orphans().isEmpty());
        EXPECT_EQ(care.safeTotal(), expected);
        care.confirm();
        ASSERT_TRUE(waitUntil([this] {
            return cleanup.phase() == CleanupModel::Phase::Done && !uninstaller.working() && care.liberado();
        }));
        EXPECT_EQ(*care.liberado(), expected);
        EXPECT_EQ(cleanup.failed(), 0);
        ASSERT_TRUE(uninstaller.report());
        EXPECT_EQ(uninstaller.report()->outcome.stayed, 0);
        EXPECT_EQ(trashedFrom(), from);
        for (const QString &file : c.files)
            EXPECT_FALSE(QFile::exists(at(file))) << file.toStdString();
    }
}

// The leftovers wait for the junk to move; the page may be gone by then.
TEST_F(SmartCareTest, TheLeftoversStillMoveWhenThePageGoesDuringTheJunksMove)
{
    home.write(".cache/app/blob", 50000);
    const QString orphan = home.write("Library/Preferences/com.goneware.player.plist", 3000);
    auto page = std::make_unique<SmartCare>(&cleanup, &uninstaller, &largeFiles, &launchItems, &trashBin);
    page->analyse();
    ASSERT_TRUE(waitUntil([&] { return !page->scanning(); }));
    ASSERT_EQ(uninstaller.orphans().size(), 1);

    page->confirm();
    page.reset();
    ASSERT_TRUE(waitUntil([this] { return uninstaller.report() && !uninstaller.working(); }));
    EXPECT_EQ(cleanup.phase(), CleanupModel::Phase::Done);
    EXPECT_EQ(uninstaller.report()->outcome.stayed, 0);
    EXPECT_FALSE(QFile::exists(orphan));
}

TEST_F(SmartCareTest, ConfirmingOutsideTheReadyPhaseMovesNothing)
{
    home.write(".cache/app/blob", 50000);
    care.confirm();
    EXPECT_EQ(cleanup.phase(), CleanupModel::Phase::Idle);
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_FALSE(care.liberado());
}

TEST_F(SmartCareTest, CancellingIsSad)
{
    care.cancel();
    EXPECT_EQ(events, QStringList{Events::sad});
}

namespace {

enum class Fault { None, SwappedFolder, UnusableTrash, DismissedPassword };
struct ResultCase {
    const char *name;
    Fault fault;
    int moved;
    int stayed;
    RunOutcome::Stop stop;
    const char *reason; // in the result's text
};

void PrintTo(const ResultCase &c, std::ostream *out)
{
    *out << c.name;
}

class SmartCareResult : public SmartCareTest, public ::testing::WithParamInterface<ResultCase>
{
};

} // namespace

// The result is the cleaning's one outcome: everything went only when
// nothing stayed; a folder swapped for a link after the search, a Trash
// that may not be used and a dismissed password each stay, and are said
// with their reason.
TEST_P(SmartCareResult, TellsWhatStayedAndWhy)
{
    const ResultCase &c = GetParam();
    home.write(".cache/app/blob", 50000);
    home.write(".cache/editor/state", 20000);
    const QString orphan = home.write("Library/Caches/com.goneware.player/data", 30000);
    if (c.fault == Fault::DismissedPassword) {
        // The orphan's folder stands for one only the password moves: the
        // plain move is refused for it, and the password is dismissed.
        const QString folder = QFileInfo(orphan).path();
        uninstaller.setMovers({.item = [folder](const QString &path) -> std::optional<Trash::MoveError> {
                                   if (path == folder || path.startsWith(folder + '/')) {
                                       Trash::MoveError why{EACCES};
                                       why.rootsFolder = true;
                                       return why;
                                   }
                                   return Trash::moveOne(QFile::encodeName(path)) == Trash::Outcome::Moved
                                              ? std::nullopt
                                              : std::optional<Trash::MoveError>(Trash::MoveError{EIO});
                               },
                               .admin = [](const QByteArray &) { return Trash::AdminRun{126, {}}; }});
    }
    care.analyse();
    ASSERT_TRUE(waitUntil([&] { return !care.scanning(); }));
    ASSERT_EQ(uninstaller.orphans().size(), 1);
    if (c.fault == Fault::SwappedFolder) {
        ASSERT_TRUE(QDir().rename(home.path() + "/.cache", home.path() + "/cache.real"));
        ASSERT_TRUE(QFile::link(home.path() + "/cache.real", home.path() + "/.cache"));
    }
    if (c.fault == Fault::UnusableTrash) {
        // The analysis started measures of the Trash in the background, and
        // a measure makes the home Trash's folders when they are missing:
        // none may run between the removal and the link.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
        home.mkdir(".local/share/Trash/info");
        QDir(home.path() + "/.local/share/Trash/files").removeRecursively();
        ASSERT_TRUE(QFile::link(home.mkdir("Documents"), home.path() + "/.local/share/Trash/files"));
    }

    care.confirm();
    ASSERT_TRUE(waitUntil([&] { return care.outcome().has_value() && !uninstaller.working(); }));
    const RunOutcome &outcome = *care.outcome();
    EXPECT_EQ(outcome.moved, c.moved);
    EXPECT_EQ(outcome.stayed, c.stayed);
    EXPECT_EQ(outcome.stop, c.stop);
    EXPECT_EQ(outcome.everything(), c.stayed == 0);
    EXPECT_TRUE(outcome.text().contains(QString::fromUtf8(c.reason))) << outcome.text().toStdString();
    EXPECT_EQ(*care.liberado(), outcome.freed);
    EXPECT_EQ(outcome.freed, cleanup.freed() + uninstaller.report()->outcome.freed) << "what the pages say they moved";
    EXPECT_EQ(care.outcomeValue().toMap().value("title").toString(), outcome.title());
    EXPECT_EQ(care.humorMascote() == int(Mascot::Humor::Feliz), c.stayed == 0);
    if (c.fault == Fault::UnusableTrash) {
        EXPECT_EQ(outcome.freed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SmartCareResult,
    ::testing::Values(
        ResultCase{"NothingStays", Fault::None, 3, 0, RunOutcome::Stop::None, ""},
        ResultCase{"AFolderSwappedForALink", Fault::SwappedFolder, 1, 2, RunOutcome::Stop::None, "“editor”"},
        ResultCase{"AnUnusableTrash", Fault::UnusableTrash, 0, 3, RunOutcome::Stop::None,
                   "a pasta “files” da Lixeira é um atalho"},
        ResultCase{"ADismissedPassword", Fault::DismissedPassword, 2, 1, RunOutcome::Stop::Cancelled,
                   "você cancelou a senha de admin"}),
    [](const ::testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });
