#include "TempHome.h"

#include "Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes the tree by its bytes: QTemporaryDir goes through text and leaves
// behind names that are not valid UTF-8, and folders a test left unreadable.
void removeTree(const QByteArray &root)
{
    const auto unlock = [](const char *path, const struct stat *, int type, FTW *) {
        if (type == FTW_D || type == FTW_DNR)
            ::chmod(path, 0700);
        return 0;
    };
    const auto erase = [](const char *path, const struct stat *, int type, FTW *) {
        if (type == FTW_DP)
            ::rmdir(path);
        else
            ::unlink(path);
        return 0;
    };
    ::nftw(root.constData(), unlock, 16, FTW_PHYS | FTW_MOUNT);
    ::nftw(root.constData(), erase, 16, FTW_PHYS | FTW_MOUNT | FTW_DEPTH);
}

} // namespace

TempHome::TempHome()
{
    Locations::setHome(m_dir.path());
    // No mounted disk's Trash of the machine's own: a test plays its disks
    // through a mount table of its own.
    Locations::setMountTable(m_dir.path() + QStringLiteral("/.no-mount-table"));
}

TempHome::~TempHome()
{
    // Work a test's models left running reads these locations and this
    // tree: changing them under it races on their strings and corrupts the
    // heap. It ends first, unless it is stuck.
    QThreadPool::globalInstance()->waitForDone(30000);
    Locations::setHome({});
    Locations::setSystemRoot({});
    Locations::setApplicationSupport({});
    Locations::setCache({});
    Locations::setTrashRoot({});
    Locations::setMountTable({});
    removeTree(QFile::encodeName(m_dir.path()));
}

QString TempHome::write(const QString &relative, qint64 bytes) const
{
    const QString full = m_dir.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(bytes, 'x'));
    return full;
}

QString TempHome::mkdir(const QString &relative) const
{
    const QString full = m_dir.path() + QLatin1Char('/') + relative;
    QDir().mkpath(full);
    return full;
}
