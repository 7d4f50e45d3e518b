/*
 * Makes the onboarding scene's pictures as QImages and hands them to Qt Quick 3D as raw texture
 * bytes. IconTexture::setPicture picks the maker: the drawn pop-up, the drawn shadow, or imagem,
 * which turns a junk picture name into an icon. Icon names pass through fromTheme, which reads a
 * picture file or asks the replaceable lookup, whose default is themed. A null image means "not
 * found" along this path and sends the caller on to its next choice, until drawnDocument paints a
 * page that needs no theme.
 */
#include "IconTexture.h"

#include "DesktopEntry.h"
#include "ImageFile.h"
#include "Locations.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace OnboardingIcons {

namespace {

QImage themed(const QString &name, int side)
{
    // Without a desktop session Qt's theme is bare hicolor (or none at all),
    // which has no places or file types; the freedesktop theme Debian ships
    // stands in behind it.
    static const bool themes = [] {
        // This initialiser runs once, on the first lookup. A theme that already knows "folder" is
        // left untouched; otherwise the search paths and the fallback have to be set before the
        // fromTheme call further down, which relies on them.
        if (!QIcon::fromTheme(QStringLiteral("folder")).isNull())
            return true;
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &data : Locations::dataFolders()) {
            const QString dir = data + QStringLiteral("/icons");
            if (!paths.contains(dir) && QFileInfo(dir).isDir())
                paths << dir;
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("hicolor"));
        const QString fallback = QIcon::fallbackThemeName();
        // A fallback already set to some other theme is kept.
        if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themes);
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(side, side)).toImage();
}

// Returned by reference so that setThemeLookup can swap the function in place.
ThemeLookup &lookup()
{
    static ThemeLookup l = themed;
    return l;
}

QImage fromTheme(const QString &name, int side)
{
    // applicationIcon returns "" for an application without an entry, so an empty name is an
    // ordinary miss.
    if (name.isEmpty())
        return {};
    // A desktop entry may name a picture file instead of a theme icon.
    QImage img = QDir::isAbsolutePath(name) ? ImageFile::read(name, ImageFile::iconCap, side) : lookup()(name, side);
    if (img.isNull())
        return {};
    // The shape is kept, so a 48 x 24 icon asked for at 256 comes back as 256 x 128, not square.
    if (img.size() != QSize(side, side))
        img = img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

QImage forExtension(const QString &ext, int side)
{
    static const QMimeDatabase db;
    // Only the name is matched, so no file has to exist. An unknown extension yields the default
    // type, which counts as a miss so that imagem can try its next alternative.
    const QMimeType type = db.mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    QImage img = fromTheme(type.iconName(), side);
    if (img.isNull())
        img = fromTheme(type.genericIconName(), side);
    return img;
}

// A plain document with its extension, for a machine without an icon theme.
QImage drawnDocument(const QString &ext, int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 128-unit grid: at side 256, s is 2 and the page spans x 56 to
    // 200 and y 16 to 240.
    const qreal s = side / 128.0;
    QPainterPath page;
    page.moveTo(28 * s, 8 * s);
    page.lineTo(80 * s, 8 * s);
    page.lineTo(100 * s, 28 * s);
    page.lineTo(100 * s, 120 * s);
    page.lineTo(28 * s, 120 * s);
    page.closeSubpath();
    p.fillPath(page, QColor(250, 248, 244));
    p.setPen(QPen(QColor(0, 0, 0, 40), 2 * s));
    p.drawPath(page);
    p.fillRect(QRectF(28 * s, 78 * s, 72 * s, 22 * s), QColor(255, 79, 0));
    QFont f;
    f.setPixelSize(int(15 * s));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(28 * s, 78 * s, 72 * s, 22 * s), Qt::AlignCenter, ext.toUpper());
    return img;
}

} // namespace

void setThemeLookup(ThemeLookup l)
{
    // An empty function brings the default back, which undoes an earlier replacement.
    lookup() = l ? std::move(l) : ThemeLookup(themed);
}

QString applicationIcon(const QString &appId)
{
    // Folders are tried in order, the application ones before Flatpak's, and the first entry with
    // a non-empty icon wins.
    for (const QString &dir : Locations::applicationEntryFolders() + Locations::flatpakEntryFolders()) {
        const QString icon = DesktopEntry::icon(dir + QLatin1Char('/') + appId + QStringLiteral(".desktop"));
        if (!icon.isEmpty())
            return icon;
    }
    return {};
}

