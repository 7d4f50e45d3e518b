/*
 * Maps one folder's disk use as a tree of nodes that grows while worker threads measure. scan()
 * swaps in a fresh root and reads the listing on a worker; listed() then starts the measurements,
 * whose results go through deliver() into a mutex-guarded inbox that drain() empties on the main
 * thread and place() merges into the root. The space outside the home comes by its own route,
 * placeOutside(), and once no name is pending addHiddenSpace() accounts for the rest of the used
 * space. The generation number ties these steps together: work started for an earlier scan still
 * runs to its end, but its results are dropped on arrival.
 */
#include "StorageModel.h"

#include "Later.h"
#include "Locations.h"
#include "Trash.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Works on the text of the path alone, so symbolic links are not resolved: "/home/u/../u/" becomes
// "/home/u", and a link to that folder keeps its own path.
QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Whether `path` is the home folder or inside it.
bool insideHome(const QString &path)
{
    const QString home = standardized(Locations::home());
    const QString p = standardized(path);
    // The slash at the end of the prefix keeps "/home/user2" from counting as inside "/home/u". A
    // home of "/" already ends in one, and a second would match nothing.
    return p == home || p.startsWith(home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/'));
}

} // namespace

StorageModel::StorageModel(QObject *parent)
    : QObject(parent)
    , m_rootUrl(Locations::home())
    , m_diskSource(&DiskInfo::of)
{
    connect(m_trashJob, &TrashJob::finished, this, &StorageModel::finishMove);
    m_drainTimer.setInterval(100);
    connect(&m_drainTimer, &QTimer::timeout, this, &StorageModel::drain);
    // Both list models take their folder from here, so m_path must be complete before pathChanged
    // is emitted. A last node that was deleted reads as null and empties them.
    connect(this, &StorageModel::pathChanged, this, [this] {
        StorageNode *folder = m_path.isEmpty() ? nullptr : m_path.last().get();
        m_items->setFolder(folder);
        m_blocks->setFolder(folder);
    });
}

StorageModel::~StorageModel()
{
    // The measuring callbacks hold a bare `this` and lock m_inboxMutex, so they must all have
    // ended before any member goes away.
    for (QFuture<void> &f : m_running)
        f.waitForFinished();
    delete m_root;
}

QList<StorageNode *> StorageModel::path() const
{
    QList<StorageNode *> nodes;
    nodes.reserve(m_path.size());
    for (const auto &n : m_path)
        nodes.append(n);
    return nodes;
}

QVariant StorageModel::diskValue() const
{
    return m_disk ? QVariant::fromValue(*m_disk) : QVariant();
}

void StorageModel::setDiskSource(std::function<std::optional<DiskInfo>(const QString &)> source)
{
    m_diskSource = std::move(source);
}

void StorageModel::setDisk(std::optional<DiskInfo> disk)
{
    if (disk == m_disk)
        return;
    m_disk = disk;
    emit diskChanged();
}

void StorageModel::scan(const QString &folder)
{
    if (!folder.isEmpty()) {
        const QUrl url(folder);
        const QString path = url.isLocalFile() ? url.toLocalFile() : folder;
        if (path != m_rootUrl) {
            m_rootUrl = path;
            emit rootUrlChanged();
        }
    }
    // From here on, each listing, measurement or disk reading still under way carries a lower
    // number and is ignored when it arrives.
    const int generation = ++m_generation;

    StorageNode *old = m_root;
    const QString name = QFileInfo(m_rootUrl).fileName();
    m_root = new StorageNode(m_rootUrl, name, true, false, 0);
    m_searched = SearchRoot(QFile::encodeName(m_rootUrl));
    // The measure shows the root's size as it grows.
    connect(m_root, &StorageNode::sizeChanged, &m_activitySource, &ActivitySource::changed);
    // These two belong to the old tree. Were m_folded kept, place() would add the new small files
    // to the old node and insert that into the new root.
    m_outside = nullptr;
    m_folded = nullptr;
    m_path = {m_root};
    // Until its listing is in, the folder itself is what is being measured.
    m_pending.reset({QFile::encodeName(name.isEmpty() ? QStringLiteral("/") : name)});
    // The signals come after root, path and pending names are all set, so a slot that reads
    // several of them sees one consistent scan. pathChanged also moves the list models off the old
    // root before it is deleted.
    emit rootChanged();
    emit pathChanged();
    emit pendingChanged();
    // The page may still be drawing the old tree this turn.
    if (old)
        old->deleteLater();

    // A large folder lists slowly and a network volume may answer late: both
    // are read off the GUI thread.
    m_running.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    // The path and the disk source are captured by value, so the worker reads no member that the
    // main thread may change meanwhile.
    QFuture<Listing> listing = QtConcurrent::run([rootPath = m_rootUrl, diskSource = m_diskSource] {
        Listing listing;
        listing.disk = diskSource(rootPath);
        const QByteArray root = QFile::encodeName(rootPath);
        listing.root = SearchRoot::stamp(root);
        // A pseudo file system is never listed: its names stay empty, and listed() then starts no
        // measurement of its entries.
        if (!TreeWalk::isPseudoFileSystem(root)) {
            // For the root "/" no second slash is added, so the entry "etc" gives "/etc" and not
            // "//etc".
            const QByteArray folder = root.endsWith('/') ? root : root + '/';
            listing.names = TreeWalk::list(root);
            listing.items.reserve(listing.names.size());
            for (const QByteArray &entry : std::as_const(listing.names))
                listing.items.append(folder + entry);
        }
        return listing;
    });
    // Kept as QFuture<void> so that one list can hold runs with different result types for the
    // destructor to wait on.
    m_running.append(QFuture<void>(listing));
    whenDone(listing, this, [this, generation](Listing result) { listed(generation, std::move(result)); });
}

