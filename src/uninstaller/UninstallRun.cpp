#include "UninstallerModel.h"

#include "CandidateCheck.h"
#include "Events.h"
#include "FlatpakId.h"
#include "FlatpakUninstall.h"
#include "JobOutcome.h"
#include "Later.h"
#include "LeftoverFinder.h"
#include "Locations.h"
#include "NativePath.h"
#include "Permissoes.h"
#include "RemovalPlan.h"
#include "Trash.h"

#include <QtConcurrent>

#include <algorithm>
#include <atomic>

namespace {

// What is left once a run has moved what it could.
struct Found {
    QList<Leftover> leftovers; // what the run was to remove and is still there
    QList<Leftover> kept;      // what the user unticked and is still there
    QList<Leftover> there;     // both, in the finder's order
    QSet<QString> adminNeeded;
    bool bundleGone = false;
    QSet<QString> gone; // ids of the run's items no longer there
    QList<Leftover> linksLeft; // links still switching on a unit that systemctl did not switch off
    QStringList unitsLeftOn;   // those units
};

// Why an item of a Flatpak's data stayed when another part of it could not go.
const QString &keptWithTheRest()
{
    static const QString words = QStringLiteral("ficou com o resto dos dados do app");
    return words;
}

// Why an item stayed when the password step moved none of what only the
// administrator may move: the application leaves whole or not at all, so
// the user can try again.
const QString &keptForTheProtected()
{
    static const QString words = QStringLiteral("ficou junto com os itens protegidos");
    return words;
}

// Why items stayed that speaks for the rest of the application, not for
// the item itself.
QStringList notTheItems()
{
    return {keptWithTheRest(), keptForTheProtected()};
}

// How a password step that moved none of its items ended: how the step
// itself ended, else (the mover left each one by its rules) why they
// stayed, in their shared reason when they have one.
RunOutcome protectedStayed(const QList<TrashJob::Item> &stayed, std::optional<Trash::AdminOutcome> admin)
{
    if (admin && *admin != Trash::AdminOutcome::Done)
        return JobOutcome::stopped(admin);
    QList<TrashJob::Item> refused = stayed;
    refused.removeIf([](const TrashJob::Item &item) { return item.refusal == keptForTheProtected(); });
    RunOutcome shared;
    shared.stayed = int(refused.size());
    JobOutcome::tellWhy(shared, refused, admin);
    RunOutcome stop;
    stop.stop = RunOutcome::Stop::StepFailed;
    stop.stopNote = QStringLiteral("Os itens protegidos ficaram");
    stop.stopText = QStringLiteral("os itens protegidos não puderam sair");
    if (!shared.stayedWhy.isEmpty()) {
        stop.stopNote += QStringLiteral(": ") + shared.stayedWhy;
        stop.stopText += QStringLiteral(" (") + shared.stayedWhy + QLatin1Char(')');
    }
    return stop;
}

// Whether the application itself has gone: a Flatpak as Flatpak's folder
// shows it, anything else its bundle.
bool appGone(const InstalledApp &app)
{
    if (app.kind == InstalledApp::Kind::flatpak)
        return !FlatpakUninstall::stillInstalled(app);
    return !CandidateCheck::stillThere(app.nativePath());
}

} // namespace

// What one uninstall works on, taken when it starts, and what its job did.
struct UninstallerModel::Run {
    InstalledApp app;
    AppIdentity identity;
    QList<Leftover> items;
    QSet<QString> kept;           // ids the user unticked
    QSet<QString> missing;        // ids already gone when the job came to them
    bool bundleMissing = false;   // the bundle was already gone
    QList<TrashJob::Item> stayed; // what the job did not move, and why
    std::optional<Trash::AdminOutcome> admin;
    RemovalPlan::UnitsLeftOn unitsLeftOn = std::make_shared<QStringList>();
    QString toolOutput; // what Flatpak printed when it did not remove the application