QImage imagem(const QString &picture, int side)
{
    // With "app:x|pasta" and no entry for x, applicationIcon gives "", fromTheme gives null, and
    // the second turn asks for the folder icon.
    for (const QString &alt : picture.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QImage img;
        if (alt.startsWith(QLatin1String("app:")))
            img = fromTheme(applicationIcon(alt.mid(4)), side);
        else if (alt == QLatin1String("pasta"))
            img = fromTheme(QStringLiteral("folder"), side);
        else if (alt == QLatin1String("lixeira"))
            img = fromTheme(QStringLiteral("user-trash-full"), side);
        // An application id or "pasta" is not a file extension, so a miss on those goes straight
        // to the next alternative.
        if (img.isNull() && !alt.startsWith(QLatin1String("app:")) && alt != QLatin1String("pasta"))
            img = forExtension(alt, side);
        if (!img.isNull())
            return img;
    }
    QImage generic = fromTheme(QStringLiteral("application-octet-stream"), side);
    if (generic.isNull()) {
        // The last alternative labels the drawn page: "app:x|pkg" prints PKG, while a lone "app:x"
        // leaves the band blank.
        const QString last = picture.section(QLatin1Char('|'), -1);
        generic = drawnDocument(last.startsWith(QLatin1String("app:")) ? QString() : last, side);
    }
    return generic;
}

QImage popup(qreal scale)
{
    // At scale 2 this is 520 x 300 pixels. The painter is scaled alike, so the coordinates below
    // stay in 260 x 150 units.
    QImage img(QSize(260, 150) * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // The drawing's coordinates are given from the bottom left, as y grows up.
    auto flip = [](qreal y, qreal h) { return 150 - y - h; };
    p.setPen(QPen(QColor(0, 0, 0, 31), 3));
    p.setBrush(QColor::fromRgbF(0.97f, 0.96f, 0.95f));
    // flip(6, 138) is 150 - 6 - 138 = 6, the same margin above as below.
    p.drawRoundedRect(QRectF(6, flip(6, 138), 248, 138), 22, 22);
    p.setPen(Qt::NoPen);
    const QColor lights[] = {QColor(255, 69, 58), QColor(255, 204, 0), QColor(52, 199, 89)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lights[i]);
        p.drawEllipse(QRectF(24 + 24 * i, flip(110, 15), 15, 15));
    }
    QFont title;
    title.setPixelSize(30);
    title.setWeight(QFont::Black);
    p.setFont(title);
    p.setPen(QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    // Text is placed by its baseline, so there is no height to subtract as flip does.
    p.drawText(QPointF(24, 150 - 52), QStringLiteral("Atualização"));
    QFont body;
    body.setPixelSize(21);
    body.setWeight(QFont::DemiBold);
    p.setFont(body);
    p.setPen(QColor::fromRgbF(0.45f, 0.45f, 0.45f));
    p.drawText(QPointF(24, 150 - 24), QStringLiteral("disponível. Reiniciar?"));
    return img;
}

QImage manchaSombra(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's radius equals the ellipse's, so alpha reaches 0 right at the edge and no rim
    // shows.
    QRadialGradient g(QPointF(side / 2.0, side / 2.0), side / 2.0);
    g.setColorAt(0, QColor(0, 0, 0, qRound(0.75 * 255)));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, side, side));
    return img;
}

} // namespace OnboardingIcons

void IconTexture::setPicture(const QString &picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    // Each picture is made once per process and shared by every texture.
    static QHash<QString, QImage> made;
    // A picture not made yet comes back null. The name alone can be the key because each name has
    // one fixed size below.
    QImage img = made.value(picture);
    if (img.isNull()) {
        if (picture == QLatin1String("popup"))
            img = OnboardingIcons::popup(2);
        else if (picture == QLatin1String("sombra"))
            img = OnboardingIcons::manchaSombra(128);
        else
            img = OnboardingIcons::imagem(picture, 256);
        // The planes' texture coordinates start at the bottom row.
        img = img.convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
        made.insert(picture, img);
    }
    setSize(img.size());
    setFormat(QQuick3DTextureData::RGBA8);
    setHasTransparency(true);
    // RGBA8888 has the byte order of the RGBA8 texture format, and at four bytes a pixel its rows
    // carry no padding, so the buffer goes over whole: 256 x 256 gives 262144 bytes. The
    // QByteArray takes its own copy, independent of the cached image.
    setTextureData(QByteArray(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()));
    emit pictureChanged();
}
