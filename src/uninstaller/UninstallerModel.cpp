#include "UninstallerModel.h"

#include "AppScanner.h"
#include "BundleProcesses.h"
#include "CandidateCheck.h"
#include "Events.h"
#include "Later.h"
#include "LeftoverFinder.h"
#include "OrphanFinder.h"
#include "Permissoes.h"
#include "PoolPriority.h"
#include "PropertyList.h"
#include "Scanner.h"
#include "Trash.h"
#include "TrashJob.h"

#include <QCollator>
#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {

// The move of `items`, each from the folder searched to find it: per-user
// launch agents are unloaded first (the administrator's script unloads the
// shared ones), and what needs the password is moved with it.
TrashJob::Plan removalPlan(const QList<Leftover> &items)
{
    TrashJob::Plan plan;
    plan.admin = true;
    for (const Leftover &item : items) {
        plan.candidates.append({item.root, item.nativePath(), false, {}});
        if (item.url.contains(QLatin1String("/Library/LaunchAgents/")))
            plan.before.append([path = item.nativePath(), url = item.url] {
                if (!Trash::needsAdmin(path))
                    Trash::bootoutUserAgent(url);
            });
    }
    return plan;
}

// What the look just before the move turned down, and why, in words; ""
// when it turned nothing down (what else stayed was in use or protected).
QString refusedText(const TrashJob::Report &report)
{
    QList<TrashJob::Item> refused;
    for (const TrashJob::Item &item : report.items)
        if (item.outcome == Trash::Outcome::Refused)
            refused.append(item);
    return TrashJob::leftInPlaceText(refused, report.admin);
}

// The candidates the system refused to move as applications, given the
// candidates of the job in the order it tried them.
QList<TrashJob::Candidate> blockedOf(const TrashJob::Report &report, const QList<TrashJob::Candidate> &candidates)
{
    QList<TrashJob::Candidate> blocked;
    for (qsizetype i = 0; i < report.items.size() && i < candidates.size(); ++i)
        if (report.items[i].outcome == Trash::Outcome::Bloqueado)
            blocked.append(candidates[i]);
    return blocked;
}

// The ids among `leftovers` that only the administrator may move.
QSet<QString> adminNeeded(const QList<Leftover> &leftovers)
{
    QSet<QString> ids;
    for (const Leftover &item : leftovers)
        if (Trash::needsAdmin(item.url))
            ids.insert(item.id());
    return ids;
}

// The bundle's own icon, when its Info.plist names an ICNS file that exists.
QString iconOf(const QString &bundlePath)
{
    const auto info = PropertyList::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!info)
        return {};
    QString name = PropertyList::string(*info, QStringLiteral("CFBundleIconFile")).value_or(QString());
    if (name.isEmpty())
        return {};
    if (!name.endsWith(QLatin1String(".icns")))
        name += QStringLiteral(".icns");
    const QString path = bundlePath + QStringLiteral("/Contents/Resources/") + name;
    return QFileInfo(path).isFile() ? path : QString();
}

struct Loaded {
    QList<InstalledApp> apps;
    QHash<QString, QString> icons;
};

Loaded loadWith(const std::function<QList<InstalledApp>()> &installedApps)
{
    Loaded loaded{installedApps(), {}};
    for (const InstalledApp &app : std::as_const(loaded.apps))
        if (const QString icon = iconOf(app.url); !icon.isEmpty())
            loaded.icons.insert(app.url, icon);
    return loaded;
}

