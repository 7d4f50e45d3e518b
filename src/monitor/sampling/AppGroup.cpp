/*
 * Sorts a process listing into rows: applications, programs the user runs outside them, other
 * people's processes and the system's. groups() asks keyOf() for the key of each process, collects
 * the members under it, names the row on its first member and sorts members and rows by memory.
 * The key stays on as the row's id, and canQuit() and canStop() read its prefix to decide what the
 * row allows. Keys are remembered per pid within one call; the names found for applications are
 * kept across calls behind a mutex.
 */
#include "AppGroup.h"

#include "DesktopEntry.h"
#include "LoginRange.h"
#include "ProcessScanner.h"
#include "ProcessPaths.h"
#include "Words.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <unistd.h>

using namespace ProcessPaths;

namespace {

bool isApplicationKey(const QString &key)
{
    return key.endsWith(QLatin1String(".app")) || key.startsWith(QLatin1String("app:"));
}

// This very process is among them: the application never offers to end
// itself, whatever it was started as.
bool holdsSelf(const QList<ProcInfo> &processes)
{
    const qint32 self = qint32(::getpid());
    return std::any_of(processes.begin(), processes.end(), [self](const ProcInfo &p) { return p.pid == self; });
}

} // namespace

qint64 AppGroup::totalMemory() const
{
    qint64 sum = 0;
    for (const ProcInfo &p : processes)
        sum += p.memory;
    return sum;
}

bool AppGroup::canQuit() const
{
    const uid_t user = ::getuid();
    // One member of another user, or this process itself, rules out the whole group. all_of is
    // true for an empty list, but groups() builds no empty group.
    if (holdsSelf(processes)
        || !std::all_of(processes.begin(), processes.end(), [&](const ProcInfo &p) { return p.uid == user; }))
        return false;
    // An "app:" row needs no path test, so it qualifies even when no desktop file was found and
    // appURL is absent.
    if (id.startsWith(QLatin1String("app:")))
        return true;
    if (!appURL)
        return false;
    const QString path = appURL->toLocalFile();
    const QString own = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return !path.startsWith(QLatin1String("/System/")) && !path.endsWith(QLatin1String("/Finder.app")) && path != own;
}

bool AppGroup::canStop() const
{
    const uid_t user = ::getuid();
    return id.startsWith(QLatin1String("proc:")) && !holdsSelf(processes)
           && std::all_of(processes.begin(), processes.end(), [&](const ProcInfo &p) { return p.uid == user; });
}

