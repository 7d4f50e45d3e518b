#pragma once

#include <QByteArray>
#include <QString>

// Reading a small file that something else may have replaced: a FIFO (opening
// it waits for a writer), a device (/dev/zero never ends) or a runaway file.
// Only a regular file is opened and read, never beyond a cap, and opening
// never waits.
namespace RegularFile {

// Whether a link in place of the file is followed to its target. Files the
// user may keep as links (dotfiles) follow; our own files refuse them.
enum class Links { Follow, Refuse };

enum class Status {
    Usable,     // a regular file within the cap
    Missing,    // nothing there (or a folder on the way is missing)
    NotRegular, // a FIFO, device, socket, folder, or a refused link
    TooLarge,   // more bytes than the cap
    Unreadable, // present but could not be opened or read
};

struct Content {
    Status status = Status::Missing;
    QByteArray bytes; // the whole file when status is Usable, else empty
};

// Looks at `path` without opening it.
[[nodiscard]] Status check(const QString &path, qint64 cap, Links links);

// Reads the whole file when it is usable. A file that is present but not
// usable is left unread with a warning in the log naming it and why; a
// missing file is normal and logs nothing.
[[nodiscard]] Content read(const QString &path, qint64 cap, Links links);
// The same for a path given as the file system's bytes.
[[nodiscard]] Content read(const QByteArray &path, qint64 cap, Links links);

// A few words for a log line: "not a regular file", "larger than the cap", ...
QString describe(Status status);

} // namespace RegularFile
