#include "OrphanFinder.h"

#include "AppImageReader.h"
#include "AppLookup.h"
#include "AppScanner.h"
#include "DesktopEntry.h"
#include "FlatpakId.h"
#include "FlatpakReader.h"
#include "LeftoverFinder.h"
#include "Locations.h"
#include "NativePath.h"
#include "SharedFolders.h"
#include "SystemdUnits.h"
#include "TreeWalk.h"
#include "XdgPlaces.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace OrphanFinder {

namespace {

struct Folder {
    QString path;
    QString label;
    // Names there are an application's only as D-Bus and Flatpak write an
    // application's id: this machine's own folders hold many dotted names
    // that are none ("python3.11.extra").
    bool applicationIDs = false;
};

const QString &updaterReason()
{
    static const QString reason = QStringLiteral("Atualizador de uma empresa sem nenhum app instalado");
    return reason;
}

QByteArray homePath()
{
    return QFile::encodeName(Locations::home());
}

// The names in the folder `folder` searched (`relative` below it when
// given), none when a link is on the way to it from the home: what lies
// behind a link is not that folder.
QByteArrayList listed(const QByteArray &folder, const QByteArray &relative = {})
{
    return TreeWalk::listSearched(homePath(), folder, relative);
}

// One item found in the folder `root` searched.
Leftover leftover(const QByteArray &root, const QByteArray &path, const QString &place, const QString &reason)
{
    return LeftoverFinder::measured(path, place, reason, true, SearchRoot::stampSearched(homePath(), root));
}

QString stripSuffixes(QString key)
{
    for (QLatin1String suffix : {QLatin1String(".plist"), QLatin1String(".savedstate"), QLatin1String(".binarycookies")}) {
        if (key.endsWith(suffix))
            key.chop(suffix.size());
    }
    return key;
}

bool isClaimed(const QString &name, const QSet<QString> &installed)
{
    if (installed.contains(name))
        return true;
    // A name continuing an installed identifier, or one an installed
    // identifier continues: each prefix ending at a dot.
    for (qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0; dot = name.indexOf(QLatin1Char('.'), dot + 1)) {
        if (installed.contains(name.left(dot)))
            return true;
    }
    const QString withDot = name + QLatin1Char('.');
    return std::any_of(installed.cbegin(), installed.cend(), [&](const QString &id) { return id.startsWith(withDot); });
}

QString rootID(const QString &id)
{
    return id.split(QLatin1Char('.'), Qt::SkipEmptyParts).mid(0, 3).join(QLatin1Char('.'));
}

void sortBySize(QList<Leftover> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const Leftover &a, const Leftover &b) { return a.size > b.size; });
}

// The first name in `folder` that is `vendor` ignoring case.
std::optional<QByteArray> vendorFolderIn(const QByteArray &folder, const QString &vendor)
{
    for (const QByteArray &name : listed(folder)) {
        if (NativePath::folded(name) == vendor)
            return name;
    }
    return std::nullopt;
}

