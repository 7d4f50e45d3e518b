#include "Clock.h"
#include "FindItem.h"
#include "Formats.h"
#include "FreedesktopTrash.h"
#include "Fonts.h"
#include "GioHome.h"
#include "Locations.h"
#include "Printers.h"
#include "ScopedMount.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashBinModel.h"
#include "TrashFolder.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The Trash bar alone in a window, over the test home's Trash.
class TrashBinBarTest : public ::testing::Test
{
protected:
    TrashBinBarTest()
    {
        GioHome::follow(home);
        Clock::install(&clock);
    }
    ~TrashBinBarTest() override
    {
        engine.reset();
        Clock::install(nullptr);
    }

    void open()
    {
        Fonts::registerAll();
        QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        engine->setInitialProperties({{"modelo", QVariant::fromValue(&model)}});
        engine->loadData(R"(
            import QtQuick
            import Varrelo.Removal
            Window {
                required property TrashBinModel modelo
                width: 700; height: 200; visible: true
                TrashBinBar { width: parent.width; model: modelo }
            }
        )");
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    QQuickItem *item(const char *name) const { return findItem(window->contentItem(), QString::fromLatin1(name)); }
    QString status() const { return item("trashStatus")->property("text").toString(); }
    bool buttonEnabled() const { return item("emptyTrash")->isEnabled(); }

    void trash(const char *name, qint64 bytes = 20000)
    {
        const QString path = home.write(QString("staging/") + name, bytes);
        ASSERT_EQ(Trash::move({path}).moved, QStringList{path});
    }

    void waitForStatus(const QString &ending)
    {
        EXPECT_TRUE(waitUntil([&] { return status().endsWith(ending); })) << status().toStdString();
    }

    void empty()
    {
        model.empty();
        ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() > 0; }));
        clock.advance(600);
        ASSERT_TRUE(waitUntil([&] { return !model.emptying(); }));
    }

    QString otherDisksStatus() const { return item("otherDisksStatus")->property("text").toString(); }

    // Beside one other entry, the one the emptying must keep is named with
    // `why` before; after it, `why` is all the bar says.
    void emptyKeeping(const QString &why)
    {
        open();
        waitForStatus(" em 2 itens, ainda ocupando espaço no disco");
        EXPECT_EQ(otherDisksStatus(), why);
        empty();
        waitForStatus(why);
    }

    TempHome home;
    ManualClock clock;
    TrashBinModel model{{}, nullptr};
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};

} // namespace

// After an emptying that removed everything the bar says so, until a newer
// measure finds the Trash holding items again.
TEST_F(TrashBinBarTest, TheFreedLineGivesWayToWhatTheTrashHoldsNow)
{
    trash("old");
    open();
    waitForStatus(" em 1 itens, ainda ocupando espaço no disco");
    empty();
    waitForStatus(" apagados de vez. Lixeira vazia.");
    EXPECT_FALSE(buttonEnabled());

    trash("new1");
    trash("new2");
    model.measure();
    waitForStatus(" em 2 itens, ainda ocupando espaço no disco");
    EXPECT_TRUE(buttonEnabled());
}

