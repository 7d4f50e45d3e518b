#include "DuplicatesModel.h"
#include "Fixture.h"
#include "LargeFilesModel.h"
#include "Locations.h"
#include "RefusingTrash.h"
#include "RenameHook.h"
#include "Events.h"
#include "StorageModel.h"
#include "TempHome.h"
#include "Trash.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Fixture::allocate;
using Fixture::content;

namespace {

QStringList fileNames(const QList<BigFile> &files)
{
    QStringList out;
    for (const BigFile &f : files)
        out.append(QFileInfo(f.url).fileName());
    return out;
}

// A recently-used record that dates each file so many days back.
void recordUse(const TempHome &home, const QList<std::pair<QString, int>> &daysAgo)
{
    QString xml = "<?xml version=\"1.0\"?><xbel version=\"1.0\">";
    for (const auto &[path, days] : daysAgo) {
        const QString when = QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODateWithMs);
        xml += QString("<bookmark href=\"%1\" added=\"%2\" modified=\"%2\" visited=\"%2\"/>")
                   .arg(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), when);
    }
    writeFile(home.path() + "/.local/share/recently-used.xbel", (xml + "</xbel>").toUtf8());
}

// Starts the model's move to the Trash and waits until it is done (at once
// when there was nothing to move).
template <typename Model>
bool trashMarkedAndWait(Model &model)
{
    QSignalSpy done(&model, &Model::trashFinished);
    model.trashMarked();
    return !done.isEmpty() || done.wait(10000);
}

} // namespace

TEST(Models, StartEmptyAndIdle)
{
    TempHome home;
    StorageModel storage;
    EXPECT_EQ(storage.rootUrl(), home.path());
    EXPECT_EQ(storage.root(), nullptr);
    EXPECT_TRUE(storage.path().isEmpty());
    EXPECT_TRUE(storage.pending().isEmpty());

    DuplicatesModel dups;
    EXPECT_EQ(dups.roots(), QStringList({home.path() + "/Desktop", home.path() + "/Documents",
                                         home.path() + "/Downloads", home.path() + "/Pictures",
                                         home.path() + "/Movies", home.path() + "/Music"}));
    EXPECT_FALSE(dups.scanning());
    EXPECT_FALSE(dups.scanned());
    EXPECT_FALSE(dups.lastFreedValue().isValid());

    LargeFilesModel large;
    EXPECT_EQ(large.minSizeMB(), 100);
    EXPECT_EQ(large.age(), LargeFilesModel::Age::Any);
    EXPECT_FALSE(large.scanning());
    EXPECT_FALSE(large.scanned());
}

