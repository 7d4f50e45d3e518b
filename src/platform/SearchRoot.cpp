/*
 * Records which folder a path led to by device and inode, taken from the opened descriptor so that
 * a later swap of the path cannot alter them.
 */
#include "SearchRoot.h"

#include "FileDescriptor.h"
#include "TreeWalk.h"

#include <sys/stat.h>

SearchRoot SearchRoot::stamp(const QByteArray &path)
{
    SearchRoot root(path);
    const FileDescriptor folder(TreeWalk::openPath(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!folder || fstat(folder.get(), &st) != 0)
        return root;
    root.identity = FileIdentity{st.st_dev, st.st_ino};
    struct stat own {};
    // lstat looks at the path's last component itself, which the open above followed.
    root.linked = lstat(path.constData(), &own) == 0 && S_ISLNK(own.st_mode);
    return root;
}

SearchRoot SearchRoot::stampSearched(const QByteArray &home, const QByteArray &path)
{
    SearchRoot root(path);
    // Set before opening, so it stays even when no identity is found.
    root.home = home;
    const FileDescriptor folder(TreeWalk::openSearched(home, path));
    struct stat st {};
    if (folder && fstat(folder.get(), &st) == 0)
        root.identity = FileIdentity{st.st_dev, st.st_ino};
    return root;
}