// Entries that measure nothing hold no bytes, yet they are in the Trash:
// the bar counts them where "Vazia" would say there is nothing, its
// question counts them instead of weighing them, and the emptying stays on
// for them, also after one that left them.
TEST_F(TrashBinBarTest, EntriesThatMeasureNothingAreCountedAndCanBeEmptied)
{
    struct Case {
        const char *name;
        std::function<void()> make;
        int count;
    };
    const Case cases[] = {
        {"four empty files",
         [&] {
             for (const char *name : {"a", "b", "c", "d"})
                 home.write(QString(".local/share/Trash/files/") + name, 0);
         },
         4},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(home.mkdir(".local/share/Trash/files") + "/cano").constData(), 0600), 0); },
         1},
        {"an empty folder", [&] { home.mkdir(".local/share/Trash/files/empty-folder"); }, 1},
    };
    open();
    model.setEntryRemover([](const QByteArray &) { return false; });
    model.setDesktopEmptier([] {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Locations::trashRoot()).removeRecursively();
        c.make();
        model.measure();
        ASSERT_TRUE(waitUntil([&] { return model.size().has_value() && model.count() == c.count; }));
        ASSERT_EQ(model.size(), 0);
        const QString counted = Formats::bytes(0) + " em " + QString::number(c.count) + " itens";
        waitForStatus(counted);
        EXPECT_EQ(status(), counted);
        EXPECT_EQ(item("trashIcon")->property("name").toString(), "trash.fill");
        EXPECT_TRUE(buttonEnabled());
        const QObject *question = window->findChild<QObject *>("trashConfirm");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->property("title").toString(), "Apagar " + QString::number(c.count) + " itens de vez?");

        empty();
        EXPECT_EQ(model.count(), c.count);
        waitForStatus(counted);
        EXPECT_TRUE(buttonEnabled());
    }
}

// An entry with a disk mounted inside is emptied around that disk, never
// into it, and stays: the bar names it and says why, beside what else the
// Trash holds and in place of the count once it is all that is left. The
// island gives the same reason beside the count of what stayed, only while
// every entry that stayed is one a mount keeps.
TEST_F(TrashBinBarTest, AnEntryAMountKeepsIsNamedWithWhy)
{
    trash("solto");
    home.write(".local/share/Trash/files/montado/proprio", 20000);
    home.write(".local/share/Trash/info/montado.trashinfo", 10);
    const ScopedMount disk(Locations::trashFiles() + "/montado/dentro");
    if (!disk.ok())
        GTEST_SKIP() << "mounts are not permitted here";
    QFile onDisk(Locations::trashFiles() + "/montado/dentro/do-disco");
    ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
    onDisk.close();
    emptyKeeping(QStringLiteral("“montado” fica na Lixeira: tem outro disco montado dentro."));
    EXPECT_TRUE(onDisk.exists()) << "the emptying reached into the disk";
    EXPECT_FALSE(QFile::exists(Locations::trashFiles() + "/montado/proprio"));
    EXPECT_FALSE(QFile::exists(Locations::trashFiles() + "/solto"));
    EXPECT_EQ(otherDisksStatus(), "");
    EXPECT_EQ(model.leftBehind(), 1);
    EXPECT_EQ(model.activitySource()->report().stayed, 1);
    EXPECT_EQ(model.activitySource()->report().stayedWhy, "tem outro disco montado dentro");

    trash("preso");
    model.setEntryRemover(
        [](const QByteArray &path) { return !path.endsWith("/preso") && TrashFolder::removeTree(path); });
    model.setDesktopEmptier([] {});
    model.measure();
    empty();

    EXPECT_EQ(model.leftBehind(), 2);
    EXPECT_EQ(model.activitySource()->report().stayed, 2);
    EXPECT_EQ(model.activitySource()->report().stayedWhy, "") << "one stayed for another reason";
}

// An entry holding another account's file is emptied around that file,
// never deleting it, and stays: the bar names it and says why, and once it
// is all that is left, in place of the count; the island gives the reason.
// No desktop emptying is asked, which would delete that file.
TEST_F(TrashBinBarTest, AnEntryHoldingAnotherAccountsFileIsNamedWithWhy)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    trash("solto");
    const QString mine = home.write(".local/share/Trash/files/mixed/meu", 20000);
    const QString theirs = home.write(".local/share/Trash/files/mixed/b2file", 20000);
    home.write(".local/share/Trash/info/mixed.trashinfo", 10);
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), 65533, 65533), 0);
    bool desktopAsked = false;
    model.setDesktopEmptier([&desktopAsked] { desktopAsked = true; });
    emptyKeeping(QStringLiteral("“mixed” fica na Lixeira: tem partes de outra conta."));
    EXPECT_TRUE(QFile::exists(theirs)) << "the emptying deleted another account's file";
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_FALSE(QFile::exists(Locations::trashFiles() + "/solto"));
    EXPECT_TRUE(QFile::exists(Locations::trashInfo() + "/mixed.trashinfo"));
    EXPECT_FALSE(desktopAsked);
    EXPECT_EQ(model.leftBehind(), 1);
    EXPECT_EQ(model.activitySource()->report().stayedWhy, "tem partes de outra conta");
}

