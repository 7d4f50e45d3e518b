/*
 * Filters the command palette's entries and opens the Trash folder. A search copies the view's
 * array into plain structs, folds the query into words and keeps the positions of the entries that
 * match. Query and entry texts pass through the same folding, which is what makes them comparable.
 */
#include "PaletteSearch.h"

#include "FreedesktopTrash.h"
#include "Locations.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>

bool PaletteCommand::matches(const QStringList &words) const
{
    // The spaces keep a word from matching across two fields, since query words contain none
    // themselves.
    const QString haystack = PaletteFilter::fold(title + u' ' + subtitle + u' ' + keywords);
    return std::all_of(words.begin(), words.end(), [&](const QString &w) { return haystack.contains(w); });
}

namespace PaletteFilter {

QString fold(const QString &text)
{
    // Decomposition splits "ç" into "c" and a combining mark; dropping the marks then leaves the
    // bare letter.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

QStringList words(const QString &query)
{
    // A query of spaces alone gives an empty list, which counts as no search.
    return fold(query).split(u' ', Qt::SkipEmptyParts);
}

QList<int> results(const QList<PaletteCommand> &commands, const QString &query)
{
    const QStringList w = words(query);
    QList<int> shown;
    for (int i = 0; i < commands.size(); ++i) {
        if (w.isEmpty() ? !commands[i].onlyWhenSearching : commands[i].matches(w))
            shown << i;
        // Tested after each entry, so a search stops at its 40th hit; the unsearched list is not
        // cut.
        if (!w.isEmpty() && shown.size() == cap)
            break;
    }
    return shown;
}

} // namespace PaletteFilter

QList<int> PaletteSearch::results(const QJSValue &commands, const QString &query)
{
    QList<PaletteCommand> list;
    // An undefined length converts to 0 and yields an empty result.
    const int count = commands.property(QStringLiteral("length")).toInt();
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QJSValue c = commands.property(quint32(i));
        // Filled by position: the order has to follow PaletteCommand's fields.
        list.append({c.property(QStringLiteral("id")).toString(), c.property(QStringLiteral("title")).toString(),
                     c.property(QStringLiteral("subtitle")).toString(),
                     c.property(QStringLiteral("keywords")).toString(),
                     c.property(QStringLiteral("onlyWhenSearching")).toBool()});
    }
    return PaletteFilter::results(list, query);
}

void PaletteSearch::openTrash()
{
    // A Trash that was never used is made as the desktop would make it; one
    // that is a link or not the user's is not opened: it is not the Trash.
    FreedesktopTrash::Folder trash;
    if (FreedesktopTrash::open(FreedesktopTrash::homeTrash(), true, trash) != FreedesktopTrash::State::Usable) {
        qWarning("the Trash at %s cannot be used; not opened", FreedesktopTrash::homeTrash().constData());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(Locations::trashFiles()));
}

