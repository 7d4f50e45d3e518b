#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DInstancing>

#include "OnboardingScene.h"

// One instanced table of maze nodes: the walls, or the crumbs of one file
// extension, each with its entrance from the front.
class MazeInstances : public QQuick3DInstancing
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OnboardingScene *scene READ scene WRITE setScene NOTIFY changed)
    // "parede" for the walls, else a crumb extension.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)

public:
    explicit MazeInstances(QQuick3DObject *parent = nullptr) : QQuick3DInstancing(parent) {}
    OnboardingScene *scene() const { return m_scene; }
    void setScene(OnboardingScene *scene);
    QString kind() const { return m_kind; }
    void setKind(const QString &kind);

signals:
    void changed();

protected:
    QByteArray getInstanceBuffer(int *instanceCount) override;

private:
    OnboardingScene *m_scene = nullptr;
    QString m_kind;
};