// When the bar already names an entry that stays, the question counts only
// the entries that go, and names the one that stays.
TEST_F(TrashBinBarTest, TheQuestionCountsOnlyWhatWillGo)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    trash("solto");
    trash("outro");
    const QString theirs = home.write(".local/share/Trash/files/mixed/b2file", 20000);
    home.write(".local/share/Trash/info/mixed.trashinfo", 10);
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), 65533, 65533), 0);
    open();
    waitForStatus(" em 3 itens, ainda ocupando espaço no disco");
    const QString kept = QStringLiteral("“mixed” fica na Lixeira: tem partes de outra conta.");
    EXPECT_EQ(otherDisksStatus(), kept);
    const QObject *question = window->findChild<QObject *>("trashConfirm");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->property("message").toString(),
              "Os 2 itens da Lixeira vão ser apagados para sempre. Isso não dá pra desfazer. " + kept);
}

// An emptying whose journal cannot be written deletes nothing, and the bar
// says why in the words a move gives.
TEST_F(TrashBinBarTest, AnEmptyingThatCannotWriteItsJournalSaysWhy)
{
    trash("a");
    trash("b");
    const QString state = Locations::state() + "/Varrelo";
    ASSERT_TRUE(QDir(state).removeRecursively());
    ASSERT_TRUE(QFile::link(home.mkdir("outro-lugar"), state));
    open();
    waitForStatus(" em 2 itens, ainda ocupando espaço no disco");
    empty();
    waitForStatus("que é um atalho.");
    EXPECT_EQ(status(), "Nada foi apagado: não deu pra anotar a ida pra Lixeira em ~/.local/state/Varrelo, que é um atalho.");
    EXPECT_EQ(model.count(), 2);
    EXPECT_TRUE(QFile::exists(Locations::trashFiles() + "/a"));
    EXPECT_TRUE(QFile::exists(Locations::trashInfo() + "/b.trashinfo"));
    EXPECT_EQ(model.activitySource()->report().freed, 0);
    EXPECT_EQ(model.activitySource()->report().stayed, 2);
}

// The home's disk full to its last byte: the emptying, what a full disk
// needs most, still writes its deletions down (in the room an earlier
// start set aside) and empties the Trash.
TEST_F(TrashBinBarTest, AFullDiskIsEmptied)
{
    const ScopedMount disk(home.path() + "/.local");
    if (!disk.ok())
        GTEST_SKIP() << "mounts are not permitted here";
    for (const char *name : {"a", "b"}) {
        home.write(QStringLiteral(".local/share/Trash/files/%1").arg(name), 20000);
        home.write(QStringLiteral(".local/share/Trash/info/%1.trashinfo").arg(name), 10);
    }
    FreedesktopTrash::sweepJournal();
    ASSERT_TRUE(QFile::exists(Locations::state() + "/Varrelo/trash-reservations.room"));
    QFile filler(home.path() + "/.local/enchimento");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(1 << 16, 'x');
    while (filler.write(block) > 0) {
    }
    filler.close();
    open();
    waitForStatus(" em 2 itens, ainda ocupando espaço no disco");
    empty();
    waitForStatus(" apagados de vez. Lixeira vazia.");
    EXPECT_EQ(model.count(), 0);
    EXPECT_TRUE(QDir(Locations::trashInfo()).isEmpty());
}

TEST_F(TrashBinBarTest, AnEmptyTrashReadsVazia)
{
    open();
    waitForStatus("Vazia");
    EXPECT_FALSE(buttonEnabled());
}

