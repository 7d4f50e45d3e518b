#pragma once

#include <QSortFilterProxyModel>
#include <QtQmlIntegration>

// The first `limit` rows of a list, so a page draws the largest findings
// only however many there are.
class FirstRowsModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)

public:
    explicit FirstRowsModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FirstRowsModel)

    int limit() const { return m_limit; }
    void setLimit(int limit);

signals:
    void limitChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_limit = 200;
};
