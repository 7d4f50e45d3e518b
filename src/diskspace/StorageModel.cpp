#include "StorageModel.h"

#include "Locations.h"

StorageModel::StorageModel(QObject *parent)
    : QObject(parent)
    , m_rootUrl(Locations::home())
{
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

void StorageModel::scan(const QString &folder)
{
    if (!folder.isEmpty() && folder != m_rootUrl) {
        m_rootUrl = folder;
        emit rootUrlChanged();
    }
    ++m_generation;
}