namespace ProcessScanner {

namespace {

// Lives for one groups() call. index is held by reference and its pointers lead into the caller's
// listing, so both must outlive this state and stay unchanged while keyOf() runs.
struct KeyState {
    const QHash<qint32, const ProcInfo *> &index;
    LoginRange logins;
    quint32 user;
    QHash<qint32, QString> memo;
};

// The tests run in order: owner, bundle path, application id, the parent's key, and last the
// program's own name. The answer is stored by pid, so a second entry with the same pid gets the
// first one's key.
QString keyOf(const ProcInfo &p, int depth, KeyState &state)
{
    if (auto it = state.memo.constFind(p.pid); it != state.memo.constEnd())
        return it.value();
    QString key;
    // The first ".app/" counts, so a helper nested in a bundle joins the outer one:
    // "/Applications/A.app/Contents/B.app/x" gives "/Applications/A.app".
    const qsizetype inner = p.path.indexOf(QLatin1String(".app/"));
    // Only this user's own processes join an application or a program's
    // row, whose button would end them. Another person's are theirs, and
    // root's and the service accounts' the system's, whatever they run.
    if (p.uid != state.user) {
        key = !p.kernelThread && state.logins.contains(p.uid) ? QStringLiteral("others") : QStringLiteral("system");
    } else if (inner >= 0) {
        key = p.path.left(inner) + QLatin1String(".app");
    } else if (p.path.endsWith(QLatin1String(".app"))) {
        key = p.path;
    } else if (!p.appId.isEmpty()) {
        key = QStringLiteral("app:") + p.appId;
    } else {
        const ProcInfo *parent = state.index.value(p.ppid);
        // The memo is filled after the recursion, so it can't stop a loop of parents; the depth
        // limit and the self-parent test do.
        if (depth < 30 && p.ppid >= 2 && parent && parent->pid != p.pid) {
            const QString parentKey = keyOf(*parent, depth + 1, state);
            // A tool started by an application joins its row. One started from a shell outside an
            // application doesn't take the shell's "proc:" key and is named after itself.
            if (isApplicationKey(parentKey))
                key = parentKey;
        }
        // The system here is its kernel threads and the processes of the
        // users no one logs in as; a person's own tools go by their name,
        // wherever the program lives.
        if (key.isEmpty())
            key = p.kernelThread || !state.logins.contains(p.uid) ? QStringLiteral("system")
                                                                  : QStringLiteral("proc:") + lastComponent(p.path);
    }
    state.memo.insert(p.pid, key);
    return key;
}

QMutex namesMutex;
QHash<QString, AppEntry> &namesCache()
{
    static QHash<QString, AppEntry> names;
    return names;
}

} // namespace

AppEntry appEntry(const QString &key, const QString &firstMemberPath)
{
    {
        // The lock is let go while the desktop file is read. Two threads may then look up the same
        // key at once; both store a result and the later one stays.
        QMutexLocker lock(&namesMutex);
        if (auto it = namesCache().constFind(key); it != namesCache().constEnd())
            return it.value();
    }
    AppEntry entry;
    if (key.startsWith(QLatin1String("app:"))) {
        const QString id = key.mid(4);
        const bool snap = id.startsWith(QLatin1String("snap."));
        // The key "app:snap.firefox" becomes the desktop id "firefox_firefox".
        const QString desktopId = snap ? id.mid(5) + QLatin1Char('_') + id.mid(5) : id;
        entry.desktopFile = DesktopEntry::locate(desktopId);
        if (!entry.desktopFile.isEmpty())
            entry.name = DesktopEntry::value(DesktopEntry::read(entry.desktopFile).value_or(QByteArray()), "Name");
        // Without a name from a desktop file the last part of a dotted id serves: "org.gnome.Maps"
        // turns into "org/gnome/Maps" and gives "Maps".
        if (entry.name.isEmpty())
            entry.name = snap ? id.mid(5) : lastComponent(QString(id).replace(QLatin1Char('.'), QLatin1Char('/')));
        if (entry.name.isEmpty())
            entry.name = lastComponent(firstMemberPath);
    } else {
        entry.name = lastComponent(key);
        entry.name.remove(QLatin1String(".app"));
    }
    QMutexLocker lock(&namesMutex);
    namesCache().insert(key, entry);
    return entry;
}

QList<AppGroup> groups(const QList<ProcInfo> &procs, quint32 user)
{
    QHash<qint32, const ProcInfo *> index;
    index.reserve(procs.size());
    // The first entry of a repeated pid wins. The pointers stay valid because procs isn't changed
    // here.
    for (const ProcInfo &p : procs)
        if (!index.contains(p.pid))
            index.insert(p.pid, &p);
    KeyState state{index, LoginRange::current(), user, {}};
    state.memo.reserve(procs.size());

    QList<AppGroup> out;
    QHash<QString, qsizetype> byKey;
    for (const ProcInfo &p : procs) {
        const QString key = keyOf(p, 0, state);
        auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            AppGroup g;
            g.id = key;
            if (key.endsWith(QLatin1String(".app")))
                g.appURL = QUrl::fromLocalFile(key);
            if (key == QLatin1String("system")) {
                g.name = Words::local(QStringLiteral("macOS (sistema)"));
            } else if (key == QLatin1String("others")) {
                g.name = QStringLiteral("Outras contas");
            } else if (!isApplicationKey(key)) {
                g.name = lastComponent(p.path);
            } else {
                const AppEntry entry = appEntry(key, p.path);
                g.name = entry.name;
                // The desktop's own entry stands for the bundle: its icon and name.
                if (!entry.desktopFile.isEmpty() && !g.appURL)
                    g.appURL = QUrl::fromLocalFile(entry.desktopFile);
            }
            // The size before the append is the new group's position. Positions are stored rather
            // than pointers because out may reallocate as it grows.
            it = byKey.insert(key, out.size());
            out.append(std::move(g));
        }
        out[it.value()].processes.append(p);
    }
    // Members largest first, equal ones in listing order: their order is
    // sorted by index and each member moved once, not at every step.
    QList<std::pair<qint64, qsizetype>> order;
    for (AppGroup &g : out) {
        order.clear();
        order.reserve(g.processes.size());
        for (qsizetype i = 0; i < g.processes.size(); ++i)
            order.append({g.processes[i].memory, i});
        std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<ProcInfo> sortedMembers;
        sortedMembers.reserve(g.processes.size());
        for (const auto &o : std::as_const(order))
            sortedMembers.append(std::move(g.processes[o.second]));
        g.processes = std::move(sortedMembers);
    }
    QList<std::pair<qint64, qsizetype>> totals;
    totals.reserve(out.size());
    // Totals are summed once per group, not in every comparison, and equal totals keep the order
    // in which the groups first appeared.
    for (qsizetype i = 0; i < out.size(); ++i)
        totals.append({out[i].totalMemory(), i});
    std::stable_sort(totals.begin(), totals.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<AppGroup> sorted;
    sorted.reserve(out.size());
    for (const auto &t : totals)
        sorted.append(std::move(out[t.second]));
    return sorted;
}

} // namespace ProcessScanner
