#include "CleanupModel.h"
#include "GioHome.h"
#include "Locations.h"
#include "Printers.h"
#include "Scanner.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashFolder.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CleanupModelTest : public ::testing::Test
{
protected:
    CleanupModelTest() { GioHome::follow(home); }

    void waitFor(CleanupModel::Phase phase)
    {
        ASSERT_TRUE(waitUntil([&] { return model->phase() == phase; }));
    }
    void scanned()
    {
        model->scan();
        waitFor(CleanupModel::Phase::Ready);
    }
    const CleanupCategory &category(const char *id) const
    {
        for (const CleanupCategory &c : model->categories())
            if (c.id == id)
                return c;
        static const CleanupCategory none;
        return none;
    }

    TempHome home;
    // Made after the home, so its categories hang from it.
    std::unique_ptr<CleanupModel> model = std::make_unique<CleanupModel>();
};

} // namespace

TEST_F(CleanupModelTest, StartsIdleWithTheFourCategories)
{
    EXPECT_EQ(model->phase(), CleanupModel::Phase::Idle);
    EXPECT_TRUE(model->results().isEmpty());
    EXPECT_TRUE(model->deselected().isEmpty());
    EXPECT_EQ(model->categories(), Categories::all());
    EXPECT_EQ(model->categoryList()->rowCount(), 4);
    EXPECT_EQ(model->selectedSize(), 0);
}

