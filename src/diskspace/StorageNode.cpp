/*
 * Wraps measured disk items as QObjects that own their children, making a level's nodes only when
 * something needs them. fromMeasured leaves the children as plain values in m_unmade; children(),
 * insertChild, moveChild and removeChild have makeChildren turn them into nodes before they use
 * m_children. childCount answers from whichever of the two is filled, so counting makes no nodes.
 */
#include "StorageNode.h"

#include "NativePath.h"
#include "TrashJob.h"

#include <vector>

StorageNode::StorageNode(QString url, QString name, bool isDirectory, bool isOther, qint64 size,
                         QList<StorageNode *> children, QByteArray path)
    : m_url(std::move(url))
    , m_path(std::move(path))
    , m_name(std::move(name))
    , m_isDirectory(isDirectory)
    , m_isOther(isOther)
    , m_size(size)
{
    setChildren(std::move(children));
}

StorageNode *StorageNode::fromMeasured(StorageScanner::Measured measured, QByteArray path, bool outsideHome,
                                       QString name)
{
    auto *node = new StorageNode({}, std::move(name), measured.isDirectory, measured.isOther, measured.size, {},
                                 std::move(path));
    node->m_outsideHome = outsideHome;
    node->m_seen = measured.seen;
    node->m_held = measured.held;
    node->m_unmade = std::move(measured.children);
    return node;
}

// Reads only m_held, so a node that is locked or outside the home can be unmovable and still give
// an empty text.
QString StorageNode::refusal() const
{
    using StorageScanner::Held;
    switch (m_held) {
    case Held::Unlisted: return TrashJob::ownershipText(Ownership::Found::Unlisted);
    case Held::OthersMayWrite: return TrashJob::ownershipText(Ownership::Found::OthersMayWrite);
    case Held::OtherAccount: return TrashJob::ownershipText(Ownership::Found::OtherAccount);
    case Held::HoldsMount: return TrashJob::mountInsideText();
    case Held::No: break;
    }
    return {};
}

const QList<StorageNode *> &StorageNode::children() const
{
    // Making the nodes changes nothing a reader sees: the same children,
    // in the same order.
    if (!m_unmade.empty())
        const_cast<StorageNode *>(this)->makeChildren();
    return m_children;
}

int StorageNode::childCount() const
{
    return int(m_unmade.empty() ? m_children.size() : m_unmade.size());
}

void StorageNode::makeChildren()
{
    if (m_unmade.empty())
        return;
    // Once m_unmade is empty, children() returns m_children instead of calling back in here. No
    // signal follows, as neither the count nor the order has changed.
    std::vector<StorageScanner::Measured> measured = std::move(m_unmade);
    m_unmade.clear();
    m_children.reserve(qsizetype(measured.size()));
    const QByteArray folder = path();
    for (StorageScanner::Measured &c : measured) {
        // The folded node stands for its folder.
        const bool folded = c.isOther;
        // In the folder /usr an item named lib gets /usr/lib, worked out before c is moved from.
        QByteArray at = folded ? folder : folder + '/' + c.name.c_str();
        StorageNode *child = fromMeasured(std::move(c), std::move(at), m_outsideHome,
                                          folded ? StorageScanner::foldedName : QString());
        child->setParent(this);
        m_children.append(child);
    }
}

StorageNode::~StorageNode()
{
    // Trees can be very deep: free the descendants one by one rather than
    // letting each destructor free the next level.
    std::vector<StorageNode *> pending;
    // Clearing the parent keeps QObject's destructor from deleting the child too, and the emptied
    // list leaves a node nothing to adopt when its own destructor runs. children() would make
    // nodes just to free them.
    const auto adopt = [&pending](QList<StorageNode *> &children) {
        for (StorageNode *child : children) {
            child->setParent(nullptr);
            pending.push_back(child);
        }
        children.clear();
    };
    adopt(m_children);
    while (!pending.empty()) {
        StorageNode *node = pending.back();
        pending.pop_back();
        adopt(node->m_children);
        delete node;
    }
}

void StorageNode::setSize(qint64 size)
{
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
}

void StorageNode::setChildren(QList<StorageNode *> children)
{
    // Measured values still waiting are dropped, or children() would later append their nodes to
    // the new list.
    m_unmade.clear();
    for (StorageNode *child : children)
        child->setParent(this);
    m_children = std::move(children);
    emit childrenChanged();
}

void StorageNode::insertChild(qsizetype index, StorageNode *child)
{
    // The index counts among made nodes; without this the measured children would later be
    // appended after the new one.
    makeChildren();
    child->setParent(this);
    m_children.insert(index, child);
    emit childrenChanged();
}

void StorageNode::moveChild(qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    makeChildren();
    m_children.move(from, to);
    emit childrenChanged();
}

void StorageNode::removeChild(StorageNode *child)
{
    makeChildren();
    // A node that is not in the list is neither deleted nor signalled.
    if (m_children.removeAll(child) == 0)
        return;
    emit childrenChanged();
    // Deletion waits for the event loop, so the child outlives the signal's direct handlers.
    child->deleteLater();
}

void StorageNode::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    emit lockedChanged();
}

void StorageNode::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    emit noteChanged();
}

QString StorageNode::name() const
{
    if (!m_name.isNull())
        return m_name;
    // Without a slash lastIndexOf gives -1, and the whole path is the name.
    return QFile::decodeName(m_path.sliced(m_path.lastIndexOf('/') + 1));
}

QUrl StorageNode::location() const
{
    return NativePath::url(path());
}

#include "moc_StorageNode.cpp"
