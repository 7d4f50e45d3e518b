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
#include <gtest/gtest.h>

TEST(Theme, EveryTokenButBgChangesWithTheChoice)
{
    TempHome home;
    Theme &t = Theme::shared();
    t.setEscuro(false);
    QMap<QString, QColor> light;
    const QMetaObject *mo = t.metaObject();
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.metaType() == QMetaType::fromType<QColor>())
            light.insert(p.name(), p.read(&t).value<QColor>());
    }
    EXPECT_EQ(light.size(), 15);
    t.setEscuro(true);
    EXPECT_TRUE(Settings::boolValue(Settings::temaEscuro));
    for (auto it = light.cbegin(); it != light.cend(); ++it) {
        const QColor dark = mo->property(mo->indexOfProperty(it.key().toLatin1())).read(&t).value<QColor>();
        if (it.key() == "bg")
            EXPECT_EQ(dark, it.value());
        else
            EXPECT_NE(dark, it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(t.tinta(), QColor(0xF4EFE9));
    EXPECT_EQ(t.tintaFundo(), QColor(0x3A322D));
    EXPECT_EQ(t.lateral().at(3).toMap()["cor"].value<QColor>(), QColor(0x451605));
    EXPECT_EQ(t.pares().at(0).toMap()["texto"].value<QColor>(), QColor(0xFF8A55));
    t.setEscuro(false);
    EXPECT_EQ(light["tinta"], light["tintaFundo"]);
    EXPECT_EQ(light["tinta"], QColor(0x141414));
    EXPECT_EQ(light["marcaTexto"], t.par(0)["texto"].value<QColor>());
    EXPECT_EQ(t.lateralChip().size(), 3);
    EXPECT_EQ(Theme::bg().alpha(), 0);
}

TEST(Fonts, WeightPicksTheFace)
{
    using F = FontsBridge::Face;
    struct Case {
        int weight;
        F body;
        F title;
    };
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

TEST(Fonts, FacesResolveToTheEmbeddedFamiliesAtTheExactSize)
{
    Fonts::registerAll();
    const QFont bodyFont = FontsBridge::corpo(13.5, QFont::DemiBold);
    EXPECT_EQ(QFontInfo(bodyFont).family(), Fonts::corpoFamily);
    EXPECT_EQ(QFontInfo(FontsBridge::titulo(22, QFont::Black)).family(), Fonts::tituloFamily);
    // 13.5 logical pixels, whatever the screen's DPI.
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    EXPECT_NEAR(bodyFont.pointSizeF() * dpi / 72.0, 13.5, 1e-9);
}

// Figures in columns and counters: every digit of the tabular twin has one
// advance, in both families and every weight, while the plain faces keep
// their proportional digits; the rest of the font is kept.
TEST(Fonts, TabularFiguresShareOneAdvance)
{
    Fonts::registerAll();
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
        const QFont tabular = FontsBridge::tabular(FontsBridge::spaced(plain, -0.5));
        const QString name = plain.family() + " " + QString::number(plain.weight());
        EXPECT_GT(advances(plain).size(), 1) << name.toStdString();
        EXPECT_EQ(advances(tabular).size(), 1) << name.toStdString();
        EXPECT_EQ(QFontInfo(tabular).family(), plain.family() + Fonts::tabularSuffix) << name.toStdString();
        EXPECT_EQ(QFontInfo(tabular).weight(), QFontInfo(plain).weight()) << name.toStdString();
        EXPECT_EQ(tabular.pointSizeF(), plain.pointSizeF());
        EXPECT_EQ(tabular.letterSpacing(), -0.5);
        EXPECT_EQ(FontsBridge::tabular(tabular).family(), tabular.family()) << "applying it twice";
    }
}
