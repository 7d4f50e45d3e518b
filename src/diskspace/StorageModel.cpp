#include "StorageModel.h"

#include "Locations.h"
#include "StorageScanner.h"
#include "Trash.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>

namespace {

QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

StorageModel::StorageModel(QObject *parent)
    : QObject(parent)
    , m_rootUrl(Locations::home())
    , m_diskSource(&DiskInfo::of)
{
    connect(m_trashJob, &TrashJob::finished, this, &StorageModel::finishMove);
}

StorageModel::~StorageModel()
{
    for (QFuture<void> &f : m_running)
        f.waitForFinished();
    for (const Delivery &d : m_inbox)
        delete d.node;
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
    const int generation = ++m_generation;
    setDisk(m_diskSource(m_rootUrl));

    const QByteArray root = QFile::encodeName(m_rootUrl);
    QStringList names;
    QByteArrayList items;
    if (!TreeWalk::isPseudoFileSystem(root)) {
        const QByteArray folder = root.endsWith('/') ? root : root + '/';
        for (const QByteArray &name : TreeWalk::list(root)) {
            names.append(QFile::decodeName(name));
            items.append(folder + name);
        }
    }

    StorageNode *old = m_root;
    m_root = new StorageNode(m_rootUrl, QFileInfo(m_rootUrl).fileName(), true, false, 0);
    // The measure shows the root's size as it grows.
    connect(m_root, &StorageNode::sizeChanged, &m_activitySource, &ActivitySource::changed);
    m_outside = nullptr;
    m_path = {m_root};
    m_pending = names;
    const bool home = standardized(m_rootUrl) == standardized(Locations::home());
    if (home)
        m_pending.append(outsideName);
    emit rootChanged();
    emit pathChanged();
    emit pendingChanged();
    // The page may still be drawing the old tree this turn.
    if (old)
        old->deleteLater();

    m_running.removeIf([](const QFuture<void> &f) { return f.isFinished(); });
    if (home) {
        m_running.append(QtConcurrent::run([this, generation] {
            deliver({StorageScanner::outsideHome(), outsideName, generation, true});
        }));
    }
    if (!items.isEmpty()) {
        m_running.append(QtConcurrent::run([this, items, generation] {
            StorageScanner::scan(items, [this, generation](const QByteArray &path, StorageNode *node) {
                deliver({node, QFile::decodeName(path.mid(path.lastIndexOf('/') + 1)), generation, false});
            });
        }));
    }
    if (m_pending.isEmpty())
        addHiddenSpace();
}

// From the measuring threads: results wait in the inbox, and one drain on the
// main thread applies every result that arrived meanwhile.
void StorageModel::deliver(Delivery delivery)
{
    bool first = false;
    {
        std::lock_guard lock(m_inboxMutex);
        first = m_inbox.empty();
        m_inbox.push_back(std::move(delivery));
    }
    if (first)
        QMetaObject::invokeMethod(this, &StorageModel::drain, Qt::QueuedConnection);
}

void StorageModel::drain()
{
    std::vector<Delivery> batch;
    {
        std::lock_guard lock(m_inboxMutex);
        batch.swap(m_inbox);
    }
    const QStringList pendingBefore = m_pending;
    for (const Delivery &d : batch)
        add(d.node, d.name, d.generation, d.outside);
    if (m_pending != pendingBefore)
        emit pendingChanged();
}

void StorageModel::add(StorageNode *node, const QString &name, int generation, bool outside)
{
    if (generation != m_generation || !m_root) {
        delete node;
        return;
    }
    // Names in one folder are unique, but the outside-home entry may share
    // its name with a folder of the user's: each takes its own entry.
    const qsizetype at = outside ? m_pending.lastIndexOf(name) : m_pending.indexOf(name);
    if (at >= 0)
        m_pending.removeAt(at);
    if (node && node->size() > 0) {
        insert(node, m_root);
        if (outside)
            m_outside = node;
    } else {
        delete node;
    }
    if (m_pending.isEmpty())
        addHiddenSpace();
}

void StorageModel::insert(StorageNode *node, StorageNode *parent)
{
    const QList<StorageNode *> &children = parent->children();
    const auto it = std::find_if(children.cbegin(), children.cend(),
                                 [&](const StorageNode *c) { return c->size() < node->size(); });
    parent->insertChild(it - children.cbegin(), node);
    parent->setSize(parent->size() + node->size());
}

void StorageModel::addHiddenSpace()
{
    if (!m_root || !m_disk || !m_outside)
        return;
    const qint64 hidden = (m_disk->total - m_disk->free) - m_root->size();
    if (hidden <= 1'000'000'000)
        return;
    auto *node = new StorageNode(QStringLiteral("/"), hiddenName, false, false, hidden);
    node->setLocked(true);
    node->setNote(QStringLiteral("Snapshots de atualização, Recovery e pastas sem acesso. "
                                 "Some depois de instalar a atualização e reiniciar."));
    insert(node, m_outside);
    m_root->setSize(m_root->size() + hidden);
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
    if (index < 0 || index >= m_path.size() - 1)
        return;
    m_path.resize(index + 1);
    emit pathChanged();
}

bool StorageModel::moveToTrash(StorageNode *node)
{
    // The folded node's location is its whole folder; locked nodes are the
    // system's. Neither ever moves.
    if (!node || node->isOther() || node->locked() || m_trashJob->running())
        return false;
    m_moving = node;
    m_movingGeneration = m_generation;
    m_trashJob->start(TrashJob::Plan{{{QFile::encodeName(m_rootUrl), node->path(), false}}, {}, false, {}});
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
    const bool moved = !moves.isEmpty() && moves.first().outcome == Trash::Outcome::Moved;
    StorageNode *node = m_moving;
    m_moving.clear();
    if (moved && node && m_movingGeneration == m_generation) {
        const qint64 size = node->size();
        if (!m_path.isEmpty() && m_path.last()) {
            StorageNode *folder = m_path.last();
            const QList<StorageNode *> children = folder->children();
            for (StorageNode *c : children)
                if (c->id() == node->id())
                    folder->removeChild(c);
        }
        for (const auto &n : m_path)
            if (n)
                n->setSize(n->size() - size);
        setDisk(m_diskSource(m_rootUrl));
    }
    // The page words an ordinary refusal itself; a look just before the move
    // that turned it down has its own reason.
    const bool refused = !moves.isEmpty() && moves.first().outcome == Trash::Outcome::Refused;
    emit trashFinished(moved, refused ? moves.first().refusal : QString());
}
