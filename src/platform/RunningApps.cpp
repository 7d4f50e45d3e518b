#include "RunningApps.h"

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

// Desktop entries are small; anything larger is not one.
constexpr qint64 entryCap = 256 * 1024;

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
                = RegularFile::read(dir.filePath(file), entryCap, RegularFile::Links::Follow);
            if (content.status != RegularFile::Status::Usable)
                continue;
            QString name;
            QString program;
            bool inMain = false;
            for (const QByteArray &raw : content.bytes.split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (line.startsWith(QLatin1Char('[')))
                    inMain = line == QLatin1String("[Desktop Entry]");
                else if (inMain && line.startsWith(QLatin1String("Name=")) && name.isEmpty())
                    name = line.mid(5).trimmed();
                else if (inMain && line.startsWith(QLatin1String("Exec=")) && program.isEmpty())
                    program = programOf(line.mid(5));
            }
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
        QFile comm(folder + QStringLiteral("/comm"));
        QString shortName;
        if (comm.open(QIODevice::ReadOnly))
            shortName = QString::fromUtf8(comm.readAll()).trimmed();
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
