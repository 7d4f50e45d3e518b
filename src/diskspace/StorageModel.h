#pragma once

#include "ActivitySource.h"
#include "DiskInfo.h"
#include "PendingNames.h"
#include "StorageItems.h"
#include "StorageNode.h"
#include "StorageScanner.h"
#include "SearchRoot.h"
#include "TrashJob.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The disk map: measures one folder (the home folder unless another was
// chosen), fills the tree as each top-level item finishes, and keeps the
// folder opened inside it. A newer scan overtakes an older one.
//
// Results reach the tree in batches, at most one per tenth of a second, and
// a batch costs time in proportion to its own items and the root's children:
// the root's small files fold into one "Arquivos menores" node, like every
// other folder's, and the views read the current folder's children through
// list models, so a folder of many entries never crosses into QML whole.
class StorageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the application")
    Q_PROPERTY(QString rootUrl READ rootUrl NOTIFY rootUrlChanged)
    Q_PROPERTY(StorageNode *root READ root NOTIFY rootChanged)
    Q_PROPERTY(QList<StorageNode *> path READ path NOTIFY pathChanged)
    // How many names are still measured, and the first four of them.
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingChanged)
    Q_PROPERTY(QStringList pendingFirst READ pendingFirst NOTIFY pendingChanged)
    Q_PROPERTY(QVariant disk READ diskValue NOTIFY diskChanged)
    // The children of the current folder, all of them and the first 60 as
    // treemap blocks.
    Q_PROPERTY(StorageItems *items READ items CONSTANT)
    Q_PROPERTY(StorageItems *blocks READ blocks CONSTANT)

public:
    static inline const QString outsideName = QStringLiteral("Fora da sua pasta");
    static inline const QString hiddenName = QStringLiteral("Resto do disco");
    static constexpr int blockLimit = 60;

    explicit StorageModel(QObject *parent = nullptr);
    // What its moves to the Trash go through (a test's stand-in Trash).
    void setMovers(Trash::Movers movers) { m_trashJob->setMovers(std::move(movers)); }
    // Waits for the measurements still running.
    ~StorageModel() override;
    Q_DISABLE_COPY_MOVE(StorageModel)

    QString rootUrl() const { return m_rootUrl; }
    StorageNode *root() const { return m_root; }
    QList<StorageNode *> path() const;
    // Every pending name in order; the views read the count and the first few.
    QStringList pending() const { return m_pending.all(); }
    int pendingCount() const { return m_pending.count(); }
    QStringList pendingFirst() const { return m_pending.first(4); }
    StorageItems *items() const { return m_items; }
    StorageItems *blocks() const { return m_blocks; }
    std::optional<DiskInfo> disk() const { return m_disk; }
    // A DiskInfo, or null when the volume gave no totals.
    QVariant diskValue() const;

    // Measures `folder` (a path or a file URL), or the folder measured last
    // when empty. The new root and path are set at once; the folder's own
    // name stays pending until its listing, read off the GUI thread, is in.
    Q_INVOKABLE void scan(const QString &folder = {});
    // Reads the volume's totals again, off the GUI thread; the answer
    // arrives later (diskChanged), unless a new scan began meanwhile.
    Q_INVOKABLE void refreshDisk();
    // Enters a folder node that has children.
    Q_INVOKABLE void open(StorageNode *node);
    // Goes back to the breadcrumb at `index` (0 is the root).
    Q_INVOKABLE void goTo(int index);
    // Starts moving one child of the current folder to the Trash off the
    // GUI thread; false when it may not move (StorageNode::movable) or a
    // move is still running. trashFinished tells whether it moved, and why
    // not in words when a look just before the move turned it down; a move
    // the system refused changes nothing, one that went takes the node out
    // of its folder and its size off the folders above (unless a new scan
    // started meanwhile).
    Q_INVOKABLE bool moveToTrash(StorageNode *node);

    // Test seam: where the volume totals come from; read off the GUI thread.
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

    // One measured item on its way from a measuring thread to the tree.
    struct Delivery
    {
        QByteArray name; // the entry's name in the listing
        QByteArray path;
        std::optional<StorageScanner::Measured> item; // none: it gave nothing
        int generation;
        bool outsideHome; // the mapped folder lies outside the home
    };

    // The space outside the home, measured. A future copies its result on
    // the way (taking it instead would leave the future unfinished for the
    // destructor's wait): the copy shares the tree.
    struct OutsideDelivery
    {
        std::shared_ptr<std::vector<StorageScanner::OutsidePart>> parts;
        int generation;
    };

    // What a scan reads of its folder before measuring: the volume's totals
    // and the entries, as names and as paths.
    struct Listing
    {
        std::optional<DiskInfo> disk;
        SearchRoot root; // the mapped folder as it was listed
        QByteArrayList names;
        QByteArrayList items;
    };

    // Takes a scan's listing in: the pending names, then the measures start.
    void listed(int generation, Listing listing);
    void deliver(Delivery delivery);
    void drain();
    // Takes the outside-home node in, as its own pending entry.
    void placeOutside(OutsideDelivery delivery);
    // After pending names were taken: the hidden space once none is left.
    void pendingTaken();
    // The locked node of the space outside the home.
    static StorageNode *outsideNode(std::vector<StorageScanner::OutsidePart> parts);
    // Puts a batch of measured top-level items into the root, in size order,
    // and grows the root's folded node by `small`.
    void place(QList<StorageNode *> arrived, qint64 small);
    static void insert(StorageNode *node, StorageNode *parent);
    void addHiddenSpace();
    void setDisk(std::optional<DiskInfo> disk);

    QString m_rootUrl;
    // The mapped folder as its listing found it, which a move is held to.
    SearchRoot m_searched;
    QPointer<StorageNode> m_root;
    QList<QPointer<StorageNode>> m_path;
    PendingNames m_pending;
    std::optional<DiskInfo> m_disk;
    int m_generation = 0;
    // The outside-home node of this generation, known by reference: a folder
    // of the user's that happens to bear the same name is not it.
    QPointer<StorageNode> m_outside;
    // The root's own small files, folded.
    QPointer<StorageNode> m_folded;
    std::function<std::optional<DiskInfo>(const QString &)> m_diskSource;

    std::mutex m_inboxMutex;
    std::vector<Delivery> m_inbox;
    // While items are measured, the inbox is drained on this timer.
    QTimer m_drainTimer;
    int m_measuring = 0; // measuring runs not yet drained
    StorageItems *m_items = new StorageItems(0, this);
    StorageItems *m_blocks = new StorageItems(blockLimit, this);
    QList<QFuture<void>> m_running;
    TrashJob *m_trashJob = new TrashJob(this);
    QPointer<StorageNode> m_moving; // the node whose move runs
    int m_movingGeneration = 0;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &StorageModel::activityReport,
                                    {&StorageModel::pendingChanged, &StorageModel::rootChanged}};
};
