/*
 * Writes the on-disk trees that the scanner and the finder read: property lists, bundles, desktop
 * entries, AppImages, Flatpak deployments and a scripted package tool. The builders make missing
 * parent folders themselves and build on one another, with makeBundle() going through writePlist()
 * and makeFile(), and makeFlatpak() through makeFile() and makeDesktopEntry(). SystemRoot
 * redirects the process-wide system location for its lifetime, and its package data needs
 * installPkgutil() to have run first. A file that cannot be opened is skipped without a report, so
 * the failure shows up in the test's own expectations.
 */
#include "Fixtures.h"

#include "Locations.h"
#include "TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <plist/plist.h>

#include <cstdlib>

namespace {

// Converts recursively. Appending a child to an array or dictionary hands it over to the parent,
// so freeing the outermost node later frees the whole tree.
plist_t toNode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers are stored unsigned, whatever their type in the QVariant, so callers pass
        // values of zero or more.
        return plist_new_uint(value.toULongLong());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toNode(it.value()));
        return dict;
    }
    // Other types are stored by their text: a double 1.5 becomes the string "1.5".
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

} // namespace

void writePlist(const QString &path, const QVariantMap &dictionary, PlistFormat format)
{
    plist_t root = toNode(dictionary);
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes, length);
    // The serialized bytes are a separate allocation from the node tree, so each is released on
    // its own.
    std::free(bytes);
    plist_free(root);
}

QString makeBundle(const QString &path, const BundleContents &bundle)
{
    QVariantMap info = bundle.extra;
    // Inserted after `extra` was copied, so a non-empty id replaces a CFBundleIdentifier given
    // there.
    if (!bundle.id.isEmpty())
        info.insert(QStringLiteral("CFBundleIdentifier"), bundle.id);
    writePlist(path + QStringLiteral("/Contents/Info.plist"), info, bundle.format);
    makeFile(path + QStringLiteral("/Contents/MacOS/main"), 4096);
    if (bundle.appStoreReceipt)
        makeFile(path + QStringLiteral("/Contents/_MASReceipt/receipt"), 10);
    return path;
}

QString makeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
    return path;
}

QString makeFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

