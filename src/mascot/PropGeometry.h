#pragma once

#include "MeshGeometry.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// The voxels of one colour of a meal prop ("lixeira", "tampa", "papel",
// "latinha", "saco") merged into one mesh of unit boxes.
class PropGeometry : public MeshGeometry
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PropGeometry)

    Q_PROPERTY(QString prop READ prop WRITE setProp NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)

public:
    explicit PropGeometry(QQuick3DObject *parent = nullptr) : MeshGeometry(parent) {}

    QString prop() const { return m_prop; }
    void setProp(const QString &prop);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void changed();

protected:
    Voxels::Mesh build() const override;

private:
    QString m_prop;
    QColor m_color;
};
