#include "LaunchItemScanner.h"

#include "Autostart.h"
#include "DesktopEntry.h"
#include "Locations.h"
#include "ProcessUnit.h"
#include "RegularFile.h"
#include "SearchRoot.h"
#include "Trash.h"
#include "TreeWalk.h"

#include <plist/plist.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Property lists are a few hundred bytes; anything far larger is not one.
constexpr qint64 maxFileSize = 1 << 20;

QMutex runnerMutex;
LaunchItemScanner::Runner &runnerSeam()
{
    static LaunchItemScanner::Runner r;
    return r;
}

// The paths of the entries of a folder whose names end in `suffix`, hidden
// ones included, in listing order, as the file system's bytes (a name that
// is not valid text is listed too); nothing for a folder that is missing or
// unreadable.
QByteArrayList pathsIn(const QString &folder, const char *suffix)
{
    QByteArrayList paths;
    const QByteArray base = QFile::encodeName(folder);
    for (const QByteArray &name : TreeWalk::list(base))
        if (name.endsWith(suffix))
            paths << base + '/' + name;
    return paths;
}

bool existsFollowingLinks(const QByteArray &path)
{
    struct stat st;
    return stat(path.constData(), &st) == 0;
}

bool existsFollowingLinks(const QString &path)
{
    return existsFollowingLinks(QFile::encodeName(path));
}

// The last component of a path, and that name without `suffix`.
QByteArray fileNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QString nameWithout(const QByteArray &path, const char *suffix)
{
    QByteArray name = fileNameOf(path);
    if (name.endsWith(suffix))
        name.chop(qsizetype(qstrlen(suffix)));
    return QFile::decodeName(name);
}

std::optional<QString> textOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char *value = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(value, qsizetype(length));
}

// A list whose every element is a text; nullopt for anything else.
std::optional<QStringList> textListOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_ARRAY)
        return std::nullopt;
    QStringList list;
    const uint32_t size = plist_array_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        const std::optional<QString> text = textOf(plist_array_get_item(node, i));
        if (!text)
            return std::nullopt;
        list << *text;
    }
    return list;
}

// The key-value pairs of a group of the ini-like file at `path`; none for a
// file that is not a usable one.
QHash<QString, QString> groupOf(const QByteArray &path, QByteArrayView group)
{
    return DesktopEntry::group(DesktopEntry::read(path).value_or(QByteArray()), group);
}

bool brokenProgram(const std::optional<QString> &program)
{
    return program && program->startsWith(QLatin1Char('/')) && !existsFollowingLinks(*program);
}

// Why the program at an absolute path cannot run, as the kernel would
// refuse it: gone (a dangling link too), a folder, no file a program can
// be (a FIFO, a socket, a device: looked at, never opened), or, started
// itself rather than read by an interpreter, a file without the right to
// run. None for a path that is not absolute, which is not looked up.
LaunchItem::Fault programFault(const std::optional<QString> &program, bool script)
{
    using Fault = LaunchItem::Fault;
    if (!program || !program->startsWith(QLatin1Char('/')))
        return Fault::none;
    const QByteArray path = QFile::encodeName(*program);
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return Fault::programGone;
    if (S_ISDIR(st.st_mode))
        return Fault::programFolder;
    if (!S_ISREG(st.st_mode))
        return Fault::notAProgram;
    if (!script && ::faccessat(AT_FDCWD, path.constData(), X_OK, AT_EACCESS) != 0)
        return Fault::notExecutable;
    return Fault::none;
}

// Whether a desktop file names an installed application: the stand-in for the
// workspace's lookup by bundle identifier.
bool applicationInstalled(const QString &bundleId)
{
    if (bundleId.isEmpty() || bundleId.contains(QLatin1Char('/')))
        return false;
    const QString file = QLatin1Char('/') + bundleId + QStringLiteral(".desktop");
    const QStringList folders = Locations::applicationEntryFolders();
    return std::any_of(folders.begin(), folders.end(),
                       [&](const QString &folder) { return existsFollowingLinks(folder + file); });
}