TEST(LargeFilesModel, ScansFiltersByAgeAndMovesWhatWasMarked)
{
    TempHome home;
    const QString h = home.path();
    LargeFilesModel model;
    QAbstractItemModelTester filesTester(model.fileList());
    QAbstractItemModelTester visibleTester(model.visibleList());
    model.setMinSizeMB(1);
    for (const char *n : {"recente", "duzentos", "quatrocentos", "recusado"})
        allocate(h + "/Documents/" + n, 2'000'000);
    recordUse(home, {{h + "/Documents/recente", 2}, {h + "/Documents/duzentos", 200},
                     {h + "/Documents/quatrocentos", 400}, {h + "/Documents/recusado", 500}});

    model.scan();
    EXPECT_TRUE(model.scanning());
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    EXPECT_FALSE(model.scanning());
    ASSERT_EQ(model.files().size(), 4);
    model.setAge(LargeFilesModel::Age::SixMonths);
    EXPECT_EQ(fileNames(model.visibleFiles()), QStringList({"duzentos", "quatrocentos", "recusado"}));
    model.setAge(LargeFilesModel::Age::Year);
    EXPECT_EQ(fileNames(model.visibleFiles()), QStringList({"quatrocentos", "recusado"}));
    EXPECT_EQ(model.visibleList()->count(), 2);

    // Marks survive the filter; a file the Trash refuses stays listed,
    // unticked, its row saying why; one gone before the move neither moved
    // nor stayed, and leaves the list.
    model.toggle(h + "/Documents/recente");
    model.toggle(h + "/Documents/recusado");
    model.toggle(h + "/Documents/quatrocentos");
    model.toggle(h + "/nao-listado");
    EXPECT_EQ(model.markedCount(), 3);
    EXPECT_EQ(model.markedSize(), model.files().at(0).size * 3);
    ASSERT_TRUE(QFile::remove(h + "/Documents/quatrocentos"));
    model.setMovers(refusingTrash(h + "/Documents/recusado"));
    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_TRUE(model.marked().isEmpty());
    EXPECT_EQ(fileNames(model.files()), QStringList({"duzentos", "recusado"}));
    EXPECT_EQ(model.fileList()->index(1).data(BigFileList::ReasonRole), "sem permissão pra mover");
    EXPECT_EQ(model.fileList()->index(1).data(BigFileList::MarkedRole), false);
    EXPECT_TRUE(QFile::exists(Locations::trashFiles() + "/recente"));
    EXPECT_EQ(model.leftInPlace(), "“recusado” não foi pra Lixeira: sem permissão pra mover.");
    EXPECT_EQ(model.outcome().title(), "Nem tudo foi pra Lixeira") << "one of two moved";
    EXPECT_EQ(model.outcome().moved, 1);
    EXPECT_EQ(model.outcome().stayed, 1);
    EXPECT_EQ(model.outcome().freed, model.files().at(0).size);

    // A new scan clears the marks at once and keeps the old list meanwhile.
    model.scan();
    EXPECT_TRUE(model.marked().isEmpty());
    EXPECT_EQ(model.files().size(), 2);
    ASSERT_TRUE(Fixture::waitUntil([&] { return !model.scanning(); }));
}

// A file whose folder another program renamed away at the file's last look
// and back before the move ended is no file gone: it stays listed, unticked,
// saying it changed since the search, and moved nowhere. One really gone
// leaves the list.
TEST(LargeFilesModel, AFileWhoseFolderWasAwayForAMomentStaysListed)
{
    TempHome home;
    const QString h = home.path();
    allocate(h + "/Downloads/primeiro.bin", 4'000'000);
    allocate(h + "/Documents/pasta/meio.bin", 3'000'000);
    allocate(h + "/Downloads/sumido.bin", 2'500'000);
    allocate(h + "/Downloads/ultimo.bin", 2'000'000);
    LargeFilesModel model;
    model.setMinSizeMB(1);
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    ASSERT_EQ(fileNames(model.files()), QStringList({"primeiro.bin", "meio.bin", "sumido.bin", "ultimo.bin"}));
    for (const BigFile &f : model.files())
        model.toggle(f.id());
    const QString folder = h + "/Documents/pasta";
    RenameHook::afterRenamesOf("primeiro.bin", {[&] {
        EXPECT_TRUE(QDir().rename(folder, folder + "-fora"));
        RenameHook::beforeRenamesOf("ultimo.bin", {[&] { EXPECT_TRUE(QDir().rename(folder + "-fora", folder)); }});
    }});
    ASSERT_TRUE(QFile::remove(h + "/Downloads/sumido.bin"));
    ASSERT_TRUE(trashMarkedAndWait(model));

    EXPECT_TRUE(QFile::exists(folder + "/meio.bin"));
    EXPECT_EQ(fileNames(model.files()), QStringList({"meio.bin"}));
    EXPECT_EQ(model.fileList()->index(0).data(BigFileList::ReasonRole), "mudou desde a busca");
    EXPECT_EQ(model.fileList()->index(0).data(BigFileList::MarkedRole), false);
    EXPECT_EQ(model.leftInPlace(), "“meio.bin” não foi pra Lixeira: mudou desde a busca.");
    EXPECT_EQ(model.outcome().moved, 2);
    EXPECT_EQ(model.outcome().stayed, 1);
}

