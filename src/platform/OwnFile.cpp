/*
 * Reads and writes the application's own files through a descriptor of their folder, so that the
 * folder checked is the folder used. Writing opens or makes the folder, moves aside whatever at
 * the name is not a regular file of this user, fills a temporary file beside it and renames that
 * over the name. A reader therefore finds either the old content or the new, not a half-written
 * file. keepUnread() is a separate step: a caller that failed to read a file calls it before
 * write(), which would otherwise replace an unreadable regular file.
 */
#include "OwnFile.h"

#include "TreeWalk.h"

#include <QDebug>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW makes the open fail when the last component is a link, and O_DIRECTORY when it is not
// a folder.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
// Far more than anyone keeps of one file set aside; a bound so a folder
// full of them cannot keep a write busy.
constexpr int maxAsides = 100;

bool ownRegular(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

// What stands at a name, for a log line.
QString describe(const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(st.st_mode))
        return st.st_uid == ::getuid() ? QStringLiteral("a folder") : QStringLiteral("another user's folder");
    return st.st_uid == ::getuid() ? QStringLiteral("a regular file") : QStringLiteral("another user's file");
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/a" has its slash at 0, where left(0) would be empty, so the root is returned instead.
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

namespace OwnFile {

QString Place::path() const
{
    return base + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name);
}

// Tries the deepest folder first and climbs only while the parent is missing, so usually a single
// call is enough. EEXIST counts as success whatever stands there; if it is not a folder, the open
// that follows in openFolder() fails.
int makeFolders(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT || path == "/")
        return errno;
    if (const int error = makeFolders(parentOf(path)))
        return error;
    // Another process may have made the folder in the meantime, so EEXIST is again fine.
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

FileDescriptor openFolder(const QString &base, const char *folder, Create create)
{
    const QByteArray basePath = QFile::encodeName(base);
    const QString shown = base + QLatin1Char('/') + QLatin1String(folder);
    if (create == Create::Yes) {
        if (const int error = makeFolders(basePath)) {
            qWarning().noquote() << "Could not make" << base << "-" << errorText(error);
            return {};
        }
    }
    const FileDescriptor parent(TreeWalk::openPath(basePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (!parent) {
        // When only reading, a missing base is an ordinary first run and is not logged.
        if (create == Create::Yes || (errno != ENOENT && errno != ENOTDIR))
            qWarning().noquote() << "Could not open" << base << "-" << errorText(errno);
        return {};
    }
    if (create == Create::Yes && ::mkdirat(parent.get(), folder, 0700) != 0 && errno != EEXIST) {
        qWarning().noquote() << "Could not make" << shown << "-" << errorText(errno);
        return {};
    }
    FileDescriptor fd(::openat(parent.get(), folder, folderFlags));
    struct stat st {};
    if (!fd) {
        // Kept before fstatat(), which may overwrite errno.
        const int error = errno;
        if (error == ENOENT)
            return {};
        if (::fstatat(parent.get(), folder, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            qWarning().noquote() << "Not using" << shown << "as our folder:" << describe(st);
        else
            qWarning().noquote() << "Could not open" << shown << "-" << errorText(error);
        return {};
    }
    // The owner is asked of the open descriptor, not of the name, so swapping the entry after the
    // open cannot change the answer.
    if (::fstat(fd.get(), &st) != 0 || st.st_uid != ::getuid()) {
        qWarning().noquote() << "Not using" << shown << "as our folder: another user's folder";
        return {};
    }
    return fd;
}

bool setAside(int folderFd, const char *name, const QString &why)
{
    const QByteArray base = QByteArray(name) + ".unreadable";
    for (int attempt = 1; attempt <= maxAsides; ++attempt) {
        const QByteArray aside = attempt == 1 ? base : base + ' ' + QByteArray::number(attempt);
        // RENAME_NOREPLACE makes the check for a free name and the rename one step; EEXIST moves
        // on to the next number, and any other error ends the attempts.
        if (::renameat2(folderFd, name, folderFd, aside.constData(), RENAME_NOREPLACE) == 0) {
            qWarning().noquote() << "Set" << QFile::decodeName(name) << "aside as" << QFile::decodeName(aside)
                                 << "-" << why;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    qWarning().noquote() << "Could not set" << QFile::decodeName(name) << "aside -" << why << "-" << errorText(errno);
    return false;
}

bool keepUnread(int folderFd, const char *name, RegularFile::Status status)
{
    // Any other status needs no rescue here, so the caller may go on to write.
    if (status != RegularFile::Status::Unreadable && status != RegularFile::Status::TooLarge)
        return true;
    if (setAside(folderFd, name, RegularFile::describe(status)))
        return true;
    qWarning().noquote() << "Not writing" << QFile::decodeName(name) << "- it could neither be read nor set aside";
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes, so the loop continues from what was done; a
        // signal before any byte was taken just repeats the call.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 sets no errno, and callers report errno, so one is supplied.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

bool write(int folderFd, const char *name, const QByteArray &bytes, Flush flush)
{
    // Set aside so nothing of the user's is lost; what cannot be is never
    // written over.
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW examines a link itself, not its target, so a link is set aside even when
    // it points to a file of ours. If nothing stands at the name, the test fails and writing goes
    // on.
    if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !ownRegular(st)
        && !setAside(folderFd, name, describe(st))) {
        // Logging may change errno, which the caller is promised, so it is saved and put back; the
        // later failure paths do the same.
        const int error = errno;
        qWarning().noquote() << "Not writing" << QFile::decodeName(name) << "- what stands there could not be set aside";
        errno = error;
        return false;
    }
    QByteArray temp;
    FileDescriptor fd;
    for (int attempt = 0; attempt < maxAsides && !fd; ++attempt) {
        // The temporary file lies in the same folder because a rename cannot cross file systems.
        // O_EXCL refuses a name already taken, and only that case draws another random one.
        temp = '.' + QByteArray(name) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd.reset(::openat(folderFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          0600));
        if (!fd && errno != EEXIST)
            break;
    }
    if (!fd) {
        const int error = errno;
        qWarning().noquote() << "Could not write" << QFile::decodeName(name) << "-" << errorText(error);
        errno = error;
        return false;
    }
    // With Flush::ToDisk the bytes must reach the disk before the rename, or a power cut could
    // leave the name pointing at an incomplete file.
    bool written = writeAll(fd.get(), bytes) && (flush == Flush::ToSystem || ::fsync(fd.get()) == 0);
    int error = errno;
    // Some file systems report a failed write only on close, so its result counts too. release()
    // gives up ownership first, so the descriptor is not closed twice. An earlier error is kept in
    // preference to this one.
    if (::close(fd.release()) != 0 && written) {
        written = false;
        error = errno;
    }
    // The rename is the moment the new content takes the name; until then the old file is
    // untouched, and on failure only the temporary file is removed.
    if (written && ::renameat(folderFd, temp.constData(), folderFd, name) == 0)
        return true;
    if (written)
        error = errno;
    ::unlinkat(folderFd, temp.constData(), 0);
    qWarning().noquote() << "Could not write" << QFile::decodeName(name) << "-" << errorText(error);
    errno = error;
    return false;
}

RegularFile::Content read(const Place &place, qint64 cap)
{
    // Create::No keeps reading free of side effects: no folder is made just by looking.
    const FileDescriptor folder = openFolder(place.base, place.folder, Create::No);
    if (!folder)
        return {};
    return RegularFile::readOwn(folder.get(), place.name, cap);
}

bool write(const Place &place, const QByteArray &bytes, Flush flush)
{
    const FileDescriptor folder = openFolder(place.base, place.folder, Create::Yes);
    // Without a usable folder nothing is written; openFolder() has already logged why.
    return folder && write(folder.get(), place.name, bytes, flush);
}

} // namespace OwnFile
