#include "IconeCache.h"

#include "Symbols.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cmath>
#include <limits>

namespace {

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> c;
    return c;
}

// The Icon= entry of a desktop file's main group.
QString desktopEntryIcon(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}

QIcon themedIcon(const QString &path)
{
    const QFileInfo info(path);
    if (path.endsWith(QLatin1String(".desktop"))) {
        const QString iconName = desktopEntryIcon(path);
        if (QFileInfo(iconName).isAbsolute())
            return QIcon(iconName);
        if (!iconName.isEmpty())
            return QIcon::fromTheme(iconName);
        return {};
    }
    // An application bundle is a folder here; it is drawn as an application.
    if (info.isDir() && path.endsWith(QLatin1String(".app")))
        return {};
    if (info.isDir())
        return QIcon::fromTheme(QStringLiteral("folder"));
    const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(info);
    QIcon icon = QIcon::fromTheme(mimeType.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mimeType.genericIconName());
    return icon;
}

// A folder, an application or a document drawn with our own symbols in a
// neutral grey that reads on both appearances.
QImage genericIcon(const QString &path, int pixels)
{
    const QFileInfo info(path);
    const bool app = path.endsWith(QLatin1String(".desktop")) || path.endsWith(QLatin1String(".app"));
    const QString iconName = app ? QStringLiteral("app")
                       : info.isDir() ? QStringLiteral("folder")
                                      : QStringLiteral("doc");
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer svg(Symbols::resource(iconName, Symbols::Weight::Fill));
    QPainter p(&img);
    svg.render(&p, QRectF(0, 0, pixels, pixels));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), QColor(0x9A, 0x8F, 0x86));
    return img;
}

QImage render(const QString &path, int pixels)
{
    const QIcon icon = themedIcon(path);
    if (icon.isNull())
        return genericIcon(path, pixels);
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    icon.paint(&p, img.rect());
    return img;
}

} // namespace

QString IconeCache::key(const QString &path, double size)
{
    if (!std::isfinite(size) || size >= double(std::numeric_limits<int>::max()) || size <= double(std::numeric_limits<int>::min()))
        return {};
    return path + QLatin1Char('#') + QString::number(int(size));
}

QImage IconeCache::icone(const QString &path, double size)
{
    const QString k = key(path, size);
    if (!k.isEmpty()) {
        const auto it = cache().constFind(k);
        if (it != cache().constEnd())
            return *it;
    }
    // Bitmaps beyond this edge are not made; the theme's own icon stands in.
    constexpr double largest = 4096;
    const double pixels = k.isEmpty() ? 0 : std::trunc(2 * size);
    if (pixels < 1 || pixels > largest)
        return render(path, 64);

    QImage img = render(path, int(pixels));
    img.setDevicePixelRatio(2);
    if (cache().size() > capacity)
        cache().clear();
    cache().insert(k, img);
    return img;
}

int IconeCache::count() { return int(cache().size()); }
