#include "RunningApps.h"

#include "DesktopEntry.h"
#include "ProcessTable.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QMutex overrideLock;
std::optional<QSet<QString>> &overridden()
{
    static std::optional<QSet<QString>> names;
    return names;
}

// The program an Exec line starts: its first word, quotes taken off.
QString programOf(const QString &exec)
{
    const QString line = exec.trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype end = line.indexOf(QLatin1Char('"'), 1);
        return end > 0 ? line.mid(1, end - 1) : QString();
    }
    return line.section(QLatin1Char(' '), 0, 0);
}

// Program (a path or a bare name) to the Name of the desktop entries that
// start it, from the user's entries and the system's.
QMultiHash<QString, QString> desktopNames()
{
    QMultiHash<QString, QString> byProgram;
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            const RegularFile::Content content
                = RegularFile::read(dir.filePath(file), DesktopEntry::maxSize, RegularFile::Links::Follow);
            if (content.status != RegularFile::Status::Usable)
                continue;
            const QString name = DesktopEntry::value(content.bytes, "Name");
            const QString program = programOf(DesktopEntry::value(content.bytes, "Exec"));
            if (!name.isEmpty() && !program.isEmpty())
                byProgram.insert(program, name);
        }
    }
    return byProgram;
}

QSet<QString> readProc()
{
    QSet<QString> names;
    const QMultiHash<QString, QString> entries = desktopNames();
    const uid_t me = ::getuid();
    ProcessTable table;
    for (const ProcessEntry &p : table.list()) {
        if (p.uid != me || p.kernelThread)
            continue;
        if (!p.name.isEmpty())
            names.insert(p.name);
        if (p.executable.isEmpty())
            continue;
        const QString exe = QFile::decodeName(p.executable);
        for (const QString &program : {exe, QFileInfo(exe).fileName()})
            for (auto it = entries.constFind(program); it != entries.cend() && it.key() == program; ++it)
                names.insert(it.value());
    }
    return names;
}

} // namespace

namespace RunningApps {

QSet<QString> names()
{
    {
        const QMutexLocker lock(&overrideLock);
        if (overridden())
            return *overridden();
    }
    return readProc();
}

void setOverride(std::optional<QSet<QString>> names)
{
    const QMutexLocker lock(&overrideLock);
    overridden() = std::move(names);
}

} // namespace RunningApps
