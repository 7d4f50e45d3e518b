#include "DuplicateFinder.h"
#include "Fixture.h"
#include "HostileFiles.h"
#include "TempHome.h"
#include "Unprivileged.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using Fixture::content;

namespace {

constexpr qint64 mib = 1'048'576;

// Each group as the set of its file names, for comparing regardless of order.
QList<QSet<QString>> nameSets(const QList<DupGroup> &groups)
{
    QList<QSet<QString>> out;
    for (const DupGroup &g : groups) {
        QSet<QString> names;
        for (const DupFile &f : g.files)
            names.insert(QFileInfo(f.url).fileName());
        out.append(names);
    }
    return out;
}

QList<DupGroup> find(const QStringList &roots, QStringList *texts = nullptr)
{
    return DuplicateFinder::find(roots, 1'000'000, [&](const QString &t) {
        if (texts)
            texts->append(t);
    });
}

} // namespace

TEST(DuplicateFinder, GroupsOnlyIdenticalContent)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    // Below and at the minimum size.
    writeFile(r + "/menor-a", content(999'999, 1));
    writeFile(r + "/menor-b", content(999'999, 1));
    writeFile(r + "/limite-a", content(1'000'000, 2));
    writeFile(r + "/limite-b", content(1'000'000, 2));
    // Same size, different inside the first MiB, or only after it.
    QByteArray base = content(3 * mib, 3);
    writeFile(r + "/cabeca-a", base);
    QByteArray head = base;
    head[10] = char(head[10] ^ 1);
    writeFile(r + "/cabeca-b", head);
    QByteArray tail = base;
    tail[2 * mib] = char(tail[2 * mib] ^ 1);
    writeFile(r + "/cauda-b", tail);
    writeFile(r + "/cauda-c", base);
    // A link to a copy is not a copy; a hard link is the same file.
    QFile::link(r + "/cauda-c", r + "/atalho");
    writeFile(r + "/dura", content(2 * mib, 4));
    ::link(QFile::encodeName(r + "/dura").constData(), QFile::encodeName(r + "/dura-link").constData());
    // Left out: hidden folders and packages.
    writeFile(r + "/.oculta/limite-c", content(1'000'000, 2));
    writeFile(r + "/Foto.photoslibrary/limite-d", content(1'000'000, 2));

    const auto groups = find({r, r});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(nameSets(groups), QList<QSet<QString>>({{"cabeca-a", "cauda-c"}, {"limite-a", "limite-b"}}));
    EXPECT_EQ(groups.at(0).size, 3 * mib);
    EXPECT_EQ(groups.at(1).wasted(), Fixture::allocated(groups.at(1).files.at(1).url));
}

TEST(DuplicateFinder, OrdersByWasteAndCopiesByCreation)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    for (const char *n : {"tres-a", "tres-b", "tres-c"})
        Fixture::sparse(r + "/" + n, 5'000'000);
    writeFile(r + "/par-z", content(12'000'000, 5));
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(r + "/par-z"));
    writeFile(r + "/par-a", content(12'000'000, 5));
    const auto groups = find({r});
    ASSERT_EQ(groups.size(), 2);
    // What the copies occupy: the sparse three occupy nothing.
    EXPECT_EQ(groups.at(0).wasted(), Fixture::allocated(r + "/par-a"));
    EXPECT_EQ(groups.at(1).wasted(), 0);
    // Oldest first, whatever the names say.
    ASSERT_TRUE(groups.at(0).files.at(0).created);
    EXPECT_EQ(QFileInfo(groups.at(0).files.at(0).url).fileName(), "par-z");
}

// Copies are grouped by their length and content, but what moving one
// frees is what it occupies on disk: a sparse copy frees only its blocks.
TEST(DuplicateFinder, SparseCopiesCountTheBytesTheyOccupy)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    writeFile(r + "/cheio", QByteArray(3 * mib, '\0'));
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(r + "/cheio"));
    Fixture::sparse(r + "/ralo", 3 * mib);
    Fixture::sparse(r + "/grande-a", 64 * mib);
    ASSERT_TRUE(Fixture::waitUntilYoungerThan(r + "/grande-a"));
    Fixture::sparse(r + "/grande-b", 64 * mib);
    const auto groups = find({r});
    ASSERT_EQ(groups.size(), 2);
    for (const DupGroup &g : groups) {
        for (const DupFile &f : g.files)
            EXPECT_EQ(f.allocated, Fixture::allocated(f.url)) << f.url.toStdString();
        EXPECT_EQ(g.wasted(), 0) << QFileInfo(g.files.at(0).url).fileName().toStdString();
    }
    EXPECT_EQ(nameSets(groups), QList<QSet<QString>>({{"grande-a", "grande-b"}, {"cheio", "ralo"}}));
    EXPECT_GT(Fixture::allocated(r + "/cheio"), 0);
}

