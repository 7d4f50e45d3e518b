/*
 * Turns the UID_MIN and UID_MAX lines of a login.defs text into a range, starting from the
 * defaults, and keeps one result per system root. The table of results is shared by all threads
 * and guarded by a mutex.
 */
#include "LoginRange.h"

#include "Locations.h"
#include "RegularFile.h"

#include <QHash>
#include <QMutex>

LoginRange LoginRange::parse(const QByteArray &loginDefs)
{
    LoginRange range;
    for (const QByteArray &raw : loginDefs.split('\n')) {
        // simplified() folds tabs and runs of blanks, so "UID_MIN\t\t 1000" gives exactly two
        // words; a blank line gives one and is skipped.
        const QList<QByteArray> words = raw.simplified().split(' ');
        if (words.size() < 2 || words[0].startsWith('#'))
            continue;
        bool ok = false;
        const quint32 value = words[1].toUInt(&ok);
        if (!ok)
            continue;
        if (words[0] == "UID_MIN")
            range.min = value;
        else if (words[0] == "UID_MAX")
            range.max = value;
    }
    return range;
}

LoginRange LoginRange::current()
{
    static QMutex lock;
    static QHash<QString, LoginRange> byRoot;
    const QString root = Locations::systemRoot();
    // Held across the read too, so two threads asking first for the same root do not both read the
    // file.
    const QMutexLocker locked(&lock);
    if (const auto it = byRoot.constFind(root); it != byRoot.constEnd())
        return it.value();
    // A login.defs is a few kilobytes; the cap only stops a runaway file.
    const RegularFile::Content file
        = RegularFile::read(Locations::system(QStringLiteral("/etc/login.defs")), 1 << 20, RegularFile::Links::Follow);
    const LoginRange range = parse(file.bytes);
    byRoot.insert(root, range);
    return range;
}
