#pragma once

#include <QSortFilterProxyModel>
#include <QtQmlIntegration>

// The first `limite` rows of a list, so a page draws the largest findings
// only however many there are.
class PrimeirasLinhas : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int limite READ limite WRITE setLimite NOTIFY limiteChanged)

public:
    explicit PrimeirasLinhas(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PrimeirasLinhas)

    int limite() const { return m_limite; }
    void setLimite(int limite);

signals:
    void limiteChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_limite = 200;
};
