#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <utility>

// Fixture trees for the uninstaller's finders: application bundles with real
// property lists, a system root laid out like the original machine, and a
// fake package tool. While a SystemRoot lives, Locations::system() points
// into it.

enum class PlistFormat { Xml, Binary };

// Writes `dictionary` as a property list (strings, booleans, integers,
// lists and nested dictionaries), making the folders on the way.
void writePlist(const QString &path, const QVariantMap &dictionary, PlistFormat format = PlistFormat::Xml);

// What goes in a bundle's Info.plist, and the bundle's extras.
struct BundleContents {
    QString id = {};        // CFBundleIdentifier; empty leaves it out
    QVariantMap extra = {}; // other Info.plist keys
    PlistFormat format = PlistFormat::Xml;
    bool appStoreReceipt = false;
};

// Makes a bundle at `path` (an .app, .appex, .xpc...) with Contents/Info.plist
// and a small executable file; returns `path`.
QString makeBundle(const QString &path, const BundleContents &bundle);

// Makes a file with `bytes` of content (and its folders); returns its path.
QString makeFile(const QString &path, qint64 bytes = 0);
QString makeFolder(const QString &path);

// Writes a desktop entry: "[Desktop Entry]" and one "key=value" line per
// pair, in order; returns `path`.
QString makeDesktopEntry(const QString &path, const QList<std::pair<QString, QString>> &lines);

// Makes an AppImage's header (ELF, "AI" and `type` at offset 8) followed by
// `bytes` of content; returns `path`.
QString makeAppImage(const QString &path, char type = 2, qint64 bytes = 4096);

// A Flatpak application laid out as flatpak lays it out in `installation`:
// app/<id>/current → x86_64/stable, .../stable/active → the deploy, with its
// metadata, its exported desktop entry, its metainfo release and a remote's
// ref. Empty values leave a piece out. Returns the app/<id> folder.
struct FlatpakContents {
    QString name = {};     // the exported entry's Name
    QString version = {};  // the metainfo's first release
    QString icon = {};     // the exported entry's Icon, with a scalable picture of that name
    QString origin = {};   // the remote whose refs hold it
    QByteArray metadata = {}; // replaces the metadata naming the id
};
QString makeFlatpak(const QString &installation, const QString &id, const FlatpakContents &contents);

class SystemRoot
{
public:
    SystemRoot();
    ~SystemRoot();
    SystemRoot(const SystemRoot &) = delete;
    SystemRoot &operator=(const SystemRoot &) = delete;

    QString path() const { return m_dir.path(); }
    // `absolute` ("/Library/...") inside the root.
    QString at(const QString &absolute) const { return m_dir.path() + absolute; }

    // Puts a fake "/usr/sbin/pkgutil" in the root. For package P it prints
    // the root's "pkg/P.info" for "--pkg-info" and "pkg/P.files" for
    // "--files", and appends each call's arguments to "pkg/calls".
    void installPkgutil() const;
    void setPackage(const QString &id, const QString &info, const QString &files) const;
    QStringList pkgutilCalls() const;

private:
    QTemporaryDir m_dir;
};