void StorageModel::listed(int generation, Listing listing)
{
    if (generation != m_generation || !m_root)
        return;
    setDisk(listing.disk);
    m_searched = listing.root;
    const bool home = standardized(m_rootUrl) == standardized(Locations::home());
    // Replaces the folder's own name with its entries. The outside entry is added only when the
    // mapped folder is the home itself, not a folder within it.
    m_pending.reset(listing.names, home ? outsideName : QString());
    emit pendingChanged();

    if (home) {
        QFuture<OutsideDelivery> outside = QtConcurrent::run([generation] {
            return OutsideDelivery{
                std::make_shared<std::vector<StorageScanner::OutsidePart>>(StorageScanner::outsideHome()), generation};
        });
        m_running.append(QFuture<void>(outside));
        whenDone(outside, this, [this](OutsideDelivery delivery) { placeOutside(std::move(delivery)); });
    }
    if (!listing.items.isEmpty()) {
        const bool outside = !insideHome(m_rootUrl);
        QFuture<int> measuring = QtConcurrent::run([this, items = std::move(listing.items), generation, outside] {
            StorageScanner::scan(items, [this, generation, outside](const QByteArray &path,
                                                                    std::optional<StorageScanner::Measured> item) {
                // Runs on a measuring thread, so it touches nothing but the inbox. The text after
                // the last slash, "Docs" in "/home/u/Docs", is the listing's name again, which
                // drain() needs to find the pending entry.
                deliver({path.mid(path.lastIndexOf('/') + 1), path, std::move(item), generation, outside});
            });
            return generation;
        });
        m_running.append(QFuture<void>(measuring));
        // Counts the runs of every generation, and scan() does not reset it: an overtaken run
        // still has to end and lower it. The timer goes on until the last one has.
        ++m_measuring;
        m_drainTimer.start();
        // The last results are taken in as soon as the measure ends.
        whenDone(measuring, this, [this](int) {
            // Lowered before the call, so that drain() sees 0 after the last run and stops the
            // timer.
            --m_measuring;
            drain();
        });
    }
    if (m_pending.isEmpty())
        addHiddenSpace();
}

void StorageModel::refreshDisk()
{
    const int generation = m_generation;
    // Finished futures need no waiting for, and dropping them keeps the list from growing with
    // each refresh or scan.
    m_running.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    QFuture<std::optional<DiskInfo>> disk = QtConcurrent::run(m_diskSource, m_rootUrl);
    m_running.append(QFuture<void>(disk));
    whenDone(disk, this, [this, generation](std::optional<DiskInfo> disk) {
        if (generation == m_generation)
            setDisk(disk);
    });
}

// From the measuring threads: results wait in the inbox, and the drain
// timer on the main thread applies every result that arrived meanwhile.
void StorageModel::deliver(Delivery delivery)
{
    std::lock_guard lock(m_inboxMutex);
    m_inbox.push_back(std::move(delivery));
}

