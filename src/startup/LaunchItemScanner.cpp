#include "LaunchItemScanner.h"

#include "Autostart.h"
#include "Locations.h"
#include "RegularFile.h"
#include "Trash.h"
#include "TreeWalk.h"

#include <plist/plist.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Startup files are a few hundred bytes; anything far larger is not one.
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

// The key-value pairs of one group of an ini-like file ("[Desktop Entry]",
// "[Service]"); the first value of a repeated key wins.
QHash<QString, QString> groupOf(const QByteArray &path, const QString &group)
{
    QHash<QString, QString> values;
    const RegularFile::Content file = RegularFile::read(path, maxFileSize, RegularFile::Links::Follow);
    bool inGroup = false;
    for (const QByteArray &rawLine : file.bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(equals).trimmed();
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

// The first word of a command line; a word in double quotes may hold spaces.
std::optional<QString> firstWord(QString command)
{
    command = command.trimmed();
    if (command.isEmpty())
        return std::nullopt;
    if (command.startsWith(QLatin1Char('"'))) {
        const qsizetype end = command.indexOf(QLatin1Char('"'), 1);
        const QString word = end < 0 ? command.mid(1) : command.mid(1, end - 1);
        return word.isEmpty() ? std::nullopt : std::optional<QString>(word);
    }
    return command.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

bool brokenProgram(const std::optional<QString> &program)
{
    return program && program->startsWith(QLatin1Char('/')) && !existsFollowingLinks(*program);
}

// Whether a desktop file names an installed application: the stand-in for the
// workspace's lookup by bundle identifier.
bool applicationInstalled(const QString &bundleId)
{
    if (bundleId.isEmpty() || bundleId.contains(QLatin1Char('/')))
        return false;
    const QString file = QStringLiteral("/applications/") + bundleId + QStringLiteral(".desktop");
    return existsFollowingLinks(Locations::applicationSupport() + file)
           || existsFollowingLinks(Locations::system(QStringLiteral("/usr/local/share") + file))
           || existsFollowingLinks(Locations::system(QStringLiteral("/usr/share") + file));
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

QString run(const QString &program, const QStringList &arguments)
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
            units << unit;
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
    item.owner = ownerOf(item.program, item.label);
    item.running = runningLabels.contains(item.label);
    plist_free(root);
    return item;
}

LaunchItem readAutostartEntry(const QByteArray &path, LaunchItem::Domain domain, const Autostart::Context &context)
{
    const QHash<QString, QString> entry = groupOf(path, QStringLiteral("Desktop Entry"));
    LaunchItem item;
    item.url = QFile::decodeName(path);
    item.path = path;
    item.domain = domain;
    item.source = LaunchItem::Source::autostart;
    item.label = nameWithout(path, ".desktop");
    item.program = firstWord(entry.value(QStringLiteral("Exec")));
    item.runAtLoad = Autostart::starts(entry, context.desktops);
    item.broken = brokenProgram(item.program);
    item.owner = ownerOf(item.program, item.label);
    const std::optional<QString> resolved = item.program ? Autostart::resolve(*item.program) : std::nullopt;
    item.running = resolved && context.runningPrograms.contains(*resolved);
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

LaunchItem readUnit(const QByteArray &path, LaunchItem::Domain domain, const QString &wantsRoot,
                    const QSet<QString> &runningUnits)
{
    const QHash<QString, QString> service = groupOf(path, QStringLiteral("Service"));
    LaunchItem item;
    item.url = QFile::decodeName(path);
    item.path = path;
    item.domain = domain;
    item.source = LaunchItem::Source::systemd;
    item.label = QFile::decodeName(fileNameOf(path));
    // The prefixes that change how systemd runs the program are not part of it.
    QString command = service.value(QStringLiteral("ExecStart"));
    while (!command.isEmpty() && QStringLiteral("-@+!:").contains(command.front()))
        command.remove(0, 1);
    item.program = firstWord(command);
    for (const QByteArray &wants : pathsIn(wantsRoot, ".wants")) {
        struct stat st;
        if (lstat((wants + '/' + fileNameOf(path)).constData(), &st) == 0)
            item.runAtLoad = true;
    }
    item.broken = brokenProgram(item.program);
    item.owner = ownerOf(item.program, item.label);
    item.running = runningUnits.contains(item.label);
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
    const QSet<QString> labels =
        parseLaunchctlList(run(Locations::system(QStringLiteral("/bin/launchctl")), {QStringLiteral("list")}));
    const QStringList unitQuery = {QStringLiteral("list-units"), QStringLiteral("--type=service"),
                                   QStringLiteral("--state=running"), QStringLiteral("--plain"),
                                   QStringLiteral("--no-legend")};
    const QString systemctl = Locations::system(QStringLiteral("/usr/bin/systemctl"));
    const QSet<QString> userUnits = parseRunningUnits(run(systemctl, QStringList{QStringLiteral("--user")} + unitQuery));
    const QSet<QString> systemUnits = parseRunningUnits(run(systemctl, unitQuery));

    const QString config = Locations::config();
    const struct {
        Domain domain;
        QString launchd, units;
    } folders[] = {
        {Domain::user, Locations::home() + QStringLiteral("/Library/LaunchAgents"),
         config + QStringLiteral("/systemd/user")},
        {Domain::agent, Locations::system(QStringLiteral("/Library/LaunchAgents")),
         Locations::system(QStringLiteral("/etc/systemd/user"))},
        {Domain::daemon, Locations::system(QStringLiteral("/Library/LaunchDaemons")),
         Locations::system(QStringLiteral("/etc/systemd/system"))},
    };

    const QList<LaunchItem> autostart =
        readAutostartFolders(Autostart::folders(), Autostart::currentContext(Locations::proc()));
    QList<LaunchItem> items;
    for (const auto &folder : folders) {
        for (const QByteArray &path : pathsIn(folder.launchd, ".plist"))
            items << readPropertyList(path, folder.domain, labels, applicationInstalled);
        for (const LaunchItem &entry : autostart) {
            if (entry.domain == folder.domain)
                items << entry;
        }
        const QSet<QString> &running = folder.domain == Domain::daemon ? systemUnits : userUnits;
        for (const QByteArray &path : pathsIn(folder.units, ".service")) {
            // Only unit files of their own: links are enabled copies or
            // vendor units, never ours to remove.
            struct stat st;
            if (lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
                items << readUnit(path, folder.domain, folder.units, running);
        }
    }
    sortItems(items);
    return items;
}

} // namespace LaunchItemScanner
