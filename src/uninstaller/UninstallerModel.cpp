/*
 * Holds the uninstaller page's state on the GUI thread and turns it into the maps and keyed rows
 * that QML reads. Loading runs on the thread pool, lands in the application list, and starts a
 * chain of size measurements that feeds results back one at a time. The setters compare before
 * they emit, and the connections made in the constructor carry those signals on to the derived
 * ones and to the row lists. Those connections run synchronously, so whatever a row builder reads
 * has to be stored before the signal that triggers it. Uninstall reports are kept by application
 * id and shown for the selected application or, with none selected, for the one that left while
 * selected.
 */
#include "UninstallerModel.h"

#include "AppIcons.h"
#include "AppScanner.h"
#include "BundleProcesses.h"
#include "Later.h"
#include "LeftoverFinder.h"
#include "OrphanFinder.h"
#include "PoolPriority.h"
#include "Scanner.h"
#include "Trash.h"
#include "UninstallerPresenter.h"

#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {

// Carries the list and its icons from the pool thread together, so that the GUI thread can apply
// both in one step.
struct Loaded {
    QList<InstalledApp> apps;
    QHash<QString, AppIcons::Source> icons;
};

// Runs on the pool thread and touches no model member. An application whose icon source has an
// empty path gets no entry, so a later m_icons.value() for it yields a default Source.
Loaded loadWith(const std::function<QList<InstalledApp>()> &installedApps)
{
    Loaded loaded{installedApps(), {}};
    for (const InstalledApp &app : std::as_const(loaded.apps))
        if (AppIcons::Source icon = AppIcons::sourceOf(app); !icon.path.isEmpty())
            loaded.icons.insert(app.id(), std::move(icon));
    return loaded;
}

} // namespace

UninstallerModel::Engines UninstallerModel::Engines::real()
{
    // The initialisers are positional: they must keep the order in which Engines declares its
    // fields.
    return {
        &AppScanner::installedApps,
        [](const QByteArray &path) { return Scanner::allocatedSize(path); },
        &LeftoverFinder::identity,
        &LeftoverFinder::find,
        &OrphanFinder::find,
        [](const QByteArray &bundle) { BundleProcesses::quit(bundle); },
        [] {
            // getpwuid gives null when the user has no entry or the lookup fails, which becomes an
            // empty name here. The name is copied into a QString at once because the record
            // belongs to the C library.
            const passwd *pw = ::getpwuid(::getuid());
            return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
        },
        [](const InstalledApp &app) { return FlatpakUninstall::run(app); },
        &FlatpakUninstall::found,
    };
}

UninstallerModel::UninstallerModel(QObject *parent) : UninstallerModel(Engines::real(), parent) {}

// Slots run in the order they are connected. One appsChanged therefore emits filteredAppsChanged,
// which rebuilds the rows, and then selectionChanged, which in turn emits uninstallBlockChanged.
// As showFilteredApps is connected here, code that connects to filteredAppsChanged later finds the
// rows already rebuilt.
UninstallerModel::UninstallerModel(Engines engines, QObject *parent)
    : QObject(parent), m_engines(std::move(engines)), m_fullDiskAccess(Trash::hasFullDiskAccess())
{
    connect(this, &UninstallerModel::appsChanged, this, &UninstallerModel::filteredAppsChanged);
    connect(this, &UninstallerModel::searchChanged, this, &UninstallerModel::filteredAppsChanged);
    connect(this, &UninstallerModel::appsChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::selectedIDChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::leftoversChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::deselectedChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::selectionChanged, this, &UninstallerModel::uninstallBlockChanged);
    connect(this, &UninstallerModel::uninstallingIDChanged, this, &UninstallerModel::uninstallBlockChanged);
    connect(this, &UninstallerModel::findingLeftoversChanged, this, &UninstallerModel::uninstallBlockChanged);
    connect(this, &UninstallerModel::filteredAppsChanged, this, &UninstallerModel::showFilteredApps);
    // The rows take m_adminNeeded as it stands when leftoversChanged fires, so the new ids must be
    // stored before setLeftovers is called.
    connect(this, &UninstallerModel::leftoversChanged, this,
            [this] { m_leftoverGroupList.setRows(UninstallerPresenter::groups(m_leftovers, m_adminNeeded)); });
    connect(this, &UninstallerModel::selectedIDChanged, this, &UninstallerModel::showAppReport);
    // m_orphanOffWhy is read here too and is no argument of setOrphans, so it must be filled
    // before that call.
    connect(this, &UninstallerModel::orphansChanged, this,
            [this] {
                m_orphanList.setRows(UninstallerPresenter::orphans(m_orphans, m_orphanAdminNeeded, m_orphanOffWhy));
            });
}

