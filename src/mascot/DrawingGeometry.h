#pragma once

#include "MeshGeometry.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One colour of a pixel drawing as a single mesh of boxes: every cell of
// `lines` holding `mark`, one unit wide and tall, `depth` thick, in the
// plane `y`, centred on the node's origin.
class DrawingGeometry : public MeshGeometry
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(DrawingGeometry)

    Q_PROPERTY(QStringList lines READ lines WRITE setLines NOTIFY changed)
    Q_PROPERTY(QString mark READ mark WRITE setMark NOTIFY changed)
    Q_PROPERTY(float y READ y WRITE setY NOTIFY changed)
    Q_PROPERTY(float depth READ depth WRITE setDepth NOTIFY changed)

public:
    explicit DrawingGeometry(QQuick3DObject *parent = nullptr) : MeshGeometry(parent) {}

    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &lines);
    QString mark() const { return m_mark; }
    void setMark(const QString &mark);
    float y() const { return m_y; }
    void setY(float y);
    float depth() const { return m_depth; }
    void setDepth(float depth);

signals:
    void changed();

protected:
    Voxels::Mesh build() const override;

private:
    QStringList m_lines;
    QString m_mark = QStringLiteral("#");
    float m_y = 0;
    float m_depth = 1;
};
