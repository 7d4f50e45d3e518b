/*
 * A QML item whose two setters each signal the change, then have carregar() refetch the bitmap and
 * ask for a repaint; paint() draws only the bitmap already held.
 */
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Draws IconeCache's icon of `url` at `tamanho` points, stretched to the item.
class IconeDoArquivo : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(IconeDoArquivo)

    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(qreal tamanho READ tamanho WRITE setTamanho NOTIFY tamanhoChanged)

public:
    explicit IconeDoArquivo(QQuickItem *parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    qreal tamanho() const { return m_tamanho; }
    void setTamanho(qreal tamanho);

    void paint(QPainter *painter) override;

signals:
    void urlChanged();
    void tamanhoChanged();

private:
    // Leaves m_imagem null for an empty url, and paint() then draws nothing.
    void carregar();

    QUrl m_url;
    qreal m_tamanho = 22;
    QImage m_imagem;
};
