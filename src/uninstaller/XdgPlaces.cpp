/*
 * Lists icon theme and launcher folders and gives names that can be compared: a picture's file
 * name without its extension on one side, the Icon= values of launchers on the other, both in the
 * same key form. Two small helpers shorten a path for display and tell unit files by their suffix.
 * Nothing is kept between calls, so each one reads the disk anew.
 */
#include "XdgPlaces.h"

#include "DesktopEntry.h"
#include "Locations.h"
#include "NativePath.h"
#include "TreeWalk.h"

#include <QFile>

#include <algorithm>

namespace XdgPlaces {

QString shown(const QString &folder)
{
    // The slash belongs to the test: with the home /home/u, "/home/u/.config" becomes "~/.config",
    // while "/home/u2/x" and the home itself come back whole.
    const QString home = Locations::home();
    return folder.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + folder.mid(home.size()) : folder;
}

bool isUnit(const QString &path)
{
    for (QLatin1String suffix : {QLatin1String(".service"), QLatin1String(".timer"), QLatin1String(".socket"),
                                 QLatin1String(".path")})
        if (path.endsWith(suffix))
            return true;
    return false;
}

void eachIcon(const QByteArray &icons, const std::function<void(const QByteArray &relative, const QString &name)> &visit)
{
    static const QLatin1String extensions[] = {QLatin1String(".png"), QLatin1String(".svg"), QLatin1String(".svgz"),
                                               QLatin1String(".xpm")};
    const QByteArray home = QFile::encodeName(Locations::home());
    for (const QByteArray &theme : TreeWalk::listSearched(home, icons)) {
        for (const QByteArray &size : TreeWalk::listSearched(home, icons, theme)) {
            const QByteArray apps = theme + '/' + size + "/apps";
            for (const QByteArray &file : TreeWalk::listSearched(home, icons, apps)) {
                QString name = NativePath::key(file);
                // The order of the extensions does not matter, as no name can end with two of
                // them: "a.svgz" does not end with ".svg".
                const auto extension = std::find_if(std::begin(extensions), std::end(extensions),
                                                    [&](QLatin1String e) { return name.endsWith(e); });
                if (extension == std::end(extensions))
                    continue;
                // Only the last extension goes: "org.app.png" is named "org.app".
                name.chop(extension->size());
                visit(apps + '/' + file, name);
            }
        }
    }
}

QSet<QString> iconsNamedElsewhere(const std::function<bool(const QByteArray &path, const QByteArray &entry)> &own)
{
    QSet<QString> icons;
    for (const QString &folder : Locations::applicationEntryFolders()) {
        const QByteArray base = QFile::encodeName(folder);
        for (const QByteArray &name : TreeWalk::list(base)) {
            if (!name.endsWith(".desktop"))
                continue;
            // A launcher that cannot be read adds no name, and `own` is not asked about it.
            const QByteArray path = base + '/' + name;
            if (const std::optional<QByteArray> entry = DesktopEntry::read(path); entry && !own(path, *entry))
                icons.insert(DesktopEntry::valueKey(*entry, "Icon"));
        }
    }
    return icons;
}

} // namespace XdgPlaces
