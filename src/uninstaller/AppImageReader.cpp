#include "AppImageReader.h"

#include "DesktopEntry.h"
#include "Locations.h"
#include "NativePath.h"
#include "RegularFile.h"
#include "TreeWalk.h"
#include "TrashJob.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace AppImageReader {

bool hasSignature(QByteArrayView head)
{
    return head.size() >= 11 && head.first(4) == QByteArrayView("\x7f" "ELF") && head.at(8) == 'A'
           && head.at(9) == 'I' && (head.at(10) == 1 || head.at(10) == 2);
}

FileName parseFileName(const QString &fileName)
{
    QString base = fileName;
    if (base.endsWith(QLatin1String(".appimage"), Qt::CaseInsensitive))
        base.chop(9);
    static const QRegularExpression arch(QStringLiteral("[-_.](x86_64|x86-64|amd64|aarch64|arm64|armhf|i386|i686)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    base.remove(arch);
    // The version starts at the first "-" or "_" followed by a digit (or "v"
    // and a digit).
    static const QRegularExpression version(QStringLiteral("[-_]v?(\\d.*)$"));
    const QRegularExpressionMatch m = version.match(base);
    if (m.hasMatch() && m.capturedStart() > 0)
        return {base.left(m.capturedStart()), m.captured(1)};
    return {base, {}};
}

namespace {

// Whether a word of an Exec value is a field code the desktop fills in.
bool isFieldCode(const QString &word)
{
    return word.size() == 2 && word.at(0) == u'%' && word.at(1) != u'%';
}

// Whether an entry's file name is one an integrator gives the entry it
// writes for an AppImage: "appimagekit_<hash>-<name>.desktop".
bool integratorNamed(const QByteArray &name)
{
    static const QRegularExpression pattern(QStringLiteral("^appimagekit_[0-9a-fA-F]+-"));
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

} // namespace

QHash<QString, QByteArray> integrations(const QString &applicationsFolder)
{
    const QByteArray folder = QFile::encodeName(applicationsFolder);
    QByteArrayList names = TreeWalk::list(folder);
    std::sort(names.begin(), names.end());
    // How surely an entry integrates a program: named by an integrator (2),
    // or starting the program as it is (its TryExec, or an Exec with field
    // codes alone) (1). An entry that hands the program arguments of its own
    // only runs it for a purpose of its own.
    struct Best {
        QByteArray path;
        int rank = 0;
        bool shared = false; // another entry as sure names it too
    };
    QHash<QString, Best> byProgram;
    const auto offer = [&byProgram](const QString &program, const QByteArray &path, int rank) {
        if (!QDir::isAbsolutePath(program))
            return;
        Best &best = byProgram[QDir::cleanPath(program)];
        if (rank > best.rank)
            best = {path, rank, false};
        else if (rank == best.rank && path != best.path)
            best.shared = true;
    };
    for (const QByteArray &name : std::as_const(names)) {
        if (!name.endsWith(".desktop"))
            continue;
        const QByteArray path = folder + '/' + name;
        const std::optional<QByteArray> entry = DesktopEntry::read(path);
        if (!entry)
            continue;
        const bool integrator = integratorNamed(name);
        const QString tryExec = DesktopEntry::program(DesktopEntry::valueKey(*entry, "TryExec"));
        offer(tryExec, path, integrator ? 2 : 1);
        const QStringList words = DesktopEntry::words(DesktopEntry::valueKey(*entry, "Exec"));
        if (words.isEmpty())
            continue;
        const bool bare = std::all_of(words.cbegin() + 1, words.cend(), isFieldCode);
        if (integrator || bare)
            offer(words.first(), path, integrator ? 2 : 1);
    }
    // Where two entries are as sure, neither is taken for it: the file names it.
    QHash<QString, QByteArray> integrating;
    for (auto it = byProgram.cbegin(); it != byProgram.cend(); ++it)
        if (!it->shared)
            integrating.insert(it.key(), it->path);
    return integrating;
}

QString identifierOf(const QByteArray &entryPath)
{
    // Over the bytes, one character each: the prefix is plain ASCII.
    QString id = QString::fromLatin1(entryPath.mid(entryPath.lastIndexOf('/') + 1));
    id.chop(QStringLiteral(".desktop").size());
    static const QRegularExpression integrator(QStringLiteral("^appimagekit_[0-9a-fA-F]+-"));
    id.remove(integrator);
    return NativePath::key(id.toLatin1());
}

namespace {

// The AppImage at `path` (the file system's bytes: a name that is not valid
// text is measured and moved as itself; shown decoded).
InstalledApp appOf(const QString &folder, const QByteArray &path, const QHash<QString, QByteArray> &entries,
                   const LastUsed::Reader &lastUsed)
{
    InstalledApp app;
    app.kind = InstalledApp::Kind::appImage;
    app.locate(path);
    app.root = folder;
    // Parsed over the file name's bytes, one character each, so that a name
    // that is not text keeps them; the markers looked for are plain ASCII.
    const FileName parsed = parseFileName(QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1)));
    const QString nameKey = NativePath::key(parsed.name.toLatin1());
    app.name = NativePath::shownKey(nameKey);
    app.version = QString::fromUtf8(parsed.version.toLatin1());
    app.bundleID = NativePath::folded(nameKey);
    QString firstName = nameKey;
    if (const auto it = entries.constFind(QDir::cleanPath(app.id())); it != entries.cend()) {
        if (const std::optional<QByteArray> entry = DesktopEntry::read(*it)) {
            app.desktopEntry = QFile::decodeName(*it);
            const QString id = identifierOf(*it);
            if (!id.isEmpty())
                app.bundleID = id;
            if (const QString name = DesktopEntry::value(*entry, "Name"); !name.isEmpty()) {
                app.name = name;
                firstName = name;
            }
            if (const QString version = DesktopEntry::value(*entry, "X-AppImage-Version"); !version.isEmpty())
                app.version = version;
            app.iconName = DesktopEntry::valueKey(*entry, "Icon");
        }
    }
    app.names.append(firstName);
    if (!app.names.contains(nameKey))
        app.names.append(nameKey);
    app.lastUsed = lastUsed.date(app.url);
    if (Trash::lockedIn(path))
        app.heldWhy = TrashJob::lockedInText();
    return app;
}

} // namespace

QList<InstalledApp> installed(const LastUsed::Reader &lastUsed)
{
    const QHash<QString, QByteArray> entries = integrations(Locations::applicationSupport() + QStringLiteral("/applications"));
    QList<InstalledApp> apps;
    for (const QString &folder : Locations::appImageFolders()) {
        const QByteArray base = QFile::encodeName(folder);
        QByteArrayList names = TreeWalk::list(base);
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : std::as_const(names)) {
            if (name.startsWith('.'))
                continue;
            const QByteArray path = base + '/' + name;
            // The header alone, a link refused, a FIFO never waited for.
            const RegularFile::Content head = RegularFile::head(path, 16, RegularFile::Links::Refuse);
            if (head.status == RegularFile::Status::Usable && hasSignature(head.bytes))
                apps.append(appOf(folder, path, entries, lastUsed));
        }
    }
    return apps;
}

} // namespace AppImageReader
