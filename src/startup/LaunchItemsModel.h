#pragma once

#include "ActivitySource.h"
#include "KeyedList.h"
#include "LaunchItem.h"
#include "TrashJob.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The startup items: what the last scan found, whether a scan runs and
// whether one has ever finished. Scans and removals run off the GUI thread;
// a removal is one Trash job that moves each file to the Trash (the shared
// ones with the administrator password), switches off and stops each
// service whose file went, and then drops from the list only what is
// really gone. Removals never scan again.
class LaunchItemsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(LaunchItemsModel)

    // One row per item, in list order, keyed by id (the file's path): id,
    // url (the file's address), label, owner, domain (its raw value),
    // broken, brokenText (why, in the page's words), runAtLoad, running,
    // runsIndistinct (its program runs, in processes that are not told
    // apart), removable, switchOffOnly and asksPassword (removing it moves
    // files with the administrator password).
    Q_PROPERTY(KeyedList *items READ itemList CONSTANT)
    Q_PROPERTY(int brokenCount READ brokenCount NOTIFY itemsChanged)
    // The broken items whose program is gone (the rest cannot start as
    // written).
    Q_PROPERTY(int brokenAppsGone READ brokenAppsGone NOTIFY itemsChanged)
    // The broken items whose removal asks for the administrator password.
    Q_PROPERTY(int brokenAskingPassword READ brokenAskingPassword NOTIFY itemsChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    // A removal runs; another is not started meanwhile.
    Q_PROPERTY(bool removing READ removing NOTIFY removingChanged)
    // Which files the last removal left in place and why, and which
    // services it switched off may still run ("" when none).
    Q_PROPERTY(QString leftInPlace READ leftInPlace NOTIFY removingChanged)
    // How the last removal ended, as a map (RunOutcome::toMap).
    Q_PROPERTY(QVariantMap outcome READ outcomeForQml NOTIFY removingChanged)
    // The user's autostart folder: where the page's settings button leads,
    // this desktop having no single pane for startup items.
    Q_PROPERTY(QUrl autostartFolder READ autostartFolder CONSTANT)

public:
    explicit LaunchItemsModel(QObject *parent = nullptr);
    // What its moves to the Trash go through (a test's stand-in Trash).
    void setMovers(Trash::Movers movers) { m_trashJob->setMovers(std::move(movers)); }

    const QList<LaunchItem> &items() const { return m_items; }
    KeyedList *itemList() { return &m_itemList; }
    int brokenCount() const;
    int brokenAppsGone() const;
    int brokenAskingPassword() const;
    bool scanning() const { return m_scanning; }
    bool scanned() const { return m_scanned; }
    bool removing() const { return m_removing; }
    QString leftInPlace() const { return m_outcome.text(); }
    const RunOutcome &outcome() const { return m_outcome; }
    QVariantMap outcomeForQml() const { return m_outcome.toMap(); }
    static QUrl autostartFolder();

    // Starts a scan and returns at once. Scans are not refused while one runs:
    // each applies its own result, so the last to end decides the list, and
    // scanning clears when the first ends.
    Q_INVOKABLE void scan();
    // Reads the list again without showing a reading, for a page that
    // shows it after another page may have moved an entry's file: the rows
    // change when it is done. Only once a scan has finished, and never over
    // a scan or a removal under way, whose own end decides the list.
    Q_INVOKABLE void reread();
    // Moves one item's file to the Trash and then stops its service;
    // returns at once, the list changes when the job is done. Ignored while
    // a removal runs.
    void remove(const LaunchItem &item);
    Q_INVOKABLE void remove(const QString &id);
    // The same for every broken item: the user's files in one move, the
    // shared ones in one administrator move (one password prompt).
    Q_INVOKABLE void removeAllBroken();

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

    // What a removal did not do to a service, in words for the page.
    struct StopFailure {
        enum class Kind {
            notSwitchedOff, // it still starts by itself; `why` says why
            mayRun,         // it no longer starts, but runs or may: `why`
            takenOver,      // its file went and another copy loads in its place: `why` names where
        };
        QString id;
        QString name; // the entry as its row names it
        QString why;
        Kind kind = Kind::notSwitchedOff;
    };

signals:
    void itemsChanged();
    void scanningChanged();
    void scannedChanged();
    void removingChanged();

private:
    void apply(const QList<LaunchItem> &items);
    // Runs the removal of `items`; afterwards the entries among `consider`
    // (ids) whose file is gone leave the list.
    void removeItems(const QList<LaunchItem> &items, const QStringList &consider);
    // What is looked at once a removal's job has ended: the ids among
    // those considered whose file is gone, and what the read-back of the
    // shared units it moved found still on or running.
    struct Looked {
        QSet<QString> gone;
        QList<StopFailure> readBack;
    };
    void finishRemoval(const TrashJob::Report &report, const Looked &found);

    // What the running removal could not switch off. Its job's steps write
    // it on the job's thread; it is read here once the job has finished.
    struct StopFailures {
        QList<StopFailure> failed;
    };

    QList<LaunchItem> m_items;
    KeyedList m_itemList{QStringLiteral("id")};
    bool m_scanning = false;
    bool m_scanned = false;
    bool m_removing = false;
    // Counts the readings and removals started: a quiet reading applies
    // its list only when none started after it.
    quint64 m_started = 0;
    RunOutcome m_outcome;
    TrashJob *m_trashJob = new TrashJob(this);
    QStringList m_considering; // ids the running removal drops when gone
    QStringList m_asked;       // ids the running removal was asked to remove
    std::shared_ptr<StopFailures> m_stopFailures;
    QList<LaunchItem> m_switchedByMover; // shared units the running removal hands the administrator step

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &LaunchItemsModel::activityReport,
                                    {&LaunchItemsModel::scanningChanged}};
};
