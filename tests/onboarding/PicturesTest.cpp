#include "DesktopPicture.h"
#include "HostileFiles.h"
#include "IconTexture.h"
#include "ImageFile.h"
#include "TempHome.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QSemaphore>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// The desktop's settings tools as a table of command lines and answers.
DesktopPicture::Runner fakeTools(QMap<QString, QString> answers)
{
    return [answers](const QString &program, const QStringList &arguments) {
        return answers.value(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
    };
}

// The desktop's settings as a table of "schema key" and values.
DesktopPicture::Setting fakeSettings(QMap<QString, QString> values)
{
    return [values](const char *schema, const char *key) {
        return values.value(QString::fromLatin1(schema) + QLatin1Char(' ') + QString::fromLatin1(key));
    };
}

QString makePicture(const QString &path, QSize size, QColor color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    EXPECT_TRUE(img.save(path));
    return path;
}

} // namespace

TEST(DesktopPicture, ReadsGnomesPictureForTheColourScheme)
{
    TempHome home;
    const QString light = makePicture(home.path() + "/light.png", {8, 8}, Qt::red);
    const QString dark = makePicture(home.path() + "/dark.png", {8, 8}, Qt::blue);
    const QString uri = "file://" + light, darkUri = "file://" + dark;
    const QString scheme = "org.gnome.desktop.interface color-scheme";
    const QString picture = "org.gnome.desktop.background picture-uri";
    const auto path = [](QMap<QString, QString> values) {
        return DesktopPicture::path(fakeSettings(values), fakeTools({}));
    };
    EXPECT_EQ(path({{scheme, "default"}, {picture, uri}, {picture + "-dark", darkUri}}), light);
    EXPECT_EQ(path({{scheme, "prefer-dark"}, {picture, uri}, {picture + "-dark", darkUri}}), dark);
    // A dark picture that is gone: the light one.
    EXPECT_EQ(path({{scheme, "prefer-dark"}, {picture, uri}, {picture + "-dark", "file:///nowhere.png"}}), light);
    EXPECT_EQ(path({}), QString());
}

TEST(DesktopPicture, FillsTheScreenCroppingEvenlyOrPaintsTheGradient)
{
    TempHome home;
    // A wide picture: left third red, middle green, right third blue.
    QImage wide(300, 100, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 100; ++y)
            wide.setPixelColor(x, y, x < 100 ? Qt::red : x < 200 ? Qt::green : Qt::blue);
    const QString file = home.path() + "/wide.png";
    ASSERT_TRUE(wide.save(file));

    const QImage filled = DesktopPicture::fill(file, QSize(100, 100));
    ASSERT_EQ(filled.size(), QSize(100, 100));
    EXPECT_EQ(filled.pixelColor(50, 50), QColor(Qt::green));
    EXPECT_EQ(filled.pixelColor(2, 50), QColor(Qt::green)); // the sides were cropped

    const QImage gradient = DesktopPicture::fill(home.path() + "/missing.png", QSize(160, 90));
    ASSERT_EQ(gradient.size(), QSize(160, 90));
    // Blue at the lower left, orange at the upper right, along -30°.
    EXPECT_GT(gradient.pixelColor(0, 89).blue(), gradient.pixelColor(0, 89).red());
    EXPECT_GT(gradient.pixelColor(159, 0).red(), gradient.pixelColor(159, 0).blue());
}

// An 8K photo decoded whole took seconds on the first launch: a picture is
// decoded no larger than the screen it covers, keeping its shape.
TEST(DesktopPicture, APictureIsDecodedAtTheSizeItCovers)
{
    TempHome home;
    struct Case {
        const char *file;
        QSize natural, screen, decoded;
    };
    for (const Case &c : {Case{"/grande.jpg", {4000, 2000}, {300, 100}, {300, 150}},
                          Case{"/alta.png", {1000, 3000}, {400, 300}, {400, 1200}},
                          Case{"/pequena.png", {200, 100}, {400, 400}, {200, 100}}}) {
        SCOPED_TRACE(c.file);
        const QString file = makePicture(home.path() + c.file, c.natural, Qt::darkGreen);
        EXPECT_EQ(ImageFile::readCovering(file, 64 << 20, c.screen).size(), c.decoded);
        const QImage filled = DesktopPicture::fill(file, c.screen);
        ASSERT_EQ(filled.size(), c.screen);
        EXPECT_LT(std::abs(filled.pixelColor(c.screen.width() / 2, c.screen.height() / 2).green() - 128), 4);
    }
}

// Everyone waiting for one size gets the one picture, made once, always on a
// later turn; a waiter gone before it is made hears nothing.
TEST(DesktopPicture, EveryWaiterGetsTheOnePicture)
{
    std::atomic<int> made = 0;
    QSemaphore hold; // the picture is made once every waiter is in
    DesktopPicture::setMaker([&](QSize size) {
        hold.acquire();
        ++made;
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::green);
        return img;
    });
    const QSize size(31, 17); // no other test asks for it
    QObject first, second;
    auto gone = std::make_unique<QObject>();
    QStringList heard;
    const auto listen = [&](const char *who) {
        return [&heard, size, who](const DesktopPicture::Picture &p) {
            EXPECT_EQ(p.picture.size(), size);
            EXPECT_EQ(p.backdrop.size(), size);
            heard << who;
        };
    };
    DesktopPicture::whenReady(size, &first, listen("first"));
    DesktopPicture::whenReady(size, &second, listen("second"));
    DesktopPicture::whenReady(size, gone.get(), listen("gone"));
    gone.reset();
    hold.release();
    DesktopPicture::setMaker({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 10000));

    DesktopPicture::whenReady(size, &first, listen("late"));
    EXPECT_EQ(heard.size(), 2) << "not inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 10000));
    EXPECT_EQ(heard, QStringList({"first", "second", "late"}));
    EXPECT_EQ(made, 1);
}

