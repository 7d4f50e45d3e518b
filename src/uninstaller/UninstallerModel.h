#pragma once

#include "ActivitySource.h"
#include "AppIcons.h"
#include "AppIdentity.h"
#include "FlatpakUninstall.h"
#include "InstalledApp.h"
#include "KeyedList.h"
#include "Leftover.h"
#include "TrashJob.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The uninstaller's one model: the installed applications measured in the
// background, the search over them, the selected application with the
// leftovers found for it and the user's ticks, the uninstall, and the
// leftovers of applications no longer installed with their removal. Lives
// on the GUI thread; the disk work runs on the thread pool and each result
// is applied back here, a stale one dropped.
class UninstallerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(UninstallerModel)

    // Applications as maps: url, name, bundleID, version, isAppStore, size
    // (undefined until measured), lastUsed (undefined when unknown), icon.
    Q_PROPERTY(QVariantList apps READ appsForQml NOTIFY appsChanged)
    // The same maps, searched and by size, keyed by url.
    Q_PROPERTY(KeyedList *filteredApps READ filteredAppList CONSTANT)
    Q_PROPERTY(bool loadingApps READ loadingApps NOTIFY loadingAppsChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString selectedID READ selectedIDForQml NOTIFY selectedIDChanged)
    // Leftovers as maps: id, url, name, size, place, reason, defaultOn,
    // needsAdmin; grouped by place, rows {place, items} keyed by place.
    Q_PROPERTY(KeyedList *leftoverGroups READ leftoverGroupList CONSTANT)
    Q_PROPERTY(bool findingLeftovers READ findingLeftovers NOTIFY findingLeftoversChanged)
    Q_PROPERTY(QStringList deselected READ deselectedForQml NOTIFY deselectedChanged)
    Q_PROPERTY(int selectedLeftoverCount READ selectedLeftoverCount NOTIFY selectionChanged)
    // What leaves the disk: the application as its row measures it, and its
    // ticked leftovers.
    Q_PROPERTY(qint64 totalToRemove READ totalToRemove NOTIFY selectionChanged)
    // What of it goes to the Trash: all of it but a Flatpak's own files,
    // which Flatpak removes.
    Q_PROPERTY(qint64 totalToTrash READ totalToTrash NOTIFY selectionChanged)
    // Ticked leftovers that only the administrator may move.
    Q_PROPERTY(int selectedAdminCount READ selectedAdminCount NOTIFY selectionChanged)
    // Why "Desinstalar" is off for the selected application, in words: its
    // id is none Flatpak allows, there is no flatpak, an item of a Flatpak's
    // data cannot go (a Flatpak leaves with all of its data or none), or
    // another uninstall is running; "" when it may go.
    Q_PROPERTY(QString uninstallBlock READ uninstallBlock NOTIFY uninstallBlockChanged)
    // What the confirmation says stays before asking: the items the move
    // would leave by its rules, and a Flatpak's data the user unticked; ""
    // when nothing does.
    Q_PROPERTY(QString stayingText READ stayingText NOTIFY selectionChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    // The last run as a map: kind ("uninstalled", "cancelled",
    // "orphansRemoved"), name, bundleGone, flatpak, freed and remaining (as the
    // outcome counts them), kept, outcome (RunOutcome::toMap: what moved, what
    // stayed and why, how the password or the Flatpak step ended), and the
    // page's words for it (UninstallerPresenter::report); undefined when none.
    Q_PROPERTY(QVariant report READ reportForQml NOTIFY reportChanged)
    // The report of the selected application's last uninstall, or of the
    // one that left while selected; undefined when it has none. An outcome
    // stays with its application whatever is selected while it runs.
    Q_PROPERTY(QVariant appReport READ appReportForQml NOTIFY appReportChanged)
    // Whether the page shows that report whole: its run ended with its
    // application selected, and nothing was selected since.
    Q_PROPERTY(bool appReportOpen READ appReportOpen NOTIFY appReportChanged)
    // The applications whose uninstall took them off the list, latest
    // first, as maps {id, name, titleEnd} (the report's title after the
    // name), the one whose
    // report is shown left out: their outcome stays reachable.
    Q_PROPERTY(QVariantList departed READ departedForQml NOTIFY appReportChanged)
    // What that run left, grouped as the leftovers are.
    Q_PROPERTY(KeyedList *remainingGroups READ remainingGroupList CONSTANT)
    // The application being uninstalled; "" when none is.
    Q_PROPERTY(QString uninstallingID READ uninstallingID NOTIFY uninstallingIDChanged)
    // While set, sizes arriving change the rows of filteredApps in place and
    // never their order: the pointer rests on the list.
    Q_PROPERTY(bool orderHeld READ orderHeld WRITE setOrderHeld NOTIFY orderHeldChanged)
    // Groups as rows keyed by bundleID: bundleID, total, needsAdmin (some
    // item does), items (as leftovers).
    Q_PROPERTY(KeyedList *orphans READ orphanList CONSTANT)
    Q_PROPERTY(bool findingOrphans READ findingOrphans NOTIFY findingOrphansChanged)
    Q_PROPERTY(bool orphansScanned READ orphansScanned NOTIFY orphansScannedChanged)
    Q_PROPERTY(QStringList orphanDeselected READ orphanDeselectedForQml NOTIFY orphanDeselectedChanged)
    // What of the ticked groups will go: its bytes and items (a link is an
    // item of 0 bytes); and what of them the rules hold back, in words ("" for
    // nothing).
    Q_PROPERTY(qint64 selectedOrphanSize READ selectedOrphanSize NOTIFY selectedOrphanSizeChanged)
    Q_PROPERTY(int selectedOrphanCount READ selectedOrphanCount NOTIFY selectedOrphanSizeChanged)
    Q_PROPERTY(QString selectedOrphansStaying READ selectedOrphansStaying NOTIFY selectedOrphanSizeChanged)
    // Some listed leftover of a deleted application that may go needs the
    // password.
    Q_PROPERTY(bool orphansNeedAdmin READ orphansNeedAdmin NOTIFY orphansChanged)
    // Probed when a search starts, not while drawing.
    Q_PROPERTY(bool fullDiskAccess READ fullDiskAccess NOTIFY fullDiskAccessChanged)

public:
    struct Report {
        enum class Kind { uninstalled, cancelled, orphansRemoved };
        Kind kind = Kind::uninstalled;
        QString name;
        // The application it is about; empty for an orphan removal.
        QString appID;
        // Whether the application itself is gone: its bundle in the Trash,
        // or a Flatpak removed by Flatpak.
        bool bundleGone = false;
        // What moved and stayed, and how a password or Flatpak step that
        // did not succeed ended: a cancelled uninstall is one whose step
        // did not succeed.
        RunOutcome outcome = {};
        // A Flatpak, which Flatpak removes: it never goes to the Trash.
        bool flatpak = false;
        // Leftovers the user unticked that the search again still found.
        int kept = 0;
        // Whether a leftover still there lies outside the home: only such
        // are the system's items.
        bool systemItemsLeft = false;
        // What Flatpak printed when it did not remove the application, to
        // read whole; "" otherwise.
        QString toolOutput = {};
        bool operator==(const Report &) const = default;
    };

    // The disk work, replaceable by tests. Each runs on the thread pool.
    struct Engines {
        std::function<QList<InstalledApp>()> installedApps;
        std::function<qint64(const QByteArray &path)> sizeOf;
        std::function<AppIdentity(const InstalledApp &, const QList<InstalledApp> &)> identity;
        std::function<QList<Leftover>(const AppIdentity &)> find;
        std::function<QList<OrphanGroup>(const QList<InstalledApp> &)> orphans;
        // Quits the programs running from inside a bundle (its path's
        // bytes), blocking.
        std::function<void(const QByteArray &bundlePath)> quitRunning;
        std::function<QString()> loginName;
        // Asks Flatpak to remove a Flatpak application, blocking.
        std::function<FlatpakUninstall::Result(const InstalledApp &)> removeFlatpak;
        // Whether there is a flatpak to ask; unset counts as there.
        std::function<bool()> flatpakFound;
        static Engines real();
    };

    explicit UninstallerModel(QObject *parent = nullptr);
    explicit UninstallerModel(Engines engines, QObject *parent = nullptr);
    // What its moves to the Trash go through (a test's stand-in Trash).
    void setMovers(Trash::Movers movers) { m_movers = std::move(movers); }

    const QList<InstalledApp> &apps() const { return m_apps; }
    QList<InstalledApp> filteredApps() const;
    bool loadingApps() const { return m_loadingApps; }
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    const std::optional<QString> &selectedID() const { return m_selectedID; }
    const std::optional<AppIdentity> &identity() const { return m_identity; }
    const QList<Leftover> &leftovers() const { return m_leftovers; }
    bool findingLeftovers() const { return m_findingLeftovers; }
    const QSet<QString> &deselected() const { return m_deselected; }
    QList<Leftover> selectedLeftovers() const;
    int selectedLeftoverCount() const { return int(selectedLeftovers().size()); }
    qint64 totalToRemove() const;
    qint64 totalToTrash() const;
    int selectedAdminCount() const;
    QString uninstallBlock() const;
    QString stayingText() const;
    bool working() const { return m_working; }
    // The last run's, whichever it was about.
    const std::optional<Report> &report() const { return m_report; }
    // The last uninstall's of the application `id`.
    std::optional<Report> reportOf(const QString &id) const;
    bool appReportOpen() const;
    QString uninstallingID() const { return m_uninstallingID; }
    bool orderHeld() const { return m_orderHeld; }
    void setOrderHeld(bool held);
    const QList<OrphanGroup> &orphans() const { return m_orphans; }
    bool findingOrphans() const { return m_findingOrphans; }
    bool orphansScanned() const { return m_orphansScanned; }
    const QSet<QString> &orphanDeselected() const { return m_orphanDeselected; }
    // The items of the ticked groups that will go, group after group: none
    // the rules hold back.
    QList<Leftover> selectedOrphanItems() const;
    qint64 selectedOrphanSize() const;
    int selectedOrphanCount() const { return m_selectedOrphanCount; }
    QString selectedOrphansStaying() const { return m_selectedOrphansStaying; }
    bool orphansNeedAdmin() const;
    bool fullDiskAccess() const { return m_fullDiskAccess; }

    Q_INVOKABLE void loadApps();
    // Takes an application as `apps` gives it (its id identifies it).
    Q_INVOKABLE void select(const QVariant &app);
    void select(const InstalledApp &app);
    // Flips a leftover (a map with "id") or an orphan group (a map with
    // "bundleID"); a group nothing of which may go stays unticked.
    Q_INVOKABLE void toggle(const QVariant &entry);
    void toggle(const Leftover &leftover);
    void toggle(const OrphanGroup &group);
    Q_INVOKABLE void uninstall();
    // Shows whole the report of a departed application (its id).
    Q_INVOKABLE void showDeparted(const QString &id);
    Q_INVOKABLE void scanOrphans();
    Q_INVOKABLE void removeSelectedOrphans();

    QVariantList appsForQml() const;
    KeyedList *filteredAppList() { return &m_filteredAppList; }
    QString selectedIDForQml() const { return m_selectedID.value_or(QString()); }
    KeyedList *leftoverGroupList() { return &m_leftoverGroupList; }
    KeyedList *remainingGroupList() { return &m_remainingGroupList; }
    QStringList deselectedForQml() const { return m_deselected.values(); }
    QVariant reportForQml() const;
    QVariant appReportForQml() const;
    QVariantList departedForQml() const;
    KeyedList *orphanList() { return &m_orphanList; }
    QStringList orphanDeselectedForQml() const { return m_orphanDeselected.values(); }

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void appsChanged();
    void filteredAppsChanged();
    void loadingAppsChanged();
    void searchChanged();
    void selectedIDChanged();
    void leftoversChanged();
    void findingLeftoversChanged();
    void deselectedChanged();
    void selectionChanged();
    void workingChanged();
    void uninstallBlockChanged();
    void reportChanged();
    void appReportChanged();
    void uninstallingIDChanged();
    void orderHeldChanged();
    void orphansChanged();
    void findingOrphansChanged();
    void orphansScannedChanged();
    void orphanDeselectedChanged();
    void selectedOrphanSizeChanged();
    void fullDiskAccessChanged();

private:
    struct Run;

    void computeSizes();
    // Reads the installed applications and their icons off the GUI thread,
    // puts them in `apps`, then calls `then` here.
    void readApps(std::function<void()> then);
    void setApps(const QList<InstalledApp> &apps);
    void setLoadingApps(bool loading);
    void setSelectedID(const std::optional<QString> &id);
    void setIdentity(const std::optional<AppIdentity> &identity);
    void setLeftovers(const QList<Leftover> &leftovers);
    void setFindingLeftovers(bool finding);
    void setDeselected(const QSet<QString> &deselected);
    void setWorking(bool working);
    void setReport(const std::optional<Report> &report);
    // Keeps a finished run's report with its application, and what it left.
    void keepReport(const Report &report, const QList<Leftover> &remaining, const QSet<QString> &adminNeeded);
    void setUninstallingID(const QString &id);
    void showAppReport();
    void setOrphans(const QList<OrphanGroup> &orphans, const QSet<QString> &adminNeeded);
    void setFindingOrphans(bool finding);
    void setOrphansScanned(bool scanned);
    void setOrphanDeselected(const QSet<QString> &deselected);
    void probeFullDiskAccess();
    void selectedOrphanSizeMayChange();

    // Starts a Trash job of its own for `plan`; `done` gets its report here.
    void startJob(TrashJob::Plan plan, std::function<void(const TrashJob::Report &)> done);
    void afterMove(const std::shared_ptr<Run> &run, const QList<TrashJob::Candidate> &bloqueados);
    // A Flatpak's data had its turn: Flatpak is asked when all of it went,
    // unless `refused` says why it may not be.
    void finishFlatpak(const std::shared_ptr<Run> &run, FlatpakUninstall::Outcome refused);
    void searchAgain(const std::shared_ptr<Run> &run);
    // The password step or the Flatpak step did not succeed: `stop` says
    // how it ended.
    void cancelled(const std::shared_ptr<Run> &run, const RunOutcome &stop);
    void dropApp(const InstalledApp &app);
    // What an orphan removal left (ids of items still there) and found gone
    // before it came.
    struct Moved {
        QSet<QString> left;
        QSet<QString> gone;
        // Units in the Trash that systemctl did not switch off, with their
        // links still there.
        QMap<QString, QList<Leftover>> linksLeft;
    };
    void finishOrphanRemoval(const QList<Leftover> &items, const Moved &moved, const TrashJob::Report &report);
    void findOrphans();
    void finishOrphans(const QList<OrphanGroup> &groups, const QSet<QString> &adminNeeded);

    void showFilteredApps();
    ActivityReport activityReport() const;

    Engines m_engines;
    Trash::Movers m_movers;
    QList<InstalledApp> m_apps;
    QHash<QString, AppIcons::Source> m_icons; // application id → what shows it
    bool m_loadingApps = false;
    QString m_search;
    std::optional<QString> m_selectedID;
    std::optional<AppIdentity> m_identity;
    QList<Leftover> m_leftovers;
    QSet<QString> m_adminNeeded; // ids of shown leftovers that need the password
    bool m_findingLeftovers = false;
    bool m_flatpakFound = true; // whether there was a flatpak when the selected application was searched
    QSet<QString> m_deselected;
    bool m_working = false;
    std::optional<Report> m_report;
    // Each application's last uninstall: its report and what it left.
    struct Kept {
        Report report;
        QList<Leftover> remaining;
        QSet<QString> adminNeeded;
    };
    QHash<QString, Kept> m_appReports;
    // The application that left while selected, whose report stays shown.
    std::optional<QString> m_leftSelectedID;
    // The applications an uninstall took off the list, latest last.
    QStringList m_departed;
    // The application whose report the page shows whole.
    std::optional<QString> m_openReportID;
    QString m_uninstallingID;
    bool m_orderHeld = false;
    QList<OrphanGroup> m_orphans;
    QSet<QString> m_orphanAdminNeeded; // ids of listed orphan items that need the password
    QHash<QString, QString> m_orphanOffWhy; // group id → why it started unticked
    bool m_findingOrphans = false;
    bool m_orphansScanned = false;
    QSet<QString> m_orphanDeselected;
    qint64 m_selectedOrphanSize = 0;
    int m_selectedOrphanCount = 0;
    QString m_selectedOrphansStaying;
    bool m_fullDiskAccess = true;
    bool m_sizing = false;
    KeyedList m_filteredAppList{QStringLiteral("id")};
    KeyedList m_leftoverGroupList{QStringLiteral("place")};
    KeyedList m_remainingGroupList{QStringLiteral("place")};
    KeyedList m_orphanList{QStringLiteral("bundleID")};

    ActivitySource m_activitySource{this, &UninstallerModel::activityReport,
                                    {&UninstallerModel::workingChanged,
                                     &UninstallerModel::findingOrphansChanged,
                                     &UninstallerModel::selectedOrphanSizeChanged,
                                     &UninstallerModel::reportChanged}};
};
