#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The shared texts for views: byte counts, counts and relative dates.
//   Formats.bytes(item.tamanho)             "1,2 MB"
//   Formats.splitBytes(bytes).number/.unit
//   Formats.count(50002)                    "50.002"
//   Formats.counted(1, "item", "itens")     "1 item"
//   Formats.relativeTextNamed(data)         "ontem"
//   Formats.headline(frase, Theme.accent)   frase + an accent "." (styled text)
//   Formats.outside(app.name)              a name from outside, as shown (outsideText)
class Formats : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Bytes arrive from QML as numbers; fractions are dropped (bytesFromDouble).
    Q_INVOKABLE static QString bytes(double bytes);
    Q_INVOKABLE static QVariantMap splitBytes(double bytes);
    // Counts arrive from QML as numbers; fractions are dropped.
    Q_INVOKABLE static QString count(double count);
    Q_INVOKABLE static QString counted(double count, const QString &one, const QString &many);
    Q_INVOKABLE static QString relativeTextNamed(const QDateTime &date);
    // A title as styled text closed by a full stop in `accent`. A title that
    // ends a sentence already ("Medindo a rede…") gets none; the title is
    // escaped, so a name in it shows as written.
    Q_INVOKABLE static QString headline(const QString &title, const QColor &accent);
    // Text from outside (a name, a path, a command line) as a page shows it:
    // its bidirectional controls written out, right-to-left text isolated
    // (outsideText). Once, on the outside text itself.
    Q_INVOKABLE static QString outside(const QString &text);
};
