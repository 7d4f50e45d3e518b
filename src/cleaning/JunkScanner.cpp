#include "JunkScanner.h"

#include "FileIdentity.h"
#include "JunkGuard.h"
#include "MountTable.h"
#include "Scanner.h"
#include "TreeWalk.h"

#include <QDebug>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

namespace JunkScanner {

namespace {

// Whether a mount point lies below the folder `path`, as found or where the
// kernel has it (`real`, the real path of its folder, when known).
bool holdsMount(const QList<MountTable::Mount> &mounts, const QByteArray &path, const QByteArray &real)
{
    return std::any_of(mounts.begin(), mounts.end(), [&](const MountTable::Mount &mount) {
        return mount.point.startsWith(path + '/') || (!real.isEmpty() && mount.point.startsWith(real + '/'));
    });
}

QByteArray realPath(const QByteArray &folder)
{
    char buffer[PATH_MAX];
    return ::realpath(folder.constData(), buffer) ? QByteArray(buffer) : QByteArray();
}

QList<JunkItem> scanInto(const CleanupCategory &category, const QSet<QString> &skipping, Links *links)
{
    QList<JunkItem> items;
    const JunkGuard guard;
    const QList<MountTable::Mount> mounts = MountTable::read();
    for (const QString &root : category.roots) {
        const QByteArray folder = QFile::encodeName(root);
        const SearchRoot searched = SearchRoot::stamp(folder);
        const JunkGuard::Place place = JunkGuard::placeOf(folder);
        if (const QString why = guard.rootRefusal(place); !why.isEmpty()) {
            qWarning().noquote() << "Junk category" << category.id << "leaves out" << root << "whole:" << why;
            continue;
        }
        const QByteArray realFolder = realPath(folder);
        for (const QByteArray &name : TreeWalk::list(folder)) {
            const QByteArray path = folder + '/' + name;
            const QString url = QFile::decodeName(path);
            if (skipping.contains(url))
                continue;
            switch (guard.entry(place, name)) {
            case JunkGuard::Entry::Junk:
                break;
            case JunkGuard::Entry::Protected:
                qWarning().noquote() << "Junk category" << category.id << "leaves out" << url
                                     << "(a Trash or one of the user's own folders)";
                continue;
            case JunkGuard::Entry::OwnCache:
                continue;
            }
            std::vector<Scanner::Linked> linked;
            std::optional<ItemIdentity> seen;
            Ownership::Found owners = Ownership::Found::Nothing;
            bool rootsFolder = false;
            const qint64 size = Scanner::allocatedSize(path, seen, links ? &linked : nullptr, nullptr, &owners, &rootsFolder);
            if (size < 1)
                continue;
            const bool mountInside = holdsMount(mounts, path, realFolder.isEmpty() ? QByteArray() : realFolder + '/' + name);
            items.append(JunkItem{QUuid::createUuid(), url, size, path, searched, seen, owners, mountInside, rootsFolder});
            if (!linked.empty())
                links->insert(items.last().id, std::move(linked));
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const JunkItem &a, const JunkItem &b) { return a.size > b.size; });
    return items;
}

} // namespace

QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping)
{
    return scanInto(category, skipping, nullptr);
}

QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping, Links &links)
{
    return scanInto(category, skipping, &links);
}

qint64 bytesOnce(const QList<JunkItem> &items, const Links &links)
{
    qint64 total = 0;
    QSet<FileIdentity> seen;
    for (const JunkItem &item : items) {
        total += item.size;
        const auto it = links.constFind(item.id);
        if (it == links.cend())
            continue;
        // Each entry counted its own files once; a file already counted by
        // an earlier entry comes off again.
        for (const Scanner::Linked &l : *it) {
            const qsizetype before = seen.size();
            seen.insert(FileIdentity{l.dev, l.ino});
            if (seen.size() == before)
                total -= l.bytes;
        }
    }
    return total;
}

QList<TrashJob::Candidate> candidates(const QList<JunkItem> &items)
{
    QList<TrashJob::Candidate> list;
    list.reserve(items.size());
    for (const JunkItem &item : items)
        list.append({item.root, item.nativePath(), false, {}, item.seen});
    return list;
}

TrashJob::Check lastLook(const QList<JunkItem> &items)
{
    QHash<QByteArray, QByteArray> rootOf;
    for (const JunkItem &item : items)
        rootOf.insert(item.nativePath(), item.root.path);
    // The places of the home are worked out on the job's thread, once.
    auto guard = std::make_shared<std::optional<JunkGuard>>();
    return [rootOf, guard](const QByteArray &path) -> std::optional<QString> {
        if (!*guard)
            guard->emplace();
        const QByteArray root = rootOf.value(path);
        const JunkGuard::Place place = JunkGuard::placeOf(root);
        if (!(*guard)->rootRefusal(place).isEmpty())
            return QStringLiteral("a pasta da categoria mudou desde a busca");
        if ((*guard)->entry(place, path.mid(root.size() + 1)) != JunkGuard::Entry::Junk)
            return QStringLiteral("é uma pasta protegida");
        return std::nullopt;
    };
}

MoveOutcome outcomeOf(const QList<JunkItem> &items, const QList<TrashJob::Item> &moves, const Links &links)
{
    MoveOutcome outcome;
    QList<JunkItem> moved;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i >= moves.size() || TrashJob::stayed(moves[i]))
            outcome.failed.append(items[i]);
        else if (moves[i].outcome == Trash::Outcome::Moved)
            moved.append(items[i]);
    }
    outcome.moved = int(moved.size());
    outcome.freed = bytesOnce(moved, links);
    return outcome;
}

} // namespace JunkScanner
