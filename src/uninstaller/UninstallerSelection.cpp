#include "UninstallerModel.h"

#include "Later.h"
#include "PoolPriority.h"
#include "RemovalPlan.h"
#include "UninstallerPresenter.h"

#include <QtConcurrent>

#include <algorithm>

namespace {

struct Found {
    AppIdentity identity;
    QList<Leftover> leftovers;
    QSet<QString> adminNeeded;
};

} // namespace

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
    setLeftovers({});
    setDeselected({});
    setIdentity(std::nullopt);
    setFindingLeftovers(true);
    probeFullDiskAccess();
    const QFuture<Found> search = QtConcurrent::task([engines = m_engines, app, others = m_apps] {
        Found found;
        found.identity = engines.identity(app, others);
        found.leftovers = engines.find(found.identity);
        found.adminNeeded = RemovalPlan::adminNeeded(found.leftovers);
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
        m_adminNeeded = found.adminNeeded;
        setLeftovers(found.leftovers);
        QSet<QString> off;
        for (const Leftover &item : found.leftovers)
            if (!item.defaultOn || refused)
                off.insert(item.id());
        setDeselected(off);
        setFindingLeftovers(false);
    });
}

void UninstallerModel::toggle(const QVariant &entry)
{
    const QVariantMap map = entry.toMap();
    if (map.contains(QStringLiteral("bundleID")) && map.contains(QStringLiteral("items"))) {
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
    if (!set.remove(id))
        set.insert(id);
    setDeselected(set);
}

void UninstallerModel::toggle(const Leftover &leftover)
{
    toggle(QVariant(QVariantMap{{QStringLiteral("id"), leftover.id()}}));
}

void UninstallerModel::toggle(const OrphanGroup &group)
{
    toggle(QVariant(QVariantMap{{QStringLiteral("bundleID"), group.bundleID}, {QStringLiteral("items"), QVariantList()}}));
}

QList<Leftover> UninstallerModel::selectedLeftovers() const
{
    QList<Leftover> list;
    for (const Leftover &item : m_leftovers)
        if (!m_deselected.contains(item.id()))
            list.append(item);
    return list;
}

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
