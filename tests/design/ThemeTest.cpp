/*
 * Checks the theme's colours and the embedded fonts by reading values, without opening a window.
 * The colour tests switch the shared theme between light and dark, compare every colour by name or
 * work out contrast ratios from the colours themselves, and leave the theme light. The font tests
 * check which face a weight gets, which family Qt really resolves, and the digit widths that keep
 * columns of figures steady. Tests that resolve fonts register them first, because each test must
 * also work when run alone.
 */
#include "FontsBridge.h"
#include "Fonts.h"
#include "Settings.h"
#include "TempHome.h"
#include "Theme.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Every colour Theme draws, by name: the tokens, each gradient stop and each
// pair's two colours.
QMap<QString, QColor> everyColour(const Theme &t)
{
    // The map is sorted by name, so the key lists of two calls can be compared directly.
    QMap<QString, QColor> out;
    const QMetaObject *mo = t.metaObject();
    // Starts at the class's own first property and so leaves out what QObject declares. A colour
    // property added to Theme is picked up here without a change to the test.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.metaType() == QMetaType::fromType<QColor>())
            out.insert(p.name(), p.read(&t).value<QColor>());
    }
    for (const char *gradient : {"lateral", "lateralChip"}) {
        const QVariantList stops = t.property(gradient).toList();
        // Each stop gets its index in the name, as in lateral[0], so a failure tells which one is
        // wrong.
        for (qsizetype i = 0; i < stops.size(); ++i)
            out.insert(QString("%1[%2]").arg(gradient).arg(i), stops.at(i).toMap()["color"].value<QColor>());
    }
    const QVariantList pairs = t.pares();
    for (qsizetype i = 0; i < pairs.size(); ++i)
        for (const char *role : {"fundo", "texto"})
            out.insert(QString("pares[%1].%2").arg(i).arg(role), pairs.at(i).toMap()[role].value<QColor>());
    return out;
}

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor &c)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it. The weights
    // below add up to 1 and apply only to linear values, so white gives 1 and black 0.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The contrast ratio of two opaque colours as WCAG 2 defines it, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the two colours does not matter. Black on white gives 1.05 / 0.05 = 21, and a
    // colour on itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(Theme, EveryColourButBgChangesWithTheChoice)
{
    TempHome home;
    Theme &t = Theme::shared();
    t.setEscuro(false);
    const QMap<QString, QColor> light = everyColour(t);
    ASSERT_FALSE(light.isEmpty());
    // Created after the theme was set to light, so it counts only the switch to dark.
    QSignalSpy changed(&t, &Theme::escuroChanged);
    t.setEscuro(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(Settings::boolValue(Settings::temaEscuro));
    const QMap<QString, QColor> dark = everyColour(t);
    // Looking up a missing name in the map would give an invalid colour that differs from the
    // light one and passes, so the names are compared first.
    ASSERT_EQ(dark.keys(), light.keys());
    for (auto it = light.cbegin(); it != light.cend(); ++it) {
        // The one exception is fully transparent in both appearances.
        if (it.key() == "bg")
            EXPECT_TRUE(dark[it.key()] == it.value() && it.value().alpha() == 0);
        else
            EXPECT_NE(dark[it.key()], it.value()) << it.key().toStdString();
    }
    t.setEscuro(false);
    EXPECT_FALSE(Settings::boolValue(Settings::temaEscuro));
}

// Text stays readable in both appearances: each pair's mark on its own fill,
// and every text colour on every background, at 4.5:1 or more; a pair puts
// dark text on a pale fill in light and light text on a deep fill in dark.
TEST(Theme, TextMeetsItsContrast)
{
    TempHome home;
    Theme &t = Theme::shared();
    for (bool escuro : {false, true}) {
        t.setEscuro(escuro);
        const std::string appearance = escuro ? "dark " : "light ";
        const QVariantList pairs = t.pares();
        ASSERT_FALSE(pairs.isEmpty());
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            const QColor fundo = pairs.at(i).toMap()["fundo"].value<QColor>();
            const QColor texto = pairs.at(i).toMap()["texto"].value<QColor>();
            EXPECT_GE(contrast(texto, fundo), 4.5) << appearance << "pair " << i;
            // Compares two booleans: in dark the text must be the lighter of the two, in light it
            // must not be.
            EXPECT_EQ(luminance(texto) > luminance(fundo), escuro) << appearance << "pair " << i;
        }
        for (const char *text : {"tinta", "suave", "marcaTexto", "ok", "aviso", "danger"})
            for (const char *background : {"fundo", "painel", "superficie"})
                EXPECT_GE(contrast(t.property(text).value<QColor>(), t.property(background).value<QColor>()), 4.5)
                    << appearance << text << " on " << background;
    }
    t.setEscuro(false);
}

