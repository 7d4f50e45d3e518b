#include "TrashFolder.h"

#include "Scanner.h"
#include "TreeWalk.h"

#include <QFile>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Deletes what a folder holds, each folder after everything inside it.
class Removal final : public TreeWalk::Visitor
{
public:
    bool visit(const TreeWalk::Entry &e) override
    {
        if (TreeWalk::isDirectory(e.st))
            return true;
        unlinkat(e.dirFd, e.name, 0);
        return false;
    }

    void leave(int parentFd, const char *name, bool) override
    {
        // A folder that could not be listed may still be empty.
        unlinkat(parentFd, name, AT_REMOVEDIR);
    }
};

} // namespace

namespace TrashFolder {

Contents measure(const QString &files)
{
    Contents contents;
    const QByteArray folder = QFile::encodeName(files) + '/';
    for (const QByteArray &name : TreeWalk::list(QFile::encodeName(files))) {
        if (name == folderMetadata)
            continue;
        contents.size += Scanner::allocatedSize(folder + name);
        ++contents.count;
    }
    return contents;
}

void unlock(const QByteArray &path)
{
    struct stat st;
    // Only files and folders: opening a device or a pipe could act on it.
    if (lstat(path.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

bool removeTree(const QByteArray &path)
{
    struct stat st;
    if (lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlink(path.constData()) == 0 || errno == ENOENT;
    Removal removal;
    TreeWalk::Options options;
    options.reportLinks = true;
    (void)TreeWalk(removal, options).run(path);
    return rmdir(path.constData()) == 0 || errno == ENOENT;
}

bool removeTree(const QString &path)
{
    return removeTree(QFile::encodeName(path));
}

int emptyEntries(const QString &files, const QString &info, const Remover &remove)
{
    int stayed = 0;
    const QByteArray folder = QFile::encodeName(files) + '/';
    const QByteArray infoFolder = QFile::encodeName(info) + '/';
    for (const QByteArray &name : TreeWalk::list(QFile::encodeName(files))) {
        if (name == folderMetadata)
            continue;
        const QByteArray path = folder + name;
        unlock(path);
        const bool gone = remove ? remove(path) : removeTree(path);
        if (gone)
            unlink((infoFolder + name + ".trashinfo").constData());
        else
            ++stayed;
    }
    return stayed;
}

} // namespace TrashFolder
