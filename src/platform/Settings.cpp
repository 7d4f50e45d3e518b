#include "Settings.h"

#include "RegularFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The store holds a handful of short keys; a file far larger than that is
// not ours to parse on every read and write.
constexpr qint64 maxFileSize = 1 << 20;

QString &fileOverride()
{
    static QString path;
    return path;
}

// The file QSettings("Varrelo", "Varrelo") keeps. Naming it directly makes
// it the only file read: the organisation-wide and system-wide fallbacks
// that constructor also opens are never written by us.
QString userFile()
{
    if (!fileOverride().isEmpty())
        return fileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Varrelo/Varrelo.conf");
}

// A store for this run only, for when a broken file cannot be moved aside.
QString sessionFile()
{
    static QTemporaryDir dir;
    return dir.path() + QStringLiteral("/Varrelo.conf");
}

// The file to open: the user's own when it is safe to read. QSettings opens
// its file without looking, so a FIFO there would stop the start and a huge
// file would be parsed on every access; such a file is renamed to
// "<name>.broken", kept for the user to look at, and the store starts over
// from defaults.
QString usableFile()
{
    const QString path = userFile();
    const RegularFile::Status status = RegularFile::check(path, maxFileSize, RegularFile::Links::Follow);
    if (status == RegularFile::Status::Usable || status == RegularFile::Status::Missing)
        return path;
    const QString aside = path + QStringLiteral(".broken");
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
        qWarning().noquote() << "Settings file" << path << "is" << RegularFile::describe(status)
                             << "- moved to" << aside << "and starting from defaults";
        return path;
    }
    qWarning().noquote() << "Settings file" << path << "is" << RegularFile::describe(status)
                         << "and cannot be moved aside - using defaults for this run";
    return sessionFile();
}

} // namespace

namespace Settings {

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(usableFile(), QSettings::IniFormat);
}

bool boolValue(const char *key, bool fallback)
{
    return store()->value(QLatin1String(key), fallback).toBool();
}

void setBool(const char *key, bool value)
{
    store()->setValue(QLatin1String(key), value);
}

void useFile(const QString &path) { fileOverride() = path; }

} // namespace Settings
