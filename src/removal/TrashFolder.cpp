#include "TrashFolder.h"

#include "Scanner.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

constexpr int dirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
constexpr size_t maxOpenFolders = 64;

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

QStringList entryNames(const QString &folder)
{
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        if (!isDotOrDotDot(entry->d_name))
            names << QFile::decodeName(entry->d_name);
    }
    closedir(dir);
    return names;
}

struct Identity {
    dev_t dev;
    ino_t ino;
    friend bool operator==(const Identity &, const Identity &) = default;
};

size_t qHash(const Identity &id, size_t seed = 0)
{
    return qHashMulti(seed, quint64(id.dev), quint64(id.ino));
}

// Empties a folder depth first with folder descriptors and no recursion.
// Deep trees park their lowest open folders; a parked folder is reopened
// through ".." of the child just finished (checked to be the same folder)
// and read again from its start, skipping the subfolders that could not go.
class Removal
{
public:
    ~Removal()
    {
        for (Frame &f : m_stack)
            if (f.dir)
                closedir(f.dir);
    }

    // Deletes what the folder holds (the folder itself stays).
    void emptyFolder(int fd)
    {
        struct stat st;
        DIR *dir = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
        if (!dir) {
            ::close(fd);
            return;
        }
        m_stack.push_back(Frame{dir, {st.st_dev, st.st_ino}, 0});
        m_open = 1;
        while (!m_stack.empty()) {
            DIR *current = m_stack.back().dir;
            const dirent *entry = readdir(current);
            if (!entry) {
                if (!climb())
                    return;
                continue;
            }
            const char *name = entry->d_name;
            if (isDotOrDotDot(name))
                continue;
            const int parentFd = dirfd(current);
            struct stat child;
            if (fstatat(parentFd, name, &child, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (!S_ISDIR(child.st_mode)) {
                unlinkat(parentFd, name, 0);
                continue;
            }
            const Identity id{child.st_dev, child.st_ino};
            if (m_stuck.contains(id))
                continue;
            const int childFd = openat(parentFd, name, dirOpenFlags);
            DIR *childDir = childFd >= 0 ? fdopendir(childFd) : nullptr;
            if (!childDir) {
                if (childFd >= 0)
                    ::close(childFd);
                if (unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
                    m_stuck.insert(id);
                continue;
            }
            if (m_open >= maxOpenFolders)
                parkLowest();
            const size_t offset = m_names.size();
            m_names.append(name);
            m_names.push_back('\0');
            m_stack.push_back(Frame{childDir, id, offset});
            ++m_open;
        }
    }

private:
    struct Frame {
        DIR *dir; // null while parked
        Identity id;
        size_t nameOffset;
    };

    // Leaves the finished top folder for its parent and deletes it there.
    bool climb()
    {
        Frame child = m_stack.back();
        m_stack.pop_back();
        if (m_stack.empty()) {
            closedir(child.dir);
            --m_open;
            return false;
        }
        Frame &parent = m_stack.back();
        if (!parent.dir) {
            const int fd = openat(dirfd(child.dir), "..", dirOpenFlags);
            struct stat st;
            DIR *dir = fd >= 0 && fstat(fd, &st) == 0 && Identity{st.st_dev, st.st_ino} == parent.id ? fdopendir(fd) : nullptr;
            if (!dir) {
                // The tree moved under us: stop rather than delete elsewhere.
                if (fd >= 0)
                    ::close(fd);
                closedir(child.dir);
                --m_open;
                return false;
            }
            parent.dir = dir;
            ++m_open;
        }
        closedir(child.dir);
        --m_open;
        if (unlinkat(dirfd(parent.dir), m_names.data() + child.nameOffset, AT_REMOVEDIR) != 0 && errno != ENOENT)
            m_stuck.insert(child.id);
        m_names.resize(child.nameOffset);
        return true;
    }

    void parkLowest()
    {
        for (Frame &f : m_stack) {
            if (f.dir) {
                closedir(f.dir);
                f.dir = nullptr;
                --m_open;
                return;
            }
        }
    }

    std::vector<Frame> m_stack;
    std::string m_names;
    size_t m_open = 0;
    QSet<Identity> m_stuck; // subfolders that could not be deleted
};

} // namespace

namespace TrashFolder {

Contents measure(const QString &files)
{
    Contents contents;
    for (const QString &name : entryNames(files)) {
        if (name == QLatin1String(folderMetadata))
            continue;
        contents.size += Scanner::allocatedSize(files + QLatin1Char('/') + name);
        ++contents.count;
    }
    return contents;
}

void unlock(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // Only files and folders: opening a device or a pipe could act on it.
    if (lstat(native.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

bool removeTree(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlink(native.constData()) == 0 || errno == ENOENT;
    const int fd = ::open(native.constData(), dirOpenFlags);
    if (fd >= 0)
        Removal().emptyFolder(fd);
    return rmdir(native.constData()) == 0 || errno == ENOENT;
}

int emptyEntries(const QString &files, const QString &info, const std::function<bool(const QString &)> &remove)
{
    int stayed = 0;
    for (const QString &name : entryNames(files)) {
        if (name == QLatin1String(folderMetadata))
            continue;
        const QString path = files + QLatin1Char('/') + name;
        unlock(path);
        if (remove(path))
            QFile::remove(info + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
        else
            ++stayed;
    }
    return stayed;
}

} // namespace TrashFolder
