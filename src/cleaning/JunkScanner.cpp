#include "JunkScanner.h"

#include "Scanner.h"
#include "Trash.h"

#include <QFile>

#include <dirent.h>

#include <algorithm>

namespace {

// The names directly inside a folder, in the order the system lists them,
// hidden ones included. A folder that cannot be listed gives none.
QStringList entryNames(const QString &folder)
{
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const char *n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        names << QFile::decodeName(n);
    }
    closedir(dir);
    return names;
}

} // namespace

namespace Scanner {

QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping)
{
    QList<JunkItem> items;
    for (const QString &root : category.roots) {
        for (const QString &name : entryNames(root)) {
            const QString path = root + QLatin1Char('/') + name;
            if (skipping.contains(path))
                continue;
            const qint64 size = allocatedSize(path);
            if (size < 1)
                continue;
            items.append(JunkItem{QUuid::createUuid(), path, size});
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const JunkItem &a, const JunkItem &b) { return a.size > b.size; });
    return items;
}

MoveOutcome moveToTrash(const QList<JunkItem> &items)
{
    MoveOutcome outcome;
    for (const JunkItem &item : items) {
        if (Trash::trashItem(item.url))
            outcome.failed.append(item);
        else
            outcome.freed += item.size;
    }
    return outcome;
}

} // namespace Scanner
