/*
 * Deletes a tree depth first through calls relative to an open parent folder, so a name is passed
 * on as the bytes readdir gave and the full path is used just to start. Failures are silent, and
 * what cannot be removed stays.
 */
#include "TreeRemoval.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// Empties the folder `name` of `parent` (on device `dev`), then removes it.
void removeAt(int parent, const char *name, dev_t dev)
{
    struct stat st {};
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(parent, name, 0);
        return;
    }
    // Another device means a mount: it stays, and so do the folders above it, which are then not
    // empty.
    if (st.st_dev != dev)
        return;
    // Without these rights the folder could not be listed or emptied.
    fchmodat(parent, name, 0700, 0);
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns fd and closedir closes it, hence the close in the other branch
    // alone.
    if (DIR *dir = fdopendir(fd)) {
        while (const dirent *entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                removeAt(fd, entry->d_name, dev);
        }
        closedir(dir);
    } else {
        ::close(fd);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

void removeTreeByBytes(const QByteArray &path)
{
    struct stat st {};
    if (path.isEmpty() || lstat(path.constData(), &st) != 0)
        return;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray("/");
    const int parent = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    removeAt(parent, path.constData() + slash + 1, st.st_dev);
    ::close(parent);
}
