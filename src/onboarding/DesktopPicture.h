#pragma once

#include <QFuture>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DTextureData>

#include <functional>

// The user's desktop picture, as the desktop itself records it: GNOME's
// picture-uri (picture-uri-dark with a dark colour scheme) read through
// GIO, KDE's wallpaper entry, Xfce's last image from its tool (an argument
// list, never a shell).
namespace DesktopPicture {

// Runs a tool and answers its standard output; "" when it cannot start.
using Runner = std::function<QString(const QString &program, const QStringList &arguments)>;
// A string key of the desktop's settings (schema, key); "" when it has none.
using Setting = std::function<QString(const char *schema, const char *key)>;

// The picture file, or "" when the desktop names none that exists.
QString path(const Setting &setting, const Runner &run);
QString path();

// The picture scaled to fill `size` and centred, the excess cropped evenly;
// without a readable picture, the blue, purple and orange gradient at -30°.
// A large picture is scaled as it is decoded.
QImage fill(const QString &file, QSize size);
// The picture strongly blurred, at its own size.
QImage blurred(const QImage &picture);

// The process's own desktop picture at one size, for the cloth, and blurred,
// for the backdrop.
struct Picture {
    QImage picture;
    QImage backdrop;
};
// Made once per size on a worker thread: the settings are read and the file
// decoded off the GUI thread, which never waits for them. The future's one
// continuation is taken: wait for it through whenReady.
QFuture<Picture> forScreen(QSize size);
// Hands the picture at `size` to `done` on the GUI thread once it is made,
// on a later turn of the event loop; nothing once `context` is gone.
void whenReady(QSize size, QObject *context, std::function<void(const Picture &)> done);
// Tests make the picture their own way (on the worker); empty goes back to
// the desktop's. Sizes already asked for keep their picture.
void setMaker(std::function<QImage(QSize)> make);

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

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QImage m_blurred;
    QSize m_for;
};