// A Trash that cannot be used says what stands there (a link, naming the
// folder that is one, a file in its place, another disk's too, each by its
// disk), never counts what a link leads to, and offers no emptying. One
// that cannot be made (a file on its way, a read-only disk) says so and why:
// nothing can go there.
TEST_F(TrashBinBarTest, ATrashThatCannotBeUsedSaysWhatStandsThere)
{
    for (const char *name : {"a.odt", "b.pdf", "c.txt"})
        home.write(QString("Documents/") + name, 500'000);
    const QString disk = home.mkdir("disco");
    const QString table = home.write("mountinfo", 0);
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("30 1 8:17 / " + QFile::encodeName(disk) + " rw,relatime - ext4 /dev/sdb1 rw\n");
    }
    Locations::setMountTable(table);
    std::unique_ptr<ScopedMount> readOnly;
    struct Case {
        const char *name;
        std::function<bool()> spoil; // false: this machine cannot stage it
        const char *status;
        const char *otherDisks; // "%1" the other disk
    };
    const QString share = home.path() + "/.local/share";
    const Case cases[] = {
        {"files a link to the documents",
         [&] {
             home.mkdir(".local/share/Trash");
             return QFile::link(home.path() + "/Documents", Locations::trashFiles());
         },
         "A pasta “files” da Lixeira é um atalho: nada é medido nem apagado.", ""},
        {"a file where the Trash should be", [&] { return !home.write(".local/share/Trash", 10).isEmpty(); },
         "Tem um arquivo no lugar da pasta da Lixeira. Nada pode ir pra Lixeira.", ""},
        {"a file where the data folder should be",
         [&] {
             QDir(share).removeRecursively();
             return !home.write(".local/share", 10).isEmpty();
         },
         "Um arquivo está no caminho da pasta da Lixeira. Nada pode ir pra Lixeira.", ""},
        {"the data folder on a read-only disk",
         [&] {
             readOnly = std::make_unique<ScopedMount>(share);
             return readOnly->ok()
                 && ::mount(nullptr, QFile::encodeName(share).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
         },
         "A pasta da Lixeira não pode ser criada: está num disco só de leitura. Nada pode ir pra Lixeira.", ""},
        {"another disk's Trash a file", [&] { return !home.write("disco/.Trash-" + QString::number(getuid()), 10).isEmpty(); },
         "Vazia",
         "Tem um arquivo no lugar da Lixeira do disco em %1. Nada desse disco pode ir pra Lixeira."},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        readOnly.reset();
        QFile::remove(share);
        QFile::remove(Locations::trashRoot());
        QDir(Locations::trashRoot()).removeRecursively();
        QFile::remove(disk + "/.Trash-" + QString::number(getuid()));
        if (!c.spoil()) {
            std::cout << "skipped: " << c.name << " cannot be staged here\n";
            continue;
        }
        model.measure();
        waitForStatus(QString::fromUtf8(c.status));
        const QString others = QString::fromUtf8(c.otherDisks).arg(disk);
        EXPECT_TRUE(waitUntil([&] { return otherDisksStatus() == others; }))
            << otherDisksStatus().toStdString();
        EXPECT_FALSE(buttonEnabled());
    }
}

// The count is a plain number, on the bar and in its question.
TEST_F(TrashBinBarTest, TheCountIsAPlainNumber)
{
    for (int i = 0; i < 1002; ++i)
        home.write(QString(".local/share/Trash/files/f%1").arg(i), 1);
    open();
    waitForStatus(" em 1002 itens, ainda ocupando espaço no disco");
    EXPECT_EQ(item("trashIcon")->property("name").toString(), "trash.fill");
    const QObject *question = window->findChild<QObject *>("trashConfirm");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->property("message").toString(),
              "Os 1002 itens da Lixeira vão ser apagados para sempre. Isso não dá pra desfazer.");
}
