#pragma once

#include "ActivitySource.h"
#include "BigFile.h"
#include "BigFileList.h"
#include "TrashJob.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The large-files page's state: threshold, age filter, the last result and
// the files the user ticked.
class LargeFilesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the application")
    Q_PROPERTY(int minSizeMB READ minSizeMB WRITE setMinSizeMB NOTIFY minSizeMBChanged)
    Q_PROPERTY(Age age READ age WRITE setAge NOTIFY ageChanged)
    Q_PROPERTY(BigFileList *files READ fileList CONSTANT)
    Q_PROPERTY(BigFileList *visible READ visibleList CONSTANT)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    Q_PROPERTY(QStringList marked READ markedList NOTIFY markedChanged)
    Q_PROPERTY(int markedCount READ markedCount NOTIFY markedChanged)
    // What a move of the ticked files would take away: a file with several
    // names counts once. A file the move would leave is never ticked.
    Q_PROPERTY(qint64 markedSize READ markedSize NOTIFY markedChanged)
    // Which files the last move left in place and why ("" when none).
    Q_PROPERTY(QString leftInPlace READ leftInPlace NOTIFY trashFinished)
    // How the last move ended, as a map (RunOutcome::toMap).
    Q_PROPERTY(QVariantMap outcome READ outcomeForQml NOTIFY trashFinished)

public:
    // Days since a file was last opened.
    enum class Age { Any = 0, SixMonths = 180, Year = 365 };
    Q_ENUM(Age)

    explicit LargeFilesModel(QObject *parent = nullptr);
    // What its moves to the Trash go through (a test's stand-in Trash).
    void setMovers(Trash::Movers movers) { m_trashJob->setMovers(std::move(movers)); }
    // Waits for the walks still running.
    ~LargeFilesModel() override;
    Q_DISABLE_COPY_MOVE(LargeFilesModel)

    int minSizeMB() const { return m_minSizeMB; }
    void setMinSizeMB(int mb);
    Age age() const { return m_age; }
    void setAge(Age age);
    const QList<BigFile> &files() const { return m_files.files(); }
    BigFileList *fileList() { return &m_files; }
    BigFileList *visibleList() { return &m_visible; }
    bool scanning() const { return m_scanning; }
    bool scanned() const { return m_scanned; }
    const QSet<QString> &marked() const { return m_marked; }
    QStringList markedList() const;
    int markedCount() const { return int(m_marked.size()); }
    qint64 markedSize() const;
    QString leftInPlace() const { return m_leftInPlace; }
    const RunOutcome &outcome() const { return m_outcome; }
    QVariantMap outcomeForQml() const { return m_outcome.toMap(); }
    // The files that pass the age filter, against the clock of this moment.
    QList<BigFile> visibleFiles() const;

    // Starts a walk of the home folder with the current threshold.
    Q_INVOKABLE void scan();
    // Ticks or unticks a listed file, given its id (its "fileId" in the
    // lists); a file the move would leave (BigFile::ownership) is never ticked.
    Q_INVOKABLE void toggle(const QString &path);
    // Moves the marked files to the Trash off the GUI thread, also those the
    // age filter hides; when the move is done (trashFinished) what really
    // left leaves the list and the marks; with nothing marked it is done at
    // once. Ignored while a move runs.
    Q_INVOKABLE void trashMarked();

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void minSizeMBChanged();
    void ageChanged();
    void scanningChanged();
    void scannedChanged();
    void markedChanged();
    void trashFinished();
    // A move to the Trash started or ended.
    void movingChanged();

private:
    void apply(QList<BigFile> files);
    void finishMove(const TrashJob::Report &report);
    void refreshVisible();

    int m_minSizeMB = 100;
    Age m_age = Age::Any;
    BigFileList m_files;
    BigFileList m_visible;
    bool m_scanning = false;
    bool m_scanned = false;
    QSet<QString> m_marked;
    QList<QFuture<void>> m_running;
    TrashJob *m_trashJob = new TrashJob(this);
    QString m_leftInPlace;
    RunOutcome m_outcome;
    bool m_moved = false; // a move ended since the last walk: m_outcome tells it
    // Why the last move left a file it was given, by file id: the file is
    // unticked and its row says why, until the next walk.
    QHash<QString, QString> m_refused;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &LargeFilesModel::activityReport,
                                    {&LargeFilesModel::scanningChanged, &LargeFilesModel::movingChanged}};
};
