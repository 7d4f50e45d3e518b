#pragma once

#include "ActivitySource.h"
#include "TrashFolder.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

// The user's Trash: how much it holds, and emptying it, the one deletion for
// good in the application. The home Trash and the Trash folders that other
// disks keep for this user (where items of those disks go) count as one.
// Lives on the GUI thread; listing, measuring and deleting run in background
// tasks.
class TrashBinModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("O modelo da Lixeira é criado pelo aplicativo.")
    // Allocated bytes of the Trash's contents; undefined until first measured.
    Q_PROPERTY(QVariant size READ sizeValue NOTIFY sizeChanged)
    // Entries directly inside the Trash.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool emptying READ emptying NOTIFY emptyingChanged)
    // Bytes freed by the last emptying; undefined before one has finished.
    Q_PROPERTY(QVariant lastFreed READ lastFreedValue NOTIFY lastFreedChanged)
    // Entries still in the Trash after the last emptying.
    Q_PROPERTY(int leftBehind READ leftBehind NOTIFY leftBehindChanged)
    // The last emptying found the Trash folder unchangeable and deleted
    // nothing.
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged)
    // The last emptying could not write down its deletions in the Trash
    // journal first, and so deleted nothing: the bar's line that says why;
    // "" otherwise.
    Q_PROPERTY(QString unjournaled READ unjournaled NOTIFY unjournaledChanged)
    // The home Trash's folders are real folders of this user (a measure
    // makes them when missing). When something else stands there (a link,
    // another user's folder, a file), or they cannot be made, nothing is
    // measured or emptied, and `problem` is the bar's line that says which.
    Q_PROPERTY(bool usable READ usable NOTIFY usableChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY usableChanged)
    // A line for each other disk whose Trash of this user is there but may
    // not be used: nothing of it is measured or emptied.
    Q_PROPERTY(QStringList diskProblems READ diskProblems NOTIFY diskProblemsChanged)
    // The entries an emptying leaves in the Trash, as it deletes around
    // them: those something mounted inside keeps (never reached into),
    // those with a third account's entry in them (never deleted), those
    // with a folder in them that could not be listed, and those with a
    // folder of root's in them that the user cannot delete; how many,
    // and a sentence for each reason that names them and says why; "" for
    // none.
    Q_PROPERTY(int keptCount READ keptCount NOTIFY keptChanged)
    Q_PROPERTY(QString keptText READ keptText NOTIFY keptChanged)

public:
    // With "--demo-apagando" among the launch arguments, a sample emptying
    // is staged (nothing is measured or deleted).
    explicit TrashBinModel(QObject *parent = nullptr);
    TrashBinModel(const QStringList &arguments, QObject *parent);
    Q_DISABLE_COPY_MOVE(TrashBinModel)

    // The home Trash's folder of items: the one the desktop opens.
    static QString url();

    std::optional<qint64> size() const { return m_size; }
    int count() const { return m_count; }
    bool emptying() const { return m_emptying; }
    std::optional<qint64> lastFreed() const { return m_lastFreed; }
    int leftBehind() const { return m_leftBehind; }
    bool readOnly() const { return m_readOnly; }
    QString unjournaled() const;
    bool usable() const { return m_usable; }
    QString problem() const { return m_problem; }
    QStringList diskProblems() const { return m_diskProblems; }
    int keptCount() const;
    QString keptText() const;

    QVariant sizeValue() const { return m_size ? QVariant(*m_size) : QVariant(); }
    QVariant lastFreedValue() const { return m_lastFreed ? QVariant(*m_lastFreed) : QVariant(); }

    // Measures the Trash in the background; returns at once.
    Q_INVOKABLE void measure();
    // Deletes the Trash's entries for good; returns with emptying already
    // true. Ignored while an emptying runs, and while the home Trash is not
    // usable.
    Q_INVOKABLE void empty();

    // Test seams. What deletes one entry, given its path's bytes (default:
    // TrashFolder::removeTree; called off the GUI thread), and the desktop's
    // own emptying of the Trash, asked for what stayed once the permission
    // broker says yes (default: "gio trash --empty"; never asked when the
    // Trash cannot be changed or an entry was kept, since it would reach
    // into the mount or delete the third account's entry).
    void setEntryRemover(TrashFolder::Remover remover);
    void setDesktopEmptier(std::function<void()> emptier);

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void sizeChanged();
    void countChanged();
    void emptyingChanged();
    void lastFreedChanged();
    void leftBehindChanged();
    void readOnlyChanged();
    void unjournaledChanged();
    void usableChanged();
    void diskProblemsChanged();
    void keptChanged();
    // An emptying left entries behind: the mascot's sad notification, for
    // the application to relay.
    void mascotSad();

private:
    // Starts a measurement; `done` runs on the GUI thread once its result
    // (or a newer one) is in place.
    void startMeasure(std::function<void()> done);
    void askDesktop(qint64 sizeBefore, int countBefore);
    void finishEmptying(qint64 sizeBefore, int countBefore, const TrashFolder::Emptying &emptying);
    void setSize(std::optional<qint64> size);
    void setCount(int count);
    void setEmptying(bool emptying);
    void setLastFreed(std::optional<qint64> freed);
    void setLeftBehind(int count);
    void setReadOnly(bool readOnly);
    void setJournalError(int error);
    void setUsable(bool usable, const QString &problem);
    void setDiskProblems(const QStringList &lines);
    // The entries kept, by their names in "files", for each reason.
    struct Kept {
        QByteArrayList mounted;
        QByteArrayList others;
        QByteArrayList unlisted;
        QByteArrayList roots;
        friend bool operator==(const Kept &, const Kept &) = default;
    };
    void setKept(const Kept &kept);
    // Each list of kept entries with the words that say why.
    QList<std::pair<const QByteArrayList *, QString>> keptReasons() const;

    std::optional<qint64> m_size;
    // The size of the Trash being emptied, for the island: the size when the
    // emptying began, or the first measure begun before it, not the measure
    // that closes it.
    std::optional<qint64> m_emptyingSize;
    quint64 m_measuresBeforeEmptying = 0;
    int m_count = 0;
    bool m_emptying = false;
    std::optional<qint64> m_lastFreed;
    int m_leftBehind = 0;
    bool m_readOnly = false;
    int m_journalError = 0;
    bool m_usable = true;
    QString m_problem;
    QStringList m_diskProblems;
    Kept m_kept;
    // Measurements are numbered; one that ends after a newer one was applied
    // is dropped, so a slow old walk never overwrites a fresher result.
    quint64 m_measuresStarted = 0;
    quint64 m_measureApplied = 0;
    // The measurement that closed the last emptying; a later one that finds
    // items replaces what that emptying reported.
    quint64 m_emptyingMeasure = 0;
    TrashFolder::Remover m_remover;
    std::function<void()> m_desktopEmptier;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &TrashBinModel::activityReport,
                                    {&TrashBinModel::emptyingChanged, &TrashBinModel::sizeChanged,
                                     &TrashBinModel::lastFreedChanged, &TrashBinModel::leftBehindChanged,
                                     &TrashBinModel::keptChanged, &TrashBinModel::unjournaledChanged}};
};
