#include "UninstallerModel.h"

#include "CandidateCheck.h"
#include "Events.h"
#include "JobOutcome.h"
#include "Later.h"
#include "PoolPriority.h"
#include "RemovalPlan.h"
#include "SystemdUnits.h"
#include "UninstallerPresenter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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
    struct Found {
        QList<OrphanGroup> groups;
        QSet<QString> adminNeeded;
    };
    whenDone(QtConcurrent::task([engines = m_engines, apps = m_apps] {
                 Found found{engines.orphans(apps), {}};
                 QList<Leftover> items;
                 for (const OrphanGroup &group : std::as_const(found.groups))
                     items += group.items;
                 found.adminNeeded = RemovalPlan::adminNeeded(items);
                 return found;
             })
                 .withPriority(PoolPriority::userInitiated)
                 .spawn(),
             this, [this](const Found &found) { finishOrphans(found.groups, found.adminNeeded); });
}

namespace {

// Why nothing of a group may go, every reason of its items once; "" when
// something may.
QString heldWhy(const OrphanGroup &group)
{
    if (!group.movable().isEmpty())
        return {};
    QStringList reasons;
    for (const Leftover &item : group.items)
        if (!reasons.contains(item.reason))
            reasons << item.reason;
    return reasons.join(QStringLiteral("; "));
}

} // namespace

void UninstallerModel::finishOrphans(const QList<OrphanGroup> &groups, const QSet<QString> &adminNeeded)
{
    const QString login = m_engines.loginName().toLower();
    QSet<QString> off;
    QHash<QString, QString> why;
    for (const OrphanGroup &group : groups) {
        if (const QString held = heldWhy(group); !group.items.isEmpty() && !held.isEmpty()) {
            why.insert(group.id(), held);
            off.insert(group.id());
        } else if (!login.isEmpty() && group.bundleID.contains(login)) {
            why.insert(group.id(), QStringLiteral("Tem o nome da sua conta: pode ser coisa sua, não de um app"));
            off.insert(group.id());
        }
    }
    // Told before the rows are made.
    m_orphanOffWhy = why;
    setOrphans(groups, adminNeeded);
    setOrphanDeselected(off);
    setFindingOrphans(false);
    setOrphansScanned(true);
}

QList<Leftover> UninstallerModel::selectedOrphanItems() const
{
    QList<Leftover> items;
    for (const OrphanGroup &group : std::as_const(m_orphans))
        if (!m_orphanDeselected.contains(group.id()))
            items += group.movable();
    return items;
}

bool UninstallerModel::orphansNeedAdmin() const
{
    return std::any_of(m_orphans.cbegin(), m_orphans.cend(), [this](const OrphanGroup &group) {
        return std::any_of(group.items.cbegin(), group.items.cend(), [this](const Leftover &item) {
            return item.defaultOn && m_orphanAdminNeeded.contains(item.id());
        });
    });
}

qint64 UninstallerModel::selectedOrphanSize() const
{
    return m_selectedOrphanSize;
}

void UninstallerModel::selectedOrphanSizeMayChange()
{
    qint64 total = 0;
    int count = 0;
    QList<Leftover> staying;
    for (const OrphanGroup &group : std::as_const(m_orphans)) {
        if (m_orphanDeselected.contains(group.id()))
            continue;
        total += group.movableTotal();
        for (const Leftover &item : group.items) {
            if (item.defaultOn)
                ++count;
            else
                staying.append(item);
        }
    }
    const QString stayingText = UninstallerPresenter::staying(staying);
    if (total == m_selectedOrphanSize && count == m_selectedOrphanCount && stayingText == m_selectedOrphansStaying)
        return;
    m_selectedOrphanSize = total;
    m_selectedOrphanCount = count;
    m_selectedOrphansStaying = stayingText;
    emit selectedOrphanSizeChanged();
}

