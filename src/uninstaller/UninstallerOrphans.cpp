#include "UninstallerModel.h"

#include "CandidateCheck.h"
#include "Events.h"
#include "Later.h"
#include "PoolPriority.h"
#include "RemovalPlan.h"

#include <QtConcurrent>

void UninstallerModel::scanOrphans()
{
    if (m_findingOrphans)
        return;
    setFindingOrphans(true);
    probeFullDiskAccess();
    if (!m_apps.isEmpty()) {
        findOrphans();
        return;
    }
    readApps([this] {
        computeSizes();
        findOrphans();
    });
}

void UninstallerModel::findOrphans()
{
    whenDone(QtConcurrent::task([engines = m_engines, apps = m_apps] { return engines.orphans(apps); })
                 .withPriority(PoolPriority::userInitiated)
                 .spawn(),
             this, [this](const QList<OrphanGroup> &groups) { finishOrphans(groups); });
}

void UninstallerModel::finishOrphans(const QList<OrphanGroup> &groups)
{
    setOrphans(groups);
    const QString login = m_engines.loginName().toLower();
    QSet<QString> off;
    if (!login.isEmpty())
        for (const OrphanGroup &group : groups)
            if (group.bundleID.contains(login))
                off.insert(group.id());
    setOrphanDeselected(off);
    setFindingOrphans(false);
    setOrphansScanned(true);
}

qint64 UninstallerModel::selectedOrphanSize() const
{
    return m_selectedOrphanSize;
}

void UninstallerModel::selectedOrphanSizeMayChange()
{
    qint64 total = 0;
    for (const OrphanGroup &group : std::as_const(m_orphans))
        if (!m_orphanDeselected.contains(group.id()))
            total += group.total();
    if (total == m_selectedOrphanSize)
        return;
    m_selectedOrphanSize = total;
    emit selectedOrphanSizeChanged();
}

void UninstallerModel::removeSelectedOrphans()
{
    QList<Leftover> items;
    for (const OrphanGroup &group : std::as_const(m_orphans))
        if (!m_orphanDeselected.contains(group.id()))
            items += group.items;
    if (items.isEmpty())
        return;
    setWorking(true);
    // A password step that did not succeed leaves its items where they are;
    // they count as left, and the report says how the step ended.
    startJob(RemovalPlan::of(items), [this, items](const TrashJob::Report &report) {
        const QFuture<Moved> look = QtConcurrent::run([items, report] {
            Moved moved;
            for (qsizetype i = 0; i < items.size(); ++i) {
                const Leftover &item = items[i];
                if (CandidateCheck::stillThere(item.nativePath()))
                    moved.left.insert(item.id());
                else if (i < report.items.size() && report.items[i].outcome == Trash::Outcome::Missing)
                    moved.gone.insert(item.id());
            }
            return moved;
        });
        whenDone(look, this,
                 [this, items, admin = report.admin, refused = RemovalPlan::refusedText(report)](const Moved &moved) {
                     finishOrphanRemoval(items, moved, admin, refused);
                 });
    });
}

// What this removal itself moved counts as freed: an item gone before it
// came (the junk cleaning of the same confirmation may take a cache first)
// was counted by whoever moved it.
void UninstallerModel::finishOrphanRemoval(const QList<Leftover> &items, const Moved &moved,
                                           std::optional<Trash::AdminOutcome> admin, const QString &refused)
{
    const QSet<QString> &left = moved.left;
    qint64 freed = 0;
    for (const Leftover &item : items)
        if (!left.contains(item.id()) && !moved.gone.contains(item.id()))
            freed += item.size;
    QList<OrphanGroup> groups;
    for (OrphanGroup group : std::as_const(m_orphans)) {
        if (!m_orphanDeselected.contains(group.id()))
            group.items.removeIf([&](const Leftover &item) { return !left.contains(item.id()); });
        if (!group.items.isEmpty())
            groups.append(group);
    }
    setOrphans(groups);
    setReport(Report{Report::Kind::orphansRemoved, {}, freed, int(left.size()), false, admin, refused, {}});
    setWorking(false);
    Events::post(Events::eat);
}
