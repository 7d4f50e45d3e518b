#pragma once

#include <QAbstractListModel>
#include <QtQmlIntegration>

class CleanupModel;

// The junk categories as rows for the cleanup page: the table's texts plus
// each category's scan and tick state, read from the cleanup model.
class CategoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A lista de categorias pertence ao modelo da limpeza.")
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role {
        CategoryIdRole = Qt::UserRole + 1,
        NameRole,
        DetailRole,
        SymbolRole,
        ScannedRole,     // the category finished scanning in this pass
        ItemCountRole,   // entries found
        SelectedTotalRole, // bytes of its ticked entries
        OnRole,          // at least one entry ticked
        ItemsRole,       // its JunkItemListModel
        LeftOutRole,     // why the pass left folders of it out, a line each; "" when none
    };
    Q_ENUM(Role)

    explicit CategoryListModel(CleanupModel *owner);
    Q_DISABLE_COPY_MOVE(CategoryListModel)

    int count() const;
    // The owner changed what one row, or every row, shows.
    void rowChanged(int row);
    void allRowsChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    CleanupModel *m_owner;
};
