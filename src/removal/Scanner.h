#pragma once

#include "ItemIdentity.h"
#include "Ownership.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/types.h>
#include <optional>
#include <vector>

// The one size measure of every cleaning page: the bytes an item occupies on
// the disk. Pure functions of the file system's current state; they keep no
// cache, block their caller and may run on any thread.
namespace Scanner {

// Allocated bytes of the item at `path` (the file system's bytes), never
// negative. A folder is exactly the sum of what it holds (its own directory
// blocks are not added); a symbolic link counts 0 and is never followed; a
// file with several hard links counts once per measure; folders of other
// file systems are not entered; whatever cannot be read or listed counts 0
// while its siblings still count.
[[nodiscard]] qint64 allocatedSize(const QByteArray &path);
[[nodiscard]] qint64 allocatedSize(const QString &path);
// The same for the entry `name` of the open folder `folderFd`.
[[nodiscard]] qint64 allocatedSizeAt(int folderFd, const QByteArray &name);

// A file with more than one name that a measure counted: who it is and what
// it occupies.
struct Linked {
    dev_t dev;
    ino_t ino;
    qint64 bytes;
};
// The same measure, also appending to `linked` each file with other names
// that it counted, so that a caller adding up several measures can count
// such a file once.
[[nodiscard]] qint64 allocatedSize(const QByteArray &path, std::vector<Linked> &linked);

// The same measure, also giving what the item itself was as it was
// measured (a link too), for the last look before it moves; nullopt when
// nothing could be looked at. `linked` as above when given. `whole`, when
// given, says whether all of it could be read: false when the item could
// not be looked at, a folder in it listed or an entry in it looked at (its
// size is then not known, whatever the number says). With `owners`, whose
// its entries are as the move judges them (Ownership::look), found on the
// same walk: the move refuses an item that holds a third account's entry, an
// item in or holding a folder another account may write in, and one holding
// a folder that could not be listed. With `rootsFolder` as well, whether a
// folder of root's is in it (or is the item), which only the password step
// may move.
[[nodiscard]] qint64 allocatedSize(const QByteArray &path, std::optional<ItemIdentity> &seen,
                                   std::vector<Linked> *linked, bool *whole = nullptr,
                                   Ownership::Found *owners = nullptr, bool *rootsFolder = nullptr);

// Whether the item is a placeholder whose data is not on the disk. This
// system has no such placeholders, so the answer is always false.
[[nodiscard]] bool isDataless(const QString &path);

} // namespace Scanner
