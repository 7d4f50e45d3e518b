#include "UninstallerModel.h"

#include "CandidateCheck.h"
#include "Events.h"
#include "FlatpakUninstall.h"
#include "Later.h"
#include "LeftoverFinder.h"
#include "Permissoes.h"
#include "RemovalPlan.h"
#include "Trash.h"

#include <QtConcurrent>

#include <algorithm>

namespace {

// What is left once a run has moved what it could.
struct Found {
    QList<Leftover> leftovers;
    QSet<QString> adminNeeded;
    bool bundleGone = false;
};

} // namespace

// What one uninstall works on, taken when it starts.
struct UninstallerModel::Run {
    InstalledApp app;
    AppIdentity identity;
    QList<Leftover> items;
    QSet<QString> kept; // ids the user unticked
    qint64 total = 0;
    QString refused; // what the look just before the move turned down, and why
};

void UninstallerModel::startJob(TrashJob::Plan plan, std::function<void(const TrashJob::Report &)> done)
{
    // One job per run: an uninstall and an orphan removal may overlap.
    auto *job = new TrashJob(this);
    job->setMovers(m_movers);
    connect(job, &TrashJob::finished, this, [job, done = std::move(done)](const TrashJob::Report &report) {
        job->deleteLater();
        done(report);
    });
    job->start(std::move(plan));
}

void UninstallerModel::uninstall()
{
    const auto it = std::find_if(m_apps.cbegin(), m_apps.cend(),
                                 [&](const InstalledApp &a) { return a.id() == m_selectedID; });
    if (!m_selectedID || it == m_apps.cend() || !m_identity)
        return;
    setWorking(true);
    auto run = std::make_shared<Run>();
    run->app = *it;
    run->identity = *m_identity;
    run->items = selectedLeftovers();
    for (const Leftover &item : std::as_const(m_leftovers))
        if (m_deselected.contains(item.id()))
            run->kept.insert(item.id());
    run->total = totalToRemove();

    TrashJob::Plan plan = RemovalPlan::of(run->items);
    plan.before.prepend([quitRunning = m_engines.quitRunning, bundle = run->app.url] { quitRunning(bundle); });
    // Written by the job's first step, read by its last looks and, once it
    // has finished, here.
    auto flatpak = std::make_shared<FlatpakUninstall::Outcome>(FlatpakUninstall::Outcome::Done);
    if (run->app.kind == InstalledApp::Kind::flatpak) {
        // Flatpak removes the application; only its data moves, and nothing
        // moves or stops when Flatpak did not remove it.
        for (TrashJob::Step &step : plan.before)
            step = [step, flatpak] {
                if (*flatpak == FlatpakUninstall::Outcome::Done)
                    step();
            };
        plan.before.prepend([removeFlatpak = m_engines.removeFlatpak, app = run->app, flatpak] {
            *flatpak = removeFlatpak(app);
        });
        plan.check = [flatpak](const QByteArray &) -> std::optional<QString> {
            if (*flatpak == FlatpakUninstall::Outcome::Done)
                return std::nullopt;
            return FlatpakUninstall::text(*flatpak);
        };
    } else {
        const SearchRoot root = run->app.searchedRoot.path.isEmpty() ? SearchRoot(QFile::encodeName(run->app.root))
                                                                      : run->app.searchedRoot;
        plan.candidates.prepend({root, run->app.nativePath(), false, {}, run->app.seen});
    }
    startJob(plan, [this, run, flatpak, candidates = plan.candidates](const TrashJob::Report &report) {
        if (*flatpak != FlatpakUninstall::Outcome::Done) {
            cancelled(run, std::nullopt, FlatpakUninstall::text(*flatpak));
            return;
        }
        if (report.admin && *report.admin != Trash::AdminOutcome::Done) {
            cancelled(run, *report.admin, {});
            return;
        }
        run->refused = RemovalPlan::refusedText(report);
        afterMove(run, RemovalPlan::blockedOf(report, candidates));
    });
}

