#pragma once

#include "ActivitySource.h"
#include "DiskInfo.h"
#include "StorageNode.h"
#include "TrashJob.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The disk map: measures one folder (the home folder unless another was
// chosen), fills the tree as each top-level item finishes, and keeps the
// folder opened inside it. A newer scan overtakes an older one.
class StorageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the application")
    Q_PROPERTY(QString rootUrl READ rootUrl NOTIFY rootUrlChanged)
    Q_PROPERTY(StorageNode *root READ root NOTIFY rootChanged)
    Q_PROPERTY(QList<StorageNode *> path READ path NOTIFY pathChanged)
    Q_PROPERTY(QStringList pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QVariant disk READ diskValue NOTIFY diskChanged)

public:
    static inline const QString outsideName = QStringLiteral("Fora da sua pasta");
    static inline const QString hiddenName = QStringLiteral("Snapshots e itens protegidos");

    explicit StorageModel(QObject *parent = nullptr);
    // Waits for the measurements still running.
    ~StorageModel() override;
    Q_DISABLE_COPY_MOVE(StorageModel)

    QString rootUrl() const { return m_rootUrl; }
    StorageNode *root() const { return m_root; }
    QList<StorageNode *> path() const;
    QStringList pending() const { return m_pending; }
    std::optional<DiskInfo> disk() const { return m_disk; }
    // A DiskInfo, or null when the volume gave no totals.
    QVariant diskValue() const;

    // Measures `folder` (a path or a file URL), or the folder measured last
    // when empty.
    Q_INVOKABLE void scan(const QString &folder = {});
    // Enters a folder node that has children.
    Q_INVOKABLE void open(StorageNode *node);
    // Goes back to the breadcrumb at `index` (0 is the root).
    Q_INVOKABLE void goTo(int index);
    // Starts moving one child of the current folder to the Trash off the
    // GUI thread; false when it is locked, the folded small-files node, or a
    // move is still running. trashFinished tells whether it moved, and why
    // not in words when a look just before the move turned it down; a move
    // the system refused changes nothing, one that went takes the node out
    // of its folder and its size off the folders above (unless a new scan
    // started meanwhile).
    Q_INVOKABLE bool moveToTrash(StorageNode *node);

    // Test seam: where the volume totals come from.
    void setDiskSource(std::function<std::optional<DiskInfo>(const QString &)> source);

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void rootUrlChanged();
    void rootChanged();
    void pathChanged();
    void pendingChanged();
    void diskChanged();
    void trashFinished(bool moved, const QString &reason);

private:
    void finishMove(const TrashJob::Report &report);

    struct Delivery
    {
        StorageNode *node;
        QString name;
        int generation;
        bool outside;
    };

    void deliver(Delivery delivery);
    void drain();
    void add(StorageNode *node, const QString &name, int generation, bool outside);
    static void insert(StorageNode *node, StorageNode *parent);
    void addHiddenSpace();
    void setDisk(std::optional<DiskInfo> disk);

    QString m_rootUrl;
    QPointer<StorageNode> m_root;
    QList<QPointer<StorageNode>> m_path;
    QStringList m_pending;
    std::optional<DiskInfo> m_disk;
    int m_generation = 0;
    // The outside-home node of this generation, known by reference: a folder
    // of the user's that happens to bear the same name is not it.
    QPointer<StorageNode> m_outside;
    std::function<std::optional<DiskInfo>(const QString &)> m_diskSource;

    std::mutex m_inboxMutex;
    std::vector<Delivery> m_inbox;
    QList<QFuture<void>> m_running;
    TrashJob *m_trashJob = new TrashJob(this);
    QPointer<StorageNode> m_moving; // the node whose move runs
    int m_movingGeneration = 0;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &StorageModel::activityReport,
                                    {&StorageModel::pendingChanged, &StorageModel::rootChanged}};
};
