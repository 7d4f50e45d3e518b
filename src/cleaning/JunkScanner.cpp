#include "JunkScanner.h"

#include "Scanner.h"
#include "TreeWalk.h"

#include <QFile>

#include <algorithm>

namespace JunkScanner {

QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping)
{
    QList<JunkItem> items;
    for (const QString &root : category.roots) {
        const QByteArray folder = QFile::encodeName(root);
        for (const QByteArray &name : TreeWalk::list(folder)) {
            const QByteArray path = folder + '/' + name;
            const QString url = QFile::decodeName(path);
            if (skipping.contains(url))
                continue;
            const qint64 size = Scanner::allocatedSize(path);
            if (size < 1)
                continue;
            items.append(JunkItem{QUuid::createUuid(), url, size, path});
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const JunkItem &a, const JunkItem &b) { return a.size > b.size; });
    return items;
}

MoveOutcome moveToTrash(const QList<JunkItem> &items)
{
    QByteArrayList paths;
    paths.reserve(items.size());
    for (const JunkItem &item : items)
        paths.append(item.nativePath());
    return outcomeOf(items, TrashJob::moveAll(paths));
}

MoveOutcome outcomeOf(const QList<JunkItem> &items, const QList<TrashJob::Item> &moves)
{
    MoveOutcome outcome;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i < moves.size() && moves[i].outcome == Trash::Outcome::Moved)
            outcome.freed += items[i].size;
        else
            outcome.failed.append(items[i]);
    }
    return outcome;
}

} // namespace JunkScanner