// Two names of one file are two rows, but one file: what the page, the
// island and the move count holds its bytes once.
TEST(LargeFilesModel, AFileWithTwoNamesCountsOnce)
{
    TempHome home;
    const QString h = home.path();
    allocate(h + "/Videos/filme.mkv", 3'000'000);
    allocate(h + "/Documents/outro.iso", 2'000'000);
    ASSERT_EQ(::link(QFile::encodeName(h + "/Videos/filme.mkv").constData(),
                     QFile::encodeName(h + "/Documents/o mesmo filme.mkv").constData()), 0);
    LargeFilesModel model;
    model.setMovers(standInTrash());
    model.setMinSizeMB(1);
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    ASSERT_EQ(model.files().size(), 3);
    const qint64 film = Fixture::allocated(h + "/Videos/filme.mkv");
    const qint64 other = Fixture::allocated(h + "/Documents/outro.iso");
    for (const BigFile &f : model.files())
        model.toggle(f.id());
    EXPECT_EQ(model.markedSize(), film + other);
    EXPECT_EQ(model.activitySource()->report().found, film + other);
    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_EQ(model.outcome().moved, 3) << model.leftInPlace().toStdString();
    EXPECT_EQ(model.outcome().freed, film + other);
}

TEST(DuplicatesModel, MarksAllButTheOldestOutsideProtectedPlaces)
{
    TempHome home;
    const QString h = home.path();
    const QByteArray photo = content(1'200'000, 1);
    writeFile(h + "/Fotos/x.jpg", photo);
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Fotos/x.jpg"));
    writeFile(h + "/Library/Application Support/App/x.jpg", photo);
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Library/Application Support/App/x.jpg"));
    writeFile(h + "/Desktop/x.jpg", photo);
    writeFile(h + "/Fotos/so-protegido.bin", content(2'000'000, 2));
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Fotos/so-protegido.bin"));
    writeFile(h + "/Library/Application Support/App/so-protegido.bin", content(2'000'000, 2));

    DuplicatesModel model;
    QAbstractItemModelTester tester(model.groupList());
    model.setRoots({h + "/Fotos", h + "/Library/Application Support", h + "/Desktop"});
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    EXPECT_FALSE(model.scanning());
    EXPECT_TRUE(model.status().startsWith("Comparando"));
    ASSERT_EQ(model.groups().size(), 2);
    EXPECT_EQ(model.marked(), QSet<QString>({h + "/Desktop/x.jpg"}));
    EXPECT_EQ(model.markedSize(), Fixture::allocated(h + "/Desktop/x.jpg"));
}

// Another account's file in the home is listed, saying why the move would
// leave it: neither a copy of it nor the large file can be ticked, by
// default or by hand, its reason stays, and the group's bytes to spare
// leave it out.
TEST(DiskModels, AnotherAccountsFileIsNeverMarkedByDefaultAndNeverMoves)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString h = home.path();
    const QByteArray photo = content(1'200'000, 3);
    writeFile(h + "/Fotos/x.jpg", photo);
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Fotos/x.jpg"));
    writeFile(h + "/Desktop/x.jpg", photo);
    ASSERT_EQ(::lchown(QFile::encodeName(h + "/Desktop/x.jpg").constData(), 65533, 65533), 0);
    const QString reason = QStringLiteral("tem partes de outra conta");

    DuplicatesModel duplicates;
    duplicates.setRoots({h + "/Fotos", h + "/Desktop"});
    duplicates.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return duplicates.scanned(); }));
    ASSERT_EQ(duplicates.groups().size(), 1);
    EXPECT_TRUE(duplicates.marked().isEmpty());
    const QVariantList copies = duplicates.groupList()->index(0).data(DupGroupList::FilesRole).toList();
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[1].toMap().value("reason"), reason);
    EXPECT_EQ(copies[0].toMap().value("reason"), "");
    duplicates.toggle(copies[1].toMap().value("fileId").toString(), duplicates.groups()[0].id.toString(QUuid::WithoutBraces));
    EXPECT_TRUE(duplicates.marked().isEmpty());
    EXPECT_EQ(duplicates.markedSize(), 0);
    EXPECT_EQ(duplicates.groupList()->index(0).data(DupGroupList::FilesRole).toList()[1].toMap().value("reason"), reason);
    EXPECT_EQ(duplicates.groupList()->index(0).data(DupGroupList::WastedRole), 0);

    LargeFilesModel large;
    large.setMinSizeMB(1);
    large.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return large.scanned(); }));
    ASSERT_EQ(large.files().size(), 2);
    const qsizetype theirs = large.files()[0].url.endsWith("/Desktop/x.jpg") ? 0 : 1;
    EXPECT_EQ(large.fileList()->index(int(theirs)).data(BigFileList::ReasonRole), reason);
    EXPECT_EQ(large.fileList()->index(int(1 - theirs)).data(BigFileList::ReasonRole), "");
    large.toggle(h + "/Desktop/x.jpg");
    large.toggle(h + "/Fotos/x.jpg");
    EXPECT_EQ(large.marked(), QSet<QString>({h + "/Fotos/x.jpg"}));
    EXPECT_EQ(large.markedSize(), Fixture::allocated(h + "/Fotos/x.jpg"));
    EXPECT_EQ(large.fileList()->index(int(theirs)).data(BigFileList::ReasonRole), reason);
    EXPECT_EQ(large.fileList()->index(int(theirs)).data(BigFileList::MarkedRole), false);
}