QList<OrphanGroup> vendorUpdaters(const QSet<QString> &installedIDs)
{
    QSet<QString> installedVendors;
    for (const QString &id : installedIDs) {
        if (std::optional<QString> vendor = LeftoverFinder::vendorOf(id))
            installedVendors.insert(*vendor);
    }
    const auto orphaned = [&](const QString &vendor) {
        return !installedVendors.contains(vendor) && vendor != QLatin1String("apple");
    };

    const QString home = Locations::home();
    const QList<Folder> services = {
        {home + QStringLiteral("/Library/LaunchAgents"), QStringLiteral("Serviço de inicialização")},
        {Locations::system(QStringLiteral("/Library/LaunchAgents")), QStringLiteral("Serviço de inicialização (sistema)")},
        {Locations::system(QStringLiteral("/Library/LaunchDaemons")), QStringLiteral("Serviço em segundo plano (sistema)")},
    };
    QMap<QString, QList<Leftover>> byVendor;
    for (const Folder &folder : services) {
        const QByteArray base = QFile::encodeName(folder.path);
        for (const QByteArray &name : listed(base)) {
            if (!name.endsWith(".plist"))
                continue;
            const QString key = NativePath::folded(name).chopped(6);
            const std::optional<QString> vendor = LeftoverFinder::vendorOf(key);
            if (!vendor || !LeftoverFinder::isVendorService(key) || !orphaned(*vendor))
                continue;
            byVendor[*vendor].append(leftover(base, base + '/' + name, folder.label, updaterReason()));
        }
    }

    const QList<Folder> vendorHomes = {
        {home + QStringLiteral("/Library"), QStringLiteral("Pasta da empresa")},
        {Locations::system(QStringLiteral("/Library")), QStringLiteral("Pasta da empresa (sistema)")},
    };
    const QList<Folder> supportHomes = {
        {home + QStringLiteral("/Library/Application Support"), QStringLiteral("Application Support")},
        {Locations::system(QStringLiteral("/Library/Application Support")), QStringLiteral("Application Support (sistema)")},
    };
    QList<OrphanGroup> groups;
    for (auto it = byVendor.begin(); it != byVendor.end(); ++it) {
        const QString &vendor = it.key();
        QList<Leftover> &items = it.value();
        for (const Folder &folder : vendorHomes) {
            const QByteArray base = QFile::encodeName(folder.path);
            if (std::optional<QByteArray> name = vendorFolderIn(base, vendor))
                items.append(leftover(base, base + '/' + *name, folder.label, updaterReason()));
        }
        for (const Folder &folder : supportHomes) {
            const QByteArray base = QFile::encodeName(folder.path);
            const std::optional<QByteArray> name = vendorFolderIn(base, vendor);
            if (!name)
                continue;
            // Listed below its support folder: a vendor folder that is a link
            // or another mount shows nothing of what lies behind it.
            for (const QByteArray &entry : listed(base, *name)) {
                if (LeftoverFinder::isVendorService(NativePath::folded(entry)))
                    items.append(leftover(base, base + '/' + *name + '/' + entry, folder.label, updaterReason()));
            }
        }
        sortBySize(items);
        groups.append(OrphanGroup{vendor + QStringLiteral(" — atualizador"), items});
    }
    return groups;
}

// Whether a name is an application id as D-Bus and Flatpak write it: three
// pieces or more of letters, digits, "_" and "-", none empty, none starting
// with a digit.
bool isApplicationID(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*){2,}$"));
    return name.size() <= 255 && pattern.match(name).hasMatch();
}

// The program an application entry starts (its TryExec, else its Exec)
// when it is a path that no longer exists in a folder that still does: a
// folder gone too may be a disk not mounted now.
bool startsMissingProgram(const QByteArray &entry)
{
    if (DesktopEntry::value(entry, "Hidden") == QLatin1String("true"))
        return false;
    const QString type = DesktopEntry::value(entry, "Type");
    if (!type.isEmpty() && type != QLatin1String("Application"))
        return false;
    // Looked at as its own bytes: a name that is not text is that file.
    QString program = DesktopEntry::program(DesktopEntry::valueKey(entry, "TryExec"));
    if (program.isEmpty())
        program = DesktopEntry::program(DesktopEntry::valueKey(entry, "Exec"));
    if (!QDir::isAbsolutePath(program))
        return false;
    struct stat st;
    const QByteArray native = NativePath::clean(NativePath::bytes(program));
    const QByteArray folder = native.left(std::max<qsizetype>(1, native.lastIndexOf('/')));
    return ::stat(native.constData(), &st) != 0 && errno == ENOENT && ::stat(folder.constData(), &st) == 0
           && S_ISDIR(st.st_mode);
}

