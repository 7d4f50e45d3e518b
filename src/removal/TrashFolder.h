#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

// The file-system work behind the Trash model: measuring the Trash folder
// and deleting its entries for good. Synchronous; callers run it off the GUI
// thread.
//
// The Trash folder itself is resolved once per call (a user may keep it
// elsewhere through a link); from there nothing follows a link, and nothing
// crosses onto another device or into a folder mounted inside: measuring
// leaves out exactly what emptying leaves in place.
namespace TrashFolder {

// The system's own per-folder metadata file, never counted nor deleted.
inline constexpr auto folderMetadata = ".DS_Store";

struct Contents {
    qint64 size = 0; // allocated bytes of the entries, each file once
    int count = 0;   // entries directly inside the folder
    friend bool operator==(const Contents &, const Contents &) = default;
};

// The entries directly inside `files`, without the metadata file. A folder
// that cannot be listed holds nothing.
[[nodiscard]] Contents measure(const QString &files);

// Clears the immutable flag of a file or folder (not of what a folder holds),
// ignoring any failure. `path` is the file system's bytes.
void unlock(const QByteArray &path);

// Deletes the item at `path` for good, a folder with everything inside it,
// children before their folder. A symbolic link is deleted itself and never
// followed; a folder of another file system, or any folder mounted inside
// (a bind mount of the same disk too), is left alone, and so are the folders
// that hold it. True when nothing is left at `path`.
[[nodiscard]] bool removeTree(const QByteArray &path);
[[nodiscard]] bool removeTree(const QString &path);

// What deletes one entry of the Trash, given its path's bytes.
using Remover = std::function<bool(const QByteArray &path)>;

struct Emptying {
    int stayed = 0;       // entries still there
    bool readOnly = false; // the Trash folder cannot be changed: nothing was tried
    bool mounts = false;  // something mounted inside an entry kept it
};

// Deletes every entry of `files` but the metadata file, each after clearing
// its immutable flag, together with its restore entry in `info`; an entry
// that stays keeps its restore entry. `remove` defaults to removeTree.
[[nodiscard]] Emptying empty(const QString &files, const QString &info, const Remover &remove = {});

} // namespace TrashFolder