// A user unit's text with "%h" made the home folder, as the user's own
// systemd reads it; every other specifier stays as written.
QString withHome(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%') || i + 1 == text.size()) {
            result += text.at(i);
        } else if (text.at(++i) == QLatin1Char('h')) {
            result += Locations::home();
        } else {
            result += QLatin1Char('%');
            result += text.at(i);
        }
    }
    return result;
}

// What a service unit runs, read as an autostart entry's Exec is: an
// interpreter's script, "env" passed over, a relative script found from
// the unit's working folder (the home for the user's units, the root for
// the system's, unless the unit names one).
struct ServiceCommand {
    std::optional<QString> program;
    // Its command line cannot be split: systemd does not start it.
    bool malformed = false;
    // The program is a script an interpreter reads.
    bool script = false;
};
ServiceCommand commandOfService(const QByteArray &file, bool personal)
{
    const QByteArray unit = DesktopEntry::read(file).value_or(QByteArray());
    if (DesktopEntry::unitCommandMalformed(unit))
        return {std::nullopt, true};
    QStringList words = DesktopEntry::unitCommand(unit);
    QString folder = DesktopEntry::groupValue(unit, "Service", "WorkingDirectory");
    // "-": a folder that is missing is no failure.
    if (folder.startsWith(QLatin1Char('-')))
        folder.remove(0, 1);
    if (folder.isEmpty())
        folder = personal ? QStringLiteral("~") : QStringLiteral("/");
    // "~" is the home of the account the unit runs as: the user's own for
    // the user's units.
    if (personal) {
        for (QString &word : words)
            word = withHome(word);
        folder = folder == QLatin1String("~") ? Locations::home() : withHome(folder);
    }
    const Autostart::Command command = Autostart::commandOf(std::move(words), folder);
    return {command.program, false, command.script};
}

// A path still holding a specifier ("%i", "%t") or a variable names what
// only systemd knows when it starts the unit: never looked at.
LaunchItem::Fault unitProgramFault(const ServiceCommand &command)
{
    const std::optional<QString> &program = command.program;
    if (program && (program->contains(QLatin1Char('%')) || program->contains(QLatin1Char('$'))))
        return LaunchItem::Fault::none;
    return programFault(program, command.script);
}

// The service a timer, socket or path unit starts; nullopt for a service.
std::optional<QString> serviceStartedBy(const SystemdUnits::Unit &unit)
{
    const qsizetype dot = unit.name.lastIndexOf(QLatin1Char('.'));
    const QString kind = unit.name.mid(dot + 1);
    const QString stem = unit.name.left(dot);
    if (kind == QLatin1String("service"))
        return std::nullopt;
    // A socket names it with Service=, a timer or a path unit with Unit=.
    const bool socket = kind == QLatin1String("socket");
    const QByteArrayView group = socket ? "Socket" : kind == QLatin1String("timer") ? "Timer" : "Path";
    const QHash<QString, QString> section = groupOf(unit.file, group);
    const QString named = section.value(socket ? QStringLiteral("Service") : QStringLiteral("Unit"));
    if (!named.isEmpty())
        return named;
    // A socket that accepts each connection starts an instance per
    // connection.
    const bool perConnection = socket && section.value(QStringLiteral("Accept")) == QLatin1String("yes");
    return stem + (perConnection ? QStringLiteral("@.service") : QStringLiteral(".service"));
}