void StorageModel::drain()
{
    if (m_measuring == 0)
        m_drainTimer.stop();
    std::vector<Delivery> batch;
    {
        std::lock_guard lock(m_inboxMutex);
        // Swapping holds the lock only for a moment, so the measuring threads need not wait while
        // the tree is updated.
        batch.swap(m_inbox);
    }
    const int pendingBefore = m_pending.count();
    QList<StorageNode *> arrived;
    qint64 small = 0;
    for (Delivery &d : batch) {
        if (d.generation != m_generation || !m_root)
            continue;
        m_pending.take(d.name);
        // Items the scanner could not measure and items of 0 bytes only
        // leave the pending names.
        if (!d.item || d.item->size <= 0)
            continue;
        // Only files fold into the small total; a directory gets its own node however small it is.
        if (!d.item->isDirectory && d.item->size < StorageScanner::foldBelow) {
            small += d.item->size;
            continue;
        }
        arrived.append(StorageNode::fromMeasured(std::move(*d.item), d.path, d.outsideHome));
    }
    if (!arrived.isEmpty() || small > 0)
        place(std::move(arrived), small);
    // Comes after place(), since emptying the pending names leads to addHiddenSpace(), which needs
    // the root's full size. A batch made up of stale results changes no count and emits nothing.
    if (m_pending.count() != pendingBefore)
        pendingTaken();
}

void StorageModel::placeOutside(OutsideDelivery delivery)
{
    if (delivery.generation != m_generation || !m_root)
        return;
    // The outside-home entry may share its name with a folder of the
    // user's: it has its own pending entry.
    m_pending.takeOutside();
    StorageNode *node = outsideNode(std::move(*delivery.parts));
    if (node->size() > 0) {
        m_outside = node;
        place({node}, 0);
    } else {
        // With nothing measured outside, m_outside stays null, and addHiddenSpace() then adds
        // nothing either.
        delete node;
    }
    pendingTaken();
}

void StorageModel::pendingTaken()
{
    // Done before the signal, so a view that sees no pending names left already finds the finished
    // tree.
    if (m_pending.isEmpty())
        addHiddenSpace();
    emit pendingChanged();
}

StorageNode *StorageModel::outsideNode(std::vector<StorageScanner::OutsidePart> parts)
{
    QList<StorageNode *> children;
    children.reserve(qsizetype(parts.size()));
    qint64 total = 0;
    for (StorageScanner::OutsidePart &part : parts) {
        // The size is read here because the next statement moves the measured part away.
        total += part.measured.size;
        StorageNode *child = StorageNode::fromMeasured(std::move(part.measured), part.path, true, part.name);
        child->setLocked(true);
        child->setNote(part.note);
        children.append(child);
    }
    auto *node = new StorageNode(QStringLiteral("/"), outsideName, true, false, total, std::move(children));
    node->setLocked(true);
    node->setNote(QStringLiteral("Sistema, apps e volumes do computador."));
    return node;
}

// Keeps the root's children ordered from largest to smallest by sorting only the batch and merging
// it in. Children of 900 and 300 joined by 300 and 500 become 900, 500, the old 300, the new 300.
void StorageModel::place(QList<StorageNode *> arrived, qint64 small)
{
    const auto larger = [](const StorageNode *a, const StorageNode *b) { return a->size() > b->size(); };
    std::stable_sort(arrived.begin(), arrived.end(), larger);
    QList<StorageNode *> children = m_root->children();
    qint64 grown = small;
    if (small > 0) {
        if (m_folded) {
            // The folded node is about to grow, which could break the order the merge relies on.
            // It leaves this copy of the list and is put back at its new place below.
            children.removeOne(m_folded);
            m_folded->setSize(m_folded->size() + small);
        } else {
            m_folded = new StorageNode(m_rootUrl, StorageScanner::foldedName, false, true, small, {},
                                       QFile::encodeName(m_rootUrl));
        }
    }
    for (const StorageNode *node : std::as_const(arrived))
        grown += node->size();
    // Among equal sizes the child that came first stays first.
    QList<StorageNode *> merged;
    merged.reserve(children.size() + arrived.size() + 1);
    std::merge(children.cbegin(), children.cend(), arrived.cbegin(), arrived.cend(), std::back_inserter(merged),
               larger);
    if (small > 0) {
        // The folded node comes after every child of its size.
        const auto at = std::partition_point(merged.cbegin(), merged.cend(), [&](const StorageNode *c) {
            // With children of 900, 500 and 300 and a folded size of 500, the search stops at 300
            // and the node goes in at index 2, behind its equal.
            return c->size() >= m_folded->size();
        });
        merged.insert(at - merged.cbegin(), m_folded);
    }
    m_root->setChildren(std::move(merged));
    m_root->setSize(m_root->size() + grown);
}

// Needs the children already in descending order for the binary search. It grows only the direct
// parent; the caller must grow the folders above.
void StorageModel::insert(StorageNode *node, StorageNode *parent)
{
    const QList<StorageNode *> &children = parent->children();
    const auto it = std::partition_point(children.cbegin(), children.cend(),
                                         [&](const StorageNode *c) { return c->size() >= node->size(); });
    parent->insertChild(it - children.cbegin(), node);
    parent->setSize(parent->size() + node->size());
}

