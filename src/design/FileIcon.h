#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Draws IconeCache's icon of `url` at `iconSize` points, stretched to the
// item; empty until the icon is made, when it is not in the cache yet.
class FileIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(FileIcon)

    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    // The file is itself the picture to show (an application's icon file).
    Q_PROPERTY(bool picture READ picture WRITE setPicture NOTIFY pictureChanged)

public:
    explicit FileIcon(QQuickItem *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal iconSize);
    bool picture() const { return m_picture; }
    void setPicture(bool picture);

    void paint(QPainter *painter) override;
    void componentComplete() override;

signals:
    void urlChanged();
    void iconSizeChanged();
    void pictureChanged();

private:
    void load();

    QUrl m_url;
    qreal m_iconSize = 22;
    bool m_picture = false;
    QString m_request; // IconeCache's request key of the icon shown
    QImage m_image;
};