    // What reached the Trash, read from the disk: the items gone since the
    // job came to them, and the bundle when it went. A Flatpak is removed
    // by Flatpak, never moved: gone, but never in a Trash, and it frees
    // nothing here. What stayed is counted by the caller.
    RunOutcome outcome(const Found &found) const
    {
        RunOutcome result = JobOutcome::stopped(admin);
        for (const Leftover &item : items)
            if (found.gone.contains(item.id()) && !missing.contains(item.id())) {
                ++result.moved;
                result.freed += item.size;
            }
        if (found.bundleGone && !bundleMissing) {
            if (app.kind == InstalledApp::Kind::flatpak) {
                ++result.removed;
            } else {
                ++result.moved;
                result.freed += app.size.value_or(0);
            }
        }
        result.stayedText = TrashJob::leftInPlaceText(stayed, admin);
        return result;
    }
    // The run's items no longer there.
    QSet<QString> goneItems() const
    {
        QSet<QString> gone;
        for (const Leftover &item : items)
            if (!CandidateCheck::stillThere(item.root, item.nativePath()))
                gone.insert(item.id());
        return gone;
    }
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
    // One uninstall at a time: a second would pass for the first's.
    if (!m_selectedID || it == m_apps.cend() || !m_identity || !m_uninstallingID.isEmpty())
        return;
    setWorking(true);
    setUninstallingID(it->id());
    m_appReports.remove(it->id());
    showAppReport();
    auto run = std::make_shared<Run>();
    run->app = *it;
    run->identity = *m_identity;
    run->items = selectedLeftovers();
    // What the move would leave by its rules is never the user's choice:
    // it stays, and is told as staying.
    QList<Leftover> refusedItems;
    for (const Leftover &item : std::as_const(m_leftovers)) {
        if (item.refused)
            refusedItems.append(item);
        else if (m_deselected.contains(item.id()))
            run->kept.insert(item.id());
    }

    TrashJob::Plan plan = RemovalPlan::of(run->items, run->unitsLeftOn);
    plan.before.prepend([quitRunning = m_engines.quitRunning, bundle = run->app.nativePath()] { quitRunning(bundle); });
    const bool flatpak = run->app.kind == InstalledApp::Kind::flatpak;
    using FlatpakUninstall::Outcome;
    // Why flatpak may not be asked: an id Flatpak does not allow, known now,
    // or no flatpak to ask, set by the job's first step; Done when it may.
    auto refused = std::make_shared<std::atomic<Outcome>>(
        flatpak && !FlatpakId::valid(run->app.bundleID) ? Outcome::NotAnId : Outcome::Done);
    if (flatpak) {
        // Flatpak removes the application and that cannot be taken back, so
        // it is asked last, once the data has gone (finishFlatpak); and an
        // application that stays keeps all of its data, so the data goes
        // whole or not at all. Where flatpak may not be asked, nothing
        // stops and nothing moves.
        plan.allOrNone = keptWithTheRest();
        for (TrashJob::Step &step : plan.before)
            step = [step, refused] {
                if (*refused == Outcome::Done)
                    step();
            };
        plan.before.prepend([refused, found = m_engines.flatpakFound] {
            if (*refused == Outcome::Done && found && !found())
                *refused = Outcome::Missing;
        });
        // An item of its data the move would leave stays, and so, all or
        // none, does the rest: it is looked at with them, and turned down.
        QHash<QByteArray, QString> held;
        for (const Leftover &item : std::as_const(refusedItems)) {
            plan.candidates.append({item.root, item.nativePath(), false, {}, item.seen});
            held.insert(item.nativePath(), item.reason);
        }
        plan.check = [refused, held, id = run->app.bundleID](const QByteArray &path) -> std::optional<QString> {
            if (const Outcome why = *refused; why != Outcome::Done)
                return FlatpakUninstall::text({why, id});
            if (const auto it = held.constFind(path); it != held.cend())
                return *it;
            return std::nullopt;
        };
    } else {
        for (const Leftover &item : std::as_const(refusedItems))
            run->stayed.append({item.nativePath(), Trash::Outcome::Refused, 0, item.reason});
        // What needs the password goes first: a password not given leaves
        // the whole application in place, listed for another try.
        plan.adminFirst = keptForTheProtected();
        const SearchRoot root = run->app.searchedRoot.path.isEmpty() ? SearchRoot(QFile::encodeName(run->app.root))
                                                                      : run->app.searchedRoot;
        plan.candidates.prepend({root, run->app.nativePath(), false, {}, run->app.seen});
    }
    startJob(plan, [this, run, flatpak, refused, candidates = plan.candidates](const TrashJob::Report &report) {
        const QByteArray bundle = run->app.nativePath();
        for (const TrashJob::Item &item : report.items) {
            if (item.outcome == Trash::Outcome::Missing) {
                if (item.path == bundle)
                    run->bundleMissing = true;
                for (const Leftover &leftover : std::as_const(run->items))
                    if (leftover.nativePath() == item.path)
                        run->missing.insert(leftover.id());
            } else if (item.outcome != Trash::Outcome::Moved) {
                run->stayed.append(item);
            }
        }
        run->admin = report.admin;
        if (flatpak) {
            finishFlatpak(run, *refused);
            return;
        }
        const bool keptBack = std::any_of(run->stayed.cbegin(), run->stayed.cend(), [](const TrashJob::Item &item) {
            return item.refusal == keptForTheProtected();
        });
        if (keptBack) {
            cancelled(run, protectedStayed(run->stayed, report.admin));
            return;
        }
        if (report.admin && !Trash::answered(*report.admin)) {
            cancelled(run, JobOutcome::stopped(report.admin));
            return;
        }
        afterMove(run, RemovalPlan::blockedOf(report, candidates));
    });
}

