#include "ApplicationIcon.h"
#include "BackdropClock.h"
#include "Estouro.h"
#include "HostileFiles.h"
#include "IconeCache.h"
#include "RollingCells.h"
#include "Sparkline.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <memory>
#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

QStringList characters(const RollingCells &m)
{
    QStringList out;
    for (const RollingCells::Cell &c : m.cells())
        out.append(c.leaving ? QStringLiteral("~") + c.previous : c.character);
    return out;
}

} // namespace

TEST(TextoRolando, KeysCountFromTheEnd)
{
    EXPECT_EQ(RollingCells::keys(QStringLiteral("12,5")), (QStringList{"41", "32", "2,", "15"}));
    // A flag is one character, not two code points.
    EXPECT_EQ(RollingCells::keys(QStringLiteral("7\U0001F1E7\U0001F1F7")).size(), 2);
    EXPECT_TRUE(RollingCells::rolls(QStringLiteral("7")));
    EXPECT_FALSE(RollingCells::rolls(QStringLiteral(",")));
    EXPECT_FALSE(RollingCells::rolls(QStringLiteral("G")));
}

TEST(TextoRolando, OnlyChangedCharactersRoll)
{
    RollingCells m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    m.setText(QStringLiteral("9"));
    ASSERT_EQ(inserted.size(), 1);
    inserted.clear();

    // 9 -> 10: the units cell changes in place and one cell comes in front.
    m.setText(QStringLiteral("10"));
    EXPECT_EQ(characters(m), (QStringList{"1", "0"}));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(m.cells()[1].previous, "9");
    EXPECT_EQ(m.cells()[1].version, 1);
    EXPECT_EQ(m.cells()[0].previous, "");

    // 2,1 -> 2,4: one cell, the whole text never re-rolls.
    m.setText(QStringLiteral("2,1"));
    changed.clear();
    inserted.clear();
    m.setText(QStringLiteral("2,4"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_TRUE(inserted.isEmpty());

    // 100 -> 99: the front cell leaves (kept until its exit is over), the
    // other two change.
    m.setText(QStringLiteral("100"));
    m.setText(QStringLiteral("99"));
    EXPECT_EQ(characters(m), (QStringList{"~1", "9", "9"}));
    // A cell asks from inside the model's signals: the row goes on the next
    // turn, and only a leaving one.
    const int leaving = m.cells()[0].ident;
    m.discardLeaving(m.cells()[1].ident);
    m.discardLeaving(leaving);
    EXPECT_EQ(m.rowCount(), 3);
    QCoreApplication::sendPostedEvents(&m);
    EXPECT_EQ(characters(m), (QStringList{"9", "9"}));
    {
        auto gone = std::make_unique<RollingCells>();
        gone->setText(QStringLiteral("10"));
        gone->setText(QStringLiteral("1"));
        gone->discardLeaving(gone->cells()[0].ident);
    }
    QCoreApplication::sendPostedEvents();

    // A change while a cell is still leaving drops it first.
    m.setText(QStringLiteral("5"));
    m.setText(QStringLiteral("6"));
    EXPECT_EQ(characters(m), (QStringList{"6"}));
}

TEST(Estouro, ParticleTable)
{
    const auto &t = Estouro::pontos();
    struct Case {
        int i;
        double angle, distance, radius, delay;
    };
    const double pi = std::numbers::pi;
    for (const Case &c : {Case{0, 0, 55, 2.2, 0}, Case{1, 2 * pi / 26, 92, 2.8, 0.03}, Case{13, pi, 56, 2.8, 0.09},
                          Case{14, 28 * pi / 26, 93, 3.4, 0.12}, Case{25, 50 * pi / 26, 60, 2.8, 0}}) {
        EXPECT_NEAR(t[size_t(c.i)].angulo, c.angle, 1e-12) << c.i;
        EXPECT_DOUBLE_EQ(t[size_t(c.i)].distancia, c.distance) << c.i;
        EXPECT_NEAR(t[size_t(c.i)].raio, c.radius, 1e-12) << c.i;
        EXPECT_NEAR(t[size_t(c.i)].atraso, c.delay, 1e-12) << c.i;
    }
}

TEST(Estouro, FramesOfOneBurst)
{
    const QSizeF area(220, 160);
    // At the start only nothing: every particle sits at p = 0 or before it.
    EXPECT_TRUE(Estouro::quadro(0, area).empty());
    // Particles with delay 0.03 are still at p = 0 at t = 0.03.
    EXPECT_EQ(Estouro::quadro(0.03, area).size(), 6u);
    const auto halfway = Estouro::quadro(0.45, area);
    EXPECT_EQ(halfway.size(), 26u);
    // Particle 0 at p = 0.5: e = 0.875, 55 * e to the right, 18 * e up.
    EXPECT_NEAR(halfway[0].centro.x(), 110 + 55 * 0.875, 1e-9);
    EXPECT_NEAR(halfway[0].centro.y(), 80 - 18 * 0.875, 1e-9);
    EXPECT_NEAR(halfway[0].raio, 2.2 * 0.7, 1e-9);
    EXPECT_NEAR(halfway[0].opacidade, 0.5, 1e-9);
    // The last particles end at 1.02 s.
    EXPECT_FALSE(Estouro::quadro(1.01, area).empty());
    EXPECT_TRUE(Estouro::quadro(1.02, area).empty());
    EXPECT_TRUE(Estouro::quadro(1.1, area).empty());
}

TEST(LinhaHistorico, Geometry)
{
    const QSizeF area(94, 40);
    EXPECT_TRUE(LinhaHistorico::path({}, 1, false, area).isEmpty());
    EXPECT_TRUE(LinhaHistorico::path({0.5}, 1, true, area).isEmpty());

    // Ten values take the right 9/47 of the width, the newest on the edge.
    QList<qreal> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(i);
    const QPainterPath open = LinhaHistorico::path(ten, 9, false, area);
    EXPECT_DOUBLE_EQ(open.elementAt(0).x, 94.0 * 38 / 47);
    EXPECT_DOUBLE_EQ(open.currentPosition().x(), 94);
    // 0 lies 1 above the bottom, the top value 1 below the top edge.
    EXPECT_DOUBLE_EQ(open.elementAt(0).y, 39);
    EXPECT_DOUBLE_EQ(open.currentPosition().y(), 1);
    EXPECT_EQ(open.elementCount(), 1 + 9 * 3);

    // Values beyond 0...top are clamped, never overshooting the edges.
    const QRectF bounds = LinhaHistorico::path({-5, 20, 3}, 10, false, area).boundingRect();
    EXPECT_GE(bounds.top(), 1);
    EXPECT_LE(bounds.bottom(), 39);

    // Closed, the area drops to the bottom edge and back.
    const QPainterPath closed = LinhaHistorico::path(ten, 9, true, area);
    EXPECT_EQ(closed.elementCount(), 1 + 9 * 3 + 3);
    EXPECT_DOUBLE_EQ(closed.boundingRect().bottom(), 40);

    EXPECT_DOUBLE_EQ(Sparkline::topo({0, 0}, {}), 0.0001);
    EXPECT_DOUBLE_EQ(Sparkline::topo({1, 7, 3}, {}), 7);
    EXPECT_DOUBLE_EQ(Sparkline::topo({1, 7, 3}, 5.0), 5);
}

namespace {

// The icon of `path` at `size` once it is made; null when it never comes.
QImage madeIcon(const QString &path, double size)
{
    const QString request = IconeCache::requestKey(path, size);
    QImage made;
    QObject receiver;
    QObject::connect(IconeCache::notifier(), &IconeCache::Notifier::ready, &receiver,
                     [&](const QString &r, const QImage &image) {
                         if (r == request)
                             made = image;
                     });
    made = IconeCache::icone(path, size);
    (void)waitUntil([&] { return !made.isNull(); });
    return made;
}

} // namespace

TEST(IconeCache, KeysAndTheLimit)
{
    QTemporaryDir dir;
    EXPECT_EQ(IconeCache::key(QStringLiteral("/a/b"), 22.5), "/a/b#22");
    EXPECT_EQ(IconeCache::key(QStringLiteral("/a/b"), 22), "/a/b#22");
    EXPECT_TRUE(IconeCache::key(QStringLiteral("/a/b"), std::nan("")).isEmpty());
    EXPECT_TRUE(IconeCache::key(QStringLiteral("/a/b"), 1e12).isEmpty());

    // A path that does not exist still gets an icon, cached like any other;
    // until it is made the cache answers nothing and the caller waits for it.
    const QString missing = dir.filePath(QStringLiteral("nao-existe.txt"));
    const int before = IconeCache::count();
    EXPECT_TRUE(IconeCache::icone(missing, 22).isNull());
    const QImage a = madeIcon(missing, 22);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.width(), 44);
    EXPECT_EQ(IconeCache::icone(missing, 22.5).cacheKey(), a.cacheKey());
    EXPECT_EQ(IconeCache::count(), before + 1);

    // Unusable sizes yield an icon but never an entry.
    EXPECT_FALSE(madeIcon(missing, std::nan("")).isNull());
    EXPECT_FALSE(madeIcon(missing, 0.2).isNull());
    EXPECT_EQ(IconeCache::count(), before + 1);

    for (int i = 0; IconeCache::count() + i <= IconeCache::capacity; ++i)
        (void)IconeCache::icone(dir.filePath(QStringLiteral("f%1").arg(i)), 8);
    ASSERT_TRUE(waitUntil([] { return IconeCache::count() == IconeCache::capacity + 1; }));
    EXPECT_FALSE(madeIcon(dir.filePath(QStringLiteral("mais-um")), 8).isNull());
    EXPECT_EQ(IconeCache::count(), 1);
}

// An icon is chosen by the file's name and kind, never by what it holds.
TEST(IconeCache, ChoosesByNameAndKindNeverByContent)
{
    TempHome home;
    const QByteArray pdf = "%PDF-1.7\n" + QByteArray(20'000, ' ');
    const QString h = home.path();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(h + "/Documentos/relatorio.png", pdf);
    write(h + "/Documentos/sem-extensao", pdf);
    write(h + "/bin/ferramenta", "\x7f" "ELF" + QByteArray(100, '\0'));
    QFile::setPermissions(h + "/bin/ferramenta", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    home.mkdir("Fotos");
    home.mkdir("Applications/Editor.app");
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(Qt::red);
    ASSERT_TRUE(square.save(home.mkdir("icones") + "/quadrado.png"));
    write(h + "/icones/vetor.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="5"><rect width="10" height="5" fill="blue"/></svg>)");
    write(h + "/apps/editor.desktop", "[Desktop Action nova]\nIcon=acao\n[Desktop Entry]\nIcon=accessories-text-editor\n");
    write(h + "/apps/quadrado.desktop", "[Desktop Entry]\nIcon=" + (h + "/icones/quadrado.png").toUtf8() + "\n");
    write(h + "/apps/vetor.desktop", "[Desktop Entry]\nIcon=" + (h + "/icones/vetor.svg").toUtf8() + "\n");
    write(h + "/apps/sem-icone.desktop", "[Desktop Entry]\nName=Sem\n");

    struct Case {
        const char *path;
        QStringList themeNames;
        const char *symbol;
        QSize picture;
    };
    const Case cases[] = {
        {"Documentos/relatorio.png", {"image-png", "image-x-generic"}, "doc", {}},
        {"Documentos/sem-extensao", {"application-octet-stream", "application-x-generic"}, "doc", {}},
        {"bin/ferramenta", {"application-x-executable", "application-octet-stream", "application-x-generic"}, "doc", {}},
        {"Fotos", {"folder"}, "folder", {}},
        {"Applications/Editor.app", {}, "app", {}},
        {"apps/editor.desktop", {"accessories-text-editor"}, "app", {}},
        {"apps/quadrado.desktop", {}, "app", QSize(16, 16)},
        {"apps/vetor.desktop", {}, "app", QSize(44, 22)},
        {"apps/sem-icone.desktop", {}, "app", {}},
    };
    for (const Case &c : cases) {
        const IconeCache::Choice choice = IconeCache::choose(h + "/" + c.path, 44);
        EXPECT_EQ(choice.themeNames, c.themeNames) << c.path;
        EXPECT_EQ(choice.symbol, c.symbol) << c.path;
        EXPECT_EQ(choice.picture.isNull() ? QSize() : choice.picture.size(), c.picture) << c.path;
    }

    // An application's own icon file is shown as itself.
    EXPECT_EQ(IconeCache::choose(h + "/icones/quadrado.png", 44, IconeCache::Of::Picture).picture.size(), QSize(16, 16));
    EXPECT_EQ(IconeCache::choose(h + "/icones/vetor.svg", 44, IconeCache::Of::Picture).picture.size(), QSize(44, 22));

    // A picture is drawn centred in the square; without one, a theme icon
    // or our own symbol fills it.
    const QImage drawn = IconeCache::draw(IconeCache::choose(h + "/apps/vetor.desktop", 44), 44);
    ASSERT_EQ(drawn.size(), QSize(44, 44));
    EXPECT_EQ(drawn.pixelColor(22, 22), QColor(Qt::blue));
    EXPECT_EQ(drawn.pixelColor(22, 2).alpha(), 0);
    const QImage symbol = IconeCache::draw({{}, {"nenhum-icone-assim"}, QStringLiteral("doc")}, 44);
    EXPECT_EQ(symbol.size(), QSize(44, 44));
    EXPECT_GT(symbol.pixelColor(22, 22).alpha(), 0);
}

// This program sits in no icon theme: by its path or through a link it is
// drawn with the icon built into it, while any other program gets a
// program's icon.
TEST(IconeCache, TheRunningProgramShowsTheApplicationsOwnIcon)
{
    TempHome home;
    const QString program = QCoreApplication::applicationFilePath();
    const QString link = home.path() + "/atalho";
    ASSERT_TRUE(QFile::link(program, link));
    const QString other = home.mkdir("bin") + "/outro";
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write("\x7f" "ELF" + QByteArray(100, '\0'));
    otherFile.close();
    QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QImage own = ApplicationIcon::image(52);
    ASSERT_FALSE(own.isNull());
    // The mascot: orange above the glass, dark glass between the eyes.
    const QColor body = own.pixelColor(26, 8), glass = own.pixelColor(26, 32);
    EXPECT_GT(body.red(), 200);
    EXPECT_LT(body.blue(), 100);
    EXPECT_LT(glass.lightness(), 60);

    for (const QString &path : {program, link}) {
        QImage made = madeIcon(path, 26);
        ASSERT_FALSE(made.isNull()) << path.toStdString();
        made.setDevicePixelRatio(1);
        EXPECT_TRUE(made == own) << path.toStdString();
    }
    QImage generic = madeIcon(other, 26);
    generic.setDevicePixelRatio(1);
    EXPECT_FALSE(generic == own);
}

// Listing a file must not read it: the large-files page shows its access
// time as when it was last opened, and reading even its first bytes moved
// that time to now.
TEST(IconeCache, MakingAnIconLeavesTheFilesAccessTimeAlone)
{
    TempHome home;
    const QString file = home.write("Movies/gravacao", 100'000);
    const QString entry = home.write("Downloads/atalho.desktop", 1000);
    for (const QString &path : {file, entry}) {
        ASSERT_TRUE(HostileFiles::ageTimes(path, 400));
        const qint64 before = HostileFiles::accessTime(path);
        EXPECT_FALSE(madeIcon(path, 13).isNull()) << path.toStdString();
        EXPECT_EQ(HostileFiles::accessTime(path), before) << path.toStdString();
    }
}

// A FIFO named like an application's entry, a link to /dev/zero or a 2 GB
// file named so, and the same in place of the picture an entry names, are
// never waited for or read whole: the generic application icon stands in.
TEST(IconeCache, AHostileEntryOrPictureIsPassedOverAtOnce)
{
    TempHome home;
    const QString h = home.path();
    const QString fifo = h + "/apps/fila.desktop";
    ASSERT_TRUE(HostileFiles::makeFifo(fifo));
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", h + "/apps/zero.desktop"));
    ASSERT_TRUE(HostileFiles::makeOversize(h + "/apps/enorme.desktop", qint64(2) << 30));
    const QString pictureFifo = h + "/icones/fila.png";
    ASSERT_TRUE(HostileFiles::makeFifo(pictureFifo));
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", h + "/icones/zero.png"));
    ASSERT_TRUE(HostileFiles::makeOversize(h + "/icones/enorme.png", qint64(3) << 30));
    for (const char *picture : {"fila", "zero", "enorme"}) {
        QFile f(h + "/apps/figura-" + picture + ".desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nIcon=" + (h + "/icones/" + picture + ".png").toUtf8() + "\n");
    }

    for (const char *name : {"fila", "zero", "enorme", "figura-fila", "figura-zero", "figura-enorme"}) {
        IconeCache::Choice choice;
        const QString release = QString(name).startsWith("figura") ? pictureFifo : fifo;
        ASSERT_TRUE(HostileFiles::returnsPromptly(
            release, [&] { choice = IconeCache::choose(h + "/apps/" + name + ".desktop", 44); }))
            << name;
        EXPECT_TRUE(choice.themeNames.isEmpty()) << name;
        EXPECT_TRUE(choice.picture.isNull()) << name;
        EXPECT_EQ(choice.symbol, "app") << name;
    }
    for (const char *picture : {"fila", "zero", "enorme"}) {
        IconeCache::Choice choice;
        ASSERT_TRUE(HostileFiles::returnsPromptly(pictureFifo, [&] {
            choice = IconeCache::choose(h + "/icones/" + picture + ".png", 44, IconeCache::Of::Picture);
        })) << picture;
        EXPECT_TRUE(choice.picture.isNull()) << picture;
    }
}

TEST(BackdropClock, ClockCountsFrom2001AndWrapsEveryHour)
{
    const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_DOUBLE_EQ(BackdropClock::timeAt(reference), 0);
    EXPECT_DOUBLE_EQ(BackdropClock::timeAt(reference + 3'599'500), 3599.5);
    EXPECT_DOUBLE_EQ(BackdropClock::timeAt(reference + 3'600'000), 0);
    EXPECT_DOUBLE_EQ(BackdropClock::timeAt(reference + 24 * 3'600'000 + 1'250), 1.25);
    EXPECT_DOUBLE_EQ(BackdropClock::timeAt(reference - 1'000), 3599);
}
