/*
 * Turns a size and a weight into a ready QFont: the weight picks one of seven faces and font()
 * builds that face at the size. spaced() and tabular() each change a copy, so they can be chained
 * in either order.
 */
#include "FontsBridge.h"

#include "Fonts.h"

#include <QGuiApplication>
#include <QScreen>

FontsBridge::Face FontsBridge::corpoFace(int weight)
{
    // Tested from the heaviest down, so a weight between two faces takes the lighter: 550 gives
    // Medium.
    if (weight >= QFont::Bold)
        return Face::CorpoBold;
    if (weight >= QFont::DemiBold)
        return Face::CorpoSemiBold;
    if (weight >= QFont::Medium)
        return Face::CorpoMedium;
    return Face::CorpoRegular;
}

FontsBridge::Face FontsBridge::tituloFace(int weight)
{
    if (weight >= QFont::ExtraBold)
        return Face::TituloExtraBold;
    if (weight >= QFont::Bold)
        return Face::TituloBold;
    // The lightest title face also serves every weight below it, so 400 gives SemiBold.
    return Face::TituloSemiBold;
}

QFont FontsBridge::font(Face face, qreal size)
{
    struct Drawing {
        const char *family;
        QFont::Weight weight;
    };
    // Indexed by the value of Face, so the rows must keep the order of that enum.
    static constexpr Drawing drawings[] = {
        {Fonts::corpoFamily, QFont::Normal},    {Fonts::corpoFamily, QFont::Medium},
        {Fonts::corpoFamily, QFont::DemiBold},  {Fonts::corpoFamily, QFont::Bold},
        {Fonts::tituloFamily, QFont::DemiBold}, {Fonts::tituloFamily, QFont::Bold},
        {Fonts::tituloFamily, QFont::ExtraBold},
    };
    const Drawing &s = drawings[int(face)];
    QFont f(QString::fromLatin1(s.family));
    f.setWeight(s.weight);
    // Point sizes are the only fractional size QFont has; convert from
    // logical pixels with the DPI text is laid out at.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // At 96 DPI, 16 logical pixels become 12 points.
    f.setPointSizeF(size * 72.0 / dpi);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont FontsBridge::corpo(qreal size, int weight) { return font(corpoFace(weight), size); }
QFont FontsBridge::titulo(qreal size, int weight) { return font(tituloFace(weight), size); }

QFont FontsBridge::spaced(QFont font, qreal spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

QFont FontsBridge::tabular(QFont font)
{
    const QString family = font.family();
    // A family that already has the suffix is kept, so applying this twice does no harm.
    if (!family.endsWith(QLatin1String(Fonts::tabularSuffix)))
        font.setFamily(family + QLatin1String(Fonts::tabularSuffix));
    return font;
}