// --- the application list -------------------------------------------------

void UninstallerModel::loadApps()
{
    if (m_loadingApps)
        return;
    setLoadingApps(true);
    // Sizing starts after the new list is in place, since computeSizes picks its work from m_apps.
    readApps([this] {
        setLoadingApps(false);
        computeSizes();
    });
}

void UninstallerModel::readApps(std::function<void()> then)
{
    // The engine function is copied into the task, so the pool thread never reaches into the
    // model.
    const QFuture<Loaded> load =
        QtConcurrent::run([installed = m_engines.installedApps] { return loadWith(installed); });
    whenDone(load, this, [this, then = std::move(then)](const Loaded &loaded) {
        // Icons go first: setApps emits synchronously, and the rows built on that signal look
        // their icons up in m_icons.
        m_icons = loaded.icons;
        setApps(loaded.apps);
        then();
    });
}

// Measures the applications that have no size yet as a chain: a step takes one from the queue,
// spawns its task, and the task's result calls the next step. m_sizing stays set until the queue
// is empty, so a second call meanwhile starts no parallel chain.
void UninstallerModel::computeSizes()
{
    if (m_sizing)
        return;
    m_sizing = true;
    auto pending = std::make_shared<QList<InstalledApp>>();
    for (const InstalledApp &app : std::as_const(m_apps))
        if (!app.size)
            pending->append(app);
    // One bundle at a time, each written into the list current when it lands.
    auto next = std::make_shared<std::function<void()>>();
    *next = [this, pending, next] {
        if (pending->isEmpty()) {
            // Reset before the step clears itself, because the captured this goes away with the
            // closure.
            m_sizing = false;
            *next = nullptr; // breaks the cycle of the step holding itself
            return;
        }
        const InstalledApp app = pending->takeFirst();
        const QString id = app.id();
        const QFuture<qint64> sizing =
            QtConcurrent::task([sizeOf = m_engines.sizeOf, native = app.nativePath()] { return sizeOf(native); })
            .withPriority(PoolPriority::utility)
            .spawn();
        whenDone(sizing, this, [this, id, next](qint64 size) {
            // Looked up by id, not by position, because the list may have been replaced while the
            // bundle was being measured. If the application is no longer there its size is dropped
            // and the chain goes on.
            const auto it = std::find_if(m_apps.begin(), m_apps.end(),
                                         [&](const InstalledApp &app) { return app.id() == id; });
            if (it != m_apps.end()) {
                it->size = size;
                emit appsChanged();
            }
            (*next)();
        });
    };
    (*next)();
}

QList<InstalledApp> UninstallerModel::filteredApps() const
{
    QList<InstalledApp> list;
    if (m_search.isEmpty()) {
        list = m_apps;
    } else {
        // Case ignored, accents kept: "cafe" does not find "Café".
        for (const InstalledApp &app : m_apps)
            if (app.name.contains(m_search, Qt::CaseInsensitive))
                list.append(app);
    }
    // Largest first, with an unmeasured application counted as 0. Sizes of 5, none and 9 come out
    // as 9, 5, none; equal sizes keep the order of m_apps because the sort is stable.
    std::stable_sort(list.begin(), list.end(), [](const InstalledApp &a, const InstalledApp &b) {
        return a.size.value_or(0) > b.size.value_or(0);
    });
    return list;
}

void UninstallerModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    emit searchChanged();
}

// --- what QML reads -----------------------------------------------------------

QVariantList UninstallerModel::appsForQml() const
{
    QVariantList list;
    for (const InstalledApp &app : m_apps)
        list.append(UninstallerPresenter::app(app, m_icons.value(app.id())));
    return list;
}

void UninstallerModel::showFilteredApps()
{
    QList<QVariantMap> rows;
    for (const InstalledApp &app : filteredApps())
        rows.append(UninstallerPresenter::app(app, m_icons.value(app.id())));
    if (m_orderHeld) {
        // Rows already shown keep their places; new ones follow them.
        QHash<QString, qsizetype> place;
        // The rows still on show, read before setRows replaces them below.
        const QList<QVariantMap> &shown = m_filteredAppList.rows();
        for (qsizetype i = 0; i < shown.size(); ++i)
            place.insert(shown[i].value(QStringLiteral("id")).toString(), i);
        // An id not yet shown gets place.size(), one past the last place. With A, B shown and B,
        // C, A coming in by size, the places are 1, 2, 0 and the result is A, B, C. Several new
        // rows tie, so the stable sort leaves them by size among themselves.
        std::stable_sort(rows.begin(), rows.end(), [&place](const QVariantMap &a, const QVariantMap &b) {
            return place.value(a.value(QStringLiteral("id")).toString(), place.size())
                 < place.value(b.value(QStringLiteral("id")).toString(), place.size());
        });
    }
    m_filteredAppList.setRows(rows);
}

