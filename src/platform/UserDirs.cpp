/*
 * Turns the desktop's list of user folders into paths, either one folder by its key or all of them
 * together. Both lookups go through one helper that reads and parses the file afresh, and nothing
 * is kept between calls. Work is done in the file system's bytes, and the home folder is cleaned
 * like the parsed paths so that the two can be compared.
 */
#include "UserDirs.h"

#include "Locations.h"
#include "NativePath.h"
#include "RegularFile.h"

#include <QFile>

namespace {

// A user-dirs.dirs file holds a handful of lines.
constexpr qint64 maxFileSize = 64 << 10;

QByteArray afterBlanks(QByteArray text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return text.mid(i);
}

QList<UserDirs::Entry> entriesOfHome()
{
    const QString home = Locations::home();
    const RegularFile::Content file = RegularFile::read(Locations::config() + QStringLiteral("/user-dirs.dirs"),
                                                        maxFileSize, RegularFile::Links::Follow);
    return UserDirs::parse(file.bytes, QFile::encodeName(home));
}

} // namespace

namespace UserDirs {

QList<Entry> parse(const QByteArray &text, const QByteArray &home)
{
    QList<Entry> entries;
    for (const QByteArray &rawLine : text.split('\n')) {
        QByteArray line = afterBlanks(rawLine);
        if (!line.startsWith("XDG_"))
            continue;
        line = line.mid(4);
        const qsizetype end = line.indexOf("_DIR");
        // -1 means no "_DIR" at all; 0 means an empty key, as in "XDG__DIR".
        if (end <= 0)
            continue;
        const QByteArray key = line.left(end);
        line = afterBlanks(line.mid(end + 4));
        if (!line.startsWith('='))
            continue;
        line = afterBlanks(line.mid(1));
        if (!line.startsWith('"'))
            continue;
        line = line.mid(1);
        QByteArray path;
        if (line.startsWith("$HOME/")) {
            path = home + '/';
            // Drops "$HOME/" with its slash, which `path` already ends in.
            line = line.mid(6);
        } else if (!line.startsWith('/')) {
            continue;
        }
        // Up to the closing quote; a backslash keeps the character after it.
        for (qsizetype i = 0; i < line.size() && line[i] != '"'; ++i) {
            // `a\"b"` gives `a"b`. A backslash that ends the line has nothing to keep and stays
            // itself; a value with no closing quote runs to the line's end.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            path += line[i];
        }
        // With home "/home/u", `XDG_MUSIC_DIR="$HOME/Som"` gives the key "MUSIC" and the path
        // "/home/u/Som". A repeated key is appended again: choosing between its lines is left to
        // the caller.
        entries.append({key, NativePath::clean(path)});
    }
    return entries;
}

QString folder(const char *key, const QString &fallback)
{
    const QByteArray home = NativePath::clean(QFile::encodeName(Locations::home()));
    QByteArray found;
    // No break at a match: a later line of the same key must overwrite an earlier one.
    for (const Entry &entry : entriesOfHome())
        if (entry.key == key)
            found = entry.path;
    if (found.isEmpty() || found == home)
        return QFile::decodeName(home) + QLatin1Char('/') + fallback;
    return QFile::decodeName(found);
}

QByteArrayList all()
{
    const QByteArray home = NativePath::clean(QFile::encodeName(Locations::home()));
    QByteArrayList folders;
    for (const char *name : {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Videos"})
        folders.append(home + '/' + name);
    // Unlike folder(), this takes in every line of a repeated key, the overridden ones too, so the
    // list can only grow. A path already listed is not added twice.
    for (const Entry &entry : entriesOfHome())
        if (entry.path != home && !folders.contains(entry.path))
            folders.append(entry.path);
    return folders;
}

} // namespace UserDirs