// The island's progress is the number of keys over the number of categories.
TEST_F(CleanupModelTest, ResultsGrowOneCategoryAtATimeInTableOrder)
{
    home.write("Library/Caches/app/blob", 5000);
    home.write("Library/Logs/old.log", 3000);
    QAbstractItemModelTester tester(model->categoryList());
    QList<QPair<int, CleanupModel::Phase>> seen;
    QStringList keys;
    QObject::connect(model.get(), &CleanupModel::resultsChanged, [&] {
        seen.append({model->scannedCount(), model->phase()});
        for (const CleanupCategory &c : model->categories())
            if (model->isScanned(c.id) && !keys.contains(c.id))
                keys << c.id;
    });
    model->scan();
    EXPECT_EQ(model->phase(), CleanupModel::Phase::Scanning);
    waitFor(CleanupModel::Phase::Ready);

    const QList<QPair<int, CleanupModel::Phase>> expected = {
        {1, CleanupModel::Phase::Scanning}, {2, CleanupModel::Phase::Scanning},
        {3, CleanupModel::Phase::Scanning}, {4, CleanupModel::Phase::Scanning}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(keys, QStringList({"userCaches", "logs", "xcode", "devCaches"}));
    // An empty category has its key, and nothing in it is on.
    EXPECT_TRUE(model->results().contains("xcode"));
    EXPECT_TRUE(model->results().value("xcode").isEmpty());
    EXPECT_FALSE(model->isCategoryOn("xcode"));
    EXPECT_EQ(model->selectedSize(), Scanner::allocatedSize(home.path() + "/Library/Caches/app")
                                         + Scanner::allocatedSize(home.path() + "/Library/Logs/old.log"));
}

TEST_F(CleanupModelTest, TickingAndUntickingEntriesAndCategories)
{
    home.write("Library/Caches/a/blob", 5000);
    home.write("Library/Caches/b/blob", 9000);
    home.write("Library/Logs/old.log", 3000);
    QAbstractItemModelTester categoriesTester(model->categoryList());
    QAbstractItemModelTester itemsTester(model->items("userCaches"));
    scanned();
    const CleanupCategory &caches = category("userCaches");
    const QList<JunkItem> items = model->results().value("userCaches");
    ASSERT_EQ(items.size(), 2);
    const qint64 all = model->selectedSize();
    const qint64 cachesTotal = items[0].size + items[1].size;
    EXPECT_EQ(model->selectedTotal(caches), cachesTotal);

    QSignalSpy deselectedSpy(model.get(), &CleanupModel::deselectedChanged);
    QSignalSpy rows(model->items("userCaches"), &QAbstractItemModel::dataChanged);
    model->toggle(items[0]);
    EXPECT_EQ(model->selectedTotal(caches), items[1].size);
    EXPECT_EQ(model->selectedSize(), all - items[0].size);
    EXPECT_FALSE(model->items("userCaches")->index(0).data(JunkItemListModel::SelectedRole).toBool());
    EXPECT_EQ(rows.count(), 1);
    model->toggle(items[0].idText());
    EXPECT_TRUE(model->deselected().isEmpty());
    EXPECT_EQ(deselectedSpy.count(), 2);

    model->setCategory(caches, false);
    EXPECT_FALSE(model->isCategoryOn(caches));
    EXPECT_EQ(model->selectedTotal(caches), 0);
    EXPECT_EQ(model->selectedSize(), all - cachesTotal);
    EXPECT_FALSE(model->categoryList()->index(0).data(CategoryListModel::OnRole).toBool());
    model->setCategory("userCaches", true);
    EXPECT_TRUE(model->isCategoryOn(caches));
    EXPECT_EQ(model->selectedSize(), all);

    // A new scan forgets the choices: everything found starts ticked again.
    model->setCategory(caches, false);
    scanned();
    EXPECT_TRUE(model->deselected().isEmpty());
    EXPECT_EQ(model->selectedSize(), all);
    EXPECT_NE(model->results().value("userCaches")[0].id, items[0].id);
}

TEST_F(CleanupModelTest, CleanMovesTheTickedEntriesAndCountsWhatStayed)
{
    home.write("Library/Caches/kept/blob", 5000);
    home.write("Library/Caches/moved/blob", 9000);
    home.write("Library/Caches/gone1/blob", 4000);
    home.write("Library/Logs/gone2.log", 4000);
    scanned();
    const qint64 movedSize = Scanner::allocatedSize(home.path() + "/Library/Caches/moved");
    for (const JunkItem &item : model->results().value("userCaches"))
        if (item.url.endsWith("/kept"))
            model->toggle(item);
    QDir(home.path() + "/Library/Caches/gone1").removeRecursively();
    QFile::remove(home.path() + "/Library/Logs/gone2.log");

    QList<CleanupModel::Phase> phases;
    QObject::connect(model.get(), &CleanupModel::phaseChanged, [&] { phases << model->phase(); });
    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(phases, QList({CleanupModel::Phase::Cleaning, CleanupModel::Phase::Done}));
    EXPECT_EQ(model->freed(), movedSize);
    // Entries gone before the clean neither moved nor stayed.
    EXPECT_EQ(model->moved(), 1);
    EXPECT_EQ(model->failed(), 0);
    EXPECT_EQ(model->stayedSize(), 0);
    EXPECT_TRUE(model->outcome().everything());
    EXPECT_EQ(model->leftInPlace(), "");
    EXPECT_TRUE(model->results().isEmpty());
    EXPECT_TRUE(model->deselected().isEmpty());
    EXPECT_EQ(model->selectedSize(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Caches/kept/blob"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/moved/blob"));

    // Nothing ticked: done with nothing freed and nothing failed.
    scanned();
    for (const CleanupCategory &c : model->categories())
        model->setCategory(c, false);
    model->clean();
    ASSERT_TRUE(waitUntil([&] { return model->phase() == CleanupModel::Phase::Done && model->failed() == 0; }));
    EXPECT_EQ(model->freed(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Caches/kept/blob"));
}

// A Linux home's cache folder is found and cleaned into the freedesktop
// Trash, each entry under one category.
TEST_F(CleanupModelTest, TheCacheFolderIsFoundAndCleaned)
{
    home.write(".cache/some-app/blob", 9000);
    home.write(".cache/pip/http/wheel", 7000);
    scanned();
    QStringList appCaches, devCaches;
    for (const JunkItem &item : model->results().value("userCaches"))
        appCaches << item.url;
    for (const JunkItem &item : model->results().value("devCaches"))
        devCaches << item.url;
    EXPECT_EQ(appCaches, QStringList({home.path() + "/.cache/some-app"}));
    EXPECT_EQ(devCaches, QStringList({home.path() + "/.cache/pip/http"}));

    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->failed(), 0);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.cache/some-app"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/some-app/blob"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashInfo() + "/some-app.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/http/wheel"));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/.cache/pip"));
}

// A file with names in two entries, and in two categories, counts once in the
// totals and in what a clean frees, while each entry still shows its size.
TEST_F(CleanupModelTest, AFileWithSeveralNamesCountsOnce)
{
    home.write("Library/Caches/a/blob", 900'000);
    home.write("Library/Caches/a/own", 9000);
    home.mkdir("Library/Caches/b");
    home.mkdir("Library/Logs");
    const QByteArray blob = QFile::encodeName(home.path() + "/Library/Caches/a/blob");
    ASSERT_EQ(::link(blob.constData(), QFile::encodeName(home.path() + "/Library/Caches/b/blob").constData()), 0);
    ASSERT_EQ(::link(blob.constData(), QFile::encodeName(home.path() + "/Library/Logs/blob").constData()), 0);
    scanned();
    const qint64 blobSize = Scanner::allocatedSize(blob);
    const qint64 own = Scanner::allocatedSize(home.path() + "/Library/Caches/a/own");
    const QList<JunkItem> caches = model->results().value("userCaches");
    ASSERT_EQ(caches.size(), 2);
    EXPECT_EQ(caches[0].size, blobSize + own);
    EXPECT_EQ(caches[1].size, blobSize);
    EXPECT_EQ(model->selectedTotal(category("userCaches")), blobSize + own);
    EXPECT_EQ(model->selectedTotal(category("logs")), blobSize);
    EXPECT_EQ(model->selectedSize(), blobSize + own);

    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->failed(), 0);
    EXPECT_EQ(model->freed(), blobSize + own);
}

