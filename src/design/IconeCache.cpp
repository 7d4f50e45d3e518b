#include "IconeCache.h"

#include "ApplicationIcon.h"
#include "DesktopEntry.h"
#include "ImageFile.h"
#include "Later.h"
#include "Symbols.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QtConcurrent>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> c;
    return c;
}

// The icons asked for and not yet made, by request key.
QSet<QString> &pending()
{
    static QSet<QString> p;
    return p;
}

// Two threads of their own: a long search holding the shared pool does not
// hold up the rows' icons, and a slow disk holds up two lookups at most.
QThreadPool *pool()
{
    static QThreadPool *const p = [] {
        auto *made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(2);
        return made;
    }();
    return p;
}

void paintCentred(QPainter &p, const QImage &picture, int pixels)
{
    const QSize fitted = picture.size().scaled(pixels, pixels, Qt::KeepAspectRatio);
    const QRect target(QPoint((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2), fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
}

// One of our symbols in a neutral grey that reads on both appearances.
void paintSymbol(QPainter &p, const QString &symbol, int pixels, QImage &img)
{
    QSvgRenderer svg(Symbols::resource(symbol, Symbols::Weight::Fill));
    svg.render(&p, QRectF(0, 0, pixels, pixels));
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), QColor(0x9A, 0x8F, 0x86));
}

// Bitmaps beyond this edge are not made; the icon is drawn at 64 pixels and
// not kept.
constexpr double largestEdge = 4096;
constexpr int uncachedEdge = 64;

// The cache key of an icon; a picture's apart from the icon of its kind.
QString cacheKey(const QString &path, double size, IconeCache::Of of)
{
    const QString k = IconeCache::key(path, size);
    return of == IconeCache::Of::Picture && !k.isEmpty() ? QStringLiteral("picture:") + k : k;
}

int pixelsFor(const QString &key, double size)
{
    const double pixels = key.isEmpty() ? 0 : std::trunc(2 * size);
    return pixels < 1 || pixels > largestEdge ? 0 : int(pixels);
}

} // namespace

namespace IconeCache {

QString key(const QString &path, double size)
{
    if (!std::isfinite(size) || size >= double(std::numeric_limits<int>::max()) || size <= double(std::numeric_limits<int>::min()))
        return {};
    return path + QLatin1Char('#') + QString::number(int(size));
}

QString requestKey(const QString &path, double size, Of of)
{
    const QString k = cacheKey(path, size, of);
    return pixelsFor(k, size) > 0 ? k : (of == Of::Picture ? QStringLiteral("picture:") : QString()) + path + QLatin1Char('#');
}

Choice choose(const QString &path, int pixels, Of of)
{
    Choice choice;
    if (of == Of::Picture) {
        choice.picture = ImageFile::read(path, ImageFile::iconCap, pixels);
        choice.symbol = Symbols::name("app");
        return choice;
    }
    // An application entry: its Icon= names a theme icon or a picture file.
    if (path.endsWith(QLatin1String(".desktop"))) {
        const QString icon = DesktopEntry::icon(path);
        if (QDir::isAbsolutePath(icon))
            choice.picture = ImageFile::read(icon, ImageFile::iconCap, pixels);
        else if (!icon.isEmpty())
            choice.themeNames << icon;
        choice.symbol = Symbols::name("app");
        return choice;
    }
    struct stat st {};
    const bool known = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (known && ApplicationIcon::isRunningProgram(st)) {
        choice.picture = ApplicationIcon::image(pixels);
        choice.symbol = Symbols::name("app");
        return choice;
    }
    if (known && S_ISDIR(st.st_mode)) {
        // An application bundle is a folder here; it is drawn as an application.
        if (path.endsWith(QLatin1String(".app"))) {
            choice.symbol = Symbols::name("app");
        } else {
            choice.themeNames << QStringLiteral("folder");
            choice.symbol = Symbols::name("folder");
        }
        return choice;
    }
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // A program without an extension is told by its mode, not its content.
    if (type.isDefault() && known && S_ISREG(st.st_mode) && (st.st_mode & 0111))
        choice.themeNames << QStringLiteral("application-x-executable");
    choice.themeNames << type.iconName() << type.genericIconName();
    choice.symbol = Symbols::name("doc");
    return choice;
}

QImage draw(const Choice &choice, int pixels)
{
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (!choice.picture.isNull()) {
        paintCentred(p, choice.picture, pixels);
        return img;
    }
    for (const QString &name : choice.themeNames) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull()) {
            icon.paint(&p, img.rect());
            return img;
        }
    }
    paintSymbol(p, choice.symbol, pixels, img);
    return img;
}

Notifier *notifier()
{
    static Notifier *const n = new Notifier(QCoreApplication::instance());
    return n;
}

QImage icone(const QString &path, double size, Of of)
{
    const QString k = cacheKey(path, size, of);
    if (!k.isEmpty()) {
        const auto it = cache().constFind(k);
        if (it != cache().constEnd())
            return *it;
    }
    const QString request = requestKey(path, size, of);
    if (pending().contains(request))
        return {};
    pending().insert(request);
    const int pixels = pixelsFor(k, size);
    const int edge = pixels > 0 ? pixels : uncachedEdge;
    QFuture<Choice> chosen = QtConcurrent::run(pool(), [path, edge, of] { return choose(path, edge, of); });
    whenDone(chosen, notifier(), [k, request, pixels, edge](Choice choice) {
        pending().remove(request);
        QImage img = draw(choice, edge);
        if (pixels > 0) {
            img.setDevicePixelRatio(2);
            if (cache().size() > capacity)
                cache().clear();
            cache().insert(k, img);
        }
        emit notifier()->ready(request, img);
    });
    return {};
}

int count() { return int(cache().size()); }

} // namespace IconeCache