void UninstallerModel::removeSelectedOrphans()
{
    const QList<Leftover> items = selectedOrphanItems();
    if (items.isEmpty())
        return;
    setWorking(true);
    // A password step that did not succeed leaves its items where they are;
    // they count as left, and the report says how the step ended.
    const RemovalPlan::UnitsLeftOn leftOn = std::make_shared<QStringList>();
    startJob(RemovalPlan::of(items, leftOn), [this, items, leftOn](const TrashJob::Report &report) {
        const QFuture<Moved> look = QtConcurrent::run([items, report, leftOn] {
            Moved moved;
            // A unit in the Trash whose links systemctl could not remove is
            // still switched on by them: they are left, to move another time.
            for (const QString &unit : std::as_const(*leftOn))
                if (const QList<Leftover> links = RemovalPlan::linksLeft(unit); !links.isEmpty())
                    moved.linksLeft.insert(unit, links);
            for (qsizetype i = 0; i < items.size(); ++i) {
                const Leftover &item = items[i];
                if (CandidateCheck::stillThere(item.root, item.nativePath()))
                    moved.left.insert(item.id());
                else if (i < report.items.size() && report.items[i].outcome == Trash::Outcome::Missing)
                    moved.gone.insert(item.id());
            }
            return moved;
        });
        whenDone(look, this, [this, items, report](const Moved &moved) { finishOrphanRemoval(items, moved, report); });
    });
}

// What this removal itself moved counts as freed: an item gone before it
// came (the junk cleaning of the same confirmation may take a cache first)
// was counted by whoever moved it.
void UninstallerModel::finishOrphanRemoval(const QList<Leftover> &items, const Moved &moved,
                                           const TrashJob::Report &report)
{
    const QSet<QString> &left = moved.left;
    qint64 freed = 0;
    int count = 0;
    for (const Leftover &item : items)
        if (!left.contains(item.id()) && !moved.gone.contains(item.id())) {
            freed += item.size;
            ++count;
        }
    // What stayed is named with its reason as the job gave it; an item the
    // job moved but that is back counts as left, unnamed.
    QList<TrashJob::Item> stayed;
    for (qsizetype i = 0; i < items.size() && i < report.items.size(); ++i)
        if (left.contains(items[i].id()) && report.items[i].outcome != Trash::Outcome::Moved)
            stayed.append(report.items[i]);
    QList<Leftover> links;
    for (const QList<Leftover> &some : moved.linksLeft)
        links += some;
    RunOutcome outcome = JobOutcome::of(count, freed, stayed, report.admin);
    outcome.stayed = int(left.size() + links.size());
    JobOutcome::tellWhy(outcome, stayed, report.admin);
    if (!links.isEmpty() && outcome.stop == RunOutcome::Stop::None) {
        outcome.stop = RunOutcome::Stop::StepFailed;
        outcome.stopText = RemovalPlan::unitsLeftOnText(moved.linksLeft.keys(), links);
        outcome.stopNote = QStringLiteral("O systemctl falhou");
    }
    const QString units = QDir::cleanPath(SystemdUnits::userFolders().own);
    QSet<QString> handed; // the run's items; a held one was never handed to it
    for (const Leftover &item : items)
        handed.insert(item.id());
    QList<OrphanGroup> groups;
    QSet<QString> off = m_orphanDeselected;
    QSet<QString> adminNeeded;
    for (OrphanGroup group : std::as_const(m_orphans)) {
        if (!m_orphanDeselected.contains(group.id())) {
            // What the move turned down by its rules says why on its row.
            QSet<QString> refused;
            QList<Leftover> kept;
            for (const Leftover &item : RemovalPlan::withRefusals(group.items, stayed, refused)) {
                const QFileInfo file(item.url);
                if (left.contains(item.id()) || !handed.contains(item.id()))
                    kept.append(item);
                else if (file.path() == units) // its links left stay in its group, to move another time
                    kept += moved.linksLeft.value(file.fileName());
            }
            group.items = kept;
            // A group nothing of which may go any more is unticked, saying
            // why: the rest of its items were refused, or it held only such.
            if (const QString held = heldWhy(group); !group.items.isEmpty() && !held.isEmpty()) {
                m_orphanOffWhy.insert(group.id(), held);
                off.insert(group.id());
            }
        }
        for (const Leftover &item : std::as_const(group.items))
            if (m_orphanAdminNeeded.contains(item.id()))
                adminNeeded.insert(item.id());
        if (!group.items.isEmpty())
            groups.append(group);
    }
    setOrphans(groups, adminNeeded);
    setOrphanDeselected(off);
    setReport(Report{Report::Kind::orphansRemoved, {}, {}, false, outcome, false});
    setWorking(false);
    Events::post(Events::eat);
}
