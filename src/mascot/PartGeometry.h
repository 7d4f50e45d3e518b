/*
 * Exposes one part of a character model to QML as a geometry, selected by a source and an index.
 */
#pragma once

#include "MeshGeometry.h"

#include <QtQml/qqmlregistration.h>

// The mesh of one node of the character's model file.
class PartGeometry : public MeshGeometry
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PartGeometry)

    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(int partIndex READ partIndex WRITE setPartIndex NOTIFY changed)

public:
    explicit PartGeometry(QQuick3DObject *parent = nullptr) : MeshGeometry(parent) {}

    QString source() const { return m_source; }
    void setSource(const QString &source);
    int partIndex() const { return m_partIndex; }
    void setPartIndex(int partIndex);

signals:
    // Shared by both properties, so a binding on one is also re-evaluated when the other changes.
    void changed();

protected:
    Voxels::Mesh build() const override;

private:
    QString m_source;
    // -1 matches no part, so build() returns an empty mesh until an index is set.
    int m_partIndex = -1;
};