// The copy that stays is the user's own: another account's older copy may
// be deleted or rewritten by its owner at any time. With no other copy of
// the user's, nothing is ticked, nor can be, and the group says why; with
// two, the older of the user's stays and the page, the island and the move
// count the same bytes.
TEST(DuplicatesModel, TheCopyThatStaysIsTheUsersOwn)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString h = home.path();
    const QByteArray contract = content(1'300'000, 5);
    const QByteArray photo = content(1'100'000, 6);
    writeFile(h + "/Desktop/contrato-dele.pdf", contract);
    writeFile(h + "/Desktop/foto-dele.jpg", photo);
    ASSERT_EQ(::lchown(QFile::encodeName(h + "/Desktop/contrato-dele.pdf").constData(), 65533, 65533), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(h + "/Desktop/foto-dele.jpg").constData(), 65533, 65533), 0);
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Desktop/foto-dele.jpg"));
    writeFile(h + "/Documents/contrato.pdf", contract);
    writeFile(h + "/Documents/foto.jpg", photo);
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Documents/foto.jpg"));
    writeFile(h + "/Documents/foto copia.jpg", photo);

    DuplicatesModel model;
    model.setRoots({h + "/Desktop", h + "/Documents"});
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    ASSERT_EQ(model.groups().size(), 2);
    const qsizetype c = model.groups()[0].size == contract.size() ? 0 : 1;
    const DupGroup contracts = model.groups()[c];
    const DupGroup photos = model.groups()[1 - c];
    EXPECT_EQ(model.marked(), QSet<QString>({h + "/Documents/foto copia.jpg"}));
    EXPECT_EQ(model.groupList()->index(int(c)).data(DupGroupList::NoteRole),
              "A cópia que é sua fica: as outras são de outra conta.");
    EXPECT_EQ(model.groupList()->index(int(1 - c)).data(DupGroupList::NoteRole), "");

    // Ticked by hand, the user's last own copy is refused, and so is
    // another account's copy, which the move would leave.
    for (const DupGroup &g : {contracts, photos})
        for (const DupFile &f : g.files)
            if (f.url.endsWith("contrato.pdf") || f.url.endsWith("/foto.jpg") || f.url.contains("-dele"))
                model.toggle(f, g);
    EXPECT_FALSE(model.marked().contains(h + "/Documents/contrato.pdf"));
    EXPECT_FALSE(model.marked().contains(h + "/Documents/foto.jpg"));
    const qint64 copy = Fixture::allocated(h + "/Documents/foto copia.jpg");
    EXPECT_EQ(model.markedSize(), copy);
    EXPECT_EQ(model.activitySource()->report().found, copy);

    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_EQ(fileBytes(h + "/Documents/contrato.pdf"), contract);
    EXPECT_EQ(fileBytes(h + "/Documents/foto.jpg"), photo);
    EXPECT_FALSE(QFile::exists(h + "/Documents/foto copia.jpg"));
    EXPECT_TRUE(QFile::exists(h + "/Desktop/contrato-dele.pdf"));
    EXPECT_TRUE(QFile::exists(h + "/Desktop/foto-dele.jpg"));
    EXPECT_EQ(model.lastFreedValue().toLongLong(), copy);
    EXPECT_EQ(model.activitySource()->report().found, 0);
    EXPECT_EQ(model.activitySource()->report().foundText, "2 grupos de cópias");
}