TEST(DuplicateFinder, ProgressTextsInOrder)
{
    TempHome home;
    QStringList texts;
    EXPECT_TRUE(find({}, &texts).isEmpty());
    EXPECT_TRUE(texts.isEmpty());

    const QString a = home.mkdir("Fotos");
    writeFile(a + "/x1", content(1'500'000, 7));
    writeFile(a + "/x2", content(1'500'000, 8));
    writeFile(a + "/y1", content(2'500'000, 9));
    writeFile(a + "/y2", content(2'500'000, 10));
    EXPECT_TRUE(find({a, home.path() + "/Nada"}, &texts).isEmpty());
    EXPECT_EQ(texts, QStringList({"Listando Fotos…", "Listando Nada…", "Comparando 1 de 2…", "Comparando 2 de 2…"}));
}

TEST(DuplicateFinder, HomeLibraryIsLeftOutUnlessItIsTheRoot)
{
    TempHome home;
    writeFile(home.path() + "/Library/Application Support/a", content(1'000'000, 11));
    writeFile(home.path() + "/Library/Application Support/b", content(1'000'000, 11));
    EXPECT_TRUE(find({home.path()}).isEmpty());
    EXPECT_EQ(find({home.path() + "/Library"}).size(), 1);
}

// Two files that share a prefix and then cannot be read to their listed end
// must not be taken for copies.
TEST(DuplicateFinder, AFileNotReadWholeJoinsNoGroup)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    writeFile(r + "/a", content(3 * mib, 12) + content(mib, 13));
    writeFile(r + "/b", content(3 * mib, 12) + content(mib, 14));
    const auto groups = DuplicateFinder::find({r}, 1'000'000, [&](const QString &text) {
        // Between the listing and the reading both lose their different tails.
        if (text.startsWith("Comparando")) {
            QFile::resize(r + "/a", 3 * mib);
            QFile::resize(r + "/b", 3 * mib);
        }
    });
    EXPECT_TRUE(groups.isEmpty());
}

// Just before copies move, each is compared again with the copies that
// stay: a copy may go only while one of them still holds its bytes.
TEST(DuplicateFinder, ACopyIsConfirmedOnlyWhileAKeptCopyStillHoldsItsContent)
{
    TempHome home;
    const QByteArray same = content(2 * mib, 21);
    QByteArray lastByte = same;
    lastByte[lastByte.size() - 1] = char(lastByte.back() + 1);
    const QByteArray missing;
    const QByteArray link = "<link to the first copy>";

    struct Case {
        const char *name;
        QList<QByteArray> kept;
        QList<QByteArray> copies;
        QList<bool> confirmed;
    };
    const Case cases[] = {
        {"unchanged", {same}, {same, same}, {true, true}},
        {"kept changed, same size", {content(2 * mib, 22)}, {same}, {false}},
        {"kept differs in its last byte", {lastByte}, {same}, {false}},
        {"kept shorter", {same.left(mib)}, {same}, {false}},
        {"kept gone", {missing}, {same}, {false}},
        {"kept now a link to a copy", {link}, {same}, {false}},
        {"second kept still the same", {content(2 * mib, 23), same}, {same}, {true}},
        {"a copy changed", {same}, {lastByte, same}, {false, true}},
        {"no kept copy", {}, {same}, {false}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString folder = home.mkdir(QString("caso-%1").arg(n++));
        const SearchRoot root = SearchRoot::stamp(QFile::encodeName(folder));
        const auto file = [&root](const QString &path) {
            DupFile f;
            f.url = path;
            f.root = root;
            return f;
        };
        QList<DupFile> copies;
        for (qsizetype i = 0; i < c.copies.size(); ++i)
            copies.append(file(writeFile(folder + QString("/copia-%1").arg(i), c.copies[i])));
        QList<DupFile> kept;
        for (qsizetype i = 0; i < c.kept.size(); ++i) {
            const QString path = folder + QString("/fica-%1").arg(i);
            if (c.kept[i] == link)
                ASSERT_TRUE(QFile::link(copies.first().url, path));
            else if (!c.kept[i].isNull())
                writeFile(path, c.kept[i]);
            kept.append(file(path));
        }
        EXPECT_EQ(DuplicateFinder::stillCopies(2 * mib, kept, copies), c.confirmed) << c.name;
    }
}

// Many files of one size alike at the start, a few of them copies: only the
// copies group, also when they differ from others only in their last byte.
TEST(DuplicateFinder, ALargeSetAlikeAtTheStartKeepsOnlyTheCopies)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    const QByteArray start = content(4096, 20);
    const qint64 size = 2 * mib + 100;
    for (int i = 0; i < 30; ++i)
        writeFile(r + QString("/parecido%1").arg(i), start + content(size - 4096, 100 + i));
    const QByteArray copy = start + content(size - 4096, 21);
    writeFile(r + "/copia-a", copy);
    writeFile(r + "/copia-b", copy);
    writeFile(r + "/copia-c", copy);
    QByteArray last = copy;
    last[size - 1] = char(last[size - 1] ^ 1);
    writeFile(r + "/ultimo-a", last);
    writeFile(r + "/ultimo-b", last);
    QByteArray unlike = copy;
    unlike[size / 2] = char(unlike[size / 2] ^ 1);
    writeFile(r + "/meio", unlike);

    const auto groups = find({r});
    EXPECT_EQ(nameSets(groups), QList<QSet<QString>>({{"copia-a", "copia-b", "copia-c"}, {"ultimo-a", "ultimo-b"}}));
}

