#include "RunningApps.h"

#include "DesktopEntry.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

#include <sys/stat.h>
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
    RunningApps::forEachOwnProcess(QStringLiteral("/proc"), [&](const QString &folder) {
        const QString shortName = QString::fromUtf8(
            RegularFile::head(folder + QStringLiteral("/comm"), 4096, RegularFile::Links::Follow).bytes).trimmed();
        const QString exe = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
        if (!shortName.isEmpty())
            names.insert(shortName);
        if (exe.isEmpty())
            return;
        for (const QString &program : {exe, QFileInfo(exe).fileName()})
            for (auto it = entries.constFind(program); it != entries.cend() && it.key() == program; ++it)
                names.insert(it.value());
    });
    return names;
}

} // namespace

namespace RunningApps {

void forEachOwnProcess(const QString &proc, const std::function<void(const QString &folder)> &visit)
{
    const uid_t me = getuid();
    for (const QString &pid : QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QString folder = proc + QLatin1Char('/') + pid;
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != me)
            continue;
        visit(folder);
    }
}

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