TEST(DuplicatesModel, ToggleAlwaysKeepsOneCopyAndTheMoveCountsOnlyWhatMoved)
{
    TempHome home;
    const QString h = home.path();
    for (const char *n : {"a", "b", "c"})
        writeFile(h + "/Docs/tres-" + n, content(1'000'000, 3));
    for (const char *n : {"a", "b"})
        writeFile(h + "/Docs/dois-" + n, content(3'000'000, 4));
    DuplicatesModel model;
    model.setRoots({h + "/Docs"});
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    ASSERT_EQ(model.groups().size(), 2);
    const DupGroup pair = model.groups().at(0);
    const DupGroup three = model.groups().at(1);
    ASSERT_EQ(three.files.size(), 3);

    // Three copies, two marked: the third cannot be marked, a marked one unmarks.
    model.toggle(three.files.at(0), three);
    EXPECT_FALSE(model.marked().contains(three.files.at(0).url));
    model.toggle(three.files.at(1), three);
    EXPECT_FALSE(model.marked().contains(three.files.at(1).url));
    model.toggle(three.files.at(1), three);
    EXPECT_TRUE(model.marked().contains(three.files.at(1).url));
    // Two copies, one marked: the other stays.
    model.toggle(pair.files.at(0).url, pair.id.toString());
    EXPECT_FALSE(model.marked().contains(pair.files.at(0).url));
    const qint64 tres = Fixture::allocated(h + "/Docs/tres-a");
    const qint64 dois = Fixture::allocated(h + "/Docs/dois-a");
    EXPECT_EQ(model.markedSize(), dois + 2 * tres);

    // One copy refused by the Trash: it stays, unticked with its reason,
    // and is not counted freed. One gone before the move neither moved nor stayed, and leaves
    // its group, which has one copy left.
    ASSERT_TRUE(QFile::remove(pair.files.at(1).url));
    model.setMovers(refusingTrash(three.files.at(2).url));
    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_EQ(model.lastFreedValue().toLongLong(), tres);
    EXPECT_EQ(model.outcome().moved, 1);
    EXPECT_EQ(model.outcome().stayed, 1);
    EXPECT_EQ(model.leftInPlace(), "“" + QFileInfo(three.files.at(2).url).fileName()
                                       + "” não foi pra Lixeira: sem permissão pra mover.");
    ASSERT_EQ(model.groups().size(), 1);
    EXPECT_NE(model.groups().at(0).id, three.id);
    EXPECT_EQ(model.groups().at(0).files.size(), 2);
    EXPECT_TRUE(model.marked().isEmpty());
    const QVariantList rows = model.groupList()->index(0).data(DupGroupList::FilesRole).toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toMap().value("url"), three.files.at(2).url);
    EXPECT_EQ(rows[1].toMap().value("reason"), "sem permissão pra mover");

    // The kept copy vanished behind our back: its marked copy must stay.
    model.toggle(three.files.at(2).url, model.groups().at(0).id.toString());
    ASSERT_EQ(model.marked(), QSet<QString>({three.files.at(2).url}));
    QFile::remove(three.files.at(0).url);
    model.setMovers(standInTrash());
    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_TRUE(QFile::exists(three.files.at(2).url));
    EXPECT_EQ(model.lastFreedValue().toLongLong(), 0);
    EXPECT_EQ(model.keptBack(), 1);
    EXPECT_EQ(model.leftInPlace(), "");

    model.scan();
    EXPECT_FALSE(model.lastFreedValue().isValid());
    ASSERT_TRUE(Fixture::waitUntil([&] { return !model.scanning(); }));
}

