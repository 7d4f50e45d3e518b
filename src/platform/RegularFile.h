#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// The one way the application reads a file for itself (settings, caches,
// histories, desktop entries, icons, property lists, kernel counters):
// something else may stand in the file's place, a FIFO (opening it waits for
// a writer), a device (/dev/zero never ends) or a runaway file. Only a
// regular file is opened and read, never beyond a cap, and opening never
// waits. Reading leaves the file's access time alone wherever the system
// allows it (files of this user), since other pages show that time as when
// the user last opened the file.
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
    NotOwn,     // a regular file of another user where only ours is read
};

struct Content {
    Status status = Status::Missing;
    QByteArray bytes; // the bytes read when status is Usable, else empty
};

// Looks at `path` without opening it.
[[nodiscard]] Status check(const QString &path, qint64 cap, Links links);

// Reads the whole file when it is usable. A file that is present but not
// usable is left unread with a warning in the log naming it and why; a
// missing file is normal and logs nothing.
[[nodiscard]] Content read(const QString &path, qint64 cap, Links links);
[[nodiscard]] Content read(const QByteArray &nativePath, qint64 cap, Links links);

// One of the application's own files: the entry `name` of the open folder
// `dirFd`, read whole as read() reads it, only when it is a regular file of
// this user. A link in its place is never followed; it logs as read() does.
[[nodiscard]] Content readOwn(int dirFd, const char *name, qint64 cap);
// The status readOwn() would find, but for a read error past the opening:
// the file is opened as it would be and closed unread. Logs nothing.
[[nodiscard]] Status checkOwn(int dirFd, const char *name, qint64 cap);

// The first `length` bytes of the file, or all of it when it is shorter: a
// longer file is not an error. Logs nothing, for files read again and again
// (kernel counters) or only in part (the head of a log).
[[nodiscard]] Content head(const QString &path, qint64 length, Links links);
[[nodiscard]] Content head(const QByteArray &nativePath, qint64 length, Links links);

// The first mebibyte of a kernel text file (a sysfs attribute, a /proc
// table), links followed as sysfs is made of them; empty when it is missing
// or not a regular file. Logs nothing, like head().
[[nodiscard]] QByteArray kernelFile(const QString &path);

// A descriptor of the regular file at `path`, opened for reading without
// waiting, for a file kept open and read again (a kernel counter); -1 when
// it is missing or not a regular file. The caller closes it.
[[nodiscard]] int open(const QString &path, Links links);

// How readAt takes its file: any file, read only when it is a regular file,
// to its end; or a record of the process file system (a /proc/<pid>/stat,
// statm or io), a regular file the kernel makes whole at each read, opened
// and read once without a status read. Only for a folder known to be /proc.
enum class Record { Checked, Kernel };
// Reads a small file relative to a folder descriptor into `buffer`
// (NUL-terminated, at most size - 1 bytes, the rest of a longer file left
// unread). Returns the length, -1 when it is not a regular file or cannot be
// read. Allocates nothing: the monitor's per-process path.
long readAt(int dirFd, const char *relative, char *buffer, std::size_t size, Record record = Record::Checked);
// A record of the process file system opened to be kept and read again with
// readRecord; -1 when it cannot be opened, errno telling why. The caller
// closes it.
[[nodiscard]] int openRecord(int dirFd, const char *relative);
// Reads a record from its start into `buffer` as readAt does: the kernel
// makes it anew at each read at offset 0. -1 when it cannot be read (once
// its process has ended: ESRCH).
long readRecord(int fd, char *buffer, std::size_t size);

// A few words for a log line: "not a regular file", "larger than the cap", ...
QString describe(Status status);

} // namespace RegularFile
