#include "StorageNode.h"

#include "NativePath.h"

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

StorageNode *StorageNode::fromPath(QByteArray path, bool isDirectory, bool isOther, qint64 size, QString name)
{
    return new StorageNode({}, std::move(name), isDirectory, isOther, size, {}, std::move(path));
}

StorageNode::~StorageNode()
{
    // Trees can be very deep: free the descendants one by one rather than
    // letting each destructor free the next level.
    std::vector<StorageNode *> pending;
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
    for (StorageNode *child : children)
        child->setParent(this);
    m_children = std::move(children);
    emit childrenChanged();
}

void StorageNode::insertChild(qsizetype index, StorageNode *child)
{
    child->setParent(this);
    m_children.insert(index, child);
    emit childrenChanged();
}

void StorageNode::moveChild(qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    m_children.move(from, to);
    emit childrenChanged();
}

void StorageNode::removeChild(StorageNode *child)
{
    if (m_children.removeAll(child) == 0)
        return;
    emit childrenChanged();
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
    return QFile::decodeName(m_path.sliced(m_path.lastIndexOf('/') + 1));
}

QUrl StorageNode::location() const
{
    return NativePath::url(path());
}

#include "moc_StorageNode.cpp"