QString lowerComposed(const QString &text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

// Code point order, not UTF-16 unit order: surrogate pairs sort above the
// rest of the plane.
bool codePointLess(const QString &a, const QString &b)
{
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace

QString domainRawValue(LaunchItem::Domain domain)
{
    switch (domain) {
    case LaunchItem::Domain::user: return QStringLiteral("Só você");
    case LaunchItem::Domain::agent: return QStringLiteral("Todos os usuários");
    case LaunchItem::Domain::daemon: return QStringLiteral("Sistema (segundo plano)");
    }
    return {};
}

std::optional<LaunchItem::Domain> domainFromRawValue(const QString &text)
{
    for (const auto domain : {LaunchItem::Domain::user, LaunchItem::Domain::agent, LaunchItem::Domain::daemon}) {
        if (domainRawValue(domain) == text)
            return domain;
    }
    return std::nullopt;
}

namespace LaunchItemScanner {

void setRunner(Runner runner)
{
    QMutexLocker lock(&runnerMutex);
    runnerSeam() = std::move(runner);
}

Process::Result run(const QString &program, const QStringList &arguments)
{
    Runner runner;
    {
        QMutexLocker lock(&runnerMutex);
        runner = runnerSeam();
    }
    return runner ? runner(program, arguments) : Trash::run(program, arguments);
}

QSet<QString> parseLaunchctlList(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QSet<QString> labels;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (fields.size() == 3 && fields[0] != QLatin1String("-"))
            labels << fields[2];
    }
    return labels;
}

QSet<QString> parseRunningUnits(const QString &output)
{
    QSet<QString> units;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString unit = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!unit.isEmpty())
            units << unit << SystemdUnits::templateOf(unit);
    }
    return units;
}

QString ownerOf(const std::optional<QString> &program, const QString &label)
{
    if (program) {
        const qsizetype app = program->indexOf(QStringLiteral(".app/"));
        if (app >= 0)
            return QFileInfo(program->left(app)).fileName();
    }
    return label;
}

LaunchItem readPropertyList(const QByteArray &path, LaunchItem::Domain domain, const QSet<QString> &runningLabels,
                            const std::function<bool(const QString &)> &installed)
{
    plist_t root = nullptr;
    const RegularFile::Content file = RegularFile::read(path, maxFileSize, RegularFile::Links::Follow);
    if (!file.bytes.isEmpty())
        plist_from_memory(file.bytes.constData(), uint32_t(file.bytes.size()), &root);
    plist_t dict = root && plist_get_node_type(root) == PLIST_DICT ? root : nullptr;
    const auto get = [dict](const char *key) { return dict ? plist_dict_get_item(dict, key) : nullptr; };

    LaunchItem item;
    item.url = QFile::decodeName(path);
    item.path = path;
    item.domain = domain;
    item.source = LaunchItem::Source::launchd;
    item.label = textOf(get("Label")).value_or(nameWithout(path, ".plist"));
    item.program = textOf(get("Program"));
    if (!item.program) {
        const std::optional<QStringList> arguments = textListOf(get("ProgramArguments"));
        if (arguments && !arguments->isEmpty())
            item.program = arguments->first();
    }
    const plist_t runAtLoad = get("RunAtLoad");
    if (runAtLoad && plist_get_node_type(runAtLoad) == PLIST_BOOLEAN) {
        uint8_t value = 0;
        plist_get_bool_val(runAtLoad, &value);
        item.runAtLoad = value != 0;
    }
    item.broken = brokenProgram(item.program);
    const std::optional<QStringList> bundles = textListOf(get("AssociatedBundleIdentifiers"));
    if (get("BundleProgram") && bundles)
        item.broken = std::none_of(bundles->begin(), bundles->end(), installed);
    item.fault = item.broken ? LaunchItem::Fault::programGone : LaunchItem::Fault::none;
    item.owner = ownerOf(item.program, item.label);
    item.running = runningLabels.contains(item.label);
    plist_free(root);
    return item;
}

