/*
 * Turns the choice of an application into a background search for its leftovers, and keeps which
 * of them are ticked. Choosing clears the previous choice's state, searches on the pool, and takes
 * the result back only while that application is still the selected one. Ticks are stored
 * inverted: m_deselected and m_orphanDeselected hold the ids left out, so an empty set means
 * everything is ticked. Totals, counts and the texts shown before an uninstall are worked out on
 * each call from those sets, the leftovers and m_selectedID.
 */
#include "UninstallerModel.h"

#include "Later.h"
#include "PoolPriority.h"
#include "RemovalPlan.h"
#include "UninstallerPresenter.h"

#include <QtConcurrent>

#include <algorithm>

namespace {

// The worker fills this and touches no field of the model; the callback in select() copies it
// over.
struct Found {
    AppIdentity identity;
    QList<Leftover> leftovers;
    QSet<QString> adminNeeded;
    // Only a Flatpak can turn this false; for any other kind it stays true.
    bool flatpakFound = true;
};

} // namespace

// Only the id is taken from the view's map: the search runs on the model's own value, and an id no
// longer in m_apps changes nothing.
void UninstallerModel::select(const QVariant &app)
{
    const QString id = app.toMap().value(QStringLiteral("id")).toString();
    const auto it = std::find_if(m_apps.cbegin(), m_apps.cend(), [&](const InstalledApp &a) { return a.id() == id; });
    if (it != m_apps.cend())
        select(*it);
}

void UninstallerModel::select(const InstalledApp &app)
{
    // A choice closes the report shown whole; each application keeps its
    // own, shown on its card.
    m_leftSelectedID.reset();
    m_openReportID.reset();
    setSelectedID(app.id());
    setReport(std::nullopt);
    showAppReport();
    // With the old leftovers gone before the search starts, the totals count the application alone
    // while it runs.
    setLeftovers({});
    setDeselected({});
    setIdentity(std::nullopt);
    setFindingLeftovers(true);
    probeFullDiskAccess();
    // The worker gets copies of the engines, the application and the list, so a change to m_apps
    // meanwhile does not reach it. Each step needs the one before: the identity finds the
    // leftovers, and those tell which need the admin.
    const QFuture<Found> search = QtConcurrent::task([engines = m_engines, app, others = m_apps] {
        Found found;
        found.identity = engines.identity(app, others);
        found.leftovers = engines.find(found.identity);
        found.adminNeeded = RemovalPlan::adminNeeded(found.leftovers);
        // Unset counts as there.
        found.flatpakFound = app.kind != InstalledApp::Kind::flatpak || !engines.flatpakFound || engines.flatpakFound();
        return found;
    })
        .withPriority(PoolPriority::userInitiated)
        .spawn();
    // Nothing of an application that cannot go starts ticked.
    const bool refused = !UninstallerPresenter::refusal(app).isEmpty();
    whenDone(search, this, [this, id = app.id(), refused](const Found &found) {
        // A newer selection owns the search state.
        if (m_selectedID != id)
            return;
        setIdentity(found.identity);
        // These two are in place before setLeftovers, so whatever reads them on seeing the new
        // leftovers finds the matching values.
        m_adminNeeded = found.adminNeeded;
        m_flatpakFound = found.flatpakFound;
        setLeftovers(found.leftovers);
        // Of three items with one not defaultOn, one id goes in here and two start ticked; for a
        // refused application all three go in.
        QSet<QString> off;
        for (const Leftover &item : found.leftovers)
            if (!item.defaultOn || refused)
                off.insert(item.id());
        setDeselected(off);
        // Comes last because uninstallBlock() holds back its Flatpak checks until this is false,
        // and they read the values set above.
        setFindingLeftovers(false);
    });
}

