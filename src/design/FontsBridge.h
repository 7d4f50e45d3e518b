#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The body and title faces by size and weight. Sizes are logical pixels and
// may be fractional (13.5); they are never scaled by a text-size setting.
// QML reads it as `Fonts` (QML already has a `Font`).
class FontsBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Fonts)
    QML_SINGLETON

public:
    enum class Face { CorpoRegular, CorpoMedium, CorpoSemiBold, CorpoBold, TituloSemiBold, TituloBold, TituloExtraBold };
    Q_ENUM(Face)

    // Weight on the QFont::Weight scale (QML's Font.Normal ... Font.Black).
    static Face corpoFace(int weight);
    static Face tituloFace(int weight);
    static QFont font(Face face, qreal size);

    Q_INVOKABLE static QFont corpo(qreal size, int weight = QFont::Normal);
    Q_INVOKABLE static QFont titulo(qreal size, int weight = QFont::DemiBold);
    // `font` with `spacing` logical pixels between letters.
    Q_INVOKABLE static QFont spaced(QFont font, qreal spacing);
    // `font` with monospaced (tabular) digits: the same face, size and
    // spacing, drawn from its family's tabular twin.
    Q_INVOKABLE static QFont tabular(QFont font);
};
