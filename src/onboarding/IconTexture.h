#pragma once

#include <QImage>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DTextureData>

#include <functional>

// The pictures the onboarding scene prints on its planes: the junk's icons,
// the maze's crumbs and cans, the update pop-up and the soft shadow.
namespace OnboardingIcons {

// Finds a themed icon by name; null when the theme has none. Tests replace it.
using ThemeLookup = std::function<QImage(const QString &iconName, int side)>;
void setThemeLookup(ThemeLookup lookup);

// The icon name of an application by its id: the Icon= of its .desktop
// entry in the XDG and Flatpak application folders; "" when not installed.
QString applicationIcon(const QString &appId);

// The picture for a junk picture name ("app:<id>", "pasta", "lixeira" or a
// file extension, alternatives separated by "|"), trying each in turn and
// ending at the generic data icon, at side x side pixels.
QImage imagem(const QString &picture, int side);

// The 260 x 150 update dialog, drawn at `scale`.
QImage popup(qreal scale);
// The soft round shadow, black 0.75 at the centre to 0 at the rim.
QImage manchaSombra(int side);

} // namespace OnboardingIcons

// One of those pictures as a texture: `picture` is a junk picture name,
// "popup" or "sombra".
class IconTexture : public QQuick3DTextureData
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString picture READ picture WRITE setPicture NOTIFY pictureChanged)

public:
    explicit IconTexture(QQuick3DObject *parent = nullptr) : QQuick3DTextureData(parent) {}
    QString picture() const { return m_picture; }
    void setPicture(const QString &picture);

signals:
    void pictureChanged();

private:
    QString m_picture;
};
