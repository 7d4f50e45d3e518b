#include "FileIcon.h"

#include "IconeCache.h"

#include <QPainter>

FileIcon::FileIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void FileIcon::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    load();
}

void FileIcon::setIconSize(qreal iconSize)
{
    if (iconSize == m_iconSize)
        return;
    m_iconSize = iconSize;
    emit iconSizeChanged();
    load();
}

void FileIcon::load()
{
    // Fetched here, on the GUI thread, so the cache is never touched by the
    // render thread that calls paint().
    m_image = m_url.isEmpty() ? QImage() : IconeCache::icone(m_url.isLocalFile() ? m_url.toLocalFile() : m_url.toString(), m_iconSize);
    update();
}

void FileIcon::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
