#include "LeftoverFinder.h"

#include "AppScanner.h"
#include "DesktopEntry.h"
#include "Locations.h"
#include "PropertyList.h"
#include "Scanner.h"
#include "Trash.h"
#include "TreeWalk.h"
#include "UserDirs.h"
#include "XdgPlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace LeftoverFinder {

namespace {

const QSet<QString> &genericNames()
{
    static const QSet<QString> words = {
        QStringLiteral("app"),      QStringLiteral("apps"),     QStringLiteral("google"),
        QStringLiteral("microsoft"), QStringLiteral("adobe"),   QStringLiteral("apple"),
        QStringLiteral("helper"),   QStringLiteral("update"),   QStringLiteral("updater"),
        QStringLiteral("agent"),    QStringLiteral("data"),     QStringLiteral("cache"),
        QStringLiteral("caches"),   QStringLiteral("logs"),     QStringLiteral("plugins"),
        QStringLiteral("support"),  QStringLiteral("common"),   QStringLiteral("shared"),
        QStringLiteral("electron"), QStringLiteral("chrome"),   QStringLiteral("node"),
        QStringLiteral("python"),   QStringLiteral("java"),     QStringLiteral("default"),
        QStringLiteral("settings"), QStringLiteral("config"),   QStringLiteral("temp"),
        QStringLiteral("tmp"),      QStringLiteral("user"),     QStringLiteral("launcher")};
    return words;
}

const QStringList &serviceFragments()
{
    static const QStringList fragments = {QStringLiteral("update"),      QStringLiteral("keystone"),
                                          QStringLiteral("rlz"),         QStringLiteral("measurement"),
                                          QStringLiteral("consent"),     QStringLiteral("crashpad"),
                                          QStringLiteral("brand")};
    return fragments;
}

int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString stripExtensions(QString key)
{
    for (QLatin1String suffix : {QLatin1String(".plist"), QLatin1String(".savedstate"),
                                 QLatin1String(".binarycookies"), QLatin1String(".bom"),
                                 QLatin1String(".lockfile")}) {
        if (key.endsWith(suffix))
            key.chop(suffix.size());
    }
    return key;
}

// Icon is the `id` rule over the pictures of the icon themes
// (<theme>/<size>/apps/<name>.<ext>), which also takes the pictures named
// like the application's desktop entry's Icon=.
enum class Rule { Id, IdOrName, Group, Launch, Crash, Receipt, VendorRoot, Icon };

struct Place {
    QString folder;
    QString label;
    Rule rule;
    QString reason = {}; // what the `launch` rule calls the app's own entry, when not a service
};

// The per-user temporary folder: $TMPDIR when it is set, absolute and ours.
// A shared /tmp would offer every user's files.
std::optional<QString> userTempFolder()
{
    const QString tmp = qEnvironmentVariable("TMPDIR");
    if (!QDir::isAbsolutePath(tmp))
        return std::nullopt;
    struct stat st;
    if (::stat(QFile::encodeName(tmp).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return std::nullopt;
    return QDir::cleanPath(tmp);
}

QList<Place> places()
{
    const QString lib = Locations::home() + QStringLiteral("/Library");
    auto sys = [](const char *path) { return Locations::system(QString::fromLatin1(path)); };
    QList<Place> rows = {
        {lib + QStringLiteral("/Application Support"), QStringLiteral("Application Support"), Rule::IdOrName},
        {lib + QStringLiteral("/Caches"), QStringLiteral("Caches"), Rule::IdOrName},
        {lib + QStringLiteral("/Preferences"), QStringLiteral("Preferências"), Rule::Id},
        {lib + QStringLiteral("/Preferences/ByHost"), QStringLiteral("Preferências"), Rule::Id},
        {lib + QStringLiteral("/Containers"), QStringLiteral("Containers"), Rule::Id},
        {lib + QStringLiteral("/Group Containers"), QStringLiteral("Group Containers"), Rule::Group},
        {lib + QStringLiteral("/Saved Application State"), QStringLiteral("Estado salvo"), Rule::Id},
        {lib + QStringLiteral("/Logs"), QStringLiteral("Logs"), Rule::IdOrName},
        {lib + QStringLiteral("/HTTPStorages"), QStringLiteral("Dados de rede"), Rule::Id},
        {lib + QStringLiteral("/WebKit"), QStringLiteral("Dados web"), Rule::Id},
        {lib + QStringLiteral("/Cookies"), QStringLiteral("Cookies"), Rule::Id},
        {lib + QStringLiteral("/Application Scripts"), QStringLiteral("Scripts"), Rule::Id},
        {lib + QStringLiteral("/LaunchAgents"), QStringLiteral("Serviço de inicialização"), Rule::Launch},
        {lib + QStringLiteral("/Logs/DiagnosticReports"), QStringLiteral("Relatórios de erro"), Rule::Crash},
        {lib + QStringLiteral("/Application Support/CrashReporter"), QStringLiteral("Relatórios de erro"), Rule::Crash},
        {lib + QStringLiteral("/Internet Plug-Ins"), QStringLiteral("Plug-ins"), Rule::IdOrName},
        {lib + QStringLiteral("/PreferencePanes"), QStringLiteral("Painéis de ajustes"), Rule::IdOrName},
        {sys("/Library/Application Support"), QStringLiteral("Application Support (sistema)"), Rule::IdOrName},
        {sys("/Library/Caches"), QStringLiteral("Caches (sistema)"), Rule::IdOrName},
        {sys("/Library/Preferences"), QStringLiteral("Preferências (sistema)"), Rule::Id},
        {sys("/Library/LaunchAgents"), QStringLiteral("Serviço de inicialização (sistema)"), Rule::Launch},
        {sys("/Library/LaunchDaemons"), QStringLiteral("Serviço em segundo plano (sistema)"), Rule::Launch},
        {sys("/Library/PrivilegedHelperTools"), QStringLiteral("Ferramenta privilegiada"), Rule::Id},
        {sys("/Library/Logs"), QStringLiteral("Logs (sistema)"), Rule::IdOrName},
        {sys("/Library/Logs/DiagnosticReports"), QStringLiteral("Relatórios de erro (sistema)"), Rule::Crash},
        {sys("/Library/Internet Plug-Ins"), QStringLiteral("Plug-ins (sistema)"), Rule::IdOrName},
        {sys("/Library/PreferencePanes"), QStringLiteral("Painéis de ajustes (sistema)"), Rule::IdOrName},
        {sys("/private/var/db/receipts"), QStringLiteral("Recibo de instalação"), Rule::Receipt},
        {lib, QStringLiteral("Pasta da empresa"), Rule::VendorRoot},
        {sys("/Library"), QStringLiteral("Pasta da empresa (sistema)"), Rule::VendorRoot},
    };
    // This machine's own places for an application's things, labelled as a
    // Linux user knows them.
    const QString data = Locations::applicationSupport();
    const QString config = Locations::config();
    rows += QList<Place>{
        {config, XdgPlaces::shown(config), Rule::IdOrName},
        {data, XdgPlaces::shown(data), Rule::IdOrName},
        {Locations::cache(), XdgPlaces::shown(Locations::cache()), Rule::IdOrName},
        {Locations::state(), XdgPlaces::shown(Locations::state()), Rule::IdOrName},
        {Locations::home() + QStringLiteral("/.var/app"), QStringLiteral("~/.var/app"), Rule::Id},
        {data + QStringLiteral("/applications"), QStringLiteral("Atalhos"), Rule::Launch, QStringLiteral("Atalho do app")},
        {data + QStringLiteral("/icons"), QStringLiteral("Ícones"), Rule::Icon},
        {config + QStringLiteral("/autostart"), QStringLiteral("Início automático"), Rule::Launch},
        {config + QStringLiteral("/systemd/user"), QStringLiteral("Serviço do usuário"), Rule::Launch},
    };
    // This system's per-user cache folder; the temporary folder only when it
    // is the user's own.
    rows.append({Locations::cache(), QStringLiteral("Temporários"), Rule::Id});
    if (const std::optional<QString> tmp = userTempFolder())
        rows.append({*tmp, QStringLiteral("Temporários"), Rule::Id});
    return rows;
}

// Folders of the system a package never owns alone: a receipt line that
// lands in one of them is dropped.
bool isSystemOwned(const QString &absolute)
{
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
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/')) && path.size() > 1;
    return path.startsWith(folder + QLatin1Char('/'));
}

// Whether every folder between `root` and `file`, a path inside it, is a
// real folder of the root's file system.
bool reachableWithoutLinks(const QString &root, const QString &file)
{
    const QString relative = file.mid(root == QLatin1String("/") ? 1 : root.size() + 1);
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : relative.left(slash);
    const int fd = TreeWalk::openBelow(QFile::encodeName(root), QFile::encodeName(folder));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The files of one package that still exist, at most the first 2000 lines of
// its list. Lines with ".." components, lines that leave the install root,
// lines reached through a link or a mount below it, and lines in the
// system's own folders are dropped: a receipt names files of one package,
// never anything else on the disk.
QStringList pkgFiles(const QString &package)
{
    const QString tool = Locations::system(QStringLiteral("/usr/sbin/pkgutil"));
    const QString info = QString::fromUtf8(Trash::run(tool, {QStringLiteral("--pkg-info"), package}).output);
    const QString volume = firstLine(info, QStringLiteral("volume: ")).value_or(QStringLiteral("/"));
    const QString location = firstLine(info, QStringLiteral("location: ")).value_or(QString());

    const QString systemRoot = QDir::cleanPath(Locations::systemRoot());
    const QString root = QDir::cleanPath(Locations::system(QStringLiteral("/") + volume) + QLatin1Char('/') + location);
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
        if (line.split(QLatin1Char('/')).contains(QLatin1String("..")))
            continue;
        const QString file = QDir::cleanPath(root + QLatin1Char('/') + line);
        if (!isInside(file, root))
            continue;
        const QString absolute = systemRoot == QLatin1String("/") ? file : file.mid(systemRoot.size());
        if (isSystemOwned(absolute))
            continue;
        if (QFileInfo::exists(file) && reachableWithoutLinks(root, file))
            files.append(file);
    }
    return files;
}

// One search: the leftovers found so far by path, and the receipts matched.
class Search
{
public:
    explicit Search(const AppIdentity &identity) : I(identity)
    {
        for (const QString &id : I.ids) {
            if (std::optional<QString> vendor = vendorOf(id))
                m_vendors.insert(*vendor);
            m_groupPatterns.append({QStringLiteral("group.") + id, QLatin1Char('.') + id,
                                    QLatin1Char('.') + id + QLatin1Char('.')});
        }
        if (I.teamID)
            m_teamPrefix = I.teamID->toLower() + QLatin1Char('.');
        m_otherLengths.reserve(I.otherIDs.size());
        for (const QString &other : I.otherIDs)
            m_otherLengths.append(characterCount(other));
    }

    void run()
    {
        // The one listing of a search that sees every entry of the Library
        // folders: no list is built.
        const QList<Place> rows = places();
        protect(rows);
        for (const Place &place : rows) {
            m_searched = QFile::encodeName(place.folder);
            m_searchedRoot = SearchRoot::stamp(m_searched);
            if (place.rule == Rule::Icon) {
                icons(place.label);
                continue;
            }
            const QByteArray folder = m_searched + '/';
            TreeWalk::eachName(m_searched, {}, [&](QByteArrayView name) { visit(place, folder, name); });
        }
        // A receipt's files are searched from the system's root.
        m_searched = QFile::encodeName(QDir::cleanPath(Locations::systemRoot()));
        m_searchedRoot = SearchRoot::stamp(m_searched);
        for (const QString &receipt : std::as_const(m_receipts)) {
            for (const QString &file : pkgFiles(receipt)) {
                if (file.startsWith(I.appURL))
                    continue;
                add(QFile::encodeName(file), QStringLiteral("Instalado pelo .pkg"),
                    QStringLiteral("Listado no recibo do instalador"), true);
            }
        }
    }

    QList<Leftover> result() const
    {
        QList<Leftover> list = m_found.values();
        std::stable_sort(list.begin(), list.end(),
                         [](const Leftover &a, const Leftover &b) { return a.size > b.size; });
        return list;
    }

private:
    // `folder` ends with "/"; the entry's path is made only when a rule
    // needs it.
    void visit(const Place &place, const QByteArray &folder, QByteArrayView name)
    {
        const QString key = stripExtensions(QString::fromUtf8(name).toLower());
        const auto path = [&] { return QByteArray(folder).append(name); };
        switch (place.rule) {
        case Rule::Id:
            if (matchesID(key))
                add(path(), place.label, QStringLiteral("Bundle id do app"), true);
            break;
        case Rule::IdOrName:
            if (matchesID(key))
                add(path(), place.label, QStringLiteral("Bundle id do app"), true);
            else if (I.names.contains(key)
                     || (key.contains(QLatin1Char(' ')) && I.names.contains(QString(key).remove(QLatin1Char(' ')))))
                add(path(), place.label, QStringLiteral("Nome do app"), true);
            else if (m_vendors.contains(key))
                vendorFolder(folder, name.toByteArray(), key, place.label);
            break;
        case Rule::Group:
            group(path(), key, place.label);
            break;
        case Rule::Launch:
            launch(path(), key, place);
            break;
        case Rule::Crash: {
            QStringList candidates;
            if (I.executable)
                candidates.append(*I.executable);
            candidates += I.names;
            for (const QString &candidate : std::as_const(candidates)) {
                // An empty executable name would claim every report.
                if (candidate.isEmpty())
                    continue;
                if (key.startsWith(candidate + QLatin1Char('_')) || key.startsWith(candidate + QLatin1Char('-'))
                    || key.startsWith(candidate + QLatin1Char('.'))) {
                    add(path(), place.label, QStringLiteral("Relatório de erro do app"), true);
                    break;
                }
            }
            break;
        }
        case Rule::Receipt:
            if (matchesID(key)) {
                add(path(), place.label, QStringLiteral("Recibo do instalador"), true);
                m_receipts.insert(key);
            }
            break;
        case Rule::VendorRoot:
            vendorRoot(folder, name.toByteArray(), key, place.label);
            break;
        case Rule::Icon:
            break;
        }
    }

    // Folders no leftover may be or hold: the user's own folders, the Trash,
    // the home, the Flatpak installation and every folder searched here.
    void protect(const QList<Place> &rows)
    {
        m_protected = UserDirs::all();
        for (const QString &folder : {Locations::home(), Locations::trashRoot(), Locations::userFlatpak()})
            m_protected.append(QFile::encodeName(QDir::cleanPath(folder)));
        for (const Place &place : rows)
            m_protected.append(QFile::encodeName(QDir::cleanPath(place.folder)));
    }

    bool isProtected(const QByteArray &path) const
    {
        return std::any_of(m_protected.cbegin(), m_protected.cend(), [&](const QByteArray &folder) {
            return folder == path || (folder.startsWith(path) && folder.at(path.size()) == '/');
        });
    }

    // The pictures of the icon themes below the searched folder named after
    // an identifier or the entry's Icon=.
    void icons(const QString &place)
    {
        XdgPlaces::eachIcon(m_searched, [&](const QByteArray &relative, const QString &name) {
            if (name == I.iconName || matchesID(name.toLower()))
                add(m_searched + '/' + relative, place, QStringLiteral("Ícone do app"), true);
        });
    }

    // The first own identifier the key equals or continues with a dot,
    // unless a longer identifier of another application claims it too.
    bool matchesID(const QString &key) const
    {
        const auto claims = [&](const QString &id) {
            return key == id || (key.startsWith(id) && key.size() > id.size() && key.at(id.size()) == QLatin1Char('.'));
        };
        const auto own = std::find_if(I.ids.cbegin(), I.ids.cend(), claims);
        if (own == I.ids.cend())
            return false;
        const int length = characterCount(*own);
        for (qsizetype i = 0; i < I.otherIDs.size(); ++i) {
            if (m_otherLengths.at(i) > length && claims(I.otherIDs.at(i)))
                return false;
        }
        return true;
    }

    void add(const QByteArray &path, const QString &place, const QString &reason, bool on)
    {
        const QString key = NativePath::key(path);
        if (m_found.contains(key))
            return;
        const QString url = QFile::decodeName(path);
        if (url.startsWith(I.appURL + QLatin1Char('/')) || isProtected(path))
            return;
        m_found.insert(key, Leftover{url, Scanner::allocatedSize(path), place, reason, on, path, m_searchedRoot});
    }

    bool isAppName(const QString &vendor, const QString &lower) const
    {
        return I.names.contains(lower) || I.names.contains(vendor + QLatin1Char(' ') + lower)
               || I.names.contains(vendor + lower);
    }

    // The vendor folder `name` of the row folder `row` (ending with "/").
    // A vendor folder that is a link, or another mount, is never listed: what
    // lies behind it is not the vendor's folder in this place.
    void vendorFolder(const QByteArray &row, const QByteArray &folderName, const QString &vendor, const QString &place)
    {
        const QByteArray folder = row + folderName;
        const bool solo = I.soloVendors.contains(vendor);
        QByteArrayList visible;
        QByteArrayList mine;
        for (const QByteArray &name : TreeWalk::list(row, folderName)) {
            if (name.startsWith('.'))
                continue;
            visible.append(name);
            const QString lower = QFile::decodeName(name).toLower();
            if (isAppName(vendor, lower) || matchesID(lower) || (solo && isVendorService(lower)))
                mine.append(name);
        }
        if (mine.isEmpty())
            return;
        if (mine.size() == visible.size()) {
            add(folder, place, QStringLiteral("Pasta da empresa, só com coisas do app"), true);
            return;
        }
        const QString reason = QStringLiteral("Pasta do app dentro de ") + QFile::decodeName(folderName) + QLatin1Char('/');
        for (const QByteArray &name : std::as_const(mine))
            add(folder + '/' + name, place, reason, true);
    }

    // Like vendorFolder, a link or a mount lists as empty and is never taken.
    void vendorRoot(const QByteArray &row, const QByteArray &folderName, const QString &key, const QString &place)
    {
        if (!m_vendors.contains(key) || !I.soloVendors.contains(key))
            return;
        const QByteArray folder = row + folderName;
        bool any = false;
        for (const QByteArray &name : TreeWalk::list(row, folderName)) {
            if (name.startsWith('.'))
                continue;
            const QString lower = QFile::decodeName(name).toLower();
            if (!isVendorService(lower) && !isAppName(key, lower))
                return;
            any = true;
        }
        if (any)
            add(folder, place, QStringLiteral("Atualizador da empresa (nenhum outro app dela instalado)"), true);
    }

    void group(const QByteArray &path, const QString &key, const QString &place)
    {
        for (const GroupPattern &p : m_groupPatterns) {
            if (key == p.group || key.endsWith(p.suffix) || key.contains(p.inner)) {
                add(path, place, QStringLiteral("Grupo do app"), true);
                return;
            }
        }
        if (I.teamID && key.startsWith(m_teamPrefix)) {
            if (I.teamShared)
                add(path, place, QStringLiteral("Mesmo desenvolvedor (compartilhado com outro app seu)"), false);
            else
                add(path, place, QStringLiteral("Mesmo desenvolvedor"), true);
        }
    }

    void launch(const QByteArray &path, const QString &key, const Place &row)
    {
        const QString &place = row.label;
        if (matchesID(key) || pointsToApp(QFile::decodeName(path))) {
            add(path, place, row.reason.isEmpty() ? QStringLiteral("Serviço do app") : row.reason, true);
            return;
        }
        const std::optional<QString> vendor = vendorOf(key);
        if (!vendor || !m_vendors.contains(*vendor) || !isVendorService(key))
            return;
        if (I.soloVendors.contains(*vendor))
            add(path, place, QStringLiteral("Atualizador da empresa (nenhum outro app dela instalado)"), true);
        else
            add(path, place, QStringLiteral("Atualizador da empresa (outro app dela ainda usa)"), false);
    }

    // Whether a launch property list names the application: its label, the
    // program inside the bundle, or an associated identifier. The program
    // must be the bundle or lie inside it: "/Applications/Acme.app2/..." is
    // another application's.
    bool pointsToApp(const QString &path) const
    {
        if (path.endsWith(QLatin1String(".desktop"))) {
            const std::optional<QByteArray> entry = DesktopEntry::read(path);
            return entry
                   && (isInsideApp(DesktopEntry::program(DesktopEntry::value(*entry, "Exec")))
                       || isInsideApp(DesktopEntry::program(DesktopEntry::value(*entry, "TryExec"))));
        }
        if (XdgPlaces::isUnit(path)) {
            const std::optional<QByteArray> unit = DesktopEntry::read(path);
            return unit && isInsideApp(DesktopEntry::unitProgram(*unit));
        }
        const std::optional<QVariantMap> plist = PropertyList::readDictionary(path);
        if (!plist)
            return false;
        if (const std::optional<QString> label = PropertyList::string(*plist, QStringLiteral("Label")))
            if (matchesID(label->toLower()))
                return true;
        std::optional<QString> program = PropertyList::string(*plist, QStringLiteral("Program"));
        if (!program) {
            const QVariant arguments = plist->value(QStringLiteral("ProgramArguments"));
            if (arguments.typeId() == QMetaType::QVariantList) {
                const QVariantList list = arguments.toList();
                const bool allText = std::all_of(list.cbegin(), list.cend(), [](const QVariant &v) {
                    return v.typeId() == QMetaType::QString;
                });
                if (allText && !list.isEmpty())
                    program = list.first().toString();
            }
        }
        if (program && isInsideApp(*program))
            return true;
        const QVariant associated = plist->value(QStringLiteral("AssociatedBundleIdentifiers"));
        if (associated.typeId() == QMetaType::QVariantList) {
            const QVariantList list = associated.toList();
            for (const QVariant &v : list) {
                if (v.typeId() != QMetaType::QString)
                    return false;
            }
            for (const QVariant &v : list) {
                if (I.ids.contains(v.toString().toLower()))
                    return true;
            }
        }
        return false;
    }

    // Whether a program is the application (an AppImage) or lies inside it
    // (a bundle). Compared once "." and ".." are resolved in the text, so
    // "<bundle>/../../etc/passwd" is not taken for something inside it.
    bool isInsideApp(const QString &program) const
    {
        if (!QDir::isAbsolutePath(program))
            return false;
        const QString resolved = QDir::cleanPath(program);
        const QString app = QDir::cleanPath(I.appURL);
        return resolved == app || resolved.startsWith(app + QLatin1Char('/'));
    }

    // "group." + D, "." + D and "." + D + "." for each identifier D.
    struct GroupPattern {
        QString group;
        QString suffix;
        QString inner;
    };

    const AppIdentity &I;
    QSet<QString> m_vendors;
    QList<GroupPattern> m_groupPatterns;
    QString m_teamPrefix;
    QList<int> m_otherLengths; // characters of each of I.otherIDs
    QMap<QString, Leftover> m_found;
    QSet<QString> m_receipts;
    QByteArray m_searched; // the folder being searched, each find's root
    SearchRoot m_searchedRoot; // the same, as the search found it
    QByteArrayList m_protected;
};

} // namespace

AppIdentity identity(const InstalledApp &app, const QList<InstalledApp> &others)
{
    AppIdentity identity;
    identity.appURL = app.url;
    identity.teamID = AppScanner::teamID(app.url);

    QList<const InstalledApp *> rest;
    for (const InstalledApp &other : others) {
        if (other.url != app.url)
            rest.append(&other);
    }
    if (identity.teamID) {
        for (const InstalledApp *other : std::as_const(rest)) {
            if (AppScanner::teamID(other->url) == identity.teamID) {
                identity.teamShared = true;
                break;
            }
        }
    }

    // An AppImage's identifier is often a plain word ("code"): as an
    // identifier it would claim every "code.<anything>", so it counts only
    // in the reverse-domain shape.
    QStringList idList;
    if (app.kind != InstalledApp::Kind::appImage || app.bundleID.split(QLatin1Char('.'), Qt::SkipEmptyParts).size() >= 3)
        idList.append(app.bundleID.toLower());
    for (const QString &id : AppScanner::embeddedIDs(app.url))
        idList.append(id.toLower());
    for (const QString &id : std::as_const(idList)) {
        if (!identity.ids.contains(id))
            identity.ids.append(id);
    }

    QSet<QString> otherVendors;
    for (const InstalledApp *other : std::as_const(rest)) {
        identity.otherNames.insert(other->name.toLower());
        identity.otherIDs.append(other->bundleID.toLower());
        if (std::optional<QString> vendor = vendorOf(other->bundleID.toLower()))
            otherVendors.insert(*vendor);
    }

    for (const QString &name : app.names) {
        const QString lower = name.toLower();
        if (characterCount(lower) >= 4 && !genericNames().contains(lower) && !identity.otherNames.contains(lower)
            && !identity.names.contains(lower))
            identity.names.append(lower);
    }
    if (app.executable)
        identity.executable = app.executable->toLower();
    // A path names a picture, not a theme icon.
    if (!app.iconName.contains(QLatin1Char('/')))
        identity.iconName = app.iconName;

    for (const QString &id : std::as_const(idList)) {
        if (std::optional<QString> vendor = vendorOf(id); vendor && !otherVendors.contains(*vendor))
            identity.soloVendors.insert(*vendor);
    }
    return identity;
}

std::optional<QString> vendorOf(const QString &id)
{
    const QStringList pieces = id.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() >= 3 && characterCount(pieces.at(1)) >= 3)
        return pieces.at(1);
    return std::nullopt;
}

bool isVendorService(const QString &name)
{
    const QStringList &fragments = serviceFragments();
    return std::any_of(fragments.cbegin(), fragments.cend(),
                       [&](const QString &f) { return name.contains(f); });
}

QList<Leftover> find(const AppIdentity &identity)
{
    Search search(identity);
    search.run();
    return search.result();
}

std::optional<QString> firstLine(const QString &text, const QString &prefix)
{
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return std::nullopt;
}

} // namespace LeftoverFinder