// Launchers in the user's applications folder whose program is gone (what an
// integrated AppImage leaves once deleted), each with the pictures of its
// icon that no other launcher shows. Each joins the group of its identifier.
void deadLaunchers(QMap<QString, OrphanGroup> &groups, const QRegularExpression &bundleIDPattern)
{
    const QByteArray base = QFile::encodeName(Locations::applicationSupport() + QStringLiteral("/applications"));
    QByteArrayList names = listed(base);
    std::sort(names.begin(), names.end());
    struct Dead {
        QByteArray name;
        QString key;
        QString icon;
    };
    QList<Dead> dead;
    QSet<QByteArray> deadPaths;
    for (const QByteArray &name : std::as_const(names)) {
        if (!name.endsWith(".desktop"))
            continue;
        const QByteArray path = base + '/' + name;
        const std::optional<QByteArray> entry = DesktopEntry::read(path);
        if (!entry || !startsMissingProgram(*entry))
            continue;
        QString key = NativePath::folded(AppImageReader::identifierOf(name));
        if (key.isEmpty())
            continue;
        if (bundleIDPattern.match(key).hasMatch())
            key = rootID(key);
        dead.append({name, key, DesktopEntry::valueKey(*entry, "Icon")});
        deadPaths.insert(path);
    }
    if (dead.isEmpty())
        return;

    const QSet<QString> shown =
        XdgPlaces::iconsNamedElsewhere([&](const QByteArray &path, const QByteArray &) { return deadPaths.contains(path); });
    const QByteArray icons = QFile::encodeName(Locations::applicationSupport() + QStringLiteral("/icons"));
    const QString reason = QStringLiteral("Atalho de um programa que não existe mais");
    for (const Dead &launcher : std::as_const(dead)) {
        OrphanGroup &group = groups[launcher.key];
        group.bundleID = launcher.key;
        group.items.append(leftover(base, base + '/' + launcher.name, QStringLiteral("Atalhos"), reason));
        const QString &icon = launcher.icon;
        if (icon.isEmpty() || icon.contains(QLatin1Char('/')) || icon.startsWith(QLatin1Char('.')) || shown.contains(icon))
            continue;
        XdgPlaces::eachIcon(icons, [&](const QByteArray &relative, const QString &name) {
            if (name == icon)
                group.items.append(leftover(icons, icons + '/' + relative, QStringLiteral("Ícones"), reason));
        });
    }
}

} // namespace

