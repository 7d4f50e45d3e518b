/*
 * Turns one package's installer receipt into the list of its files still on disk. It asks pkgutil
 * twice: first for the volume and location, which give the install root, then for the listed
 * paths, which are joined to that root. A root outside the system root ends the work with an empty
 * list. Each line then passes text checks before the ones that touch the disk, and a failure drops
 * that line alone.
 */
#include "ReceiptFiles.h"

#include "LeftoverFinder.h"
#include "Locations.h"
#include "Trash.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ReceiptFiles {

namespace {

// Folders of the system a package never owns alone: a receipt line that
// lands in one of them is dropped.
bool isSystemOwned(const QString &absolute)
{
    // Tested before the loop, because "/usr" there would also match "/usr/local/bin/x".
    if (absolute == QLatin1String("/usr/local") || absolute.startsWith(QLatin1String("/usr/local/")))
        return false;
    for (QLatin1String folder : {QLatin1String("/System"), QLatin1String("/bin"), QLatin1String("/sbin"),
                                 QLatin1String("/usr"), QLatin1String("/etc"), QLatin1String("/private/etc")}) {
        if (absolute == folder || absolute.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool isInside(const QString &path, const QString &folder)
{
    // Adding a slash to "/" would look for "//" and turn down "/opt/x".
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/')) && path.size() > 1;
    return path.startsWith(folder + QLatin1Char('/'));
}

// Whether every folder between `root` and `file`, a path inside it, is a
// real folder of the root's file system.
bool reachableWithoutLinks(const QString &root, const QString &file)
{
    // A root "/opt/x" and a file "/opt/x/lib/a" leave "lib/a", whose folder is "lib"; a file right
    // in the root leaves an empty folder.
    const QString relative = file.mid(root == QLatin1String("/") ? 1 : root.size() + 1);
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : relative.left(slash);
    const int fd = TreeWalk::openBelow(QFile::encodeName(root), QFile::encodeName(folder));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

QStringList of(const QString &package)
{
    const QString tool = Locations::system(QStringLiteral("/usr/sbin/pkgutil"));
    const QString info = QString::fromUtf8(Trash::run(tool, {QStringLiteral("--pkg-info"), package}).output);
    const QString volume = LeftoverFinder::firstLine(info, QStringLiteral("volume: ")).value_or(QStringLiteral("/"));
    const QString location = LeftoverFinder::firstLine(info, QStringLiteral("location: ")).value_or(QString());

    const QString systemRoot = QDir::cleanPath(Locations::systemRoot());
    const QString root = QDir::cleanPath(Locations::system(QStringLiteral("/") + volume) + QLatin1Char('/') + location);
    // isInside turns down the folder itself, so an install root equal to the system root needs its
    // own test.
    if (root != systemRoot && !isInside(root, systemRoot))
        return {};

    const QString listing = QString::fromUtf8(
        Trash::run(tool, {QStringLiteral("--files"), package, QStringLiteral("--only-files")}).output);
    QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    constexpr qsizetype maxLines = 2000;
    if (lines.size() > maxLines)
        lines.resize(maxLines);

    QStringList files;
    for (const QString &line : std::as_const(lines)) {
        // Looked for in the raw line, since cleanPath would fold "a/../b" into "b" and hide it; a
        // name such as "a..b" passes.
        if (line.split(QLatin1Char('/')).contains(QLatin1String("..")))
            continue;
        const QString file = QDir::cleanPath(root + QLatin1Char('/') + line);
        if (!isInside(file, root))
            continue;
        // A system root "/t" turns "/t/usr/bin/x" into "/usr/bin/x", the form isSystemOwned
        // compares.
        const QString absolute = systemRoot == QLatin1String("/") ? file : file.mid(systemRoot.size());
        if (isSystemOwned(absolute))
            continue;
        if (QFileInfo::exists(file) && reachableWithoutLinks(root, file))
            files.append(file);
    }
    return files;
}

} // namespace ReceiptFiles