void UninstallerModel::setOrderHeld(bool held)
{
    if (held == m_orderHeld)
        return;
    m_orderHeld = held;
    emit orderHeldChanged();
    // Releasing the hold sorts by size at once; otherwise the held order would stay until the next
    // change to the list or the search.
    if (!held)
        showFilteredApps();
}

QVariant UninstallerModel::reportForQml() const
{
    // An invalid QVariant reaches QML as undefined, which is how the page tells that there is no
    // report.
    return m_report ? QVariant(UninstallerPresenter::report(*m_report)) : QVariant();
}

std::optional<UninstallerModel::Report> UninstallerModel::reportOf(const QString &id) const
{
    const auto it = m_appReports.constFind(id);
    return it == m_appReports.cend() ? std::nullopt : std::optional(it->report);
}

namespace {

// The selection wins over the application that left. The result points into the optionals passed
// in, so it must not be used after either of them changes.
const QString *shownID(const std::optional<QString> &selected, const std::optional<QString> &leftSelected)
{
    return selected ? &*selected : leftSelected ? &*leftSelected : nullptr;
}

} // namespace

QVariant UninstallerModel::appReportForQml() const
{
    const QString *id = shownID(m_selectedID, m_leftSelectedID);
    const std::optional<Report> report = id ? reportOf(*id) : std::nullopt;
    return report ? QVariant(UninstallerPresenter::report(*report)) : QVariant();
}

QVariantList UninstallerModel::departedForQml() const
{
    const QString *shown = shownID(m_selectedID, m_leftSelectedID);
    QVariantList rows;
    // Walked backwards because m_departed has its latest entry last.
    for (auto it = m_departed.crbegin(); it != m_departed.crend(); ++it) {
        const auto kept = m_appReports.constFind(*it);
        if ((shown && *shown == *it) || kept == m_appReports.cend())
            continue;
        rows.append(QVariantMap{{QStringLiteral("id"), *it},
                                {QStringLiteral("name"), kept->report.name},
                                {QStringLiteral("titleEnd"), UninstallerPresenter::titleEnd(kept->report)}});
    }
    return rows;
}

void UninstallerModel::showDeparted(const QString &id)
{
    if (!m_departed.contains(id) || !m_appReports.contains(id))
        return;
    // Both ids are stored before the selection is cleared, because setSelectedID runs
    // showAppReport synchronously and that reads them.
    m_leftSelectedID = id;
    m_openReportID = id;
    if (m_selectedID)
        setSelectedID(std::nullopt);
    // Called directly because with nothing selected there was no selectedIDChanged to trigger it.
    showAppReport();
}

bool UninstallerModel::appReportOpen() const
{
    const QString *id = shownID(m_selectedID, m_leftSelectedID);
    return id && m_openReportID == *id && m_appReports.contains(*id);
}

void UninstallerModel::keepReport(const Report &report, const QList<Leftover> &remaining,
                                  const QSet<QString> &adminNeeded)
{
    // Replaces what an earlier uninstall of the same application left here. It is stored before
    // setReport emits, so a listener that asks for this application's report gets the new one.
    m_appReports.insert(report.appID, Kept{report, remaining, adminNeeded});
    // Whole on the page only where the user still looks at its application.
    if (m_selectedID == report.appID)
        m_openReportID = report.appID;
    setReport(report);
    // Needed even when setReport stays silent over an equal report: the remaining items or the
    // open report may have changed.
    showAppReport();
}

// Emits without comparing, since appReport, appReportOpen and departed all share this one signal.
// The remaining rows are set first, so listeners find them matching the report.
void UninstallerModel::showAppReport()
{
    const QString *id = shownID(m_selectedID, m_leftSelectedID);
    const auto it = id ? m_appReports.constFind(*id) : m_appReports.cend();
    if (it == m_appReports.cend())
        m_remainingGroupList.setRows({});
    else
        m_remainingGroupList.setRows(UninstallerPresenter::groups(it->remaining, it->adminNeeded));
    emit appReportChanged();
}

