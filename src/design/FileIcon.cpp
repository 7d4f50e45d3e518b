#include "FileIcon.h"

#include "IconeCache.h"

#include <QPainter>

FileIcon::FileIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(IconeCache::notifier(), &IconeCache::Notifier::ready, this, [this](const QString &request, const QImage &image) {
        if (request != m_request || !m_image.isNull())
            return;
        m_image = image;
        update();
    });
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

void FileIcon::setPicture(bool picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    emit pictureChanged();
    load();
}

void FileIcon::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

// Asks once the item's properties are all set, not for each in turn.
void FileIcon::load()
{
    if (!isComponentComplete())
        return;
    // Asked for here, on the GUI thread, so the cache is never touched by the
    // render thread that calls paint().
    const QString path = m_url.isLocalFile() ? m_url.toLocalFile() : m_url.toString();
    const IconeCache::Of of = m_picture ? IconeCache::Of::Picture : IconeCache::Of::Kind;
    m_request = m_url.isEmpty() ? QString() : IconeCache::requestKey(path, m_iconSize, of);
    m_image = m_url.isEmpty() ? QImage() : IconeCache::icone(path, m_iconSize, of);
    update();
}

void FileIcon::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
