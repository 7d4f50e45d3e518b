/*
 * Builds application entries from the folders of a Flatpak installation. A folder must pass
 * isDeployed and its active metadata must name the same id; after that, installed takes the name
 * and icon from the exported desktop entry, the version from the metainfo and the origin from the
 * repository's refs. These later sources may be missing, which leaves a fallback or an empty value
 * and does not drop the application. No state is kept between calls.
 */
#include "FlatpakReader.h"

#include "DesktopEntry.h"
#include "Locations.h"
#include "RegularFile.h"
#include "TreeWalk.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <unistd.h>

namespace FlatpakReader {

namespace {

QString metainfoVersion(const QString &files, const QString &id)
{
    for (const QString &relative : {QStringLiteral("/share/metainfo/%1.metainfo.xml"),
                                    QStringLiteral("/share/metainfo/%1.appdata.xml"),
                                    QStringLiteral("/share/appdata/%1.appdata.xml")}) {
        // The first usable file decides, even when it lists no release: the later places stand in
        // for a missing or unusable file, not for an empty version.
        const RegularFile::Content xml = RegularFile::read(files + relative.arg(id), maxMetainfo, RegularFile::Links::Follow);
        if (xml.status == RegularFile::Status::Usable)
            return releaseVersion(xml.bytes);
    }
    return {};
}

// The remote whose refs hold the application.
QString originOf(const QString &installation, const QString &id)
{
    const QByteArray remotes = QFile::encodeName(installation + QStringLiteral("/repo/refs/remotes"));
    QByteArrayList names = TreeWalk::list(remotes);
    // Sorted so that an id held by two remotes gives a repeatable answer, the first remote in byte
    // order.
    std::sort(names.begin(), names.end());
    for (const QByteArray &remote : std::as_const(names)) {
        // Opened just to learn whether the ref exists, and closed at once so that no descriptor
        // leaks.
        const int fd = TreeWalk::openBelow(remotes, remote + "/app/" + QFile::encodeName(id));
        if (fd >= 0) {
            ::close(fd);
            return QFile::decodeName(remote);
        }
    }
    return {};
}

} // namespace

std::optional<QString> applicationName(const QByteArray &metadata)
{
    const QString name = DesktopEntry::groupValue(metadata, "Application", "name");
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

QString command(const QByteArray &metadata)
{
    return DesktopEntry::groupValue(metadata, "Application", "command");
}

QString releaseVersion(const QByteArray &metainfo)
{
    QXmlStreamReader xml(metainfo);
    while (!xml.atEnd() && !xml.hasError()) {
        // Stops at the first release element, so damage later in the file does not matter; a
        // release without a version attribute gives an empty string.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("release"))
            return xml.attributes().value(QLatin1String("version")).toString().trimmed();
    }
    return {};
}

bool isDeployed(const QString &installation, const QString &id)
{
    const int fd = TreeWalk::openBelow(QFile::encodeName(installation + QStringLiteral("/app")), QFile::encodeName(id));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QList<InstalledApp> installed(const QString &installation, bool systemWide, const LastUsed::Reader &lastUsed)
{
    const QString apps = installation + QStringLiteral("/app");
    QByteArrayList names = TreeWalk::list(QFile::encodeName(apps));
    std::sort(names.begin(), names.end());
    QList<InstalledApp> found;
    for (const QByteArray &name : std::as_const(names)) {
        const QString id = QFile::decodeName(name);
        if (name.startsWith('.') || !isDeployed(installation, id))
            continue;
        // Flatpak's own links lead from the folder to the active deploy.
        const QString active = apps + QLatin1Char('/') + id + QStringLiteral("/current/active");
        const RegularFile::Content metadata =
            RegularFile::read(active + QStringLiteral("/metadata"), maxMetadata, RegularFile::Links::Follow);
        // An optional without a value differs from id, so this comparison refuses metadata that
        // names no application as well as metadata that names another.
        if (metadata.status != RegularFile::Status::Usable || applicationName(metadata.bytes) != id)
            continue;

        InstalledApp app;
        app.kind = InstalledApp::Kind::flatpak;
        app.systemWide = systemWide;
        // The application's own folder, not the active deploy: FlatpakUninstall::stillInstalled
        // appends "/current/active/metadata" to it.
        app.url = apps + QLatin1Char('/') + id;
        app.root = apps;
        app.bundleID = id;
        // The fallback when no desktop entry gives a name: "org.acme.Notes" becomes "Notes".
        app.name = id.section(QLatin1Char('.'), -1);
        const QString entryPath =
            active + QStringLiteral("/export/share/applications/") + id + QStringLiteral(".desktop");
        if (const std::optional<QByteArray> entry = DesktopEntry::read(entryPath)) {
            app.desktopEntry = entryPath;
            if (const QString entryName = DesktopEntry::value(*entry, "Name"); !entryName.isEmpty())
                app.name = entryName;
            app.iconName = DesktopEntry::valueKey(*entry, "Icon");
        }
        // Set after the desktop entry is read, so that it holds the final name and not the
        // fallback.
        app.names = {app.name};
        if (const QString program = command(metadata.bytes); !program.isEmpty())
            app.executable = program;
        app.version = metainfoVersion(active + QStringLiteral("/files"), id);
        app.origin = originOf(installation, id);
        app.lastUsed = lastUsed.date(app.url);
        found.append(app);
    }
    return found;
}

QList<InstalledApp> installed(const LastUsed::Reader &lastUsed)
{
    // The order matters to AppScanner::installedApps, which keeps the first of two entries with
    // the same id.
    return installed(Locations::userFlatpak(), false, lastUsed) + installed(Locations::systemFlatpak(), true, lastUsed);
}

} // namespace FlatpakReader
