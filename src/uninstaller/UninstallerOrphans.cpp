#include "UninstallerModel.h"

#include "CandidateCheck.h"
#include "Events.h"
#include "JobOutcome.h"
#include "Later.h"
#include "PoolPriority.h"
#include "RemovalPlan.h"
#include "SystemdUnits.h"

#include <QDir>
#include <QFileInfo>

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

void UninstallerModel::finishOrphans(const QList<OrphanGroup> &groups, const QSet<QString> &adminNeeded)
{
    const QString login = m_engines.loginName().toLower();
    QSet<QString> off;
    QHash<QString, QString> why;
    for (const OrphanGroup &group : groups) {
        // A group all of whose items the move would leave: each one's reason.
        QStringList reasons;
        bool held = true;
        for (const Leftover &item : group.items) {
            held = held && !item.defaultOn;
            if (!reasons.contains(item.reason))
                reasons << item.reason;
        }
        if (held) {
            why.insert(group.id(), reasons.join(QStringLiteral("; ")));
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
    QList<OrphanGroup> groups;
    for (OrphanGroup group : std::as_const(m_orphans)) {
        if (!m_orphanDeselected.contains(group.id())) {
            // What the move turned down by its rules says why on its row.
            QSet<QString> refused;
            QList<Leftover> kept;
            for (const Leftover &item : RemovalPlan::withRefusals(group.items, stayed, refused)) {
                const QFileInfo file(item.url);
                if (left.contains(item.id()))
                    kept.append(item);
                else if (file.path() == units) // its links left stay in its group, to move another time
                    kept += moved.linksLeft.value(file.fileName());
            }
            group.items = kept;
        }
        if (!group.items.isEmpty())
            groups.append(group);
    }
    QSet<QString> adminNeeded = m_orphanAdminNeeded;
    adminNeeded.intersect(left);
    setOrphans(groups, adminNeeded);
    setReport(Report{Report::Kind::orphansRemoved, {}, {}, false, outcome, false});
    setWorking(false);
    Events::post(Events::eat);
}