void StorageModel::addHiddenSpace()
{
    if (!m_root || !m_disk || !m_outside)
        return;
    // The other disks hold their own bytes, not the home disk's.
    qint64 otherDisks = 0;
    for (const StorageNode *c : m_outside->children())
        if (!c->isDirectory())
            otherDisks += c->size();
    // Used space less what the map holds of this disk. With 500 GB in total, 200 free, a root of
    // 280 and 30 on other disks, that is 300 - 250 = 50 GB hidden. A gap of one billion bytes or
    // less, or a negative one, adds no node.
    const qint64 hidden = (m_disk->total - m_disk->free) - (m_root->size() - otherDisks);
    if (hidden <= 1'000'000'000)
        return;
    auto *node = new StorageNode(QStringLiteral("/"), hiddenName, false, false, hidden);
    node->setLocked(true);
    node->setNote(QStringLiteral("Blocos reservados pelo sistema de arquivos, pastas de outros usuários ou do "
                                 "sistema que não deu pra ler e o que fica fora das pastas acima."));
    insert(node, m_outside);
    m_root->setSize(m_root->size() + hidden);
    // The outside node has just grown and may now be larger than siblings listed before it: at 40
    // GB behind a folder of 60, a hidden 50 brings it to 90 and to the front.
    QList<StorageNode *> children = m_root->children();
    std::stable_sort(children.begin(), children.end(),
                     [](const StorageNode *a, const StorageNode *b) { return a->size() > b->size(); });
    m_root->setChildren(std::move(children));
}

void StorageModel::open(StorageNode *node)
{
    if (!node || !node->isDirectory() || node->children().isEmpty())
        return;
    m_path.append(node);
    emit pathChanged();
}

void StorageModel::goTo(int index)
{
    // The last index is the folder already open, so it is ignored as well. With three folders in
    // the path only 0 and 1 do anything, and 0 leaves just the root.
    if (index < 0 || index >= m_path.size() - 1)
        return;
    m_path.resize(index + 1);
    emit pathChanged();
}

bool StorageModel::moveToTrash(StorageNode *node)
{
    // The folded node's location is its whole folder; locked nodes and what
    // lies outside the home are the system's. None of them ever moves.
    if (!node || !node->movable() || m_trashJob->running())
        return false;
    // There is one slot for the node on its way, which is why a second move is refused while one
    // runs. Node and generation are set before the job starts, for finishMove() to read.
    m_moving = node;
    m_movingGeneration = m_generation;
    // The map keeps only a digest of what it measured; the last look holds
    // the item to it, so one replaced or rewritten since the scan stays.
    TrashJob::Candidate candidate{m_searched, node->path()};
    if (node->seen() != 0)
        candidate.seenDigest = node->seen();
    m_trashJob->start(TrashJob::Plan{{candidate}, {}, false, {}, false});
    return true;
}

ActivityReport StorageModel::activityReport() const
{
    if (m_pending.isEmpty())
        return {};
    return ActivityReport::searching(QStringLiteral("Medindo o disco"),
                                     m_root ? std::optional(m_root->size()) : std::nullopt);
}

void StorageModel::finishMove(const TrashJob::Report &report)
{
    const QList<TrashJob::Item> &moves = report.items;
    // The plan held a single candidate, so the first item is the whole answer; an empty report
    // counts as not moved.
    const bool moved = !moves.isEmpty() && moves.first().outcome == Trash::Outcome::Moved;
    StorageNode *node = m_moving;
    m_moving.clear();
    // The node can be gone, or belong to an overtaken scan, by the time the move ends. The tree is
    // then left alone, but trashFinished is still emitted.
    if (moved && node && m_movingGeneration == m_generation) {
        const qint64 size = node->size();
        if (!m_path.isEmpty() && m_path.last()) {
            StorageNode *folder = m_path.last();
            // Looping over a copy, because removeChild() changes the folder's own list.
            const QList<StorageNode *> children = folder->children();
            for (StorageNode *c : children)
                if (c->id() == node->id())
                    folder->removeChild(c);
        }
        for (const auto &n : m_path)
            if (n)
                n->setSize(n->size() - size);
        refreshDisk();
    }
    // The page words an ordinary refusal itself; a look just before the move
    // that turned it down, or a Trash that may not be used, has its own
    // reason.
    emit trashFinished(moved, !moved && !moves.isEmpty() ? moves.first().refusal : QString());
}