// A Flatpak whose data had its turn: Flatpak is asked only when all of it
// reached the Trash, so a password not given (or a Trash that could not
// take it) never leaves the application gone with its data still there.
void UninstallerModel::finishFlatpak(const std::shared_ptr<Run> &run, FlatpakUninstall::Outcome refused)
{
    RunOutcome stop;
    stop.stop = RunOutcome::Stop::StepFailed;
    if (refused != FlatpakUninstall::Outcome::Done) {
        stop.stopText = FlatpakUninstall::text({refused, run->app.bundleID});
        stop.stopNote = FlatpakUninstall::note(refused);
        cancelled(run, stop);
        return;
    }
    if (!run->stayed.isEmpty()) {
        // Told by what kept the rest back: the password step, else the first
        // item that could not go, named unless its Trash is what refused it.
        const auto cause = std::find_if(run->stayed.cbegin(), run->stayed.cend(), [](const TrashJob::Item &item) {
            return item.refusal != keptWithTheRest();
        });
        const bool byThePassword = run->admin && *run->admin != Trash::AdminOutcome::Done;
        if (byThePassword)
            stop = JobOutcome::stopped(run->admin);
        else if (cause == run->stayed.cend())
            stop.stopText = keptWithTheRest();
        else if (cause->outcome == Trash::Outcome::Failed && !cause->refusal.isEmpty())
            stop.stopText = TrashJob::reasonOf(*cause, run->admin);
        else
            stop.stopText = TrashJob::placedName(cause->path) + QStringLiteral(" não podia ir pra Lixeira (")
                            + TrashJob::reasonOf(*cause, run->admin) + QLatin1Char(')');
        stop.stopText += QStringLiteral(", então o Flatpak não foi chamado");
        // The password step's own note says what stopped it.
        if (!byThePassword)
            stop.stopNote = QStringLiteral("O Flatpak não foi chamado");
        cancelled(run, stop);
        return;
    }
    const QFuture<FlatpakUninstall::Result> removal =
        QtConcurrent::run([remove = m_engines.removeFlatpak, app = run->app] { return remove(app); });
    whenDone(removal, this, [this, run](const FlatpakUninstall::Result &result) {
        if (result.outcome == FlatpakUninstall::Outcome::Done) {
            searchAgain(run);
            return;
        }
        run->toolOutput = result.output;
        RunOutcome failed;
        failed.stop = RunOutcome::Stop::StepFailed;
        failed.stopText = FlatpakUninstall::text(result);
        failed.stopNote = FlatpakUninstall::note(result.outcome);
        cancelled(run, failed);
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
                                                    // The retry's word on these items replaces the first.
                                                    run->stayed.removeIf([&](const TrashJob::Item &item) {
                                                        return std::any_of(bloqueados.cbegin(), bloqueados.cend(),
                                                                           [&](const TrashJob::Candidate &c) {
                                                                               return c.path == item.path;
                                                                           });
                                                    });
                                                    for (const TrashJob::Item &item : retry.items)
                                                        if (item.outcome != Trash::Outcome::Moved
                                                            && item.outcome != Trash::Outcome::Missing)
                                                            run->stayed.append(item);
                                                    afterMove(run, RemovalPlan::blockedOf(retry, bloqueados));
                                                });
                                   });
}

