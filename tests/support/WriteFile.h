#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes `bytes` at `path`, making its folders; returns `path`. A file that
// cannot be written stays missing, which the test's own checks then show.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// The bytes of the file at `path`, "<none>" when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Writes to a new file in `folder` until its disk has no room left; false
// when the disk never said it was full.
inline bool fillDisk(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/enchimento"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1 << 16, 'x');
    while (filler.write(block) > 0) {
    }
    // Qt tells a full disk (ENOSPC) as a resource error.
    return filler.error() == QFileDevice::ResourceError || filler.error() == QFileDevice::WriteError;
}