TEST(OnboardingIcons, EachPictureNameFallsBackInTurn)
{
    QStringList asked;
    OnboardingIcons::setThemeLookup([&](const QString &name, int side) {
        asked << name;
        if (name != QLatin1String("folder") && name != QLatin1String("user-trash-full"))
            return QImage();
        QImage img(side, side, QImage::Format_ARGB32);
        img.fill(name == QLatin1String("folder") ? Qt::blue : Qt::green);
        return img;
    });
    // The browser is not installed: its folder stands in.
    EXPECT_EQ(OnboardingIcons::imagem("app:com.google.Chrome|pasta", 16).pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(OnboardingIcons::imagem("lixeira", 16).pixelColor(8, 8), QColor(Qt::green));
    // No theme icon for the type: a drawn document, never nothing.
    const QImage dmg = OnboardingIcons::imagem("dmg", 64);
    EXPECT_EQ(dmg.size(), QSize(64, 64));
    EXPECT_TRUE(asked.contains("application-octet-stream"));
    OnboardingIcons::setThemeLookup({});
}

// The first launch looks up the junk's application icons on the GUI thread:
// a FIFO at an application's entry hung it for ever, a link to /dev/zero read
// until memory ran out, and a picture file an entry names could do the same.
// Each is passed over at once and the fallback stands in.
TEST(OnboardingIcons, HostileEntriesAndPicturesAreNeverWaitedFor)
{
    TempHome home;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share"));
    const QString apps = home.path() + "/.local/share/applications/";
    const QString entryFifo = apps + "com.exemplo.Fila.desktop";
    ASSERT_TRUE(HostileFiles::makeFifo(entryFifo));
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", apps + "com.exemplo.Zero.desktop"));
    const auto entry = [&](const QString &id, const QString &icon) {
        QFile f(apps + id + ".desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nIcon=" + icon.toUtf8() + "\n");
    };
    entry("com.exemplo.Enorme", "enorme");
    ASSERT_TRUE(HostileFiles::makeOversize(apps + "com.exemplo.Enorme.desktop", qint64(2) << 30));
    const QString pictureFifo = home.path() + "/icones/fila.png";
    ASSERT_TRUE(HostileFiles::makeFifo(pictureFifo));
    entry("com.exemplo.Figura", pictureFifo);
    const QString zeroPicture = home.path() + "/icones/zero.png";
    ASSERT_TRUE(HostileFiles::makeLink("/dev/zero", zeroPicture));
    entry("com.exemplo.Zerada", zeroPicture);
    entry("com.exemplo.Bom", "com.exemplo.Bom");

    struct Case {
        const char *id;
        QString icon;
    };
    const Case cases[] = {{"com.exemplo.Fila", ""},
                          {"com.exemplo.Zero", ""},
                          {"com.exemplo.Enorme", ""},
                          {"com.exemplo.Figura", pictureFifo},
                          {"com.exemplo.Bom", "com.exemplo.Bom"}};
    for (const Case &c : cases) {
        QString icon = "-";
        ASSERT_TRUE(HostileFiles::returnsPromptly(entryFifo, [&] { icon = OnboardingIcons::applicationIcon(c.id); }))
            << c.id;
        EXPECT_EQ(icon, c.icon) << c.id;
    }

    // A picture file that is not one: the folder stands in.
    OnboardingIcons::setThemeLookup([](const QString &name, int side) {
        QImage img(side, side, QImage::Format_ARGB32);
        img.fill(name == QLatin1String("folder") ? Qt::blue : Qt::transparent);
        return name == QLatin1String("folder") ? img : QImage();
    });
    for (const char *id : {"com.exemplo.Figura", "com.exemplo.Zerada"}) {
        QImage picture;
        ASSERT_TRUE(HostileFiles::returnsPromptly(
            pictureFifo, [&] { picture = OnboardingIcons::imagem(QStringLiteral("app:%1|pasta").arg(id), 16); }))
            << id;
        EXPECT_EQ(picture.pixelColor(8, 8), QColor(Qt::blue)) << id;
    }
    OnboardingIcons::setThemeLookup({});
    qputenv("XDG_DATA_HOME", dataHome);
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
}

// The desktop picture and the desktop's own settings file are read through
// the capped reader: a FIFO in place of either is never waited for.
TEST(DesktopPicture, AHostilePictureOrSettingsFileIsNeverWaitedFor)
{
    TempHome home;
    const QString fifo = home.path() + "/fundo.png";
    ASSERT_TRUE(HostileFiles::makeFifo(fifo));
    QImage filled;
    ASSERT_TRUE(HostileFiles::returnsPromptly(fifo, [&] { filled = DesktopPicture::fill(fifo, QSize(160, 90)); }));
    // The gradient stands in.
    ASSERT_EQ(filled.size(), QSize(160, 90));
    EXPECT_GT(filled.pixelColor(0, 89).blue(), filled.pixelColor(0, 89).red());

    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    const QString settings = home.path() + "/.config/plasma-org.kde.plasma.desktop-appletsrc";
    ASSERT_TRUE(HostileFiles::makeFifo(settings));
    QString path = "-";
    ASSERT_TRUE(HostileFiles::returnsPromptly(
        settings, [&] { path = DesktopPicture::path(fakeSettings({}), fakeTools({})); }));
    EXPECT_EQ(path, QString());
    qputenv("XDG_CONFIG_HOME", configHome);
    if (configHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
}
