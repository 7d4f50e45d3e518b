#include "DesktopPicture.h"
#include "IconTexture.h"
#include "TempHome.h"

#include <QImage>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// The desktop's settings tools as a table of command lines and answers.
DesktopPicture::Runner fakeTools(QMap<QString, QString> answers)
{
    return [answers](const QString &program, const QStringList &arguments) {
        return answers.value(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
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
    const QString uri = "'file://" + light + "'", darkUri = "'file://" + dark + "'";
    const QString get = "gsettings get org.gnome.desktop.";
    EXPECT_EQ(DesktopPicture::path(fakeTools({{get + "interface color-scheme", "'default'"},
                                              {get + "background picture-uri", uri},
                                              {get + "background picture-uri-dark", darkUri}})),
              light);
    EXPECT_EQ(DesktopPicture::path(fakeTools({{get + "interface color-scheme", "'prefer-dark'"},
                                              {get + "background picture-uri", uri},
                                              {get + "background picture-uri-dark", darkUri}})),
              dark);
    // A dark picture that is gone: the light one.
    EXPECT_EQ(DesktopPicture::path(fakeTools({{get + "interface color-scheme", "'prefer-dark'"},
                                              {get + "background picture-uri", uri},
                                              {get + "background picture-uri-dark", "'file:///nowhere.png'"}})),
              light);
    EXPECT_EQ(DesktopPicture::path(fakeTools({})), QString());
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
