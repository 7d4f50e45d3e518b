/*
 * Builds the recognition data a leftover search matches names against, and turns a found path into
 * a measured Leftover. identity() weighs one application against the other installed ones: a name
 * they share is dropped, a vendor they share is not solo, and a shared team is flagged.
 * Identifiers and names are compared folded, except a Flatpak's id, which keeps its case.
 * measured() sizes an item and decides whether it may start ticked.
 */
#include "LeftoverFinder.h"

#include "AppScanner.h"
#include "MountTable.h"
#include "NativePath.h"
#include "Scanner.h"
#include "TrashJob.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace LeftoverFinder {

namespace {

// Compared with a whole folded name, so entries must be lower-case: "chrome" alone is dropped,
// while "google chrome" still counts as a name.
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

} // namespace

// The order of steps matters: the names need `otherNames` complete, and `soloVendors` needs both
// the gathered identifiers and `otherVendors`.
AppIdentity identity(const InstalledApp &app, const QList<InstalledApp> &others)
{
    AppIdentity identity;
    identity.appURL = app.url;
    identity.appPath = app.nativePath();
    identity.teamID = AppScanner::teamID(app.url);

    // Pointers into `others`, valid only during this call. A second copy of the application in
    // another folder has another id, so it stays here as a rival and its name is reserved.
    QList<const InstalledApp *> rest;
    for (const InstalledApp &other : others) {
        if (other.id() != app.id())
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
    // A Flatpak's id skips folding and goes to `exactIDs`, because two ids that differ only in
    // case are two applications.
    if (app.kind == InstalledApp::Kind::flatpak) {
        identity.exactIDs.append(app.bundleID);
        identity.ownID = app.bundleID;
    } else if (app.kind != InstalledApp::Kind::appImage
               || app.bundleID.split(QLatin1Char('.'), Qt::SkipEmptyParts).size() >= 3) {
        idList.append(NativePath::folded(app.bundleID));
        identity.ownID = app.bundleID;
    }
    for (const QString &id : AppScanner::embeddedIDs(app.nativePath()))
        idList.append(NativePath::folded(id));
    // Duplicates are dropped without sorting: the application's own id must stay ahead of the
    // embedded ones, since the search takes the first identifier that claims a name and weighs its
    // length against the rivals'.
    for (const QString &id : std::as_const(idList)) {
        if (!identity.ids.contains(id))
            identity.ids.append(id);
    }

    QSet<QString> otherVendors;
    for (const InstalledApp *other : std::as_const(rest)) {
        // Only the first candidate name is reserved; another application's alternative names do
        // not block this one's.
        identity.otherNames.insert(NativePath::folded(other->names.isEmpty() ? other->name : other->names.first()));
        if (other->kind == InstalledApp::Kind::flatpak)
            identity.otherExactIDs.append(other->bundleID);
        else
            identity.otherIDs.append(NativePath::folded(other->bundleID));
        if (std::optional<QString> vendor = vendorOf(NativePath::folded(other->bundleID)))
            otherVendors.insert(*vendor);
        identity.otherApps.append(other->id());
        if (!other->desktopEntry.isEmpty())
            identity.otherEntries.append(other->desktopEntry);
    }

    for (const QString &name : app.names) {
        const QString lower = NativePath::folded(name);
        // A name claims entries by itself, so short ones are too risky: "vlc" has 3 characters and
        // is dropped, "gimp" has 4 and stays.
        if (characterCount(lower) >= 4 && !genericNames().contains(lower) && !identity.otherNames.contains(lower)
            && !identity.names.contains(lower))
            identity.names.append(lower);
    }
    if (app.executable)
        identity.executable = NativePath::folded(*app.executable);
    // A path names a picture, not a theme icon.
    if (!app.iconName.contains(QLatin1Char('/')))
        identity.iconName = app.iconName;
    identity.desktopEntry = app.desktopEntry;

    for (const QString &id : std::as_const(idList) + identity.exactIDs) {
        // "com.acme.tool" gives "acme", which is solo only while no other application's identifier
        // gives "acme" too; with "com.acme.notes" installed it is left out.
        if (std::optional<QString> vendor = vendorOf(NativePath::folded(id)); vendor && !otherVendors.contains(*vendor))
            identity.soloVendors.insert(*vendor);
    }
    return identity;
}

int characterCount(const QString &text)
{
    // An "e" followed by a combining accent counts as 1. At the end toNextBoundary() returns -1,
    // which stops the loop, so empty text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::optional<QString> vendorOf(const QString &id)
{
    const QStringList pieces = id.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // "com.acme.tool" gives "acme"; "acme.tool" has too few pieces and "com.ab.tool" too short a
    // second one. Case is kept, so callers that compare vendors fold the identifier first.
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

std::optional<QString> firstLine(const QString &text, const QString &prefix)
{
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line that is just the prefix gives an empty string, which differs from nullopt.
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return std::nullopt;
}

namespace {

// Whether a disk is mounted, or a folder bound, somewhere below the folder
// `path`: the move would leave it whole.
bool holdsMount(const QByteArray &path)
{
    struct stat st {};
    // lstat() does not follow a link, so a link to a folder counts as holding no mount.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Where the kernel has the folder, as the mount table names it.
    char real[PATH_MAX];
    const QByteArray where = ::realpath(path.constData(), real) ? QByteArray(real) : NativePath::clean(path);
    // The closing slash keeps a mount at "/data/a2" from counting as inside "/data/a". The root is
    // emptied first, or the prefix would become "//" and match nothing.
    const QByteArray below = (where == "/" ? QByteArray() : where) + '/';
    const QList<MountTable::Mount> mounts = MountTable::read();
    return std::any_of(mounts.cbegin(), mounts.cend(),
                       [&below](const MountTable::Mount &mount) { return mount.point.startsWith(below); });
}

} // namespace

Leftover measured(const QByteArray &path, const QString &place, const QString &reason, bool on, const SearchRoot &root)
{
    std::optional<ItemIdentity> seen;
    bool whole = false;
    Ownership::Found owners = Ownership::Found::Nothing;
    // One call fills the size, the identity, whether everything could be read, and the owners; the
    // checks below depend on `owners`.
    const qint64 size = Scanner::allocatedSize(path, seen, nullptr, &whole, &owners);
    // What the move would leave starts unticked, saying why.
    const bool held = owners != Ownership::Found::Nothing;
    // Each check runs only if the earlier ones found nothing, so the first obstacle gives the
    // reason shown.
    const bool mounted = !held && holdsMount(path);
    const bool lockedIn = !held && !mounted && Trash::lockedIn(path);
    const QString why = held       ? TrashJob::ownershipText(owners)
                        : mounted  ? TrashJob::mountInsideText()
                        : lockedIn ? TrashJob::lockedInText()
                                   : reason;
    const bool refused = held || mounted || lockedIn;
    // `on` can only be lowered here. An item passed with `on` false but not refused starts
    // unticked and can still be ticked by the user.
    return Leftover{QFile::decodeName(path), size, place, why, on && !refused, path, root, seen, whole, refused};
}

} // namespace LeftoverFinder
