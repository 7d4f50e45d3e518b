#pragma once

#include "AdminMover.h"
#include "FreedesktopTrash.h"
#include "Locations.h"
#include "SearchRoot.h"
#include "TempHome.h"
#include "Trash.h"
#include "Unprivileged.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What the administrator step's tests make and read back: files by their
// bytes, the items as their finders list them, the list as the application
// makes it, and the Trash afterwards.
namespace AdminFiles {

inline QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

inline bool makeFile(const QByteArray &path, const QByteArray &contents, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    ::fchmod(fd, mode);
    ::close(fd);
    return written;
}

inline bool exists(const QByteArray &path)
{
    struct stat st {};
    return lstat(path.constData(), &st) == 0;
}

inline struct stat statOf(const QByteArray &path)
{
    struct stat st {};
    lstat(path.constData(), &st);
    return st;
}

// Read by its bytes: a name that is not valid text is read as itself.
inline QByteArray contents(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return "<unreadable>";
    QByteArray bytes(4096, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    return got < 0 ? QByteArray("<unreadable>") : bytes.left(got);
}

// What the list holds of an item as its finder saw it: the folder it was
// found under, and the item itself, now.
inline Trash::AdminItem listed(const QByteArray &root, const QByteArray &path)
{
    return {SearchRoot::stamp(root), path, ItemIdentity::of(statOf(path))};
}

// The list as the application makes it for `uid`, the Trash as it is now.
inline AdminMover::Request requestFor(uid_t uid, const QList<Trash::AdminItem> &items)
{
    const struct stat trash = statOf(FreedesktopTrash::homeTrash());
    AdminMover::Request request{
        uid, FreedesktopTrash::homeTrash().toStdString(), {trash.st_dev, trash.st_ino}, false, {}};
    for (const Trash::AdminItem &item : items) {
        std::optional<AdminMover::FolderIdentity> root;
        if (item.root.identity)
            root = AdminMover::FolderIdentity{item.root.identity->dev, item.root.identity->ino};
        request.items.push_back({item.root.path.toStdString(), root, item.path.toStdString(), item.seen});
    }
    return request;
}

inline QByteArray trashFiles()
{
    return native(Locations::trashFiles());
}

// Where the restore entry of the Trash's `name` puts it back.
inline QByteArray restorePath(const QByteArray &name)
{
    for (const QByteArray &line : contents(native(Locations::trashInfo()) + '/' + name + ".trashinfo").split('\n'))
        if (line.startsWith("Path="))
            return QByteArray::fromPercentEncoding(line.mid(5));
    return {};
}

inline bool trashIsEmpty()
{
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    return QDir(Locations::trashFiles()).isEmpty(all) && QDir(Locations::trashInfo()).isEmpty(all);
}

// A folder of the unprivileged account's, as its own folders in its home
// are: the items root moves for it lie in them.
inline bool makeCallersFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0755) == 0
        && ::chown(path.constData(), Unprivileged::nobody, Unprivileged::nobody) == 0;
}

// The Trash made, then the home given to the unprivileged account as its
// own, so that what root makes in it afterwards is root's.
inline void handOverWithTrash(const TempHome &home)
{
    QDir().mkpath(Locations::trashFiles());
    QDir().mkpath(Locations::trashInfo());
    Unprivileged::handOver(home.path());
}

} // namespace AdminFiles
