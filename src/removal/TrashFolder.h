#pragma once

#include "FreedesktopTrash.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QtGlobal>

#include <functional>

// The file-system work behind the Trash model: finding the user's Trash
// folders, measuring them and deleting their entries for good. Synchronous;
// callers run it off the GUI thread.
//
// A Trash is a folder holding "files" (the items) and "info" (their restore
// entries). It is used only as FreedesktopTrash::open allows: the folder and
// both parts real folders of this user, never links. From there nothing
// follows a link, nothing crosses onto another device or into a folder
// mounted inside, and nothing of a third account's is counted or deleted
// (Ownership): measuring leaves out exactly what emptying leaves in place.
namespace TrashFolder {

// The system's own per-folder metadata file, never counted nor deleted.
inline constexpr auto folderMetadata = ".DS_Store";

// The Trash folders of this user, each once, usable or not: the home Trash
// first, then each other disk's (FreedesktopTrash::places()).
[[nodiscard]] QList<FreedesktopTrash::Place> all();

struct Contents {
    qint64 size = 0; // allocated bytes of the entries, each file once
    int count = 0;   // entries directly inside "files"
    // What stands where the Trash is: when refused (a link, another kind of
    // file, another owner, ...) nothing was measured; `error` as the open
    // found it.
    FreedesktopTrash::State state = FreedesktopTrash::State::Usable;
    int error = 0;
    QByteArray part = {}; // the part in the way (FreedesktopTrash::Folder::part)
    // The entries with something mounted inside them (or mounted there
    // themselves), which an emptying leaves, by their names in "files".
    QByteArrayList mounted = {};
    // The entries with a third account's entry in them (or of a third
    // account themselves), which an emptying leaves too.
    QByteArrayList others = {};
    // The entries with a folder in them that could not be listed: an
    // emptying cannot reach what it holds, and leaves them.
    QByteArrayList unlisted = {};
    // The entries with a folder of root's in them (or root's folder
    // themselves) that the user may not change and that holds something:
    // the user cannot delete it, and an emptying leaves them.
    QByteArrayList roots = {};
    [[nodiscard]] bool usable() const { return !FreedesktopTrash::refused(state); }
    friend bool operator==(const Contents &, const Contents &) = default;
};

// The entries directly inside the "files" folder of the Trash `trash`,
// without the metadata file. A Trash without "files", or one that cannot be
// listed, holds nothing. With `create`, what is missing of it is made first,
// as a move would make it: one that cannot be made is Unmade, and says why.
[[nodiscard]] Contents measure(const QByteArray &trash, bool create = false);

// Deletes the item at `path` for good, a folder with everything inside it,
// children before their folder. A symbolic link is deleted itself and never
// followed; a folder of another file system, or any folder mounted inside
// (a bind mount of the same disk too), is left alone, and so is an entry of
// a third account's, a folder of root's the user may not change holding
// anything, and the folders that hold them. True when nothing is left at
// `path`.
[[nodiscard]] bool removeTree(const QByteArray &path);
[[nodiscard]] bool removeTree(const QString &path);

// Whether the entry `name` of the open folder `folderFd` is, or holds, a
// folder of root's that the user may not change and that holds something:
// what the user cannot delete from their Trash.
[[nodiscard]] bool keptByRoot(int folderFd, const QByteArray &name);

// What deletes one entry of the Trash, given its path's bytes.
using Remover = std::function<bool(const QByteArray &path)>;

struct Emptying {
    int stayed = 0;        // entries still there
    int deleted = 0;       // entries deleted for good
    bool readOnly = false; // the Trash holds entries but cannot be changed: nothing was tried
    bool unusable = false; // it, its "files" or "info" is refused (FreedesktopTrash::refused): nothing was tried
    QByteArrayList mounted = {}; // the entries something mounted inside kept, by their names in "files"
    QByteArrayList others = {};  // the entries a third account's entry in them kept, the same way
    QByteArrayList roots = {};   // the entries a folder of root's in them kept, the same way
    // The deletions could not be written down in the Trash journal first
    // (as FreedesktopTrash::Deletion::writeDown tells it): nothing more was
    // deleted from there on, and for the first batch nothing at all.
    int journalError = 0;
};

// Deletes every entry of the Trash's "files" but the metadata file, each
// after clearing its immutable flag, together with its restore entry in
// "info"; an entry that stays keeps its restore entry, and a restore entry
// with no item in "files" goes too. Each batch is written down in the
// journal before it goes; one that cannot be stays, with every entry after
// it. `remove`, given the entry's path,
// defaults to removeTree.
[[nodiscard]] Emptying empty(const QByteArray &trash, const Remover &remove = {});

} // namespace TrashFolder
