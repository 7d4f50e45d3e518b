/*
 * Exposes one part of a character model to QML as a geometry, selected by fonte and indice.
 */
#pragma once

#include "MalhaGeometria.h"

#include <QtQml/qqmlregistration.h>

// The mesh of one node of the character's model file.
class ParteGeometria : public MalhaGeometria
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ParteGeometria)

    Q_PROPERTY(QString fonte READ fonte WRITE setFonte NOTIFY mudou)
    Q_PROPERTY(int indice READ indice WRITE setIndice NOTIFY mudou)

public:
    explicit ParteGeometria(QQuick3DObject *parent = nullptr) : MalhaGeometria(parent) {}

    QString fonte() const { return m_fonte; }
    void setFonte(const QString &fonte);
    int indice() const { return m_indice; }
    void setIndice(int indice);

signals:
    // Shared by both properties, so a binding on one is also re-evaluated when the other changes.
    void mudou();

protected:
    Voxels::Malha construir() const override;

private:
    QString m_fonte;
    // -1 matches no part, so construir() returns an empty mesh until an index is set.
    int m_indice = -1;
};