// An entry whose name is not valid UTF-8 is found, measured and moved to the
// Trash under its own bytes.
TEST_F(CleanupModelTest, CleanMovesANameThatIsNotUtf8)
{
    const QByteArray caches = QFile::encodeName(home.mkdir("Library/Caches"));
    const QByteArray name("caf\xe9");
    const int fd = ::open((caches + '/' + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray data(9000, 'x');
    ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
    ::close(fd);
    scanned();
    const QList<JunkItem> items = model->results().value("userCaches");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].path, caches + '/' + name);
    EXPECT_EQ(items[0].size, Scanner::allocatedSize(caches + '/' + name));

    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->failed(), 0);
    EXPECT_EQ(model->freed(), items[0].size);
    struct stat st;
    EXPECT_NE(lstat((caches + '/' + name).constData(), &st), 0);
    const QByteArray trashed = QFile::encodeName(Locations::trashFiles()) + '/' + name;
    EXPECT_EQ(lstat(trashed.constData(), &st), 0);
    // The temporary folder's clean-up goes through text and could not remove
    // it nor its restore entry.
    EXPECT_EQ(TrashFolder::empty(QFile::encodeName(Locations::trashRoot())).stayed, 0);
}

// A second scan starts over: what the abandoned pass finds afterwards is
// dropped, so nothing changes once the model is ready.
TEST_F(CleanupModelTest, ANewScanOvertakesTheRunningOne)
{
    for (int i = 0; i < 50; ++i)
        home.write(QString("Library/Caches/app%1/blob").arg(i), 5000);
    // Every category finds something, so each pass's findings differ.
    home.write("Library/Logs/old.log", 3000);
    home.write("Library/Developer/Xcode/DerivedData/App/index", 3000);
    home.write(".npm/_cacache/content", 3000);
    int late = 0;
    QObject::connect(model.get(), &CleanupModel::resultsChanged, [&] {
        late += model->phase() == CleanupModel::Phase::Ready;
    });
    model->scan();
    model->scan();
    waitFor(CleanupModel::Phase::Ready);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(late, 0);
    EXPECT_EQ(model->scannedCount(), 4);
    EXPECT_EQ(model->results().value("userCaches").size(), 50);
    EXPECT_EQ(model->items("userCaches")->count(), 50);
}

TEST_F(CleanupModelTest, ScanIsIgnoredWhileEntriesAreBeingMoved)
{
    home.write("Library/Caches/app/blob", 5000);
    scanned();
    QSemaphore moving;
    model->setMovers({.item = [&moving](const QString &) -> std::optional<Trash::MoveError> {
        moving.acquire();
        return Trash::MoveError{EBUSY};
    }});
    model->clean();
    model->scan();
    EXPECT_EQ(model->phase(), CleanupModel::Phase::Cleaning);
    moving.release();
    waitFor(CleanupModel::Phase::Done);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(model->phase(), CleanupModel::Phase::Done);
    EXPECT_EQ(model->failed(), 1);
    EXPECT_TRUE(model->results().isEmpty());
}