QList<OrphanGroup> find(const QList<InstalledApp> &installed)
{
    // Folded for the folders any application may name ignoring case; as
    // written for ~/.var/app, which only Flatpak writes, by case-sensitive id.
    QSet<QString> installedIDs;
    QSet<QString> writtenIDs;
    for (const InstalledApp &app : installed) {
        writtenIDs.insert(app.bundleID);
        for (const QString &id : AppScanner::embeddedIDs(app.nativePath()))
            writtenIDs.insert(id);
    }
    for (const QString &id : std::as_const(writtenIDs))
        installedIDs.insert(NativePath::folded(id));

    static const QRegularExpression bundleIDPattern(QStringLiteral("^[a-z0-9-]+\\.[a-z0-9-]+\\.[a-z0-9.\\-]+$"));
    const QString lib = Locations::home() + QStringLiteral("/Library");
    const QList<Folder> places = {
        {lib + QStringLiteral("/Containers"), QStringLiteral("Containers")},
        {lib + QStringLiteral("/Application Support"), QStringLiteral("Application Support")},
        {lib + QStringLiteral("/Caches"), QStringLiteral("Caches")},
        {lib + QStringLiteral("/Preferences"), QStringLiteral("Preferências")},
        {lib + QStringLiteral("/Saved Application State"), QStringLiteral("Estado salvo")},
        {lib + QStringLiteral("/HTTPStorages"), QStringLiteral("Dados de rede")},
        {lib + QStringLiteral("/WebKit"), QStringLiteral("Dados web")},
        {lib + QStringLiteral("/Cookies"), QStringLiteral("Cookies")},
        {lib + QStringLiteral("/Application Scripts"), QStringLiteral("Scripts")},
        {lib + QStringLiteral("/Logs"), QStringLiteral("Logs")},
        {Locations::config(), XdgPlaces::shown(Locations::config()), true},
        {Locations::applicationSupport(), XdgPlaces::shown(Locations::applicationSupport()), true},
        {Locations::cache(), XdgPlaces::shown(Locations::cache()), true},
        {Locations::state(), XdgPlaces::shown(Locations::state()), true},
    };

    AppLookup lookup;
    QHash<QString, bool> stillThere;
    QMap<QString, OrphanGroup> groups;
    // The group of the application whose id `key` is, when no installed
    // application claims it.
    const auto groupOf = [&](const QString &key, bool applicationIDs) -> OrphanGroup * {
        if (!bundleIDPattern.match(key).hasMatch() || (applicationIDs && !isApplicationID(key)))
            return nullptr;
        if (key.startsWith(QLatin1String("com.apple.")) || key.startsWith(QLatin1String("group.com.apple.")))
            return nullptr;
        if (isClaimed(key, installedIDs))
            return nullptr;
        const QString root = rootID(key);
        auto verdict = stillThere.constFind(root);
        if (verdict == stillThere.cend())
            verdict = stillThere.insert(root, lookup.isInstalled(root) || lookup.isInstalled(key));
        if (*verdict)
            return nullptr;
        OrphanGroup &group = groups[root];
        group.bundleID = root;
        return &group;
    };
    for (const Folder &folder : places) {
        const QByteArray base = QFile::encodeName(folder.path);
        for (const QByteArray &name : listed(base)) {
            if (OrphanGroup *group = groupOf(stripSuffixes(NativePath::folded(name)), folder.applicationIDs))
                group->items.append(leftover(base, base + '/' + name, folder.label,
                                             QStringLiteral("App ") + group->bundleID
                                                 + QStringLiteral(" não está mais instalado")));
        }
    }
    // A user unit named by such an id, its own file: once it is in the
    // Trash the unit is switched off, and its links go with that.
    const QByteArray units = QFile::encodeName(SystemdUnits::userFolders().own);
    for (const QByteArray &name : listed(units)) {
        const QString unit = NativePath::key(name);
        const qsizetype dot = unit.lastIndexOf(QLatin1Char('.'));
        struct stat st {};
        if (dot <= 0 || !SystemdUnits::isUnitName(unit) || ::lstat((units + '/' + name).constData(), &st) != 0
            || !S_ISREG(st.st_mode))
            continue;
        if (OrphanGroup *group = groupOf(NativePath::folded(unit.left(dot)), true))
            group->items.append(leftover(units, units + '/' + name, QStringLiteral("Serviço do usuário"),
                                         QStringLiteral("Serviço do app ") + group->bundleID
                                             + QStringLiteral(", que não está mais instalado")));
    }
    // A Flatpak's data folder is left when no installation has the Flatpak
    // of that very id: org.x.duplo's is left beside an installed org.x.Duplo.
    const QByteArray flatpakData = QFile::encodeName(Locations::home() + QStringLiteral("/.var/app"));
    for (const QByteArray &name : listed(flatpakData)) {
        const QString id = NativePath::key(name);
        if (!FlatpakId::valid(id) || isClaimed(id, writtenIDs)
            || FlatpakReader::isDeployed(Locations::userFlatpak(), id)
            || FlatpakReader::isDeployed(Locations::systemFlatpak(), id))
            continue;
        const QString root = rootID(id.toLower());
        OrphanGroup &group = groups[root];
        group.bundleID = root;
        group.items.append(leftover(flatpakData, flatpakData + '/' + name, QStringLiteral("~/.var/app"),
                                    QStringLiteral("Flatpak ") + id + QStringLiteral(" não está mais instalado")));
    }
    deadLaunchers(groups, bundleIDPattern);

    for (OrphanGroup &group : vendorUpdaters(installedIDs))
        groups.insert(group.bundleID, std::move(group));

    const SharedFolders shared;
    QList<OrphanGroup> result;
    for (OrphanGroup &group : groups) {
        group.items.removeIf([&](const Leftover &item) { return shared.covers(item.nativePath()); });
        if (!group.items.isEmpty())
            result.append(std::move(group));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const OrphanGroup &a, const OrphanGroup &b) { return a.total() > b.total(); });
    return result;
}

} // namespace OrphanFinder
