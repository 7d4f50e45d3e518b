#pragma once

#include "Categories.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QtQmlIntegration>

// The entries one category found, as rows for a page, with their tick state
// read from the cleanup model's set of unticked entries.
class JunkItemListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("As listas de achados pertencem ao modelo da limpeza.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        UrlRole, // the file URL with the path's own bytes, for the file manager
        NameRole,
        SizeRole,
        SelectedRole,
        ReasonRole, // why the move would leave it (JunkItem::ownership); "" when it would not
    };
    Q_ENUM(Role)

    // `deselected` is the owner's set and must outlive this model.
    JunkItemListModel(const QSet<QUuid> *deselected, QObject *parent);
    Q_DISABLE_COPY_MOVE(JunkItemListModel)

    int count() const { return int(m_items.size()); }
    const QList<JunkItem> &items() const { return m_items; }
    void setItems(const QList<JunkItem> &items);
    // The tick of one entry, or of every entry, changed in the owner's set.
    void selectionChanged(const QUuid &id);
    void selectionChangedAll();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    const QSet<QUuid> *m_deselected;
    QList<JunkItem> m_items;
    QHash<QUuid, int> m_rows;
};