// The result names what stayed, with a reason in plain words, and counts
// what moved, so a clean where nothing moved can say so.
TEST_F(CleanupModelTest, TheResultNamesWhatStayedAndWhy)
{
    home.write("Library/Caches/emuso/blob", 5000);
    home.write("Library/Caches/protegido/blob", 40000);
    home.write("Library/Logs/vai.log", 4000);
    scanned();
    model->setMovers({.item = [](const QString &path) -> std::optional<Trash::MoveError> {
        if (path.endsWith("/emuso"))
            return Trash::MoveError{EBUSY};
        if (path.endsWith("/protegido"))
            return Trash::MoveError{EACCES};
        return std::nullopt;
    }});
    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->moved(), 1);
    EXPECT_EQ(model->failed(), 2);
    EXPECT_EQ(model->leftInPlace(),
              "2 itens não foram pra Lixeira: “protegido” (sem permissão pra mover) e “emuso” (estava em uso).");
    // The island reads the page's own outcome.
    EXPECT_EQ(model->activitySource()->report().outcome, model->outcome());
    EXPECT_EQ(model->outcome().title(), "Nem tudo foi pra Lixeira");
    EXPECT_EQ(model->outcome().note(), "2 itens ficaram");
    EXPECT_GT(model->stayedSize(), 0);

    home.write("Library/Caches/" + QString(60, 'n') + "/blob", 20000);
    home.write("Library/Caches/quarto", 1000);
    scanned();
    for (const CleanupCategory &c : model->categories())
        model->setCategory(c, c.id == "userCaches");
    model->setMovers({.item = [](const QString &) -> std::optional<Trash::MoveError> { return Trash::MoveError{ENOTSUP}; }});
    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->moved(), 0);
    EXPECT_EQ(model->failed(), 4);
    EXPECT_EQ(model->outcome().title(), "Nada foi pra Lixeira");
    EXPECT_EQ(model->activitySource()->report().outcome, model->outcome());
    EXPECT_EQ(model->leftInPlace(), "4 itens não foram pra Lixeira: “protegido” (está num disco sem Lixeira), “"
                                        + QString(19, 'n') + "…" + QString(20, 'n')
                                        + "” (está num disco sem Lixeira), “emuso” (está num disco sem Lixeira) e mais 1.");
    // The one the words leave out is named with its reason too.
    EXPECT_EQ(model->stayedEach().size(), 4);
    EXPECT_TRUE(model->stayedEach().contains("“quarto”: está num disco sem Lixeira")) << model->stayedEach().join('|').toStdString();
}

// An entry whose name leaves no room for its restore entry still moves.
TEST_F(CleanupModelTest, AnEntryWithALongNameMovesToTheTrash)
{
    const QString name = QString(250, 'c');
    home.write("Library/Caches/" + name, 9000);
    scanned();
    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->moved(), 1);
    EXPECT_EQ(model->failed(), 0);
    EXPECT_EQ(model->leftInPlace(), "");
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Library/Caches/" + name));
    EXPECT_EQ(TrashFolder::measure(QFile::encodeName(Locations::trashRoot())).count, 1);
}

// The category's folder swapped for a link to one of the user's folders
// holding an entry of the same name between the scan and the clean: the
// entry stays, named with the reason, and nothing behind the link moves.
TEST_F(CleanupModelTest, AnEntryBehindAFolderSwappedForALinkStays)
{
    home.write("Library/Caches/app/blob", 5000);
    scanned();
    const QString documents = home.write("Documents/app/notes.txt", 300);
    ASSERT_TRUE(QDir().rename(home.path() + "/Library/Caches", home.path() + "/Library/Caches.old"));
    ASSERT_TRUE(QFile::link(home.path() + "/Documents", home.path() + "/Library/Caches"));

    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->moved(), 0);
    EXPECT_EQ(model->failed(), 1);
    EXPECT_EQ(model->leftInPlace(), "“app” não foi pra Lixeira: a pasta procurada mudou desde a busca.");
    EXPECT_EQ(QFileInfo(documents).size(), 300);
    EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The user's own folder behind a link in the cache folder is never offered:
// the category says it left the link out, and a clean moves nothing of it.
// A folder on the way swapped for a link after the search, even one leading
// to the very folder searched, holds its entries back at the move.
TEST_F(CleanupModelTest, NothingBehindALinkedCacheFolderIsOfferedOrMoved)
{
    const QString notas = home.write("Documents/notas/z1.bin", 70000);
    home.write("Documents/notas/z2.bin", 70000);
    home.write(".cache/app/blob", 5000);
    ASSERT_TRUE(QFile::link(home.path() + "/Documents/notas", home.path() + "/.cache/pip"));
    scanned();
    for (const JunkItem &item : model->selectedItems())
        EXPECT_FALSE(item.url.startsWith(home.path() + "/.cache/pip")) << item.url.toStdString();
    const int devCaches = 3;
    ASSERT_EQ(model->categories()[devCaches].id, "devCaches");
    EXPECT_EQ(model->categoryList()->index(devCaches).data(CategoryListModel::LeftOutRole).toString(),
              "Fica de fora ~/.cache/pip: é um atalho, e a busca não entra por atalhos.");
    EXPECT_EQ(model->categoryList()->index(0).data(CategoryListModel::LeftOutRole).toString(), "");
    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->moved(), 1);
    EXPECT_TRUE(QFileInfo::exists(notas));
    EXPECT_EQ(QDir(home.path() + "/Documents/notas").entryList(QDir::Files).size(), 2);

    QFile::remove(home.path() + "/.cache/pip");
    home.write(".cache/pip/http/wheel", 9000);
    scanned();
    ASSERT_EQ(model->results().value("devCaches").size(), 1);
    ASSERT_TRUE(QDir().rename(home.path() + "/.cache", home.path() + "/Documents/cache"));
    ASSERT_TRUE(QFile::link(home.path() + "/Documents/cache", home.path() + "/.cache"));
    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->moved(), 0);
    EXPECT_EQ(model->leftInPlace(), "“http” não foi pra Lixeira: a pasta procurada mudou desde a busca.");
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Documents/cache/pip/http/wheel"));
}

