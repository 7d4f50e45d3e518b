/*
 * Collects names for this user's processes by joining one listing of the process table with an
 * index of desktop entries keyed by program. A fixed set, when one is in place, is returned
 * instead and neither source is read.
 */
#include "RunningApps.h"

#include "DesktopEntry.h"
#include "Locations.h"
#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <unistd.h>

namespace {

QMutex overrideLock;
// Hands out a reference to shared state, so callers hold overrideLock for as long as they use it.
std::optional<QSet<QString>> &overridden()
{
    static std::optional<QSet<QString>> names;
    return names;
}

// Program (a path or a bare name) to the Name of the desktop entries that
// start it, from the user's entries and the system's.
QMultiHash<QString, QString> desktopNames()
{
    // Several entries may start the same program, and each keeps its Name here.
    QMultiHash<QString, QString> byProgram;
    for (const QString &folder : Locations::applicationEntryFolders()) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            const std::optional<QByteArray> entry = DesktopEntry::read(dir.filePath(file));
            if (!entry)
                continue;
            const QString name = DesktopEntry::value(*entry, "Name");
            const QString program = DesktopEntry::program(DesktopEntry::value(*entry, "Exec"));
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
        // An entry's command may give a full path or a bare name, so both are looked up. Equal
        // keys lie next to each other in the hash, which lets the walk stop at the first different
        // one.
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
        // The inner block releases the lock before the slow reading of entries and processes.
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
