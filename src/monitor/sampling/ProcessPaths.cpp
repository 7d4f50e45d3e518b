/*
 * Judges executable paths by their text alone, without asking the file system: the prefix lists
 * are built on first use and then shared by reference.
 */
#include "ProcessPaths.h"

#include <algorithm>

namespace ProcessPaths {

const QStringList &systemPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("/System/"), QStringLiteral("/usr/libexec/"), QStringLiteral("/usr/sbin/"),
        QStringLiteral("/sbin/"), QStringLiteral("/usr/bin/"), QStringLiteral("/Library/Apple/")};
    return prefixes;
}

const QStringList &linuxSystemPrefixes()
{
    static const QStringList prefixes{QStringLiteral("/usr/lib/systemd/"), QStringLiteral("/lib/systemd/")};
    return prefixes;
}

bool startsWithAny(const QString &path, const QStringList &prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return path.startsWith(p); });
}

QString lastComponent(const QString &path)
{
    // A path ending in "/" gives an empty name: in "/usr/bin/" the last slash is at 8 and nothing
    // follows it.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace ProcessPaths