// An entry the move would leave, holding another account's file, starts
// unticked, out of the selected total, and its row says why.
TEST_F(CleanupModelTest, AnEntryHoldingAnotherAccountsFileStartsUntickedSayingWhy)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    home.write(".cache/proprio/blob", 5000);
    home.write(".cache/mixed/meu", 5000);
    const QString theirs = home.write(".cache/mixed/b2file", 5000);
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), 65533, 65533), 0);
    scanned();
    const QList<JunkItem> items = model->results().value("userCaches");
    ASSERT_EQ(items.size(), 2);
    const qsizetype held = items[0].url.endsWith("/mixed") ? 0 : 1;

    EXPECT_EQ(model->deselected(), QSet<QUuid>{items[held].id});
    EXPECT_EQ(model->selectedTotal(category("userCaches")), items[1 - held].size);
    const JunkItemListModel *rows = model->items("userCaches");
    EXPECT_EQ(rows->index(int(held)).data(JunkItemListModel::ReasonRole).toString(), "tem partes de outra conta");
    EXPECT_FALSE(rows->index(int(held)).data(JunkItemListModel::SelectedRole).toBool());
    EXPECT_EQ(rows->index(int(1 - held)).data(JunkItemListModel::ReasonRole).toString(), "");
}

// A cache folder with another disk mounted inside is one the move refuses:
// it is listed unticked, its reason on its row, and its bytes are not in the
// ticked total. No tick reaches it, by the row or by its category, and the
// question names it as staying.
TEST_F(CleanupModelTest, AnEntryWithADiskMountedInsideStartsUntickedAndNeverTicks)
{
    home.write(".cache/proprio/blob", 5000);
    home.write(".cache/montado/meu", 5000);
    const QString point = home.mkdir(".cache/montado/disco");
    QFile table(home.path() + "/mountinfo");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    table.write("40 22 8:17 / " + QFile::encodeName(point) + " rw - ext4 /dev/sdb1 rw\n");
    table.close();
    Locations::setMountTable(table.fileName());
    scanned();
    const QList<JunkItem> items = model->results().value("userCaches");
    ASSERT_EQ(items.size(), 2);
    const qsizetype held = items[0].url.endsWith("/montado") ? 0 : 1;

    EXPECT_EQ(model->deselected(), QSet<QUuid>{items[held].id});
    EXPECT_EQ(model->selectedTotal(category("userCaches")), items[1 - held].size);
    const JunkItemListModel *rows = model->items("userCaches");
    EXPECT_EQ(rows->index(int(held)).data(JunkItemListModel::ReasonRole).toString(), "tem outro disco montado dentro");
    EXPECT_FALSE(rows->index(int(held)).data(JunkItemListModel::SelectedRole).toBool());
    EXPECT_EQ(rows->index(int(1 - held)).data(JunkItemListModel::ReasonRole).toString(), "");

    const qint64 canGo = items[1 - held].size;
    model->toggle(items[held]);
    model->toggle(items[held].idText());
    model->setCategory(category("userCaches"), false);
    model->setCategory("userCaches", true);
    EXPECT_EQ(model->deselected(), QSet<QUuid>{items[held].id});
    EXPECT_FALSE(rows->index(int(held)).data(JunkItemListModel::SelectedRole).toBool());
    EXPECT_EQ(model->selectedSize(), canGo);
    EXPECT_EQ(model->categoryList()->index(0).data(CategoryListModel::SelectedTotalRole).toLongLong(), canGo);
    EXPECT_EQ(model->stayingText(), "“montado” fica: tem outro disco montado dentro.");

    // What the clean takes is what was counted: the held folder stays.
    model->clean();
    waitFor(CleanupModel::Phase::Done);
    EXPECT_EQ(model->freed(), canGo);
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/.cache/montado/meu"));
}
