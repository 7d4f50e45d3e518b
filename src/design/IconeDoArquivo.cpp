#include "IconeDoArquivo.h"

#include "IconeCache.h"

#include <QPainter>

IconeDoArquivo::IconeDoArquivo(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void IconeDoArquivo::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    carregar();
}

void IconeDoArquivo::setTamanho(qreal tamanho)
{
    if (tamanho == m_tamanho)
        return;
    m_tamanho = tamanho;
    emit tamanhoChanged();
    carregar();
}

void IconeDoArquivo::carregar()
{
    // Fetched here, on the GUI thread, so the cache is never touched by the
    // render thread that calls paint().
    m_imagem = m_url.isEmpty() ? QImage() : IconeCache::icone(m_url.isLocalFile() ? m_url.toLocalFile() : m_url.toString(), m_tamanho);
    update();
}

void IconeDoArquivo::paint(QPainter *painter)
{
    if (m_imagem.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_imagem);
}
