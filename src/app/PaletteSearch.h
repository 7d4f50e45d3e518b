#pragma once

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One command-palette entry as far as the search reads it; its icon, chip
// and action live with the entry the view holds.
struct PaletteCommand {
    QString id;
    QString title;
    QString subtitle;
    QString keywords;
    bool onlyWhenSearching = false;

    // True when every one of the folded `words` occurs in the folded title,
    // subtitle and keywords (an empty list matches every entry).
    [[nodiscard]] bool matches(const QStringList &words) const;
};

namespace PaletteFilter {

// At most this many entries match a search.
inline constexpr int cap = 40;

// Case and accents folded: "Espaço" and "ESPACO" both read "espaco".
[[nodiscard]] QString fold(const QString &text);

// The folded query split at the space character only: empty pieces are
// dropped, tabs and other blanks stay inside a word.
[[nodiscard]] QStringList words(const QString &query);

// Indices of the entries a query shows, in list order: with no word every
// entry that is not search-only, however many; with words the first `cap`
// entries matching all of them, search-only ones included.
[[nodiscard]] QList<int> results(const QList<PaletteCommand> &commands, const QString &query);

} // namespace PaletteFilter

// The palette's search and the two openings of its command list, for QML.
class PaletteSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // `commands` is the view's array of entries ({id, title, subtitle,
    // keywords, onlyWhenSearching, ...}); answers the indices shown.
    Q_INVOKABLE static QList<int> results(const QJSValue &commands, const QString &query);

    // The user's Trash folder in the file manager, made first where it was
    // never used; a failure is quiet.
    Q_INVOKABLE static void openTrash();
};