// The dialog promises that one copy of each file always stays: a copy whose
// kept copy changed since the search (same size, other bytes) is now the
// only one of its content, and stays, unticked, with a word for the page.
TEST(DuplicatesModel, ACopyStaysWhenNoKeptCopyStillHoldsItsContent)
{
    TempHome home;
    const QString h = home.path();
    writeFile(h + "/Docs/a", content(2'048'000, 5));
    writeFile(h + "/Docs/b", content(2'048'000, 5));
    DuplicatesModel model;
    model.setRoots({h + "/Docs"});
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned() && !model.scanning(); }));
    ASSERT_EQ(model.groups().size(), 1);
    const QString kept = model.groups().at(0).files.at(0).url;
    const QString copy = model.groups().at(0).files.at(1).url;
    ASSERT_EQ(model.marked(), QSet<QString>({copy}));

    writeFile(kept, content(2'048'000, 6));
    model.setMovers(standInTrash());
    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty());
    EXPECT_EQ(model.keptBack(), 1);
    EXPECT_EQ(model.lastFreedValue().toLongLong(), 0);
    ASSERT_EQ(model.groups().size(), 1);
    EXPECT_TRUE(model.marked().isEmpty());
    EXPECT_EQ(model.groupList()->index(0).data(DupGroupList::FilesRole).toList()[1].toMap().value("reason"),
              "já não é igual a nenhuma cópia que fica");

    // Once a kept copy holds the same bytes again, the copy goes.
    writeFile(kept, content(2'048'000, 5));
    model.toggle(copy, model.groups().at(0).id.toString());
    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(model.keptBack(), 0);
    EXPECT_EQ(model.lastFreedValue().toLongLong(), 2'048'000);
    EXPECT_TRUE(model.groups().isEmpty());
}

// Two sparse copies with no blocks of their own: marking and moving one
// frees nothing, and the model says so.
TEST(DuplicatesModel, SparseCopiesFreeOnlyWhatTheyOccupy)
{
    TempHome home;
    const QString h = home.path();
    Fixture::sparse(h + "/Docs/imagem-a.img", 64 * 1'048'576);
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Docs/imagem-a.img"));
    Fixture::sparse(h + "/Docs/imagem-b.img", 64 * 1'048'576);
    DuplicatesModel model;
    model.setRoots({h + "/Docs"});
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    ASSERT_EQ(model.groups().size(), 1);
    EXPECT_EQ(model.marked().size(), 1);
    EXPECT_EQ(model.markedSize(), 0);
    model.setMovers(standInTrash());
    ASSERT_TRUE(trashMarkedAndWait(model));
    EXPECT_EQ(model.lastFreedValue().toLongLong(), 0);
    EXPECT_FALSE(QFile::exists(h + "/Docs/imagem-b.img"));
}