// Small files are hashed whole in runs shared by the threads: copies in
// different runs still meet, however many, files alike up to their last
// byte never do.
// More of them than the search keeps in memory at once: they are read again
// to be compared, and one that grew or shrank meanwhile joins nothing.
TEST(DuplicateFinder, ManySmallFilesOfOneSizeKeepOnlyTheirCopies)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    constexpr qint64 size = 6000;
    const QByteArray alike = content(size, 30);
    for (int i = 0; i < 2'800; ++i) {
        QByteArray body = alike;
        body[size - 1] = char(i);
        body[size - 2] = char(i >> 8);
        writeFile(r + QString("/p%1/quase%2").arg(i % 7).arg(i), body);
    }
    const QByteArray copy = content(size, 31);
    for (const char *name : {"/p0/copia-a", "/p3/copia-b", "/p6/copia-c"})
        writeFile(r + name, copy);
    for (const char *name : {"/p1/cresce-a", "/p2/cresce-b"})
        writeFile(r + name, content(size, 32));
    for (const char *name : {"/p4/encolhe-a", "/p5/encolhe-b"})
        writeFile(r + name, content(size, 33));
    // More copies of one file than one read takes.
    QSet<QString> many;
    for (int i = 0; i < 150; ++i) {
        writeFile(r + QString("/p%1/muitas%2").arg(i % 7).arg(i), content(size, 34));
        many.insert(QString("muitas%1").arg(i));
    }

    const auto groups = DuplicateFinder::find({r}, 1, [&](const QString &text) {
        if (!text.startsWith("Comparando"))
            return;
        QFile grown(r + "/p2/cresce-b");
        ASSERT_TRUE(grown.open(QIODevice::Append));
        grown.write("x");
        grown.close();
        ASSERT_TRUE(QFile::resize(r + "/p5/encolhe-b", size - 1));
    });
    EXPECT_EQ(nameSets(groups), QList<QSet<QString>>({many, {"copia-a", "copia-b", "copia-c"}}));
}

// Small files are read whole once and compared by what that read brought.
// Around the sizes where reading changes (the first bytes read, the largest
// file read whole) copies still group, a file alike but for its last byte
// never joins them, and a file that grew or shrank between the listing and
// the reading joins nothing.
TEST(DuplicateFinder, SmallFilesAreComparedByTheirOneRead)
{
    TempHome home;
    for (const qint64 size : {4096, 4097, 65'536, 65'537}) {
        const QString r = home.mkdir(QString("tamanho-%1").arg(size));
        const QByteArray body = content(size, 40);
        QByteArray last = body;
        last[size - 1] = char(last[size - 1] ^ 1);
        writeFile(r + "/copia-a", body);
        writeFile(r + "/copia-b", body);
        writeFile(r + "/quase", last);
        writeFile(r + "/cresce-a", content(size, 41));
        writeFile(r + "/cresce-b", content(size, 41));
        writeFile(r + "/encolhe-a", content(size, 42));
        writeFile(r + "/encolhe-b", content(size, 42));
        const auto groups = DuplicateFinder::find({r}, 1, [&](const QString &text) {
            if (!text.startsWith("Comparando"))
                return;
            // The first `size` bytes still equal their twin's.
            QFile grown(r + "/cresce-b");
            ASSERT_TRUE(grown.open(QIODevice::Append));
            grown.write("x");
            grown.close();
            ASSERT_TRUE(QFile::resize(r + "/encolhe-b", size - 1));
        });
        EXPECT_EQ(nameSets(groups), QList<QSet<QString>>({{"copia-a", "copia-b"}})) << size;
    }
}

