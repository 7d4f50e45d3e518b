#pragma once

#include "MalhaGeometria.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// The voxels of one colour of a meal prop ("lixeira", "tampa", "papel",
// "latinha", "saco") merged into one mesh of unit boxes.
class ObjetoGeometria : public MalhaGeometria
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ObjetoGeometria)

    Q_PROPERTY(QString objeto READ objeto WRITE setObjeto NOTIFY mudou)
    Q_PROPERTY(QColor cor READ cor WRITE setCor NOTIFY mudou)

public:
    explicit ObjetoGeometria(QQuick3DObject *parent = nullptr) : MalhaGeometria(parent) {}

    QString objeto() const { return m_objeto; }
    void setObjeto(const QString &objeto);
    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor);

signals:
    void mudou();

protected:
    Voxels::Malha construir() const override;

private:
    QString m_objeto;
    QColor m_cor;
};
