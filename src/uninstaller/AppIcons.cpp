/*
 * Finds the picture file of an installed application by its kind, with its desktop entry as the
 * fallback. sourceOf() asks pictureOf(), which reads a bundle's property list, checks an absolute
 * icon path, or hands an icon name to themePicture(). An empty string means "no picture"
 * throughout, and callers test for it to try the next place.
 */
#include "AppIcons.h"

#include "Locations.h"
#include "PropertyList.h"
#include "RegularFile.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace AppIcons {

namespace {

QString bundlePicture(const QString &bundlePath)
{
    const auto info = PropertyList::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!info)
        return {};
    QString name = PropertyList::string(*info, QStringLiteral("CFBundleIconFile")).value_or(QString());
    if (name.isEmpty())
        return {};
    // The property list may give the name without its extension: "AppIcon" becomes "AppIcon.icns".
    if (!name.endsWith(QLatin1String(".icns")))
        name += QStringLiteral(".icns");
    const QString path = bundlePath + QStringLiteral("/Contents/Resources/") + name;
    return QFileInfo(path).isFile() ? path : QString();
}

// "scalable" first, then sizes ("256x256", "48x48@2") largest first.
int sizeRank(const QByteArray &folder)
{
    if (folder == "scalable")
        return INT_MAX;
    bool ok = false;
    // The number before the first "x" is the rank: "48x48@2" gives 48, the same as "48x48".
    // "index.theme" gives "inde", which is no number, so it ranks -1 and themePicture() drops it.
    const int side = folder.left(folder.indexOf('x')).toInt(&ok);
    return ok ? side : -1;
}

// Icon files are a few hundred kilobytes at most.
bool usable(const QString &path)
{
    // The limit is 4 MiB. Links are followed, as icon themes often use them to give one picture
    // several names.
    return RegularFile::check(path, 4 << 20, RegularFile::Links::Follow) == RegularFile::Status::Usable;
}

} // namespace

QString themePicture(const QString &iconsFolder, const QString &name)
{
    // A name is one file name, never a way out of the theme.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    const QByteArray theme = QFile::encodeName(iconsFolder + QStringLiteral("/hicolor"));
    QByteArrayList sizes = TreeWalk::list(theme);
    sizes.removeIf([](const QByteArray &s) { return sizeRank(s) < 0; });
    // Stable, so folders of equal rank keep the order they were listed in.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const QByteArray &a, const QByteArray &b) { return sizeRank(a) > sizeRank(b); });
    for (const QByteArray &size : std::as_const(sizes)) {
        // The extension is tried within one size, so a PNG in "256x256" wins over an SVG in
        // "48x48". A file that is not usable does not end the search.
        for (const char *extension : {".svg", ".png"}) {
            const QString path = QFile::decodeName(theme + '/' + size + "/apps/") + name + QLatin1String(extension);
            if (usable(path))
                return path;
        }
    }
    return {};
}

QString pictureOf(const InstalledApp &app)
{
    if (app.kind == InstalledApp::Kind::bundle)
        return bundlePicture(app.url);
    // An absolute path is final: when its file is not usable, no theme is searched.
    if (QDir::isAbsolutePath(app.iconName))
        return usable(app.iconName) ? app.iconName : QString();
    if (app.kind == InstalledApp::Kind::flatpak) {
        // The Flatpak's own exports come before the user's icons, which are still searched when
        // the exports have none.
        if (QString own = themePicture(app.url + QStringLiteral("/current/active/export/share/icons"), app.iconName);
            !own.isEmpty())
            return own;
    }
    return themePicture(Locations::applicationSupport() + QStringLiteral("/icons"), app.iconName);
}

Source sourceOf(const InstalledApp &app)
{
    if (QString picture = pictureOf(app); !picture.isEmpty())
        return {std::move(picture), true};
    return {app.desktopEntry, false};
}

} // namespace AppIcons
