#include "LeftoverFinder.h"

#include "AppImageReader.h"
#include "DesktopEntry.h"
#include "LeftoverPlaces.h"
#include "Locations.h"
#include "NativePath.h"
#include "PropertyList.h"
#include "ReceiptFiles.h"
#include "SharedFolders.h"
#include "TreeWalk.h"
#include "XdgPlaces.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <algorithm>

namespace LeftoverFinder {

namespace {

using LeftoverPlaces::Place;
using LeftoverPlaces::Rule;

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

// A name as identifiers are compared with it: folded, and as written for
// the ids that keep their case.
struct Key {
    QString folded;
    QString exact;
};

Key keyOf(const QString &written)
{
    return {NativePath::folded(written), written};
}

// An identifier, whether it keeps its case, and its characters.
struct Id {
    QString text;
    bool exact;
    int length;
};

// One search: the leftovers found so far by path, and the receipts matched.
class LeftoverSearch
{
public:
    explicit LeftoverSearch(const AppIdentity &identity)
        : I(identity), m_appPath(I.appPath.isEmpty() ? QFile::encodeName(I.appURL) : I.appPath)
    {
        for (const QString &id : I.ids) {
            m_groupPatterns.append({QStringLiteral("group.") + id, QLatin1Char('.') + id,
                                    QLatin1Char('.') + id + QLatin1Char('.')});
        }
        for (const QString &id : I.ids + I.exactIDs) {
            if (std::optional<QString> vendor = vendorOf(NativePath::folded(id)))
                m_vendors.insert(*vendor);
        }
        if (I.teamID)
            m_teamPrefix = I.teamID->toLower() + QLatin1Char('.');
        const auto add = [](QList<Id> &list, const QStringList &ids, bool exact) {
            for (const QString &id : ids)
                list.append({id, exact, characterCount(id)});
        };
        add(m_ownIDs, I.ids, false);
        add(m_ownIDs, I.exactIDs, true);
        add(m_otherIDs, I.otherIDs, false);
        add(m_otherIDs, I.otherExactIDs, true);
        m_otherKeys = QSet<QString>(I.otherIDs.cbegin(), I.otherIDs.cend()) + I.otherNames;
        m_otherExactKeys = QSet<QString>(I.otherExactIDs.cbegin(), I.otherExactIDs.cend());
    }