// Sizes of a few small files each are read many sizes at a time: copies
// still group only with their own size's, a file alike but for its last
// byte never joins them, and one that grew, shrank or went between the
// listing and the reading joins nothing, whichever files it is read with.
TEST(DuplicateFinder, SmallFilesOfManySizesReadTogetherKeepOnlyTheirCopies)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    QList<QSet<QString>> expected;
    // More files than one read of the ring takes, three of each size; the
    // files that change share a size with some of them.
    for (qint64 size = 100; size < 140; ++size) {
        const QByteArray body = content(size, int(size));
        QByteArray last = body;
        last[size - 1] = char(last[size - 1] ^ 1);
        writeFile(r + QString("/p%1/copia-a-%2").arg(size % 5).arg(size), body);
        writeFile(r + QString("/p%1/copia-b-%2").arg(size % 3).arg(size), body);
        writeFile(r + QString("/quase-%1").arg(size), last);
        expected.append({QString("copia-a-%1").arg(size), QString("copia-b-%1").arg(size)});
    }
    for (const char *name : {"cresce", "encolhe", "some"})
        for (const char *copy : {"-a", "-b"})
            writeFile(r + "/" + name + copy, content(120, 70 + name[0]));
    bool changed = false;
    const auto groups = DuplicateFinder::find({r}, 1, [&](const QString &text) {
        if (!text.startsWith("Comparando") || std::exchange(changed, true))
            return;
        QFile grown(r + "/cresce-b");
        ASSERT_TRUE(grown.open(QIODevice::Append));
        grown.write("x");
        grown.close();
        ASSERT_TRUE(QFile::resize(r + "/encolhe-b", 119));
        ASSERT_TRUE(QFile::remove(r + "/some-b"));
    });
    // Each group as its names in order, the groups in order.
    const auto sorted = [](const QList<QSet<QString>> &sets) {
        QStringList out;
        for (const QSet<QString> &set : sets) {
            QStringList names(set.begin(), set.end());
            names.sort();
            out.append(names.join(' '));
        }
        out.sort();
        return out;
    };
    EXPECT_EQ(sorted(nameSets(groups)), sorted(expected));
}