struct Found {
    AppIdentity identity;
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

UninstallerModel::Engines UninstallerModel::Engines::real()
{
    return {
        &AppScanner::installedApps,
        [](const QString &path) { return Scanner::allocatedSize(path); },
        &LeftoverFinder::identity,
        &LeftoverFinder::find,
        &OrphanFinder::find,
        [](const QString &bundle) { BundleProcesses::quit(bundle); },
        [] {
            const passwd *pw = ::getpwuid(::getuid());
            return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
        },
    };
}

UninstallerModel::UninstallerModel(QObject *parent) : UninstallerModel(Engines::real(), parent) {}

UninstallerModel::UninstallerModel(Engines engines, QObject *parent)
    : QObject(parent), m_engines(std::move(engines)), m_fullDiskAccess(Trash::hasFullDiskAccess())
{
    connect(this, &UninstallerModel::appsChanged, this, &UninstallerModel::filteredAppsChanged);
    connect(this, &UninstallerModel::searchChanged, this, &UninstallerModel::filteredAppsChanged);
    connect(this, &UninstallerModel::appsChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::selectedIDChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::leftoversChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::deselectedChanged, this, &UninstallerModel::selectionChanged);
    connect(this, &UninstallerModel::filteredAppsChanged, this, &UninstallerModel::showFilteredApps);
    connect(this, &UninstallerModel::leftoversChanged, this,
            [this] { m_leftoverGroupList.setRows(groupsOf(m_leftovers)); });
    connect(this, &UninstallerModel::remainingItemsChanged, this,
            [this] { m_remainingGroupList.setRows(groupsOf(m_remainingItems)); });
    connect(this, &UninstallerModel::orphansChanged, this, &UninstallerModel::showOrphans);
}

// --- the application list -------------------------------------------------

void UninstallerModel::loadApps()
{
    if (m_loadingApps)
        return;
    setLoadingApps(true);
    QtConcurrent::run([installed = m_engines.installedApps] { return loadWith(installed); })
        .then(this, [this](const Loaded &loaded) {
            m_icons = loaded.icons;
            setApps(loaded.apps);
            setLoadingApps(false);
            computeSizes();
        });
}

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
            m_sizing = false;
            *next = nullptr; // breaks the cycle of the step holding itself
            return;
        }
        const QString path = pending->takeFirst().url;
        QtConcurrent::task([sizeOf = m_engines.sizeOf, path] { return sizeOf(path); })
            .withPriority(PoolPriority::utility)
            .spawn()
            .then(this, [this, path, next](qint64 size) {
                const auto it = std::find_if(m_apps.begin(), m_apps.end(),
                                             [&](const InstalledApp &app) { return app.url == path; });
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

// --- selection --------------------------------------------------------------

void UninstallerModel::select(const QVariant &app)
{
    const QString url = app.toMap().value(QStringLiteral("url")).toString();
    const auto it = std::find_if(m_apps.cbegin(), m_apps.cend(), [&](const InstalledApp &a) { return a.url == url; });
    if (it != m_apps.cend())
        select(*it);
}

void UninstallerModel::select(const InstalledApp &app)
{
    setSelectedID(app.id());
    setReport(std::nullopt);
    setRemainingItems({});
    setLeftovers({});
    setDeselected({});
    setIdentity(std::nullopt);
    setFindingLeftovers(true);
    probeFullDiskAccess();
    QtConcurrent::task([engines = m_engines, app, others = m_apps] {
        Found found;
        found.identity = engines.identity(app, others);
        found.leftovers = engines.find(found.identity);
        found.adminNeeded = adminNeeded(found.leftovers);
        return found;
    })
        .withPriority(PoolPriority::userInitiated)
        .spawn()
        .then(this, [this, id = app.id()](const Found &found) {
            // A newer selection owns the search state.
            if (m_selectedID != id)
                return;
            setIdentity(found.identity);
            m_adminNeeded = found.adminNeeded;
            setLeftovers(found.leftovers);
            QSet<QString> off;
            for (const Leftover &item : found.leftovers)
                if (!item.defaultOn)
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
        if (!set.remove(key))
            set.insert(key);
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

// --- the uninstall ----------------------------------------------------------

void UninstallerModel::startJob(TrashJob::Plan plan, std::function<void(const TrashJob::Report &)> done)
{
    // One job per run: an uninstall and an orphan removal may overlap.
    auto *job = new TrashJob(this);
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

    TrashJob::Plan plan = removalPlan(run->items);
    plan.before.prepend([quitRunning = m_engines.quitRunning, bundle = run->app.url] { quitRunning(bundle); });
    plan.candidates.prepend({QFile::encodeName(run->app.root), QFile::encodeName(run->app.url), false, {}});
    startJob(plan, [this, run, candidates = plan.candidates](const TrashJob::Report &report) {
        if (report.admin && *report.admin != Trash::AdminOutcome::Done) {
            cancelled(run, *report.admin);
            return;
        }
        run->refused = refusedText(report);
        afterMove(run, blockedOf(report, candidates));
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
                                                    afterMove(run, blockedOf(retry, bloqueados));
                                                });
                                   });
}

void UninstallerModel::searchAgain(const std::shared_ptr<Run> &run)
{
    QtConcurrent::run([run, find = m_engines.find] {
        Found found;
        for (const Leftover &item : find(run->identity))
            if (!run->kept.contains(item.id()))
                found.leftovers.append(item);
        found.adminNeeded = adminNeeded(found.leftovers);
        found.bundleGone = !CandidateCheck::stillThere(QFile::encodeName(run->app.url));
        return found;
    }).then(this, [this, run](const Found &found) {
        const bool bundleGone = found.bundleGone;
        if (bundleGone) {
            QList<InstalledApp> apps = m_apps;
            apps.removeIf([&](const InstalledApp &a) { return a.id() == run->app.id(); });
            setApps(apps);
        }
        qint64 left = 0;
        for (const Leftover &item : found.leftovers)
            left += item.size;
        m_adminNeeded = found.adminNeeded;
        setRemainingItems(found.leftovers);
        setLeftovers(found.leftovers);
        setDeselected({});
        setReport(Report{Report::Kind::uninstalled, run->app.name, run->total - left,
                         int(found.leftovers.size()) + (bundleGone ? 0 : 1), bundleGone, std::nullopt, run->refused});
        if (bundleGone)
            setSelectedID(std::nullopt);
        setWorking(false);
        Events::post(Events::eat);
    });
}

// The password step did not succeed: what moved stays in the Trash, so the
// list shows what is still there and the notice says how the step ended and
// whether the bundle went.
void UninstallerModel::cancelled(const std::shared_ptr<Run> &run, Trash::AdminOutcome admin)
{
    QtConcurrent::run([run] {
        Found found;
        for (const Leftover &item : std::as_const(run->items))
            if (CandidateCheck::stillThere(item.nativePath()))
                found.leftovers.append(item);
        found.bundleGone = !CandidateCheck::stillThere(QFile::encodeName(run->app.url));
        return found;
    }).then(this, [this, run, admin](const Found &found) {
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
        setReport(Report{Report::Kind::cancelled, run->app.name, 0, 0, found.bundleGone, admin, {}});
        setWorking(false);
    });
}

// --- orphans ----------------------------------------------------------------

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
    QtConcurrent::run([installed = m_engines.installedApps] { return loadWith(installed); })
        .then(this, [this](const Loaded &loaded) {
            m_icons = loaded.icons;
            setApps(loaded.apps);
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
    startJob(removalPlan(items), [this, items](const TrashJob::Report &report) {
        QtConcurrent::run([items, report] {
            Moved moved;
            for (qsizetype i = 0; i < items.size(); ++i) {
                const Leftover &item = items[i];
                if (CandidateCheck::stillThere(item.nativePath()))
                    moved.left.insert(item.id());
                else if (i < report.items.size() && report.items[i].outcome == Trash::Outcome::Missing)
                    moved.gone.insert(item.id());
            }
            return moved;
        }).then(this, [this, items, admin = report.admin, refused = refusedText(report)](const Moved &moved) {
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
    setReport(Report{Report::Kind::orphansRemoved, {}, freed, int(left.size()), false, admin, refused});
    setWorking(false);
    Events::post(Events::eat);
}

// --- what QML reads -----------------------------------------------------------

QVariantList UninstallerModel::appsForQml() const
{
    QVariantList list;
    for (const InstalledApp &app : m_apps) {
        QVariantMap map{
            {QStringLiteral("url"), app.url},
            {QStringLiteral("name"), app.name},
            {QStringLiteral("bundleID"), app.bundleID},
            {QStringLiteral("version"), app.version},
            {QStringLiteral("isAppStore"), app.isAppStore},
            {QStringLiteral("icon"), m_icons.value(app.url)},
        };
        if (app.size)
            map.insert(QStringLiteral("size"), *app.size);
        if (app.lastUsed)
            map.insert(QStringLiteral("lastUsed"), *app.lastUsed);
        list.append(map);
    }
    return list;
}

void UninstallerModel::showFilteredApps()
{
    const QVariantList all = appsForQml();
    QHash<QString, QVariantMap> byUrl;
    for (const QVariant &app : all) {
        const QVariantMap map = app.toMap();
        byUrl.insert(map.value(QStringLiteral("url")).toString(), map);
    }
    QList<QVariantMap> rows;
    for (const InstalledApp &app : filteredApps())
        rows.append(byUrl.value(app.url));
    m_filteredAppList.setRows(rows);
}

QVariantMap UninstallerModel::leftoverMap(const Leftover &item) const
{
    return {
        {QStringLiteral("id"), item.id()},
        {QStringLiteral("url"), item.url},
        {QStringLiteral("name"), QFileInfo(item.url).fileName()},
        {QStringLiteral("size"), item.size},
        {QStringLiteral("place"), item.place},
        {QStringLiteral("reason"), item.reason},
        {QStringLiteral("defaultOn"), item.defaultOn},
        {QStringLiteral("needsAdmin"), m_adminNeeded.contains(item.id())},
    };
}

QList<QVariantMap> UninstallerModel::groupsOf(const QList<Leftover> &leftovers) const
{
    QStringList places;
    QHash<QString, QVariantList> byPlace;
    for (const Leftover &item : leftovers) {
        if (!byPlace.contains(item.place))
            places.append(item.place);
        byPlace[item.place].append(leftoverMap(item));
    }
    // By code point, as the labels are written.
    std::sort(places.begin(), places.end(), [](const QString &a, const QString &b) {
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    });
    QList<QVariantMap> groups;
    for (const QString &place : std::as_const(places))
        groups.append(QVariantMap{{QStringLiteral("place"), place}, {QStringLiteral("items"), byPlace.value(place)}});
    return groups;
}

QVariant UninstallerModel::reportForQml() const
{
    if (!m_report)
        return {};
    static const char *const kinds[] = {"uninstalled", "cancelled", "orphansRemoved"};
    return QVariantMap{
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(m_report->kind)])},
        {QStringLiteral("name"), m_report->name},
        {QStringLiteral("freed"), m_report->freed},
        {QStringLiteral("remaining"), m_report->remaining},
        {QStringLiteral("bundleGone"), m_report->bundleGone},
        {QStringLiteral("adminText"),
         m_report->admin ? TrashJob::adminText(*m_report->admin) : QString()},
        {QStringLiteral("refused"), m_report->refused},
    };
}

void UninstallerModel::showOrphans()
{
    QList<QVariantMap> list;
    for (const OrphanGroup &group : m_orphans) {
        QVariantList items;
        for (const Leftover &item : group.items)
            items.append(leftoverMap(item));
        list.append(QVariantMap{
            {QStringLiteral("bundleID"), group.bundleID},
            {QStringLiteral("total"), group.total()},
            {QStringLiteral("items"), items},
        });
    }
    m_orphanList.setRows(list);
}

ActivityReport UninstallerModel::activityReport() const
{
    // A removal outranks the leftover search.
    ActivityReport r = m_working          ? ActivityReport::removing()
                       : m_findingOrphans ? ActivityReport::searching(QStringLiteral("Procurando restos de apps"),
                                                                      m_selectedOrphanSize)
                                          : ActivityReport();
    if (!m_working && m_report && m_report->kind != Report::Kind::cancelled) {
        r.freed = m_report->freed;
        r.stayed = m_report->remaining;
    }
    r.selected = m_selectedOrphanSize;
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
    m_selectedID = id;
    emit selectedIDChanged();
}

void UninstallerModel::setIdentity(const std::optional<AppIdentity> &identity)
{
    m_identity = identity;
    emit identityChanged();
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

void UninstallerModel::setRemainingItems(const QList<Leftover> &items)
{
    if (items == m_remainingItems)
        return;
    m_remainingItems = items;
    emit remainingItemsChanged();
}

void UninstallerModel::setOrphans(const QList<OrphanGroup> &orphans)
{
    if (orphans == m_orphans)
        return;
    m_orphans = orphans;
    emit orphansChanged();
    selectedOrphanSizeMayChange();
}

void UninstallerModel::setFindingOrphans(bool finding)
{
    if (finding == m_findingOrphans)
        return;
    m_findingOrphans = finding;
    emit findingOrphansChanged();
}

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

void UninstallerModel::probeFullDiskAccess()
{
    const bool granted = Trash::hasFullDiskAccess();
    if (granted == m_fullDiskAccess)
        return;
    m_fullDiskAccess = granted;
    emit fullDiskAccessChanged();
}
