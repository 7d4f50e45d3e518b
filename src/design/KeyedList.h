#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A list of rows for a view, each row a map named by one of its fields (the
// key). Replacing the rows keeps every row whose key stays: it is moved to
// its new place and its map changed in place, so the view keeps its
// delegate; only rows that come or go are inserted or removed. Delegates
// read the map as `row`.
class KeyedList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from the models")
    Q_DISABLE_COPY_MOVE(KeyedList)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit KeyedList(QString key, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<QVariantMap> &rows() const { return m_rows; }
    // Makes the list `rows`, in their order; a key appears at most once.
    void setRows(const QList<QVariantMap> &rows);

signals:
    void countChanged();

private:
    QString keyOf(const QVariantMap &row) const { return row.value(m_key).toString(); }

    QString m_key;
    QList<QVariantMap> m_rows;
};