    void run()
    {
        // The one listing of a search that sees every entry of the Library
        // folders: no list is built.
        const QList<Place> rows = LeftoverPlaces::all();
        for (const Place &place : rows)
            m_shared.keep(QFile::encodeName(place.folder));
        for (const Place &place : rows) {
            m_searched = QFile::encodeName(place.folder);
            m_searchedRoot = SearchRoot::stampSearched(m_home, m_searched);
            if (place.rule == Rule::Icon) {
                icons(place.label);
                continue;
            }
            const QByteArray folder = m_searched + '/';
            TreeWalk::eachName(TreeWalk::openSearched(m_home, m_searched),
                               [&](QByteArrayView name) { visit(place, folder, name); });
        }
        // A receipt's files are searched from the system's root.
        m_searched = QFile::encodeName(QDir::cleanPath(Locations::systemRoot()));
        m_searchedRoot = SearchRoot::stamp(m_searched);
        for (const QString &receipt : std::as_const(m_receipts)) {
            for (const QString &file : ReceiptFiles::of(receipt)) {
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
        // Compared as its bytes: a name that is not text matches only the
        // very same bytes.
        const QString written = NativePath::key(name.toByteArray());
        const Key keys{stripExtensions(NativePath::folded(written)), stripExtensions(written)};
        const QString &key = keys.folded;
        const auto path = [&] { return QByteArray(folder).append(name); };
        // Where the name is exactly another installed application's, it is
        // not told apart from that one's: nothing is offered.
        if (place.rule != Rule::ExactId && (m_otherKeys.contains(key) || m_otherExactKeys.contains(keys.exact)))
            return;
        switch (place.rule) {
        case Rule::ExactId:
            if (!I.ownID.isEmpty() && written == I.ownID)
                add(path(), place.label, QStringLiteral("Bundle id do app"), true);
            break;
        case Rule::Id:
            if (matchesID(keys))
                add(path(), place.label, QStringLiteral("Bundle id do app"), true);
            break;
        case Rule::IdOrName:
            if (matchesID(keys))
                add(path(), place.label, QStringLiteral("Bundle id do app"), true);
            else if (I.names.contains(key)
                     || (key.contains(QLatin1Char(' ')) && I.names.contains(QString(key).remove(QLatin1Char(' ')))))
                add(path(), place.label, QStringLiteral("Nome do app"), true);
            else if (m_vendors.contains(key) && !m_shared.covers(path()))
                vendorFolder(folder, name.toByteArray(), key, place.label);
            break;
        case Rule::Group:
            group(path(), key, place.label);
            break;
        case Rule::Launch:
            launch(path(), keys, place);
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
            if (matchesID(keys)) {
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

    // The pictures of the icon themes below the searched folder named after
    // an identifier or the entry's Icon=.
    void icons(const QString &place)
    {
        // What every launcher not the application's names, read once a
        // picture is the application's by name. Its launchers are known by
        // then: those it left in the applications folder were searched first.
        std::optional<QSet<QString>> elsewhere;
        XdgPlaces::eachIcon(m_searched, [&](const QByteArray &relative, const QString &name) {
            if (name != I.iconName && !matchesID(keyOf(name)))
                return;
            if (!elsewhere)
                elsewhere = XdgPlaces::iconsNamedElsewhere(
                    [this](const QByteArray &path, const QByteArray &entry) { return ownLauncher(path, entry); });
            // One another launcher names is that one's too.
            if (!elsewhere->contains(name))
                add(m_searched + '/' + relative, place, QStringLiteral("Ícone do app"), true);
        });
    }

    // The first own identifier the name equals or continues with a dot,
    // unless an identifier of another application as long or longer claims
    // it too: the same identifier (an application and one whose id differs
    // only in case, where either matches ignoring case) leaves the name to
    // neither. A Flatpak's id claims only a name of its very case.
    bool matchesID(const Key &key) const
    {
        const auto claims = [&](const Id &id) {
            const QString &name = id.exact ? key.exact : key.folded;
            return name == id.text
                   || (name.startsWith(id.text) && name.size() > id.text.size() && name.at(id.text.size()) == u'.');
        };
        const auto own = std::find_if(m_ownIDs.cbegin(), m_ownIDs.cend(), claims);
        return own != m_ownIDs.cend() && std::none_of(m_otherIDs.cbegin(), m_otherIDs.cend(), [&](const Id &other) {
                   return other.length >= own->length && claims(other);
               });
    }

    void add(const QByteArray &path, const QString &place, const QString &reason, bool on)
    {
        const QString key = NativePath::key(path);
        if (m_found.contains(key))
            return;
        if (path.startsWith(m_appPath + '/') || m_shared.covers(path))
            return;
        m_found.insert(key, LeftoverFinder::measured(path, place, reason, on, m_searchedRoot));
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
        for (const QByteArray &name : TreeWalk::listSearched(m_home, row, folderName)) {
            if (name.startsWith('.'))
                continue;
            visible.append(name);
            const QString lower = NativePath::folded(name);
            if (isAppName(vendor, lower) || matchesID({lower, NativePath::key(name)}) || (solo && isVendorService(lower)))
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
        for (const QByteArray &name : TreeWalk::listSearched(m_home, row, folderName)) {
            if (name.startsWith('.'))
                continue;
            const QString lower = NativePath::folded(name);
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

    void launch(const QByteArray &path, const Key &keys, const Place &row)
    {
        const QString &place = row.label;
        const QString &key = keys.folded;
        // Another application's launcher is never this one's, whatever its
        // name says.
        if (path.endsWith(".desktop")) {
            if (const std::optional<QByteArray> entry = DesktopEntry::read(path); entry && othersLauncher(path, *entry))
                return;
        }
        if (matchesID(keys) || pointsToApp(path)) {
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
    bool pointsToApp(const QByteArray &path) const
    {
        if (path.endsWith(".desktop")) {
            const std::optional<QByteArray> entry = DesktopEntry::read(path);
            return entry
                   && (isInsideApp(DesktopEntry::program(DesktopEntry::valueKey(*entry, "Exec")))
                       || isInsideApp(DesktopEntry::program(DesktopEntry::valueKey(*entry, "TryExec"))));
        }
        if (XdgPlaces::isUnit(QFile::decodeName(path))) {
            const std::optional<QByteArray> unit = DesktopEntry::read(path);
            return unit && isInsideApp(DesktopEntry::unitProgram(*unit));
        }
        const std::optional<QVariantMap> plist = PropertyList::readDictionary(path);
        if (!plist)
            return false;
        if (const std::optional<QString> label = PropertyList::string(*plist, QStringLiteral("Label")))
            if (matchesID(keyOf(*label)))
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
                if (I.ids.contains(v.toString().toLower()) || I.exactIDs.contains(v.toString()))
                    return true;
            }
        }
        return false;
    }

    // Whether a program is the application (an AppImage) or lies inside it
    // (a bundle). Compared once "." and ".." are resolved in the text, so
    // "<bundle>/../../etc/passwd" is not taken for something inside it, and
    // as keys of the bytes, so a look-alike name is another program.
    bool isInsideApp(const QString &program) const
    {
        return isInside(program, NativePath::key(m_appPath));
    }
    static bool isInside(const QString &program, const QString &appKey)
    {
        if (!QDir::isAbsolutePath(program))
            return false;
        const QString resolved = QDir::cleanPath(program);
        const QString app = QDir::cleanPath(appKey);
        return resolved == app || resolved.startsWith(app + QLatin1Char('/'));
    }

    // The programs a launcher starts: its Exec's and its TryExec's.
    static QStringList programsOf(const QByteArray &entry)
    {
        return {DesktopEntry::program(DesktopEntry::valueKey(entry, "Exec")),
                DesktopEntry::program(DesktopEntry::valueKey(entry, "TryExec"))};
    }

    // Whether a launcher is another installed application's: its own entry,
    // or one that starts it or a program inside it.
    bool othersLauncher(const QByteArray &path, const QByteArray &entry) const
    {
        if (I.otherEntries.contains(QFile::decodeName(path)))
            return true;
        const QStringList programs = programsOf(entry);
        return std::any_of(I.otherApps.cbegin(), I.otherApps.cend(), [&](const QString &other) {
            return std::any_of(programs.cbegin(), programs.cend(),
                               [&](const QString &program) { return isInside(program, other); });
        });
    }

    // Whether a launcher is this application's own: its own entry, one the
    // search took as its leftover, one that starts it, or one named by its
    // identifier; never another application's.
    bool ownLauncher(const QByteArray &path, const QByteArray &entry) const
    {
        if (othersLauncher(path, entry))
            return false;
        if ((!I.desktopEntry.isEmpty() && QFile::decodeName(path) == I.desktopEntry)
            || m_found.contains(NativePath::key(path)))
            return true;
        const QStringList programs = programsOf(entry);
        if (std::any_of(programs.cbegin(), programs.cend(), [this](const QString &p) { return isInsideApp(p); }))
            return true;
        return matchesID(keyOf(AppImageReader::identifierOf(path)));
    }

    // "group." + D, "." + D and "." + D + "." for each identifier D.
    struct GroupPattern {
        QString group;
        QString suffix;
        QString inner;
    };

    const AppIdentity &I;
    QByteArray m_appPath; // the application's own path, never a leftover nor inside one
    QSet<QString> m_vendors;
    QList<GroupPattern> m_groupPatterns;
    QString m_teamPrefix;
    QList<Id> m_ownIDs;         // I.ids, then I.exactIDs
    QList<Id> m_otherIDs;       // I.otherIDs, then I.otherExactIDs
    QSet<QString> m_otherKeys;  // the other applications' identifiers and names that match ignoring case
    QSet<QString> m_otherExactKeys; // the other Flatpaks' ids
    QMap<QString, Leftover> m_found;
    QSet<QString> m_receipts;
    QByteArray m_searched; // the folder being searched, each find's root
    // Below it no folder on the way to a searched one may be a link.
    const QByteArray m_home = QFile::encodeName(Locations::home());
    SearchRoot m_searchedRoot; // the same, as the search found it
    SharedFolders m_shared; // never offered, nor what holds the folders searched
};

} // namespace

QList<Leftover> find(const AppIdentity &identity)
{
    LeftoverSearch search(identity);
    search.run();
    return search.result();
}

} // namespace LeftoverFinder