// A folder on the way to a marked file swapped for a link to a folder
// holding a file of the same name, between the scan and the move: the file
// stays listed, unticked, the page is told why, and nothing behind the link
// moves. Large files, duplicates and the storage map alike.
TEST(DiskModels, AFileBehindAFolderSwappedForALinkStays)
{
    TempHome home;
    const QString h = home.path();
    const auto swap = [&](const QString &folder, const QString &twin) {
        ASSERT_TRUE(QDir().rename(h + "/" + folder, h + "/" + folder + ".antes"));
        ASSERT_TRUE(QFile::link(h + "/" + twin, h + "/" + folder));
    };
    const QString reason = "a pasta procurada mudou desde a busca";
    const Trash::Movers trash = standInTrash();

    allocate(h + "/Videos/ferias/grande.mp4", 2'000'000);
    allocate(h + "/Outros/ferias/grande.mp4", 3'000'000);
    LargeFilesModel large;
    large.setMovers(trash);
    large.setMinSizeMB(1);
    large.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return large.scanned(); }));
    large.toggle(h + "/Videos/ferias/grande.mp4");
    swap("Videos/ferias", "Outros/ferias");
    ASSERT_TRUE(trashMarkedAndWait(large));
    EXPECT_EQ(large.leftInPlace(), "“grande.mp4” não foi pra Lixeira: " + reason + ".");
    EXPECT_EQ(large.outcome().title(), "Nada foi pra Lixeira") << "the only one stayed";
    EXPECT_TRUE(large.marked().isEmpty());
    EXPECT_EQ(large.fileList()->index(1).data(BigFileList::ReasonRole), reason);
    EXPECT_EQ(QFileInfo(h + "/Outros/ferias/grande.mp4").size(), 3'000'000);

    writeFile(h + "/Fotos/a/x.jpg", content(1'000'000, 5));
    writeFile(h + "/Fotos/b/x.jpg", content(1'000'000, 5));
    writeFile(h + "/Outros/b/x.jpg", content(1'000'000, 6));
    DuplicatesModel duplicates;
    duplicates.setMovers(trash);
    duplicates.setRoots({h + "/Fotos"});
    duplicates.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return duplicates.scanned(); }));
    ASSERT_EQ(duplicates.marked().size(), 1);
    const QString marked = *duplicates.marked().cbegin();
    const QString folder = QFileInfo(marked).path().mid(h.size() + 1);
    swap(folder, "Outros/b");
    ASSERT_TRUE(trashMarkedAndWait(duplicates));
    EXPECT_EQ(duplicates.leftInPlace(), "“x.jpg” não foi pra Lixeira: " + reason + ".");
    EXPECT_EQ(duplicates.outcome().title(), "Nada foi pra Lixeira");
    EXPECT_EQ(Fixture::content(1'000'000, 6), [&] {
        QFile f(h + "/Outros/b/x.jpg");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());

    writeFile(h + "/mapa/pasta/sub/arquivo", content(100'000, 7));
    writeFile(h + "/Outros/pasta/sub/arquivo", content(100'000, 8));
    StorageModel storage;
    storage.setMovers(trash);
    storage.scan(h + "/mapa");
    ASSERT_TRUE(Fixture::waitUntil([&] { return storage.pending().isEmpty() && storage.root(); }));
    StorageNode *pasta = storage.root()->children().value(0);
    ASSERT_TRUE(pasta && pasta->name() == "pasta");
    storage.open(pasta);
    StorageNode *sub = pasta->children().value(0);
    ASSERT_TRUE(sub && sub->name() == "sub");
    swap("mapa/pasta", "Outros/pasta");
    QSignalSpy done(&storage, &StorageModel::trashFinished);
    ASSERT_TRUE(storage.moveToTrash(sub));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(done.first(), (QList<QVariant>{false, reason}));
    EXPECT_TRUE(QFile::exists(h + "/Outros/pasta/sub/arquivo"));
    EXPECT_EQ(pasta->children().size(), 1);
    EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The copy that stays is read again only while it is the file the search
// found: its folder swapped for a link to the marked copy's folder, it would
// be the marked copy compared with itself, and the only copy would go.
TEST(DuplicatesModel, AKeptCopyWhoseFolderBecameALinkToTheMarkedCopysKeepsBoth)
{
    TempHome home;
    const QString h = home.path();
    writeFile(h + "/Documents/X/sw.bin", content(3'000'000, 9));
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(h + "/Documents/X/sw.bin"));
    writeFile(h + "/Downloads/X/sw.bin", content(3'000'000, 9));
    DuplicatesModel model;
    model.setRoots({h + "/Documents", h + "/Downloads"});
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned() && !model.scanning(); }));
    ASSERT_EQ(model.marked(), QSet<QString>({h + "/Downloads/X/sw.bin"}));

    ASSERT_TRUE(QDir().rename(h + "/Documents/X", h + "/Documents/X.antes"));
    ASSERT_TRUE(QFile::link(h + "/Downloads/X", h + "/Documents/X"));
    ASSERT_TRUE(trashMarkedAndWait(model));

    EXPECT_TRUE(QFile::exists(h + "/Downloads/X/sw.bin"));
    EXPECT_EQ(model.keptBack(), 1);
    EXPECT_EQ(model.lastFreedValue().toLongLong(), 0);
    EXPECT_TRUE(QDir(Locations::trashFiles()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A file at a path longer than the system's limit is listed, checked and
// moved like any other, by the large files and by the duplicates.
TEST(DiskModels, AFileAtAPathLongerThanTheLimitMoves)
{
    TempHome home;
    const QString h = home.path();
    // Folders of 200 bytes, each made from the one before, down past the limit.
    const auto deepFile = [&](const QString &top, const QByteArray &bytes) {
        QDir().mkpath(h + "/" + top);
        QByteArray path = QFile::encodeName(h + "/" + top);
        int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
        const QByteArray step(200, 'p');
        while (path.size() < 4577 - 220) {
            mkdirat(fd, step.constData(), 0700);
            const int next = openat(fd, step.constData(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            path += '/' + step;
        }
        const QByteArray name(4577 - path.size() - 1, 'f');
        const int file = openat(fd, name.constData(), O_WRONLY | O_CREAT, 0600);
        EXPECT_EQ(::write(file, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(file);
        ::close(fd);
        return QFile::decodeName(path + '/' + name);
    };
    const QString big = deepFile("Videos", content(1'500'000, 3));
    ASSERT_EQ(QFile::encodeName(big).size(), 4577);
    LargeFilesModel large;
    large.setMinSizeMB(1);
    large.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return large.scanned(); }));
    ASSERT_EQ(fileNames(large.files()).size(), 1);
    large.toggle(big);
    ASSERT_TRUE(trashMarkedAndWait(large));
    EXPECT_EQ(large.leftInPlace(), "");
    EXPECT_TRUE(large.files().isEmpty());

    const QString first = deepFile("Fotos", content(1'200'000, 4));
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(first));
    deepFile("Musica", content(1'200'000, 4));
    DuplicatesModel duplicates;
    duplicates.setRoots({h + "/Fotos", h + "/Musica"});
    duplicates.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return duplicates.scanned() && !duplicates.scanning(); }));
    ASSERT_EQ(duplicates.marked().size(), 1);
    ASSERT_TRUE(trashMarkedAndWait(duplicates));
    EXPECT_EQ(duplicates.keptBack(), 0);
    EXPECT_EQ(duplicates.leftInPlace(), "");
    EXPECT_GT(duplicates.lastFreedValue().toLongLong(), 0);
    EXPECT_EQ(QDir(Locations::trashFiles()).entryList(QDir::Files).size(), 2);
}

TEST(MascotFeeding, BothModelsFeedTheMascotBeforeAnythingMoves)
{
    TempHome home;
    QStringList order;
    QObject::connect(&Events::shared(), &Events::posted, [&](const QString &name) { order << name; });
    const Trash::Movers trash{.item = [&](const QString &path) -> std::optional<Trash::MoveError> {
        order << QFileInfo(path).fileName();
        return std::nullopt;
    }};

    LargeFilesModel large;
    large.setMovers(trash);
    large.trashMarked();
    EXPECT_EQ(order, QStringList({"varrelo.comer"})) << "posted even with nothing to move";

    large.setMinSizeMB(1);
    allocate(home.path() + "/grande", 2'000'000);
    large.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return large.scanned(); }));
    large.toggle(home.path() + "/grande");
    order.clear();
    ASSERT_TRUE(trashMarkedAndWait(large));
    EXPECT_EQ(order, QStringList({"varrelo.comer", "grande"}));

    DuplicatesModel duplicates;
    duplicates.setMovers(trash);
    order.clear();
    ASSERT_TRUE(trashMarkedAndWait(duplicates));
    EXPECT_EQ(order, QStringList({"varrelo.comer"}));
    QObject::disconnect(&Events::shared(), nullptr, nullptr, nullptr);
}
