/*
 * Turns a symbol name and weight into the path of an embedded SVG, through a table parsed from a
 * text resource at the first lookup and kept from then on.
 */
#include "Symbols.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

namespace {

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> h;
        QFile f(QStringLiteral(":/symbols/symbols.txt"));
        // A failed open is cached too: the table stays empty and no name resolves for the rest of
        // the run.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return h;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Lines without exactly two fields are skipped; a repeated name keeps its last entry.
            if (parts.size() == 2)
                h.insert(parts[0], parts[1]);
        }
        return h;
    }();
    return t;
}

} // namespace

namespace Symbols {

QString resource(const QString &sfName, Weight weight)
{
    QString name = sfName;
    if (name.endsWith(QLatin1String(".fill"))) {
        name.chop(5);
        // The suffix overrides the caller's weight, even Bold.
        weight = Weight::Fill;
    }
    const auto it = table().constFind(name);
    if (it == table().constEnd())
        return {};
    const char *folder = weight == Weight::Fill ? "fill" : weight == Weight::Bold ? "bold" : "regular";
    const QString suffix = weight == Weight::Fill ? QStringLiteral("-fill") : weight == Weight::Bold ? QStringLiteral("-bold") : QString();
    // With a table line "a b", "a.fill" gives ":/symbols/fill/b-fill.svg".
    return QStringLiteral(":/symbols/%1/%2%3.svg").arg(QLatin1String(folder), *it, suffix);
}

Weight weightFor(int fontWeight)
{
    // Medium (500) already counts as bold.
    return fontWeight >= 500 ? Weight::Bold : Weight::Regular;
}

} // namespace Symbols
