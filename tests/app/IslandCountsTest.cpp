#include "AppContext.h"
#include "GioHome.h"
#include "IlhaController.h"
#include "LaunchItemScanner.h"
#include "Locations.h"
#include "SmartCare.h"
#include "TempHome.h"
#include "ToolAnswer.h"
#include "WaitUntil.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// What the island was last asked to conclude with.
struct IslandRecorder : ActivityDisplay
{
    void trabalhando(const Atividade &) override {}
    void concluir(const QString &title, std::optional<qint64> bytes, const QString &notice, bool aquem) override
    {
        completions.append({title, bytes, notice, aquem});
    }
    struct Completion
    {
        QString title;
        std::optional<qint64> bytes;
        QString notice;
        bool shortOfIt = false;
    };
    QList<Completion> completions;
};

// The application's models over a throw-away home, its Trash the home's own;
// the tools answer nothing.
class IslandCounts : public ::testing::Test
{
protected:
    IslandCounts()
    {
        GioHome::follow(home);
        Locations::setSystemRoot(home.mkdir("root"));
        LaunchItemScanner::setRunner([](const QString &, const QStringList &) { return toolAnswer(); });
    }
    ~IslandCounts() override { LaunchItemScanner::setRunner({}); }

    // Waits for the island's next completion and answers it.
    IslandRecorder::Completion nextCompletion()
    {
        const qsizetype before = island.completions.size();
        EXPECT_TRUE(waitUntil([&] { return island.completions.size() > before; }));
        return island.completions.isEmpty() ? IslandRecorder::Completion{} : island.completions.constLast();
    }

    TempHome home;
    IslandRecorder island;
    AppContext context{{"varrelo"}, island};
};

} // namespace

// The copies the page ticks are not every copy beyond the first (one in an
// application's data is never ticked, and a copy frees what it occupies):
// the island reads what is ticked, and after the move what moved.
TEST_F(IslandCounts, DuplicatesEndWithTheTickedBytesAndTheirMove)
{
    const QString h = home.path();
    for (const char *path : {"Fotos/x.jpg", "Library/Application Support/App/x.jpg", "Desktop/x.jpg", "Desktop/y.jpg"})
        home.write(QString::fromUtf8(path), 1'200'000);
    DuplicatesModel &model = *context.duplicates();
    model.setRoots({h + "/Fotos", h + "/Library/Application Support", h + "/Desktop"});
    model.scan();
    const IslandRecorder::Completion found = nextCompletion();
    ASSERT_TRUE(model.scanned());
    ASSERT_GE(model.markedSize(), 1);
    EXPECT_EQ(found.title, "Análise pronta");
    EXPECT_EQ(found.bytes, model.markedSize());

    const qint64 ticked = model.markedSize();
    model.trashMarked();
    const IslandRecorder::Completion moved = nextCompletion();
    EXPECT_EQ(moved.title, "Foram pra Lixeira");
    EXPECT_EQ(moved.bytes, ticked);
    EXPECT_EQ(model.lastFreed(), ticked);
}

// Large files' own search ticks nothing: the island reads what the page's
// bar reads, never the listed bytes, and counts the list in words; once
// files are ticked, the next search's card reads their bytes again.
TEST_F(IslandCounts, ALargeFilesSearchEndsWithWhatThePageShows)
{
    home.write("Videos/filme.mkv", 3'000'000);
    home.write("Videos/serie.mkv", 2'000'000);
    LargeFilesModel &model = *context.largeFiles();
    model.setMinSizeMB(1);
    model.scan();
    const IslandRecorder::Completion found = nextCompletion();
    ASSERT_EQ(model.files().size(), 2);
    ASSERT_EQ(model.markedSize(), 0);
    EXPECT_EQ(found.title, "Análise pronta");
    EXPECT_EQ(found.bytes.value_or(0), 0) << "the bar reads 0 bytes";
    EXPECT_EQ(found.notice, "2 arquivos grandes");
    EXPECT_FALSE(found.shortOfIt);
}

