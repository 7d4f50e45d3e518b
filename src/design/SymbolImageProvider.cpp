/*
 * Splits the image id into a symbol name and its options, finds the matching SVG resource and
 * paints it over a transparent image. A symbol that cannot be found or opened gives that image
 * back empty, at the size already reported.
 */
#include "SymbolImageProvider.h"

#include "Symbols.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const int q = id.indexOf(QLatin1Char('?'));
    const QString name = q < 0 ? id : id.left(q);
    const QUrlQuery query(q < 0 ? QString() : id.mid(q + 1));
    const QString color = query.queryItemValue(QStringLiteral("color"));
    const int weight = query.queryItemValue(QStringLiteral("weight")).toInt();

    const QSize out = requestedSize.isValid() ? requestedSize : QSize(32, 32);
    if (size)
        *size = out;
    QImage image(out, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    // No name, or one the table does not know, draws nothing.
    const QString resource = Symbols::resource(name, Symbols::weightFor(weight));
    if (resource.isEmpty())
        return image;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return image;
    QByteArray svg = file.readAll();
    // The colour arrives without its hash, so "ff5000" becomes "#ff5000", and a missing one means
    // black. The replacement must come before the renderer parses the SVG.
    svg.replace("currentColor", '#' + (color.isEmpty() ? QByteArray("000000") : color.toLatin1()));
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
