#pragma once

#include "FileDescriptor.h"
#include "RegularFile.h"

#include <QByteArray>
#include <QString>

// The one way the application writes a file of its own (settings, the
// monitor's history, the phone's cache, the Trash journal), the twin of
// RegularFile's reading. Something else may stand at the file's name: a
// link to a file of the user's, a dangling link, a FIFO, a device, another
// user's file. None is ever opened for writing: the new content goes to a
// new file made beside it with O_EXCL | O_NOFOLLOW, then renamed over the
// name, and a rename replaces the entry itself, never what a link points
// to. What stands there that is not a regular file of this user is first
// set aside under a free name, so nothing of the user's is lost.
//
// The folder holding our files (".../Varrelo") is ours: it is opened without
// following a link and used only when it is a folder of this user; a link
// or anything else there is refused with a log line and nothing is written.
// The folder it hangs from (the data, configuration or state folder, as the
// environment names it) is the user's choice and is taken as the system
// resolves it, links and all: a home on another disk, a linked ~/.config.
namespace OwnFile {

enum class Create { No, Yes };

// Whether the new content must be on the disk before it takes the name
// (it survives a power cut), or only handed to the system (it survives the
// process being killed), for a file rewritten many times a second.
enum class Flush { ToDisk, ToSystem };

// A file of ours: the entry `name` of our folder `folder` inside `base`.
struct Place {
    QString base;
    const char *folder;
    const char *name;

    QString path() const;
};

// Our folder `folder` inside `base`, opened without following a link; with
// Create::Yes it is made when missing, and so are `base` and the folders
// above it (mkdir never makes a folder through a link). Invalid when there
// is none: missing (logs nothing), or not a folder of this user (logs why).
[[nodiscard]] FileDescriptor openFolder(const QString &base, const char *folder, Create create);

// Replaces the entry `name` of the open folder `folderFd` by a regular file
// of this user holding `bytes`. Returns whether it did; a failure is logged,
// with errno saying why, and leaves what stood at the name as it was (or set
// aside). What stands there that is not a regular file of this user and
// cannot be set aside is never written over.
bool write(int folderFd, const char *name, const QByteArray &bytes, Flush flush);

// Renames the entry `name` of `folderFd` to "<name>.unreadable", or the
// first free of "<name>.unreadable 2", "… 3"…: never over anything. For what
// is not read (not a regular file of ours, or content that does not decode),
// so that a later write does not destroy it. Logs what it did with `why`.
bool setAside(int folderFd, const char *name, const QString &why);

// Before a file of ours is written over: one that could not be read
// (`status`, as RegularFile found it) is kept for a look, set aside. False,
// logged, when it cannot be: written over, all it held would be lost, so
// nothing may be written. What else may stand there, write() sets aside.
bool keepUnread(int folderFd, const char *name, RegularFile::Status status);

// The file at `place`, read as RegularFile::readOwn reads it; Missing when
// its folder is.
[[nodiscard]] RegularFile::Content read(const Place &place, qint64 cap);
// Writes the file at `place`, its folders made when missing.
bool write(const Place &place, const QByteArray &bytes, Flush flush);

// Makes the folder `path` and those missing above it, each only this user
// may enter; mkdir never follows a link at the name it makes. 0, or why the
// first that could not be made was not (a full disk says so, where the next
// one down would only find nothing to go in).
int makeFolders(const QByteArray &path);

// Writes all of `bytes` to the open file `fd`: false with errno set when it
// could not (ENOSPC for a disk that took nothing more).
bool writeAll(int fd, const QByteArray &bytes);

} // namespace OwnFile