// What stands in a listed file's place by the time it is read is neither
// followed nor waited on: a FIFO a writer holds open, a link to a copy, a
// folder swapped for a link to a folder holding a copy. The copies still
// there group; nothing else joins them. Small files, read many at once, and
// larger ones alike.
TEST(DuplicateFinder, WhatReplacedAListedFileIsNeitherFollowedNorWaitedOn)
{
    for (const qint64 size : {4096, 200'000}) {
        TempHome home;
        const QString r = home.mkdir("raiz");
        const QString outside = home.mkdir("fora");
        const QByteArray body = content(size, 60);
        for (const char *name : {"/copia-a", "/copia-b", "/fifo", "/atalho", "/pasta/trocada"})
            writeFile(r + name, body);
        writeFile(outside + "/trocada", body);
        int writer = -1;
        auto search = std::async(std::launch::async, [&] {
            return DuplicateFinder::find({r}, 1, [&](const QString &text) {
                if (!text.startsWith("Comparando") || writer >= 0)
                    return;
                ASSERT_TRUE(QFile::remove(r + "/fifo"));
                ASSERT_TRUE(HostileFiles::makeFifo(r + "/fifo"));
                writer = ::open(QFile::encodeName(r + "/fifo").constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                ASSERT_GE(writer, 0);
                ASSERT_TRUE(QFile::remove(r + "/atalho"));
                ASSERT_TRUE(HostileFiles::makeLink(r + "/copia-a", r + "/atalho"));
                ASSERT_TRUE(QDir().rename(r + "/pasta", r + "/pasta-antes"));
                ASSERT_TRUE(HostileFiles::makeLink(outside, r + "/pasta"));
            });
        });
        // A read waiting on the FIFO ends once its writer goes.
        const bool prompt = search.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (writer >= 0)
            ::close(writer);
        EXPECT_TRUE(prompt) << size;
        EXPECT_EQ(nameSets(search.get()), QList<QSet<QString>>({{"copia-a", "copia-b"}})) << size;
    }
}

// Searched as an ordinary user: another's files are read all the same (only
// their owner may leave their access time alone), and a copy the user
// cannot read joins nothing, small or large.
TEST(DuplicateFinder, AnOrdinaryUserGroupsWhatItCanRead)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    for (const char *name : {"/pequeno-a", "/pequeno-b", "/pequeno-c"})
        writeFile(r + name, content(4096, 50));
    for (const char *name : {"/grande-a", "/grande-b", "/grande-c"})
        writeFile(r + name, content(100'000, 51));
    Unprivileged::handOver(home.path());
    if (getuid() == 0) {
        ASSERT_EQ(lchown(QFile::encodeName(r + "/pequeno-a").constData(), 0, 0), 0);
        ASSERT_EQ(lchown(QFile::encodeName(r + "/grande-a").constData(), 0, 0), 0);
    }
    ASSERT_EQ(chmod(QFile::encodeName(r + "/pequeno-c").constData(), 0), 0);
    ASSERT_EQ(chmod(QFile::encodeName(r + "/grande-c").constData(), 0), 0);
    // Groups and files, as one number for the child to hand back.
    const auto found = Unprivileged::run([r] {
        qint64 files = 0;
        const auto groups = DuplicateFinder::find({r}, 1, [](const QString &) {});
        for (const DupGroup &g : groups)
            files += g.files.size();
        return qint64(groups.size()) * 1000 + files;
    });
    EXPECT_EQ(found, 2004);
}

// A copy whose path is longer than the system's path limit is still read.
TEST(DuplicateFinder, ReadsACopyBeyondThePathLimit)
{
    TempHome home;
    const QString r = home.mkdir("raiz");
    const QByteArray body = content(1'000'000, 22);
    writeFile(r + "/perto", body);
    // Made one folder at a time from its parent, as no single path reaches it.
    const QByteArray folder(200, 'p');
    QByteArray deep = QFile::encodeName(r);
    std::vector<int> dirs{::open(deep.constData(), O_PATH | O_DIRECTORY)};
    for (int i = 0; i < 24; ++i) {
        ASSERT_EQ(mkdirat(dirs.back(), folder.constData(), 0755), 0);
        dirs.push_back(openat(dirs.back(), folder.constData(), O_PATH | O_DIRECTORY));
        ASSERT_GE(dirs.back(), 0);
        deep += '/' + folder;
    }
    ASSERT_GT(deep.size(), 4096);
    const int fd = openat(dirs.back(), "longe", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, body.constData(), size_t(body.size())), body.size());
    ::close(fd);

    const auto groups = find({r});
    QList<QByteArray> paths;
    for (const DupGroup &g : groups)
        for (const DupFile &f : g.files)
            paths.append(f.nativePath());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, QList<QByteArray>({QFile::encodeName(r) + "/perto", deep + "/longe"}));

    // The temporary folder's own removal cannot reach that deep.
    unlinkat(dirs.back(), "longe", 0);
    for (size_t i = dirs.size() - 1; i > 0; --i) {
        ::close(dirs[i]);
        unlinkat(dirs[i - 1], folder.constData(), AT_REMOVEDIR);
    }
    ::close(dirs.front());
}

TEST(DuplicateFinder, DefaultRootsFollowTheDesktopFolders)
{
    TempHome home;
    writeFile(home.path() + "/.config/user-dirs.dirs",
          "XDG_DESKTOP_DIR=\"$HOME/Área de trabalho\"\nXDG_VIDEOS_DIR=\"$HOME/Vídeos\"\nXDG_MUSIC_DIR=\"$HOME/\"\n");
    EXPECT_EQ(DuplicateFinder::defaultRoots(),
              QStringList({home.path() + "/Área de trabalho", home.path() + "/Documents", home.path() + "/Downloads",
                           home.path() + "/Pictures", home.path() + "/Vídeos", home.path() + "/Music"}));
}

// The desktop's folder list is read at start; a FIFO in its place leaves the
// usual folder names and never holds the start up.
TEST(DuplicateFinder, DefaultRootsDoNotWaitOnAFifo)
{
    TempHome home;
    const QString config = home.path() + "/.config/user-dirs.dirs";
    ASSERT_TRUE(HostileFiles::makeFifo(config));
    QStringList roots;
    ASSERT_TRUE(HostileFiles::returnsPromptly(config, [&] { roots = DuplicateFinder::defaultRoots(); }));
    EXPECT_EQ(roots, QStringList({home.path() + "/Desktop", home.path() + "/Documents", home.path() + "/Downloads",
                                  home.path() + "/Pictures", home.path() + "/Movies", home.path() + "/Music"}));
}