// A map with both "bundleID" and "items" is an orphan group's row; anything else is taken as a
// leftover, by its "id".
void UninstallerModel::toggle(const QVariant &entry)
{
    const QVariantMap map = entry.toMap();
    if (map.contains(QStringLiteral("bundleID")) && map.contains(QStringLiteral("items"))) {
        // A copy, so that the early return below leaves the model's set as it was.
        QSet<QString> set = m_orphanDeselected;
        const QString key = map.value(QStringLiteral("bundleID")).toString();
        if (set.remove(key)) {
            // Nothing of it may go: it stays unticked, its reasons shown.
            const auto group = std::find_if(m_orphans.cbegin(), m_orphans.cend(),
                                            [&](const OrphanGroup &g) { return g.id() == key; });
            if (group != m_orphans.cend() && group->movable().isEmpty())
                return;
        } else {
            set.insert(key);
        }
        setOrphanDeselected(set);
        return;
    }
    QSet<QString> set = m_deselected;
    const QString id = map.value(QStringLiteral("id")).toString();
    // What the move would leave is never ticked: it would be counted and
    // promised, and then stay.
    const bool refused = std::any_of(m_leftovers.cbegin(), m_leftovers.cend(),
                                     [&id](const Leftover &item) { return item.refused && item.id() == id; });
    if (refused) {
        if (set.contains(id))
            return;
        // A refused item can only move towards unticked, whichever way it was.
        set.insert(id);
    } else if (!set.remove(id)) {
        set.insert(id);
    }
    setDeselected(set);
}

void UninstallerModel::toggle(const Leftover &leftover)
{
    toggle(QVariant(QVariantMap{{QStringLiteral("id"), leftover.id()}}));
}

void UninstallerModel::toggle(const OrphanGroup &group)
{
    // The empty list is there for its key alone, which marks the entry as a group.
    toggle(QVariant(QVariantMap{{QStringLiteral("bundleID"), group.bundleID}, {QStringLiteral("items"), QVariantList()}}));
}

QList<Leftover> UninstallerModel::selectedLeftovers() const
{
    QList<Leftover> list;
    for (const Leftover &item : m_leftovers)
        if (!m_deselected.contains(item.id()) && !item.refused)
            list.append(item);
    return list;
}

// An application of 300 bytes with ticked leftovers of 40 and 60 gives 400; an unknown size counts
// as 0.
qint64 UninstallerModel::totalToRemove() const
{
    qint64 total = 0;
    for (const InstalledApp &app : m_apps)
        if (app.id() == m_selectedID) {
            total = app.size.value_or(0);
            break;
        }
    for (const Leftover &item : selectedLeftovers())
        total += item.size;
    return total;
}

qint64 UninstallerModel::totalToTrash() const
{
    // A Flatpak's own files do not go to the Trash: Flatpak removes them.
    for (const InstalledApp &app : m_apps)
        if (app.id() == m_selectedID && app.kind == InstalledApp::Kind::flatpak)
            return totalToRemove() - app.size.value_or(0);
    return totalToRemove();
}

int UninstallerModel::selectedAdminCount() const
{
    int count = 0;
    for (const Leftover &item : selectedLeftovers())
        count += int(m_adminNeeded.contains(item.id()));
    return count;
}

namespace {

// The pointer is into `apps`, good only while that list is unchanged; an unset id matches nothing
// and gives null.
const InstalledApp *findApp(const QList<InstalledApp> &apps, const std::optional<QString> &id)
{
    const auto it = std::find_if(apps.cbegin(), apps.cend(), [&](const InstalledApp &a) { return a.id() == id; });
    return it == apps.cend() ? nullptr : &*it;
}

} // namespace

QString UninstallerModel::uninstallBlock() const
{
    const InstalledApp *app = findApp(m_apps, m_selectedID);
    if (!app)
        return {};
    if (const QString refusal = UninstallerPresenter::refusal(*app); !refusal.isEmpty())
        return refusal;
    if (!m_uninstallingID.isEmpty() && m_uninstallingID != app->id())
        return QStringLiteral("Outro app está sendo desinstalado: dá pra desinstalar este quando ele terminar.");
    // During the search m_flatpakFound may still be the previous selection's and the leftovers are
    // empty, so neither can be judged yet.
    if (app->kind != InstalledApp::Kind::flatpak || m_findingLeftovers)
        return {};
    if (!m_flatpakFound)
        return QStringLiteral("O flatpak não está instalado neste computador, então este app não sai por aqui.");
    return UninstallerPresenter::keptData(m_leftovers);
}

QString UninstallerModel::stayingText() const
{
    const InstalledApp *app = findApp(m_apps, m_selectedID);
    if (!app)
        return {};
    // Refused items are skipped here because staying() picks them out of m_leftovers itself; they
    // would be named twice.
    QList<Leftover> unticked;
    for (const Leftover &item : m_leftovers)
        if (m_deselected.contains(item.id()) && !item.refused)
            unticked.append(item);
    return UninstallerPresenter::staying(m_leftovers, app->kind == InstalledApp::Kind::flatpak ? unticked
                                                                                                : QList<Leftover>());
}