QString makeDesktopEntry(const QString &path, const QList<std::pair<QString, QString>> &lines)
{
    QByteArray text = "[Desktop Entry]\n";
    for (const auto &[key, value] : lines)
        text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QString makeAppImage(const QString &path, char type, qint64 bytes)
{
    // The literal is split because a hex escape takes every hex digit that follows, and the E of
    // "ELF" is one. The explicit length 8 keeps the final zero byte, which puts "AI" at offsets 8
    // and 9.
    QByteArray header("\x7f" "ELF\x02\x01\x01\x00", 8);
    header += "AI";
    // `type` is the raw byte at offset 10, so 2 means the value 2 and not the digit '2'. Five
    // zeros then complete 16 bytes, and the default file is 16 + 4096 = 4112 bytes long.
    header += type;
    header += QByteArray(5, '\0');
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(header + QByteArray(bytes, 'x'));
    // Added to the permissions the file already has, so the owner can run it as a downloaded
    // AppImage would be run.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

QString makeFlatpak(const QString &installation, const QString &id, const FlatpakContents &contents)
{
    const QString app = installation + QStringLiteral("/app/") + id;
    const QString deploy = app + QStringLiteral("/x86_64/stable/0123abcd");
    QDir().mkpath(deploy);
    // Both link targets are relative and resolve from the folder holding the link.
    // app/<id>/current leads to x86_64/stable, whose "active" leads to 0123abcd beside it, so
    // current/active reaches the deploy.
    QFile::link(QStringLiteral("x86_64/stable"), app + QStringLiteral("/current"));
    QFile::link(QStringLiteral("0123abcd"), app + QStringLiteral("/x86_64/stable/active"));
    QFile metadata(deploy + QStringLiteral("/metadata"));
    // Only null metadata gets the default text. An empty but non-null array is written as it is,
    // which gives an empty metadata file.
    if (metadata.open(QIODevice::WriteOnly))
        metadata.write(contents.metadata.isNull()
                           ? "[Application]\nname=" + id.toUtf8() + "\nruntime=org.example.Platform/x86_64/1\ncommand=run\n"
                           : contents.metadata);
    makeFile(deploy + QStringLiteral("/files/bin/run"), 8192);
    // Without a name no entry is exported, so the Icon line is left out too, while the picture
    // below is still made.
    if (!contents.name.isEmpty()) {
        QList<std::pair<QString, QString>> lines{{QStringLiteral("Name"), contents.name},
                                                 {QStringLiteral("Exec"), QStringLiteral("/usr/bin/flatpak run ") + id}};
        if (!contents.icon.isEmpty())
            lines.append({QStringLiteral("Icon"), contents.icon});
        makeDesktopEntry(deploy + QStringLiteral("/export/share/applications/") + id + QStringLiteral(".desktop"), lines);
    }
    if (!contents.icon.isEmpty()) {
        QFile svg(makeFile(deploy + QStringLiteral("/export/share/icons/hicolor/scalable/apps/") + contents.icon
                           + QStringLiteral(".svg")));
        if (svg.open(QIODevice::WriteOnly))
            svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#3a7"/></svg>)");
    }
    // A second release, 0.1, follows the wanted one, so a reader that takes the last release
    // instead of the first gives the wrong version.
    if (!contents.version.isEmpty()) {
        QFile xml(makeFile(deploy + QStringLiteral("/files/share/metainfo/") + id + QStringLiteral(".metainfo.xml")));
        if (xml.open(QIODevice::WriteOnly))
            xml.write("<?xml version=\"1.0\"?>\n<component type=\"desktop-application\"><id>" + id.toUtf8()
                      + "</id><releases><release version=\"" + contents.version.toUtf8()
                      + "\" date=\"2024-01-01\"/><release version=\"0.1\"/></releases></component>\n");
    }
    if (!contents.origin.isEmpty())
        makeFile(installation + QStringLiteral("/repo/refs/remotes/") + contents.origin + QStringLiteral("/app/") + id
                 + QStringLiteral("/x86_64/stable"), 65);
    return app;
}

// The location is one setting for the whole process, so roots must not overlap: the one destroyed
// first resets it for both.
SystemRoot::SystemRoot()
{
    Locations::setSystemRoot(m_dir.path());
}

SystemRoot::~SystemRoot()
{
    // Reset before the tree goes, so the location never points at a deleted folder. m_dir is
    // destroyed after this body, so its path is still valid here.
    Locations::setSystemRoot({});
    removeTreeByBytes(QFile::encodeName(m_dir.path()));
}

void SystemRoot::installPkgutil() const
{
    const QString tool = at(QStringLiteral("/usr/sbin/pkgutil"));
    const QString pkg = at(QStringLiteral("/pkg"));
    makeFolder(pkg);
    QFile file(tool);
    QDir().mkpath(QFileInfo(tool).path());
    if (file.open(QIODevice::WriteOnly)) {
        // Each call is logged before its option is looked at, so unknown options are recorded too.
        // For "--files P" the script adds the line "--files P" to the log and prints P.files; when
        // that file is missing it prints nothing, as the error text is dropped.
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "dir='%1'\n"
                                  "echo \"$*\" >> \"$dir/calls\"\n"
                                  "case \"$1\" in\n"
                                  "  --pkg-info) cat \"$dir/$2.info\" 2>/dev/null ;;\n"
                                  "  --files) cat \"$dir/$2.files\" 2>/dev/null ;;\n"
                                  "esac\n")
                       .arg(pkg)
                       .toUtf8());
    }
    // The script is started as a program, which needs the execute bit that a newly written file
    // lacks.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Needs the "pkg" folder that installPkgutil() makes. Opening a file does not create folders, so
// without it nothing is written.
void SystemRoot::setPackage(const QString &id, const QString &info, const QString &files) const
{
    QFile i(at(QStringLiteral("/pkg/") + id + QStringLiteral(".info")));
    if (i.open(QIODevice::WriteOnly))
        i.write(info.toUtf8());
    QFile f(at(QStringLiteral("/pkg/") + id + QStringLiteral(".files")));
    if (f.open(QIODevice::WriteOnly))
        f.write(files.toUtf8());
}

QStringList SystemRoot::pkgutilCalls() const
{
    QFile file(at(QStringLiteral("/pkg/calls")));
    // The log appears with the first call, so a missing file means the tool has not run, and the
    // list is empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