LaunchItem readAutostartEntry(const QByteArray &path, LaunchItem::Domain domain, const Autostart::Context &context)
{
    const QHash<QString, QString> entry = DesktopEntry::entry(DesktopEntry::read(path).value_or(QByteArray()));
    LaunchItem item;
    item.url = QFile::decodeName(path);
    item.path = path;
    item.domain = domain;
    item.source = LaunchItem::Source::autostart;
    // Named as the desktops name it, its file name below.
    item.label = QFile::decodeName(fileNameOf(path));
    // A relative script is read from the entry's own folder, or from the
    // home folder the session starts its entries in.
    const QString folder = entry.value(QStringLiteral("Path"));
    const QString exec = entry.value(QStringLiteral("Exec"));
    const Autostart::Command command = Autostart::commandOf(exec, QDir::isAbsolutePath(folder) ? folder : Locations::home());
    item.program = command.program;
    // No desktop starts an entry it cannot read as one: unreadable, not a
    // desktop entry, or naming no program. One whose Exec cannot be split
    // at all (a quote left open) is broken: it never starts.
    const bool malformed = DesktopEntry::execMalformed(exec);
    const bool starts = Autostart::starts(entry, context.desktops);
    item.runAtLoad = !exec.trimmed().isEmpty() && !malformed && starts;
    // An entry that would start but names no program (no Exec, an empty
    // one, field codes alone) never runs; a file read as no entry at all
    // is listed as it is.
    item.fault = malformed                              ? LaunchItem::Fault::commandMalformed
                 : DesktopEntry::unknownFieldCode(exec) ? LaunchItem::Fault::unknownFieldCode
                 : !item.program && starts && !entry.isEmpty() ? LaunchItem::Fault::noCommand
                                                               : programFault(item.program, command.script);
    item.broken = item.fault != LaunchItem::Fault::none;
    const QString name = entry.value(QStringLiteral("Name"));
    item.owner = name.isEmpty() ? ownerOf(item.program, nameWithout(path, ".desktop")) : name;
    // Running only as the session started it for this entry, which an
    // entry that does not start never is: never a process of its program
    // the user started some other way.
    if (!item.runAtLoad)
        return item;
    QByteArray id = fileNameOf(path);
    id.chop(qsizetype(qstrlen(".desktop")));
    for (auto unit = context.units.cbegin(); unit != context.units.cend(); ++unit)
        if (ProcessUnit::startedFor(unit.key(), id))
            item.processes += unit.value();
    item.running = !item.processes.isEmpty();
    const std::optional<QString> resolved =
        item.program && command.runsAsProgram ? Autostart::resolve(*item.program) : std::nullopt;
    if (!item.running && resolved) {
        // Its program runs where anything started from the login runs.
        const QList<ProcessIdentity> runners = context.runningPrograms.value(*resolved);
        for (auto unit = context.units.cbegin(); unit != context.units.cend() && !item.runsIndistinct; ++unit)
            item.runsIndistinct = ProcessUnit::indistinct(unit.key())
                                  && std::any_of(runners.begin(), runners.end(),
                                                 [&](const ProcessIdentity &p) { return unit.value().contains(p); });
    }
    return item;
}

QList<LaunchItem> readAutostartFolders(const QStringList &folders, const Autostart::Context &context)
{
    QList<LaunchItem> items;
    QHash<QByteArray, qsizetype> byName;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const LaunchItem::Domain domain = i == 0 ? LaunchItem::Domain::user : LaunchItem::Domain::agent;
        for (const QByteArray &path : pathsIn(folders[i], ".desktop")) {
            const QByteArray name = fileNameOf(path);
            const auto first = byName.constFind(name);
            if (first != byName.cend()) {
                items[*first].shadowed << path;
                continue;
            }
            byName.insert(name, items.size());
            items << readAutostartEntry(path, domain, context);
        }
    }
    return items;
}

