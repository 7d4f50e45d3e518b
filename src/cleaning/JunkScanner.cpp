/*
 * Searches a category's roots for entries that could go to the Trash and prepares what the later
 * steps need, from byte totals and refusal texts to the move's candidates and the reading of its
 * report. Both scan overloads run through scanInto, which records ownership, mounts and identity
 * with each entry, so refusal can decide later from the stored values. The search also fills
 * Links, keyed by entry id, with which bytesOnce corrects totals for files that have several
 * names.
 */
#include "JunkScanner.h"

#include "CountText.h"
#include "FileIdentity.h"
#include "JunkGuard.h"
#include "MountTable.h"
#include "NativePath.h"
#include "OutsideText.h"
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
    // The added slash keeps siblings apart: a mount at /h/ab does not count as lying below /h/a.
    return std::any_of(mounts.begin(), mounts.end(), [&](const MountTable::Mount &mount) {
        return mount.point.startsWith(path + '/') || (!real.isEmpty() && mount.point.startsWith(real + '/'));
    });
}

// Empty when the path cannot be resolved, which holdsMount takes as unknown.
QByteArray realPath(const QByteArray &folder)
{
    char buffer[PATH_MAX];
    return ::realpath(folder.constData(), buffer) ? QByteArray(buffer) : QByteArray();
}

// Either pointer may be null when the caller does not want that part of the answer.
QList<JunkItem> scanInto(const CleanupCategory &category, const QSet<QString> &skipping, Links *links,
                         QStringList *leftOut)
{
    QList<JunkItem> items;
    const JunkGuard guard;
    const QList<MountTable::Mount> mounts = MountTable::read();
    const QString homeText = Categories::home();
    const QByteArray home = QFile::encodeName(homeText);
    for (const QString &root : category.roots) {
        const QByteArray folder = QFile::encodeName(root);
        // A link on the way is told first: wherever it leads, its folder
        // is left out for being one.
        const SearchRoot searched = SearchRoot::stampSearched(home, folder);
        QByteArray link;
        const QByteArrayList names = TreeWalk::listSearched(home, folder, {}, &link);
        if (!link.isEmpty()) {
            qWarning().noquote() << "Junk category" << category.id << "leaves out" << root
                                 << "whole: a link on the way," << QFile::decodeName(link);
            const QString why = leftOutText(link, homeText);
            // Several roots can pass through the same link and give the same sentence, which is
            // then told once.
            if (leftOut && !leftOut->contains(why))
                leftOut->append(why);
            continue;
        }
        const JunkGuard::Place place = JunkGuard::placeOf(folder);
        if (const QString why = guard.rootRefusal(place); !why.isEmpty()) {
            qWarning().noquote() << "Junk category" << category.id << "leaves out" << root << "whole:" << why;
            continue;
        }
        const QByteArray realFolder = realPath(folder);
        for (const QByteArray &name : names) {
            const QByteArray path = folder + '/' + name;
            const QString url = QFile::decodeName(path);
            // Compares whole paths as text, so it catches a skipped folder only where it is a
            // direct child of this root.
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
            // Entries with no allocated bytes are left out, as moving them would free nothing.
            if (size < 1)
                continue;
            // The real path is that of the folder plus the name, so an entry that is itself a link
            // is not followed.
            const bool mountInside = holdsMount(mounts, path, realFolder.isEmpty() ? QByteArray() : realFolder + '/' + name);
            items.append(JunkItem{QUuid::createUuid(), url, size, path, searched, seen, owners, mountInside, rootsFolder});
            // linked can be filled only when links was given, because allocatedSize gets a null
            // pointer otherwise; links is therefore not null here.
            if (!linked.empty())
                links->insert(items.last().id, std::move(linked));
        }
    }
    // Largest first; entries of equal size keep the order in which they were found.
    std::stable_sort(items.begin(), items.end(),
                     [](const JunkItem &a, const JunkItem &b) { return a.size > b.size; });
    return items;
}

} // namespace

QString leftOutText(const QByteArray &link, const QString &home)
{
    return QStringLiteral("Fica de fora ") + outsideText(NativePath::shown(QFile::decodeName(link), home))
        + QStringLiteral(": é um atalho, e a busca não entra por atalhos.");
}

QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping)
{
    return scanInto(category, skipping, nullptr, nullptr);
}

QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping, Links &links,
                     QStringList *leftOut)
{
    return scanInto(category, skipping, &links, leftOut);
}

// Takes entries of 100 and 80 bytes sharing a file of 30 to 150: the first adds 100 and records
// the file, the second adds 80 and gives 30 back.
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
            // QSet::insert does not say whether the value was new, so an unchanged size is what
            // reveals a file already counted.
            const qsizetype before = seen.size();
            seen.insert(FileIdentity{l.dev, l.ino});
            if (seen.size() == before)
                total -= l.bytes;
        }
    }
    return total;
}

// An empty answer means the entry may be ticked. A mount inside outranks the other reasons, and
// the roots folder reason applies only when no ownership finding was recorded.
QString refusal(const JunkItem &item)
{
    if (item.holdsMount)
        return TrashJob::mountInsideText();
    if (item.ownership == Ownership::Found::Nothing && item.rootsFolder)
        return TrashJob::rootsFolderText();
    return TrashJob::ownershipText(item.ownership);
}

QString stayingText(const QList<JunkItem> &items)
{
    // One sentence per reason, in the order the reasons are first met.
    QStringList reasons;
    QHash<QString, QByteArrayList> names;
    for (const JunkItem &item : items) {
        const QString why = refusal(item);
        if (why.isEmpty())
            continue;
        if (!names.contains(why))
            reasons << why;
        names[why] << item.nativePath();
    }
    QStringList sentences;
    constexpr qsizetype named = 3;
    for (const QString &why : std::as_const(reasons)) {
        const QByteArrayList &paths = names[why];
        if (paths.size() == 1) {
            sentences << TrashJob::quotedName(paths[0]) + QStringLiteral(" fica: ") + why + QLatin1Char('.');
            continue;
        }
        QStringList quoted;
        for (qsizetype i = 0; i < std::min(named, paths.size()); ++i)
            quoted << TrashJob::quotedName(paths[i]);
        // Counted before takeLast shortens the list. Five paths give three quoted names and a rest
        // of 2; two paths give a rest of 0, and the second name moves behind the "e". A single
        // path was handled above, so a name is left to join.
        const qsizetype rest = paths.size() - quoted.size();
        const QString last = rest > 0 ? QStringLiteral("mais ") + countText(rest) : quoted.takeLast();
        sentences << quoted.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last
                + QStringLiteral(" ficam: cada um ") + why + QLatin1Char('.');
    }
    return sentences.join(QLatin1Char(' '));
}

// Keeps the order of the items, on which outcomeOf depends when it pairs them with the report by
// index.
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
    // The check is handed just a path, so this map leads back to the root under which the entry
    // was found.
    QHash<QByteArray, QByteArray> rootOf;
    for (const JunkItem &item : items)
        rootOf.insert(item.nativePath(), item.root.path);
    // The places of the home are worked out on the job's thread, once.
    auto guard = std::make_shared<std::optional<JunkGuard>>();
    // Captures are const inside the lambda, so the guard sits behind a pointer that the first call
    // can fill; copies of the function share it.
    return [rootOf, guard](const QByteArray &path) -> std::optional<QString> {
        if (!*guard)
            guard->emplace();
        const QByteArray root = rootOf.value(path);
        // Resolved again at each call, so a root that has become a link since the search is judged
        // by where it leads now.
        const JunkGuard::Place place = JunkGuard::placeOf(root);
        if (!(*guard)->rootRefusal(place).isEmpty())
            return QStringLiteral("a pasta da categoria mudou desde a busca");
        // Cuts the entry's name out of its path: for /h/.cache/foo and the root /h/.cache of 9
        // bytes, mid(10) gives foo.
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
        // An entry the report does not reach counts as failed: with 3 items and 2 moves, the third
        // one does. An entry that neither stayed nor was Moved goes into neither list.
        if (i >= moves.size() || TrashJob::stayed(moves[i]))
            outcome.failed.append(items[i]);
        else if (moves[i].outcome == Trash::Outcome::Moved)
            moved.append(items[i]);
    }
    outcome.moved = int(moved.size());
    // Goes through bytesOnce so that a file shared by two moved entries is counted as freed once.
    outcome.freed = bytesOnce(moved, links);
    return outcome;
}

} // namespace JunkScanner