void UninstallerModel::setUninstallingID(const QString &id)
{
    if (id == m_uninstallingID)
        return;
    m_uninstallingID = id;
    emit uninstallingIDChanged();
}

ActivityReport UninstallerModel::activityReport() const
{
    // A removal outranks the leftover search.
    ActivityReport r = m_working          ? ActivityReport::removing()
                       : m_findingOrphans ? ActivityReport::searching(QStringLiteral("Procurando restos de apps"),
                                                                      m_selectedOrphanSize)
                                          : ActivityReport();
    // A cancelled run has its outcome too: the island never reads one that
    // did not happen as a success.
    if (!m_working && m_report)
        r.outcome = m_report->outcome;
    r.selected = m_selectedOrphanSize;
    r.inAnalysis = true;
    // Filled in after a finished search, so a search that ended with 0 bytes ticked differs from
    // none having run, where found keeps its default.
    if (m_orphansScanned && !m_findingOrphans)
        r.found = m_selectedOrphanSize;
    return r;
}

// --- setters: each notifies only on a change, except the identity ------------

void UninstallerModel::setApps(const QList<InstalledApp> &apps)
{
    if (apps == m_apps)
        return;
    m_apps = apps;
    emit appsChanged();
}

void UninstallerModel::setLoadingApps(bool loading)
{
    if (loading == m_loadingApps)
        return;
    m_loadingApps = loading;
    emit loadingAppsChanged();
}

void UninstallerModel::setSelectedID(const std::optional<QString> &id)
{
    if (id == m_selectedID)
        return;
    // m_leftSelectedID is left alone, so clearing the selection makes the page fall back to the
    // report of that application.
    m_selectedID = id;
    emit selectedIDChanged();
}

void UninstallerModel::setIdentity(const std::optional<AppIdentity> &identity)
{
    m_identity = identity;
}

void UninstallerModel::setLeftovers(const QList<Leftover> &leftovers)
{
    if (leftovers == m_leftovers)
        return;
    m_leftovers = leftovers;
    emit leftoversChanged();
}

void UninstallerModel::setFindingLeftovers(bool finding)
{
    if (finding == m_findingLeftovers)
        return;
    m_findingLeftovers = finding;
    emit findingLeftoversChanged();
}

void UninstallerModel::setDeselected(const QSet<QString> &deselected)
{
    if (deselected == m_deselected)
        return;
    m_deselected = deselected;
    emit deselectedChanged();
}

void UninstallerModel::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    emit workingChanged();
}

void UninstallerModel::setReport(const std::optional<Report> &report)
{
    if (report == m_report)
        return;
    m_report = report;
    emit reportChanged();
}

void UninstallerModel::setOrphans(const QList<OrphanGroup> &orphans, const QSet<QString> &adminNeeded)
{
    // The administrator ids are compared as well because they shape the rows: the same groups with
    // other ids still need a rebuild.
    if (orphans == m_orphans && adminNeeded == m_orphanAdminNeeded)
        return;
    m_orphans = orphans;
    m_orphanAdminNeeded = adminNeeded;
    emit orphansChanged();
    // The ticked totals depend on the groups as well as on the ticks, so setOrphanDeselected makes
    // this same call.
    selectedOrphanSizeMayChange();
}

void UninstallerModel::setFindingOrphans(bool finding)
{
    if (finding == m_findingOrphans)
        return;
    m_findingOrphans = finding;
    emit findingOrphansChanged();
}

// activityReport() reads this flag, but orphansScannedChanged is not among the signals given to
// m_activitySource. Setting it before setFindingOrphans(false) lets the signal of that call cover
// both.
void UninstallerModel::setOrphansScanned(bool scanned)
{
    if (scanned == m_orphansScanned)
        return;
    m_orphansScanned = scanned;
    emit orphansScannedChanged();
}

void UninstallerModel::setOrphanDeselected(const QSet<QString> &deselected)
{
    if (deselected == m_orphanDeselected)
        return;
    m_orphanDeselected = deselected;
    emit orphanDeselectedChanged();
    selectedOrphanSizeMayChange();
}

// Replaces the answer taken in the constructor, since the access can change while the program
// runs.
void UninstallerModel::probeFullDiskAccess()
{
    const bool granted = Trash::hasFullDiskAccess();
    if (granted == m_fullDiskAccess)
        return;
    m_fullDiskAccess = granted;
    emit fullDiskAccessChanged();
}
