#pragma once

#include "StorageNode.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The children of one folder node as list rows, for the map's item list and
// its treemap. It follows the folder's changes row by row (inserted, removed,
// moved), so a view keeps the delegates of the rows that stay, with their
// place in a scrolled list and their entrance played once, and a folder of
// many entries never crosses into QML as one list.
//
// With a limit, only the first rows are shown. With a layout size, each row
// also carries its treemap block, laid out again whenever the rows or their
// sizes change.
class StorageItems : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from the storage model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QSizeF layoutSize READ layoutSize WRITE setLayoutSize NOTIFY layoutSizeChanged)

public:
    enum Role { NodeRole = Qt::UserRole + 1, AreaRole };

    // `limit` 0 shows every child.
    explicit StorageItems(int limit = 0, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(StorageItems)

    // The folder whose children are the rows; null shows none.
    void setFolder(StorageNode *folder);
    StorageNode *folder() const { return m_folder; }

    int count() const { return int(m_rows.size()); }
    StorageNode *at(int row) const { return m_rows.value(row); }
    QSizeF layoutSize() const { return m_layoutSize; }
    void setLayoutSize(const QSizeF &size);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void layoutSizeChanged();

private:
    // Brings the rows in line with the folder's children.
    void sync();
    void watchSizes();
    void relayout();

    const int m_limit;
    QPointer<StorageNode> m_folder;
    QMetaObject::Connection m_childrenConnection;
    QList<StorageNode *> m_rows;
    QList<QMetaObject::Connection> m_sizeConnections;
    QSizeF m_layoutSize;
    QList<QRectF> m_blocks;
    bool m_relayoutQueued = false;
};
