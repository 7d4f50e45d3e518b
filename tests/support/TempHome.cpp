#include "TempHome.h"

#include "Locations.h"
#include "TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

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
    removeTreeByBytes(QFile::encodeName(m_dir.path()));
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