// A move of duplicates where one copy was no longer a copy of the one that
// stays and another changed since the search: both stayed, and the island
// counts both.
TEST_F(IslandCounts, ADuplicatesMoveCountsEveryCopyThatStayed)
{
    const QString h = home.path();
    for (const char *path : {"Desktop/a1.jpg", "Desktop/a2.jpg"})
        home.write(QString::fromUtf8(path), 1'200'000);
    for (const char *path : {"Desktop/b1.jpg", "Desktop/b2.jpg"})
        home.write(QString::fromUtf8(path), 1'500'000);
    DuplicatesModel &model = *context.duplicates();
    model.setRoots({h + "/Desktop"});
    model.scan();
    nextCompletion();
    ASSERT_EQ(model.groups().size(), 2);
    for (const DupGroup &g : model.groups()) {
        const DupFile &kept = g.files.at(g.stays());
        for (const DupFile &f : g.files) {
            if (&f == &kept)
                continue;
            ASSERT_TRUE(model.marked().contains(f.id()));
            if (g.size == 1'200'000) {
                // The copy that stays now holds other bytes.
                QFile other(kept.url);
                ASSERT_TRUE(other.open(QIODevice::ReadWrite));
                other.write("y");
            } else {
                // The copy that would go was touched since the search.
                QFile touched(f.url);
                ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
                ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                                QFileDevice::FileModificationTime));
            }
        }
    }
    model.trashMarked();
    const IslandRecorder::Completion moved = nextCompletion();
    EXPECT_EQ(model.keptBack(), 1);
    EXPECT_EQ(moved.title, "Nada foi pra Lixeira");
    EXPECT_EQ(moved.notice, "2 itens ficaram");
    EXPECT_TRUE(moved.shortOfIt);
    for (const char *path : {"Desktop/a1.jpg", "Desktop/a2.jpg", "Desktop/b1.jpg", "Desktop/b2.jpg"})
        EXPECT_TRUE(QFile::exists(h + "/" + QString::fromUtf8(path))) << path;
}

// A large file is listed, but nothing is safe to free: the island reads the
// hero's figure, never the large files'.
TEST_F(IslandCounts, AnAnalysisEndsWithWhatSmartCareCanFreeSafely)
{
    home.write("Videos/filme.mkv", 3'000'000);
    context.largeFiles()->setMinSizeMB(1);
    SmartCare care{context.cleanup(), context.uninstaller(), context.largeFiles(), context.launchItems(),
                   context.trashBin()};
    care.analyse();
    const IslandRecorder::Completion done = nextCompletion();
    ASSERT_FALSE(care.scanning());
    ASSERT_EQ(context.largeFiles()->files().size(), 1);
    EXPECT_EQ(care.safeTotal(), 0);
    EXPECT_EQ(done.title, "Análise pronta");
    EXPECT_EQ(done.bytes.value_or(0), care.safeTotal());
    EXPECT_FALSE(done.notice.isEmpty()) << "a card of no bytes says what it found";
}

// Moving a large file ends on the island with the bytes that moved.
TEST_F(IslandCounts, ALargeFileMoveEndsWithWhatMoved)
{
    const QString path = home.write("Videos/filme.mkv", 3'000'000);
    LargeFilesModel &model = *context.largeFiles();
    model.setMinSizeMB(1);
    model.scan();
    nextCompletion();
    ASSERT_EQ(model.files().size(), 1);
    model.toggle(model.files().constFirst().id());
    model.trashMarked();
    const IslandRecorder::Completion moved = nextCompletion();
    EXPECT_EQ(moved.title, "Foram pra Lixeira");
    EXPECT_EQ(moved.bytes, model.outcome().freed);
    EXPECT_GE(model.outcome().freed, 1);
    EXPECT_FALSE(QFile::exists(path));
}
