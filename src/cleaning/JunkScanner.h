#pragma once

#include "Categories.h"
#include "Scanner.h"
#include "TrashJob.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The junk scanner: lists and measures the entries of one category. Static,
// synchronous and stateless; what cannot be read contributes nothing.
namespace JunkScanner {

// The entries directly inside the category's roots, each measured and its
// owners judged as the move judges them (JunkItem::ownership), the empty
// ones (0 bytes) left out, largest first; entries of equal size keep the
// order they were found in. `skipping` holds full paths (no trailing slash)
// of entries to leave out. A root JunkGuard refuses is left out whole with a
// line in the log, and so is each entry it refuses (the user's folders, a
// Trash); the running application's own caches are left out quietly.
// Blocks its caller.
[[nodiscard]] QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping);

// The files with several names each entry counted, by entry id: what lets a
// total of several entries count such a file once.
using Links = QHash<QUuid, std::vector<Scanner::Linked>>;
// The same scan, adding each found entry's files with several names to
// `links`. A root with a link on its way from the home, the root itself
// included, is never listed (TreeWalk::openSearched); `leftOut`, when given,
// gets a line for each such link, saying why its folder was left out.
[[nodiscard]] QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping, Links &links,
                                   QStringList *leftOut = nullptr);

// The line a category shows for a folder left out because `link`, on the
// way to it below `home`, is a link.
[[nodiscard]] QString leftOutText(const QByteArray &link, const QString &home);

// The bytes of `items` together, a file with several names reached through
// more than one of them counted once.
[[nodiscard]] qint64 bytesOnce(const QList<JunkItem> &items, const Links &links);

// Why the move would leave `item` (another disk mounted inside, another
// account's parts, a folder others may write in, root's folders): such an
// entry is never ticked. Empty when it would move.
[[nodiscard]] QString refusal(const JunkItem &item);

// The refused entries of `items` named with their reasons, as a question
// names what stays ("“pip” fica: tem outro disco montado dentro."); empty
// when none is refused.
[[nodiscard]] QString stayingText(const QList<JunkItem> &items);

// An entry already gone is neither moved nor failed.
struct MoveOutcome {
    int moved = 0;          // entries that reached the Trash
    qint64 freed = 0;       // scan-time sizes of the entries moved
    QList<JunkItem> failed; // entries left in place, in the order tried
};

// What a Trash job moves for `items`: each entry from its category root, in
// order, none of them with the administrator password.
[[nodiscard]] QList<TrashJob::Candidate> candidates(const QList<JunkItem> &items);

// The Trash job's look at each of `items` just before it moves, as the scan
// looked at it: its category root still one JunkGuard accepts (a root
// swapped for a link to one of the user's folders is not), the entry still
// one it offers. Runs on the job's thread.
[[nodiscard]] TrashJob::Check lastLook(const QList<JunkItem> &items);

// What a move of `items` came to, given each item's outcome (in the same
// order, as TrashJob reports them); an item with no outcome stayed. With
// `links`, a file moved under several names counts once in `freed`.
[[nodiscard]] MoveOutcome outcomeOf(const QList<JunkItem> &items, const QList<TrashJob::Item> &moves,
                                    const Links &links = {});

} // namespace JunkScanner