void UninstallerModel::searchAgain(const std::shared_ptr<Run> &run)
{
    const QFuture<Found> search = QtConcurrent::run([run, find = m_engines.find] {
        Found found;
        found.there = find(run->identity);
        for (const Leftover &item : std::as_const(found.there))
            (run->kept.contains(item.id()) ? found.kept : found.leftovers).append(item);
        found.adminNeeded = RemovalPlan::adminNeeded(found.there);
        found.bundleGone = appGone(run->app);
        found.gone = run->goneItems();
        // A unit in the Trash whose links systemctl could not remove is
        // still switched on by them: they are left, to move another time.
        for (const QString &unit : std::as_const(*run->unitsLeftOn))
            if (const QList<Leftover> links = RemovalPlan::linksLeft(unit); !links.isEmpty()) {
                found.linksLeft += links;
                found.unitsLeftOn << unit;
            }
        for (const Leftover &link : std::as_const(found.linksLeft))
            if (std::none_of(found.there.cbegin(), found.there.cend(),
                             [&](const Leftover &t) { return t.id() == link.id(); })) {
                found.there.append(link);
                found.leftovers.append(link);
            }
        // What did not go stays where the user saw it even where the search
        // no longer reaches it (a folder on its way swapped for a link).
        for (const Leftover &item : std::as_const(run->items))
            if (!found.gone.contains(item.id()) && !run->kept.contains(item.id())
                && std::none_of(found.there.cbegin(), found.there.cend(),
                                [&](const Leftover &t) { return t.id() == item.id(); }))
                found.leftovers.append(item);
        return found;
    });
    whenDone(search, this, [this, run](const Found &found) {
        const bool bundleGone = found.bundleGone;
        // The search again names everything still there: what stayed,
        // ticked for another try, and what the user unticked, unticked.
        // Another application chosen meanwhile keeps its own.
        // What the move turned down by its rules is unticked, with why.
        QSet<QString> keptIds;
        for (const Leftover &item : found.kept)
            keptIds.insert(item.id());
        const QList<Leftover> there = RemovalPlan::withRefusals(found.there, run->stayed, keptIds, notTheItems());
        if (m_selectedID == run->app.id()) {
            m_adminNeeded = found.adminNeeded;
            setLeftovers(there);
            setDeselected(keptIds);
        }
        RunOutcome outcome = run->outcome(found);
        outcome.stayed = int(found.leftovers.size()) + (bundleGone ? 0 : 1);
        if (!found.linksLeft.isEmpty() && outcome.stop == RunOutcome::Stop::None) {
            outcome.stop = RunOutcome::Stop::StepFailed;
            outcome.stopText = RemovalPlan::unitsLeftOnText(found.unitsLeftOn, found.linksLeft);
            outcome.stopNote = QStringLiteral("O systemctl falhou");
        }
        JobOutcome::tellWhy(outcome, run->stayed, run->admin);
        keepReport(Report{Report::Kind::uninstalled, run->app.name, run->app.id(), bundleGone, outcome,
                          run->app.kind == InstalledApp::Kind::flatpak, int(found.kept.size())},
                   there, found.adminNeeded);
        if (bundleGone)
            dropApp(run->app);
        setUninstallingID({});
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
    // Its outcome stays reachable once its row is gone.
    m_departed.removeAll(app.id());
    m_departed.append(app.id());
    if (m_selectedID == app.id()) {
        m_leftSelectedID = app.id();
        setSelectedID(std::nullopt);
    }
    emit appReportChanged();
}

// The password step or the Flatpak step did not succeed: what moved stays
// in the Trash, so the list shows what is still there and the report says
// how the step ended, what went and what stayed.
void UninstallerModel::cancelled(const std::shared_ptr<Run> &run, const RunOutcome &stop)
{
    const QFuture<Found> look = QtConcurrent::run([run] {
        Found found;
        for (const Leftover &item : std::as_const(run->items))
            if (CandidateCheck::stillThere(item.root, item.nativePath()))
                found.leftovers.append(item);
        found.bundleGone = appGone(run->app);
        found.gone = run->goneItems();
        return found;
    });
    whenDone(look, this, [this, run, stop](const Found &found) {
        if (m_selectedID == run->app.id()) {
            QList<Leftover> shown;
            QSet<QString> adminIds;
            for (const Leftover &item : std::as_const(m_leftovers)) {
                const bool there = std::any_of(found.leftovers.cbegin(), found.leftovers.cend(),
                                               [&](const Leftover &f) { return f.id() == item.id(); });
                if (run->kept.contains(item.id()) || there || item.refused) {
                    shown.append(item);
                    if (m_adminNeeded.contains(item.id()))
                        adminIds.insert(item.id());
                }
            }
            QSet<QString> off = m_deselected;
            shown = RemovalPlan::withRefusals(shown, run->stayed, off, notTheItems());
            m_adminNeeded = adminIds;
            setLeftovers(shown);
            setDeselected(off);
        }
        RunOutcome outcome = run->outcome(found);
        outcome.stop = stop.stop;
        outcome.stopText = stop.stopText;
        outcome.stopNote = stop.stopNote;
        outcome.stayed = int(found.leftovers.size()) + (found.bundleGone ? 0 : 1);
        const QByteArray home = NativePath::clean(QFile::encodeName(Locations::home()));
        const bool systemItemsLeft =
            std::any_of(found.leftovers.cbegin(), found.leftovers.cend(),
                        [&home](const Leftover &item) { return !NativePath::isWithin(item.nativePath(), home); });
        // A bundle that went before the step failed is not offered again:
        // the page turns to the report, with what stayed.
        QSet<QString> refused;
        keepReport(Report{Report::Kind::cancelled, run->app.name, run->app.id(), found.bundleGone, outcome,
                          run->app.kind == InstalledApp::Kind::flatpak, 0, systemItemsLeft, run->toolOutput},
                   found.bundleGone ? RemovalPlan::withRefusals(found.leftovers, run->stayed, refused, notTheItems())
                                    : QList<Leftover>(),
                   found.bundleGone ? RemovalPlan::adminNeeded(found.leftovers) : QSet<QString>());
        if (found.bundleGone)
            dropApp(run->app);
        setUninstallingID({});
        setWorking(false);
    });
}