TEST(Fonts, WeightPicksTheFace)
{
    using F = FontsBridge::Face;
    struct Case {
        int weight;
        F body;
        F title;
    };
    // The body faces end at Bold and the title faces begin at SemiBold, so a weight beyond either
    // end takes the nearest face: ExtraBold gives CorpoBold for the body, and Thin gives
    // TituloSemiBold for titles.
    const Case cases[] = {
        {QFont::Thin, F::CorpoRegular, F::TituloSemiBold},      {QFont::Light, F::CorpoRegular, F::TituloSemiBold},
        {QFont::Normal, F::CorpoRegular, F::TituloSemiBold},    {QFont::Medium, F::CorpoMedium, F::TituloSemiBold},
        {QFont::DemiBold, F::CorpoSemiBold, F::TituloSemiBold}, {QFont::Bold, F::CorpoBold, F::TituloBold},
        {QFont::ExtraBold, F::CorpoBold, F::TituloExtraBold},   {QFont::Black, F::CorpoBold, F::TituloExtraBold},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FontsBridge::corpoFace(c.weight), c.body) << c.weight;
        EXPECT_EQ(FontsBridge::tituloFace(c.weight), c.title) << c.weight;
    }
}

TEST(Fonts, BothFamiliesRegister)
{
    const QStringList families = Fonts::registerAll();
    EXPECT_TRUE(families.contains(Fonts::corpoFamily)) << families.join(",").toStdString();
    EXPECT_TRUE(families.contains(Fonts::tituloFamily)) << families.join(",").toStdString();
}

TEST(Fonts, FacesResolveToTheEmbeddedFamiliesAtTheExactSize)
{
    Fonts::registerAll();
    const QFont bodyFont = FontsBridge::corpo(13.5, QFont::DemiBold);
    // QFontInfo tells the font that was really matched, while QFont only repeats what was asked
    // for and would hide a fallback.
    EXPECT_EQ(QFontInfo(bodyFont).family(), Fonts::corpoFamily);
    EXPECT_EQ(QFontInfo(FontsBridge::titulo(22, QFont::Black)).family(), Fonts::tituloFamily);
    // 13.5 logical pixels, whatever the screen's DPI.
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // Qt stores points, so the size depends on the screen: at 96 DPI the 13.5 pixels are 10.125
    // points, and 10.125 * 96 / 72 gives 13.5 again.
    EXPECT_NEAR(bodyFont.pointSizeF() * dpi / 72.0, 13.5, 1e-9);
}

// Figures in columns and counters: every digit of the tabular twin has one
// advance, in both families and every weight, while the plain faces keep
// their proportional digits; the rest of the font is kept.
TEST(Fonts, TabularFiguresShareOneAdvance)
{
    Fonts::registerAll();
    // Collects the widths of the ten digits in a set, so a size of 1 means that they are all
    // equal.
    const auto advances = [](const QFont &font) {
        const QFontMetricsF m(font);
        QSet<qreal> out;
        for (char d = '0'; d <= '9'; ++d)
            out.insert(m.horizontalAdvance(QChar(d)));
        return out;
    };
    for (const QFont &plain : {FontsBridge::corpo(13), FontsBridge::corpo(12, QFont::DemiBold),
                               FontsBridge::corpo(11, QFont::Bold), FontsBridge::titulo(30, QFont::Bold),
                               FontsBridge::titulo(15), FontsBridge::titulo(40, QFont::Black)}) {
        // The spacing is applied before the tabular step, so the check for -0.5 below shows that
        // the step carries it over.
        const QFont tabular = FontsBridge::tabular(FontsBridge::spaced(plain, -0.5));
        const QString name = plain.family() + " " + QString::number(plain.weight());
        // Guards the test itself: if the plain digits were already equally wide, the next check
        // would prove nothing.
        EXPECT_GT(advances(plain).size(), 1) << name.toStdString();
        EXPECT_EQ(advances(tabular).size(), 1) << name.toStdString();
        EXPECT_EQ(QFontInfo(tabular).family(), plain.family() + Fonts::tabularSuffix) << name.toStdString();
        EXPECT_EQ(QFontInfo(tabular).weight(), QFontInfo(plain).weight()) << name.toStdString();
        EXPECT_EQ(tabular.pointSizeF(), plain.pointSizeF());
        EXPECT_EQ(tabular.letterSpacing(), -0.5);
        // A second call must not add the suffix to the family name again.
        EXPECT_EQ(FontsBridge::tabular(tabular).family(), tabular.family()) << "applying it twice";
    }
}