LaunchItem readUnit(const SystemdUnits::Unit &unit, const SystemdUnits::Folders &folders, bool personal,
                    const QSet<QString> &runningUnits)
{
    LaunchItem item;
    item.url = QFile::decodeName(unit.file);
    item.path = unit.file;
    item.source = LaunchItem::Source::systemd;
    item.label = unit.name;
    const std::optional<QString> started = serviceStartedBy(unit);
    ServiceCommand command;
    if (started) {
        if (const std::optional<QByteArray> service = SystemdUnits::find(folders, *started))
            command = commandOfService(*service, personal);
    } else {
        command = commandOfService(unit.file, personal);
    }
    item.program = command.program;
    // The user's own file, or a unit only the user switched on: the user's
    // to remove. Anything the administrator switched on is theirs.
    if (personal && (unit.fileInOwn || unit.sharedLinks.isEmpty())) {
        item.domain = LaunchItem::Domain::user;
        if (!unit.fileInOwn)
            item.enablement = unit.ownLinks;
    } else {
        item.domain = personal ? LaunchItem::Domain::agent : LaunchItem::Domain::daemon;
        item.removable = personal ? unit.fileInShared : unit.fileInOwn;
    }
    item.runAtLoad = unit.wanted;
    item.fault = command.malformed ? LaunchItem::Fault::commandMalformed : unitProgramFault(command);
    item.broken = item.fault != LaunchItem::Fault::none;
    item.owner = ownerOf(item.program, item.label);
    item.running = runningUnits.contains(unit.name) || (started && runningUnits.contains(*started));
    return item;
}

void sortItems(QList<LaunchItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const LaunchItem &a, const LaunchItem &b) {
        if (a.broken != b.broken)
            return a.broken;
        return codePointLess(lowerComposed(a.owner), lowerComposed(b.owner));
    });
}

QList<LaunchItem> scan()
{
    using Domain = LaunchItem::Domain;
    const auto text = [](const Process::Result &result) { return QString::fromUtf8(result.output); };
    const QSet<QString> labels =
        parseLaunchctlList(text(run(Locations::system(QStringLiteral("/bin/launchctl")), {QStringLiteral("list")})));
    const QStringList unitQuery = {QStringLiteral("list-units"), QStringLiteral("--type=service"),
                                   QStringLiteral("--state=running"), QStringLiteral("--plain"),
                                   QStringLiteral("--no-legend")};
    const QString systemctl = Locations::system(QStringLiteral("/usr/bin/systemctl"));
    const QSet<QString> userRunning =
        parseRunningUnits(text(run(systemctl, QStringList{QStringLiteral("--user")} + unitQuery)));
    const QSet<QString> systemRunning = parseRunningUnits(text(run(systemctl, unitQuery)));

    QList<LaunchItem> units;
    const SystemdUnits::Folders user = SystemdUnits::userFolders();
    for (const SystemdUnits::Unit &unit : SystemdUnits::enabled(user))
        units << readUnit(unit, user, true, userRunning);
    const SystemdUnits::Folders system = SystemdUnits::systemFolders();
    for (const SystemdUnits::Unit &unit : SystemdUnits::enabled(system))
        units << readUnit(unit, system, false, systemRunning);

    const struct {
        Domain domain;
        QString launchd;
    } folders[] = {
        {Domain::user, Locations::home() + QStringLiteral("/Library/LaunchAgents")},
        {Domain::agent, Locations::system(QStringLiteral("/Library/LaunchAgents"))},
        {Domain::daemon, Locations::system(QStringLiteral("/Library/LaunchDaemons"))},
    };
    const QList<LaunchItem> autostart =
        readAutostartFolders(Autostart::folders(), Autostart::currentContext(Locations::proc()));
    QList<LaunchItem> items;
    for (const auto &folder : folders) {
        for (const QByteArray &path : pathsIn(folder.launchd, ".plist"))
            items << readPropertyList(path, folder.domain, labels, applicationInstalled);
        for (const LaunchItem &item : autostart + units)
            if (item.domain == folder.domain)
                items << item;
    }
    // Each file's folder as the scan found it, which the move is held to.
    QHash<QByteArray, SearchRoot> folderStamps;
    for (LaunchItem &item : items) {
        const QByteArray path = item.nativePath();
        const QByteArray folder = path.left(path.lastIndexOf('/'));
        auto stamp = folderStamps.find(folder);
        if (stamp == folderStamps.end())
            stamp = folderStamps.insert(folder, SearchRoot::stamp(folder));
        item.folder = *stamp;
        if (struct stat st {}; lstat(path.constData(), &st) == 0)
            item.seen = ItemIdentity::of(st);
    }
    sortItems(items);
    return items;
}

} // namespace LaunchItemScanner
