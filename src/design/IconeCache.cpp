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
QString iconeDoAtalho(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool principal = false;
    while (!in.atEnd()) {
        const QString linha = in.readLine().trimmed();
        if (linha.startsWith(QLatin1Char('[')))
            principal = linha == QLatin1String("[Desktop Entry]");
        else if (principal && linha.startsWith(QLatin1String("Icon=")))
            return linha.mid(5).trimmed();
    }
    return {};
}

QIcon doTema(const QString &path)
{
    const QFileInfo info(path);
    if (path.endsWith(QLatin1String(".desktop"))) {
        const QString nome = iconeDoAtalho(path);
        if (QFileInfo(nome).isAbsolute())
            return QIcon(nome);
        if (!nome.isEmpty())
            return QIcon::fromTheme(nome);
        return {};
    }
    // An application bundle is a folder here; it is drawn as an application.
    if (info.isDir() && path.endsWith(QLatin1String(".app")))
        return {};
    if (info.isDir())
        return QIcon::fromTheme(QStringLiteral("folder"));
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(info);
    QIcon icon = QIcon::fromTheme(tipo.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(tipo.genericIconName());
    return icon;
}

// A folder, an application or a document drawn with our own symbols in a
// neutral grey that reads on both appearances.
QImage generico(const QString &path, int pixels)
{
    const QFileInfo info(path);
    const bool app = path.endsWith(QLatin1String(".desktop")) || path.endsWith(QLatin1String(".app"));
    const QString nome = app ? QStringLiteral("app")
                       : info.isDir() ? QStringLiteral("folder")
                                      : QStringLiteral("doc");
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer svg(Symbols::resource(nome, Symbols::Weight::Fill));
    QPainter p(&img);
    svg.render(&p, QRectF(0, 0, pixels, pixels));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), QColor(0x9A, 0x8F, 0x86));
    return img;
}

QImage desenhar(const QString &path, int pixels)
{
    const QIcon icon = doTema(path);
    if (icon.isNull())
        return generico(path, pixels);
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    icon.paint(&p, img.rect());
    return img;
}

} // namespace

QString IconeCache::chave(const QString &path, double size)
{
    if (!std::isfinite(size) || size >= double(std::numeric_limits<int>::max()) || size <= double(std::numeric_limits<int>::min()))
        return {};
    return path + QLatin1Char('#') + QString::number(int(size));
}

QImage IconeCache::icone(const QString &path, double size)
{
    const QString k = chave(path, size);
    if (!k.isEmpty()) {
        const auto it = cache().constFind(k);
        if (it != cache().constEnd())
            return *it;
    }
    // Bitmaps beyond this edge are not made; the theme's own icon stands in.
    constexpr double maior = 4096;
    const double pixels = k.isEmpty() ? 0 : std::trunc(2 * size);
    if (pixels < 1 || pixels > maior)
        return desenhar(path, 64);

    QImage img = desenhar(path, int(pixels));
    img.setDevicePixelRatio(2);
    if (cache().size() > limite)
        cache().clear();
    cache().insert(k, img);
    return img;
}

int IconeCache::contagem() { return int(cache().size()); }
