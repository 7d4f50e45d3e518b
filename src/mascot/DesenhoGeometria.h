#pragma once

#include "MalhaGeometria.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One colour of a pixel drawing as a single mesh of boxes: every cell of
// `linhas` holding `marca`, one unit wide and tall, `fundura` thick, in the
// plane `y`, centred on the node's origin.
class DesenhoGeometria : public MalhaGeometria
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(DesenhoGeometria)

    Q_PROPERTY(QStringList linhas READ linhas WRITE setLinhas NOTIFY mudou)
    Q_PROPERTY(QString marca READ marca WRITE setMarca NOTIFY mudou)
    Q_PROPERTY(float y READ y WRITE setY NOTIFY mudou)
    Q_PROPERTY(float fundura READ fundura WRITE setFundura NOTIFY mudou)

public:
    explicit DesenhoGeometria(QQuick3DObject *parent = nullptr) : MalhaGeometria(parent) {}

    QStringList linhas() const { return m_linhas; }
    void setLinhas(const QStringList &linhas);
    QString marca() const { return m_marca; }
    void setMarca(const QString &marca);
    float y() const { return m_y; }
    void setY(float y);
    float fundura() const { return m_fundura; }
    void setFundura(float fundura);

signals:
    void mudou();

protected:
    Voxels::Malha construir() const override;

private:
    QStringList m_linhas;
    QString m_marca = QStringLiteral("#");
    float m_y = 0;
    float m_fundura = 1;
};
