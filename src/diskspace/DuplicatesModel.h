#pragma once

#include "ActivitySource.h"
#include "DupGroup.h"
#include "DupGroupList.h"
#include "TrashJob.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <mutex>
#include <optional>

// The duplicates page's state: the folders searched, the groups found, the
// copies marked for the Trash and the bytes the last move freed.
class DuplicatesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the application")
    Q_PROPERTY(QStringList roots READ roots WRITE setRoots NOTIFY rootsChanged)
    Q_PROPERTY(DupGroupList *groups READ groupList CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QStringList marked READ markedList NOTIFY markedChanged)
    Q_PROPERTY(qint64 markedSize READ markedSize NOTIFY markedChanged)
    Q_PROPERTY(QVariant lastFreed READ lastFreedValue NOTIFY lastFreedChanged)
    Q_PROPERTY(int keptBack READ keptBack NOTIFY keptBackChanged)
    // Which other copies the last move left in place and why ("" when none).
    Q_PROPERTY(QString leftInPlace READ leftInPlace NOTIFY trashFinished)
    // How the last move ended, as a map (RunOutcome::toMap).
    Q_PROPERTY(QVariantMap outcome READ outcomeForQml NOTIFY trashFinished)

public:
    // Copies under these are never marked by default, nor is another
    // account's copy (DupFile::ownership).
    static const QStringList protectedFragments;

    explicit DuplicatesModel(QObject *parent = nullptr);
    // What its moves to the Trash go through (a test's stand-in Trash).
    void setMovers(Trash::Movers movers) { m_trashJob->setMovers(std::move(movers)); }
    // Waits for the search still running.
    ~DuplicatesModel() override;
    Q_DISABLE_COPY_MOVE(DuplicatesModel)

    QStringList roots() const { return m_roots; }
    void setRoots(const QStringList &roots);
    const QList<DupGroup> &groups() const { return m_groups.groups(); }
    DupGroupList *groupList() { return &m_groups; }
    bool scanning() const { return m_scanning; }
    bool scanned() const { return m_scanned; }
    QString status() const { return m_status; }
    const QSet<QString> &marked() const { return m_marked; }
    QStringList markedList() const;
    qint64 markedSize() const;
    std::optional<qint64> lastFreed() const { return m_lastFreed; }
    // Bytes, or null before any move.
    QVariant lastFreedValue() const;
    // Marked copies the last move left in place because no copy that stays
    // still holds their content (a file changed or went since the search);
    // 0 again when a search or a move starts.
    int keptBack() const { return m_keptBack; }
    QString leftInPlace() const { return m_leftInPlace; }
    const RunOutcome &outcome() const { return m_outcome; }
    QVariantMap outcomeForQml() const { return m_outcome.toMap(); }

    // Starts a search of `roots`; the result arrives later.
    Q_INVOKABLE void scan();
    // Flips a copy's mark; marking is refused when it would leave its group
    // without an unmarked copy.
    void toggle(const DupFile &file, const DupGroup &group);
    // The same for a copy given by its id (its "fileId" in the group list).
    Q_INVOKABLE void toggle(const QString &path, const QString &groupId);
    // Moves the marked copies to the Trash off the GUI thread; the groups,
    // marks, lastFreed and keptBack change when the move is done
    // (trashFinished). First each marked copy is compared again, byte for
    // byte, with the copies of its group that stay: one that no longer holds
    // what one of them holds stays where it is, marked, and counts in
    // keptBack. With nothing marked it is done at once. Ignored while a move
    // runs.
    Q_INVOKABLE void trashMarked();

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void rootsChanged();
    void scanningChanged();
    void scannedChanged();
    void statusChanged();
    void markedChanged();
    void lastFreedChanged();
    void keptBackChanged();
    // A move to the Trash began; trashFinished follows.
    void trashStarted();
    void trashFinished();

private:
    void apply(QList<DupGroup> groups);
    void finishMove(const TrashJob::Report &report);
    void report(const QString &text);
    void setKeptBack(int count);
    void showStatus();

    QStringList m_roots;
    DupGroupList m_groups;
    bool m_scanning = false;
    bool m_scanned = false;
    QString m_status;
    QSet<QString> m_marked;
    std::optional<qint64> m_lastFreed;
    QList<QFuture<void>> m_running;
    TrashJob *m_trashJob = new TrashJob(this);
    QString m_leftInPlace;
    RunOutcome m_outcome;
    QHash<QString, qint64> m_moving; // the copies being moved, with their size
    // The listed copies that do not move and were found gone by the move's
    // look before it (filled on the job's thread, read once it is done).
    std::shared_ptr<QSet<QString>> m_foundGone = std::make_shared<QSet<QString>>();
    int m_keptBack = 0;
    // Progress texts come faster than the window draws: only the latest
    // waits here, and one queued call shows it.
    std::mutex m_statusMutex;
    std::optional<QString> m_nextStatus;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &DuplicatesModel::activityReport,
                                    {&DuplicatesModel::scanningChanged, &DuplicatesModel::markedChanged,
                                     &DuplicatesModel::trashStarted, &DuplicatesModel::trashFinished}};
};