// The system refused to move the bundle: ask for the permission and try
// again for as long as the user says it was given.
void UninstallerModel::afterMove(const std::shared_ptr<Run> &run, const QList<TrashJob::Candidate> &bloqueados)
{
    if (bloqueados.isEmpty()) {
        searchAgain(run);
        return;
    }
    Permissoes::shared().perguntar(Permissoes::Pedido::gerenciarApps(run->app.name, false),
                                   [this, run, bloqueados](bool given) {
                                       if (!given) {
                                           searchAgain(run);
                                           return;
                                       }
                                       startJob(TrashJob::Plan{bloqueados, {}, false, {}},
                                                [this, run, bloqueados](const TrashJob::Report &retry) {
                                                    afterMove(run, RemovalPlan::blockedOf(retry, bloqueados));
                                                });
                                   });
}

void UninstallerModel::searchAgain(const std::shared_ptr<Run> &run)
{
    const QFuture<Found> search = QtConcurrent::run([run, find = m_engines.find] {
        Found found;
        for (const Leftover &item : find(run->identity))
            if (!run->kept.contains(item.id()))
                found.leftovers.append(item);
        found.adminNeeded = RemovalPlan::adminNeeded(found.leftovers);
        found.bundleGone = !CandidateCheck::stillThere(run->app.nativePath());
        return found;
    });
    whenDone(search, this, [this, run](const Found &found) {
        const bool bundleGone = found.bundleGone;
        qint64 left = 0;
        for (const Leftover &item : found.leftovers)
            left += item.size;
        m_adminNeeded = found.adminNeeded;
        setRemainingItems(found.leftovers);
        setLeftovers(found.leftovers);
        setDeselected({});
        setReport(Report{Report::Kind::uninstalled, run->app.name, run->total - left,
                         int(found.leftovers.size()) + (bundleGone ? 0 : 1), bundleGone, std::nullopt, run->refused, {}});
        if (bundleGone)
            dropApp(run->app);
        setWorking(false);
        Events::post(Events::eat);
    });
}

// An application whose bundle has gone leaves the list, and the selection
// when it held it.
void UninstallerModel::dropApp(const InstalledApp &app)
{
    QList<InstalledApp> apps = m_apps;
    apps.removeIf([&](const InstalledApp &a) { return a.id() == app.id(); });
    setApps(apps);
    if (m_selectedID == app.id())
        setSelectedID(std::nullopt);
}

// The password step did not succeed: what moved stays in the Trash, so the
// list shows what is still there and the notice says how the step ended and
// whether the bundle went.
void UninstallerModel::cancelled(const std::shared_ptr<Run> &run, std::optional<Trash::AdminOutcome> admin,
                                 const QString &step)
{
    const QFuture<Found> look = QtConcurrent::run([run] {
        Found found;
        for (const Leftover &item : std::as_const(run->items))
            if (CandidateCheck::stillThere(item.nativePath()))
                found.leftovers.append(item);
        found.bundleGone = !CandidateCheck::stillThere(run->app.nativePath());
        return found;
    });
    whenDone(look, this, [this, run, admin, step](const Found &found) {
        if (m_selectedID == run->app.id()) {
            QList<Leftover> shown;
            QSet<QString> adminIds;
            for (const Leftover &item : std::as_const(m_leftovers)) {
                const bool there = std::any_of(found.leftovers.cbegin(), found.leftovers.cend(),
                                               [&](const Leftover &f) { return f.id() == item.id(); });
                if (run->kept.contains(item.id()) || there) {
                    shown.append(item);
                    if (m_adminNeeded.contains(item.id()))
                        adminIds.insert(item.id());
                }
            }
            m_adminNeeded = adminIds;
            setLeftovers(shown);
        }
        const int stayed = int(found.leftovers.size()) + (found.bundleGone ? 0 : 1);
        setReport(Report{Report::Kind::cancelled, run->app.name, 0, stayed, found.bundleGone, admin, {}, step});
        // A bundle that went before the step failed is not offered again:
        // the page turns to the report, with what stayed.
        if (found.bundleGone) {
            setRemainingItems(found.leftovers);
            dropApp(run->app);
        }
        setWorking(false);
    });
}
