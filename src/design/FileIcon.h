#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Draws IconeCache's icon of `url` at `iconSize` points, stretched to the item.
class FileIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(FileIcon)

    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)

public:
    explicit FileIcon(QQuickItem *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    qreal iconSize() const { return m_iconSize; }
    void setIconSize(qreal iconSize);

    void paint(QPainter *painter) override;

signals:
    void urlChanged();
    void iconSizeChanged();

private:
    void load();

    QUrl m_url;
    qreal m_iconSize = 22;
    QImage m_image;
};
