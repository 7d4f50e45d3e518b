#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// A list of rows for a view, each row a map named by one of its fields (the
// key). Replacing the rows keeps every row whose key stays: it is moved to
// its new place and its map changed in place, so the view keeps its
// delegate; only rows that come or go are inserted or removed. Delegates
// read the map as `row`. QtCore alone, so engines can keep their lists in
// it; design/ gives it its QML name.
class KeyedList : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyedList)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Bumped once after each change of the rows, for bindings that read a
    // few rows whole (first()).
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit KeyedList(QString key, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    int revision() const { return m_revision; }
    // The maps of the first `n` rows (fewer when the list is shorter).
    Q_INVOKABLE QVariantList first(int n) const;
    const QList<QVariantMap> &rows() const { return m_rows; }
    // Makes the list `rows`, in their order; a key appears at most once.
    void setRows(const QList<QVariantMap> &rows);

signals:
    void countChanged();
    void revisionChanged();

private:
    QString keyOf(const QVariantMap &row) const { return row.value(m_key).toString(); }

    QString m_key;
    QList<QVariantMap> m_rows;
    int m_revision = 0;
};
