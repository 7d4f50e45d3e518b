#pragma once

#include <QString>
#include <QStringList>

// Where programs live, as the process rules read executable paths.
namespace ProcessPaths {

// The program folders whose processes count as the system's own ("/System/", "/usr/bin/", ...).
const QStringList &systemPrefixes();
// systemd's own programs are the system here as /System/ is there.
const QStringList &linuxSystemPrefixes();
bool startsWithAny(const QString &path, const QStringList &prefixes);
// The file name of a path; the path itself when it has no "/".
QString lastComponent(const QString &path);

} // namespace ProcessPaths
