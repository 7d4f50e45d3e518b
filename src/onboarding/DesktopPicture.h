#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DTextureData>

#include <functional>

// The user's desktop picture, as the desktop itself records it: GNOME's
// picture-uri (picture-uri-dark with a dark colour scheme), KDE's wallpaper
// entry, Xfce's last image. Read through the tools with an argument list,
// never a shell.
namespace DesktopPicture {

// Runs a tool and answers its standard output; "" when it cannot start.
using Runner = std::function<QString(const QString &program, const QStringList &arguments)>;

// The picture file, or "" when the desktop names none that exists.
QString path(const Runner &run);
QString path();

// The picture scaled to fill `size` and centred, the excess cropped evenly;
// without a readable picture, the blue, purple and orange gradient at -30°.
QImage fill(const QString &file, QSize size);
// The process's own desktop picture at `size`, made once per size.
QImage forScreen(QSize size);

} // namespace DesktopPicture

// The desktop picture as the cloth's texture.
class DesktopTexture : public QQuick3DTextureData
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit DesktopTexture(QQuick3DObject *parent = nullptr) : QQuick3DTextureData(parent) {}
    QSize size() const { return m_size; }
    void setSize(QSize size);

signals:
    void sizeChanged();

private:
    QSize m_size;
};

// The backdrop behind the scene: the desktop picture blurred and darkened,
// opaque, so no compositor is needed.
class DesktopBackdrop : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DesktopBackdrop(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

private:
    QImage m_blurred;
    QSize m_for;
};
