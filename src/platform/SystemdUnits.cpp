#include "SystemdUnits.h"

#include "DesktopEntry.h"
#include "Locations.h"
#include "TreeWalk.h"
#include "UnitName.h"

#include <QFile>
#include <QHash>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

// The kinds of unit that run a program, or start one that does.
bool runsSomething(QByteArrayView name)
{
    return name.endsWith(".service") || name.endsWith(".socket") || name.endsWith(".timer") || name.endsWith(".path");
}

QByteArray baseName(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A link read where it lies: its name, its path and the last component of
// what it points to.
struct Link {
    QByteArray name;
    QByteArray path;
    QByteArray target;
};

// The links directly inside `relative` below `root`, opened without
// following a link on the way (systemd does not enter a ".wants" that is a
// link either); nothing when it is not a real folder.
QList<Link> linksIn(const QByteArray &root, const QByteArray &relative)
{
    QList<Link> links;
    const int fd = TreeWalk::openBelow(root, relative);
    DIR *dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return links;
    }
    const QByteArray folder = relative.isEmpty() ? root : root + '/' + relative;
    while (const dirent *entry = readdir(dir)) {
        struct stat st;
        if (entry->d_type != DT_LNK
            && (entry->d_type != DT_UNKNOWN || fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
                || !S_ISLNK(st.st_mode)))
            continue;
        char target[PATH_MAX];
        const ssize_t length = readlinkat(fd, entry->d_name, target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target)
            continue;
        const QByteArray name(entry->d_name);
        links.append({name, folder + '/' + name, baseName(QByteArray(target, length))});
    }
    closedir(dir);
    return links;
}

bool isUnitName(QByteArrayView name)
{
    return UnitName::valid(std::string_view(name.data(), std::size_t(name.size())));
}

// An instance name "x@i.service" names the template "x@.service".
QByteArray templateOf(const QByteArray &name)
{
    const qsizetype at = name.indexOf('@');
    const qsizetype dot = name.lastIndexOf('.');
    if (at < 0 || dot < at || at + 1 == dot)
        return name;
    return name.left(at + 1) + name.mid(dot);
}

// The unit each enabling link of `folder` stands for, with the link. A link
// in a ".wants" or ".requires" folder enables the unit it is named after
// (an instance its template); a link directly in the folder under another
// name than its target's is an alias, and may enable its target.
struct Enabling {
    QByteArray unit;
    Link link;
    bool wanted; // in a ".wants" or ".requires" folder, not an alias
    bool own;    // in the scope's own folder, not the shared one
};

QList<Enabling> enablingsIn(const QString &folder, bool own)
{
    QList<Enabling> found;
    if (folder.isEmpty())
        return found;
    const QByteArray root = QFile::encodeName(folder);
    for (const QByteArray &name : TreeWalk::list(root)) {
        if (!name.endsWith(".wants") && !name.endsWith(".requires"))
            continue;
        for (const Link &link : linksIn(root, name))
            found.append({templateOf(link.name), link, true, own});
    }
    for (const Link &link : linksIn(root, {})) {
        if (link.name != link.target)
            found.append({templateOf(link.target), link, false, own});
    }
    // A link whose name systemd would not read as one unit enables nothing:
    // such a name is never listed, nor handed to systemctl.
    found.removeIf([](const Enabling &e) { return !runsSomething(e.unit) || !isUnitName(e.unit); });
    return found;
}

bool isRegularFileIn(const QString &folder, const QByteArray &file)
{
    if (folder.isEmpty() || file != QFile::encodeName(folder) + '/' + baseName(file))
        return false;
    struct stat st;
    return lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

namespace SystemdUnits {

Folders userFolders()
{
    const auto system = [](const char *path) { return Locations::system(QString::fromLatin1(path)); };
    const QString own = Locations::config() + QStringLiteral("/systemd/user");
    const QString shared = system("/etc/systemd/user");
    return {own, shared,
            {own, shared, Locations::applicationSupport() + QStringLiteral("/systemd/user"),
             system("/usr/local/lib/systemd/user"), system("/usr/lib/systemd/user")}};
}

Folders systemFolders()
{
    const auto system = [](const char *path) { return Locations::system(QString::fromLatin1(path)); };
    const QString own = system("/etc/systemd/system");
    // "/lib" is the same folder as "/usr/lib" on a merged system, and where
    // the packages' units are on an older one.
    return {own,
            {},
            {own, system("/usr/local/lib/systemd/system"), system("/usr/lib/systemd/system"),
             system("/lib/systemd/system")}};
}

bool isUnitName(const QString &name)
{
    return ::isUnitName(name.toUtf8());
}

QString templateOf(const QString &name)
{
    return QFile::decodeName(::templateOf(QFile::encodeName(name)));
}

std::optional<QByteArray> find(const Folders &folders, const QString &name)
{
    const QByteArray file = QFile::encodeName(name);
    if (file.isEmpty() || file.contains('/'))
        return std::nullopt;
    for (const QString &folder : folders.search) {
        const QByteArray path = QFile::encodeName(folder) + '/' + file;
        struct stat st;
        if (lstat(path.constData(), &st) != 0)
            continue;
        // A link to /dev/null, or an empty file, masks the unit; a link is
        // otherwise read through, as systemd loads it.
        if (stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

std::optional<QByteArray> loadedFile(const Folders &folders, const QString &name)
{
    if (std::optional<QByteArray> own = find(folders, name))
        return own;
    const QString from = templateOf(name);
    return from == name ? std::nullopt : find(folders, from);
}

QByteArrayList ownLinks(const Folders &folders, const QString &name)
{
    const QByteArray unit = ::templateOf(QFile::encodeName(name));
    QByteArrayList links;
    for (const Enabling &e : enablingsIn(folders.own, true))
        if (e.unit == unit)
            links.append(e.link.path);
    return links;
}

QList<Unit> enabled(const Folders &folders)
{
    // Each unit's enabling links, in the order the first was found.
    QList<std::pair<QByteArray, QList<Enabling>>> byUnit;
    QHash<QByteArray, qsizetype> index;
    for (const Enabling &e : enablingsIn(folders.own, true) + enablingsIn(folders.shared, false)) {
        auto at = index.constFind(e.unit);
        if (at == index.cend()) {
            at = index.insert(e.unit, byUnit.size());
            byUnit.append({e.unit, {}});
        }
        byUnit[*at].second.append(e);
    }

    QList<Unit> units;
    for (const auto &[name, enablings] : std::as_const(byUnit)) {
        Unit unit;
        unit.name = QFile::decodeName(name);
        const std::optional<QByteArray> file = find(folders, unit.name);
        if (!file)
            continue;
        unit.file = *file;
        // An alias enables its unit only under a name the unit gives itself.
        const QStringList aliases
            = DesktopEntry::groupValue(DesktopEntry::read(unit.file).value_or(QByteArray()), "Install", "Alias")
                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const Enabling &e : enablings) {
            if (!e.wanted && !aliases.contains(QFile::decodeName(e.link.name)))
                continue;
            (e.own ? unit.ownLinks : unit.sharedLinks).append(e.link.path);
            unit.wanted = unit.wanted || e.wanted;
        }
        if (unit.ownLinks.isEmpty() && unit.sharedLinks.isEmpty())
            continue;
        unit.fileInOwn = isRegularFileIn(folders.own, unit.file);
        unit.fileInShared = isRegularFileIn(folders.shared, unit.file);
        units.append(std::move(unit));
    }
    return units;
}

} // namespace SystemdUnits
