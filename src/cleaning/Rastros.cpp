#include "Rastros.h"

#include "CountText.h"
#include "FileDescriptor.h"
#include "JunkGuard.h"
#include "JunkScanner.h"
#include "NativePath.h"
#include "OwnCaches.h"
#include "RegularFile.h"
#include "Scanner.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

using Grupo = RastroItem::Grupo;

// The names as the file system's bytes, in byte order: a walk looks each
// entry up without decoding or copying it.
constexpr std::string_view intocaveis[] = {
    ".claude.json", "AGENTS.md", "CLAUDE.md", "Cookies", "Local Storage", "User", "agents", "auth.json",
    "commands", "config.toml", "google_accounts.json", "hooks", "memories", "memory", "oauth_creds.json",
    "openbot.db", "plugins", "provider-accounts", "rules", "scripts", "settings.json", "settings.local.json",
    "skills",
};
static_assert(std::size(intocaveis) == 23 && std::is_sorted(std::begin(intocaveis), std::end(intocaveis)));

bool isUntouchable(QByteArrayView name)
{
    return std::binary_search(std::begin(intocaveis), std::end(intocaveis),
                              std::string_view(name.data(), size_t(name.size())));
}

struct Row {
    const char *folder;
    const char *nome;
    const char *detalhe;
};

const Row claudeRows[] = {
    {"debug", "Logs de depuração", "Registros técnicos de sessões passadas."},
    {"telemetry", "Telemetria", "Métricas que ficaram paradas no disco."},
    {"paste-cache", "Textos colados", "Cópias temporárias do que você colou."},
    {"shell-snapshots", "Fotos do terminal", "Estado do shell de sessões que já acabaram."},
    {"cache", "Cache", "Recriado quando precisa."},
    {"downloads", "Downloads temporários", "Arquivos baixados durante sessões."},
    {"session-env", "Ambiente de sessões antigas", "Variáveis de sessões que já acabaram."},
};

const Row codexRows[] = {
    {"tmp", "Temporários", "Sobras de execuções passadas."},
    {".tmp", "Temporários internos", "Sobras de execuções passadas."},
    {"cache", "Cache", "Recriado quando precisa."},
    {"shell_snapshots", "Fotos do terminal", "Estado do shell de sessões que já acabaram."},
};

const Row geminiRows[] = {
    {"tmp", "Temporários", "Sobras de execuções passadas."},
};

struct AppCache {
    const char *app;
    std::vector<const char *> entries;
};

const AppCache appCaches[] = {
    {"Cursor", {"CachedData", "CachedExtensionVSIXs", "GPUCache", "DawnWebGPUCache", "DawnGraphiteCache", "Crashpad", "logs"}},
    {"Codex", {"GPUPersistentCache", "GraphiteDawnCache", "old_GraphiteDawnCache_000", "Crashpad", "sentry"}},
    {"OpenBot", {"Cache", "GPUCache", "GraphiteDawnCache", "DawnWebGPUCache", "DawnGraphiteCache", "Crashpad", "logs"}},
};

// Bytes read from a conversation file to find its working folder.
constexpr qint64 headBytes = 64'000;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

double secondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Strictly earlier than the cutoff; a date that cannot be read is never old.
bool isOld(const QByteArray &path, double cutoff)
{
    struct statx st {};
    if (!TreeWalk::status(path, st, STATX_MTIME) || !(st.stx_mask & STATX_MTIME))
        return false;
    return double(st.stx_mtime.tv_sec) + double(st.stx_mtime.tv_nsec) / 1e9 < cutoff;
}

// Something is there, a link followed to its target.
bool exists(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0;
}

// A place the scan proposes: a path below a tool's folder. The tool's folder
// is where the search starts; inside the home it is reached with no link on
// the way, itself included (TreeWalk::openSearched), and below it the scan
// never goes through a link or into another mount.
struct Candidate {
    QByteArray root;
    QByteArray relative;
    QByteArray path() const { return root + '/' + relative; }
    QByteArray name() const { return relative.mid(relative.lastIndexOf('/') + 1); }
};

// The folder `relative` below the tool's folder `root` of `home`, opened;
// -1 when a link is on the way from the home, or a link or a mount below
// the tool's folder.
int openBelowTool(const QByteArray &home, const QByteArray &root, const QByteArray &relative)
{
    const int tool = TreeWalk::openSearched(home, root);
    if (tool < 0)
        return -1;
    const int fd = TreeWalk::openBelow(tool, relative);
    ::close(tool);
    return fd;
}

// The entries of the folder `folder` below a tool's folder (the folder
// itself when empty), as candidates; none when a link or a mount is on the
// way.
QList<Candidate> entries(const QByteArray &home, const QByteArray &root, const QByteArray &folder)
{
    QList<Candidate> found;
    const QByteArray prefix = folder.isEmpty() ? QByteArray() : folder + '/';
    TreeWalk::eachName(openBelowTool(home, root, folder),
                       [&](QByteArrayView name) { found.append({root, QByteArray(prefix).append(name)}); });
    return found;
}

QList<Candidate> oldEntries(const QByteArray &home, const QByteArray &root, const QByteArray &folder, double cutoff)
{
    QList<Candidate> old;
    for (const Candidate &c : entries(home, root, folder))
        if (isOld(c.path(), cutoff))
            old.append(c);
    return old;
}

// Reads the whole of a candidate folder and tells whether it may go: no
// untouchable name at any depth, no mount inside (another file system or a
// bind mount), and every folder listed; and whose its entries are, as the
// move judges them. Links are judged by their names and owners and never
// followed.
class WholeAndClean final : public TreeWalk::Visitor
{
public:
    // `owners` as the candidate itself left them.
    WholeAndClean(dev_t device, const Ownership::Tally &owners) : owners(owners), m_device(device) {}
    bool clean = true;
    Ownership::Tally owners;

    bool visit(const TreeWalk::Entry &entry) override
    {
        if (clean && (isUntouchable(entry.name) || TreeWalk::isMountPoint(entry.st, m_device)))
            clean = false;
        owners.meet(entry.dirFd, entry.name, entry.st);
        return clean && TreeWalk::isDirectory(entry.st);
    }
    void leave(int, const char *, bool opened) override
    {
        if (!opened)
            clean = false;
    }

private:
    dev_t m_device;
};

// A candidate that may be offered: what it was when it passed, and whether
// it holds a third account's entry or a folder another account may write
// in, which the move would leave.
struct Passed {
    ItemIdentity seen;
    Ownership::Found owners = Ownership::Found::Nothing;
};

// Whether the candidate `relative` below the tool's folder `root` may move:
// no untouchable name on its way below the root, every folder on the way a
// real folder of the root's file system, and, when it is a folder, the
// whole of it read and clean. A link is itself the candidate: it moves as a
// link, its target untouched and unread. What the candidate itself was when
// it passed, for the move's last look, and whose its entries are; nullopt
// when it may not move, or holds a folder whose owners could not all be
// read.
std::optional<Passed> removable(const QByteArray &home, const QByteArray &root, const QByteArray &relative)
{
    const QByteArrayList parts = relative.split('/');
    for (const QByteArray &part : parts)
        if (part.isEmpty() || part == "." || part == ".." || isUntouchable(part))
            return std::nullopt;
    const qsizetype slash = relative.lastIndexOf('/');
    const int folder = openBelowTool(home, root, slash < 0 ? QByteArray() : relative.left(slash));
    if (folder < 0)
        return std::nullopt;
    const QByteArray &name = parts.last();
    bool ok = false;
    Ownership::Tally owners(getuid());
    struct statx parent {}, st {};
    if (statx(folder, "", AT_EMPTY_PATH, STATX_TYPE, &parent) == 0
        && statx(folder, name.constData(), TreeWalk::statFlags,
                 STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | Ownership::statFields, &st) == 0
        && !TreeWalk::isMountPoint(st, TreeWalk::device(parent))) {
        owners.meet(folder, name.constData(), st);
        owners.heldIn(folder);
        if (!TreeWalk::isDirectory(st)) {
            ok = true;
        } else if (const int fd = openat(folder, name.constData(), TreeWalk::openFlags); fd >= 0) {
            // What is read must be the folder just looked at.
            struct statx opened {};
            if (statx(fd, "", AT_EMPTY_PATH, STATX_INO, &opened) == 0
                && TreeWalk::device(opened) == TreeWalk::device(st) && opened.stx_ino == st.stx_ino) {
                WholeAndClean visitor(TreeWalk::device(st), owners);
                TreeWalk::Options options;
                options.mask = Ownership::statFields;
                options.reportLinks = true;
                options.sameDevice = false; // a mount must reach the visitor to be refused
                ok = TreeWalk(visitor, options).run(fd) && visitor.clean;
                owners = visitor.owners;
            } else {
                ::close(fd);
            }
        }
    }
    ::close(folder);
    if (!ok || owners.found() == Ownership::Found::Unlisted)
        return std::nullopt;
    return Passed{ItemIdentity::of(st), owners.found()};
}

// Every regular file at any depth below a folder that is old for `cutoff`,
// as paths relative to the walk's root starting with `prefix`, in walk
// order; links are neither followed nor kept.
class OldFiles final : public TreeWalk::Visitor
{
public:
    OldFiles(const QByteArray &prefix, double cutoff) : m_prefix(prefix), m_cutoff(cutoff) {}
    QByteArrayList found;

    bool visit(const TreeWalk::Entry &entry) override
    {
        m_folders.resize(size_t(entry.depth));
        if (TreeWalk::isDirectory(entry.st)) {
            m_folders.push_back(QByteArray(entry.name));
            return true;
        }
        if (TreeWalk::isRegular(entry.st) && (entry.st.stx_mask & STATX_MTIME)
            && double(entry.st.stx_mtime.tv_sec) + double(entry.st.stx_mtime.tv_nsec) / 1e9 < m_cutoff) {
            QByteArray path = m_prefix;
            for (const QByteArray &folder : m_folders)
                path += '/' + folder;
            path += '/';
            path += entry.name;
            found.append(path);
        }
        return false;
    }

private:
    QByteArray m_prefix;
    double m_cutoff;
    std::vector<QByteArray> m_folders; // from the walk's root to the entry
};

// The old record files at any depth below the folder `folder` of a tool's
// folder; none when a link or a mount is on the way to it.
QList<Candidate> arquivosDeSessao(const QByteArray &home, const QByteArray &root, const QByteArray &folder,
                                  double cutoff)
{
    QList<Candidate> found;
    const int fd = openBelowTool(home, root, folder);
    if (fd < 0)
        return found;
    OldFiles visitor(folder, cutoff);
    TreeWalk::Options options;
    options.mask = STATX_MTIME;
    TreeWalk(visitor, options).run(fd);
    for (const QByteArray &relative : std::as_const(visitor.found))
        found.append({root, relative});
    return found;
}

qint64 tamanho(const QByteArrayList &urls)
{
    qint64 total = 0;
    for (const QByteArray &url : urls)
        total += Scanner::allocatedSize(url);
    return total;
}

// The last component of a path read as a file path.
QString lastComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return p;
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString fallbackName(const QString &folder)
{
    QString name = folder;
    name.replace(QLatin1Char('-'), QLatin1Char(' '));
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isBlank(name[start]))
        ++start;
    while (end > start && isBlank(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

QString nomeDoProjeto(const QByteArray &file, const QString &pasta, const QString &home)
{
    const RegularFile::Content head = RegularFile::head(file, headBytes, RegularFile::Links::Follow);
    if (head.status != RegularFile::Status::Usable)
        return fallbackName(pasta);

    static const QRegularExpression cwdPattern(QStringLiteral("\"cwd\":\"[^\"]+\""));
    const QRegularExpressionMatch match = cwdPattern.match(QString::fromUtf8(head.bytes));
    if (!match.hasMatch())
        return fallbackName(pasta);
    const QString found = match.captured();
    const QString cwd = found.mid(7, found.size() - 8);
    if (cwd == home)
        return QStringLiteral("Pasta pessoal");
    if (cwd.contains(QLatin1String("/OpenBot/Agents/")))
        return QStringLiteral("Agentes do OpenBot");
    if (cwd.startsWith(QLatin1String("/private/")) || cwd.startsWith(QLatin1String("/tmp/"))
        || cwd.startsWith(QLatin1String("/var/")) || cwd.contains(QLatin1String("workspaces")))
        return QStringLiteral("Sessões temporárias");
    return lastComponent(cwd);
}

// A per-user XDG folder (configuration, cache): the variable when scanning
// the user's own home and it is set, else its default below that home.
QByteArray xdgFolder(const QString &home, const char *variable, const char *fallback)
{
    const QString set = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(set) && home == QDir::homePath())
        return QFile::encodeName(QDir::cleanPath(set));
    return QFile::encodeName(home) + '/' + fallback;
}

// The folders the tools keep their files in, below which the scan searches
// and from which a candidate is checked again before it moves.
struct ToolFolders {
    QByteArray claude, codex, gemini, npm;
    // Per application of the cache table: its support folder, then
    // its configuration folder here, where Electron keeps these caches.
    std::array<QByteArrayList, std::size(appCaches)> applications;
    QByteArrayList caches; // home/.cache, then the user's cache folder

    explicit ToolFolders(const QString &home)
    {
        const QByteArray root = QFile::encodeName(home);
        claude = root + "/.claude";
        codex = root + "/.codex";
        gemini = root + "/.gemini";
        npm = root + "/.npm";
        const QByteArray config = xdgFolder(home, "XDG_CONFIG_HOME", ".config");
        for (size_t i = 0; i < std::size(appCaches); ++i)
            applications[i] = {root + "/Library/Application Support/" + appCaches[i].app,
                               config + '/' + appCaches[i].app};
        caches = {root + "/.cache"};
        if (const QByteArray cache = xdgFolder(home, "XDG_CACHE_HOME", ".cache"); cache != caches.first())
            caches.append(cache);
    }

    QByteArrayList all() const
    {
        QByteArrayList folders{claude, codex, gemini, npm};
        for (const QByteArrayList &app : applications)
            folders += app;
        return folders + caches;
    }
};

class Scan
{
public:
    Scan(const QString &home, int days) : m_home(home), m_homePath(QFile::encodeName(home)), m_folders(home)
    {
        const double now = secondsNow();
        m_junkCutoff = now - 86'400.0;
        m_conversationCutoff = now - double(days) * 86'400.0;
    }

    // Each link on the way to a tool's folder, once, as the page tells it.
    QStringList leftOut() const
    {
        QStringList lines;
        for (const QByteArray &folder : m_folders.all()) {
            QByteArray link;
            const FileDescriptor fd(TreeWalk::openSearched(m_homePath, folder, &link));
            if (!link.isEmpty() && !lines.contains(JunkScanner::leftOutText(link, m_home)))
                lines << JunkScanner::leftOutText(link, m_home);
        }
        return lines;
    }

    QList<RastroItem> run()
    {
        const ToolFolders &f = m_folders;
        pastas(QStringLiteral("Claude Code"), f.claude, claudeRows);

        QList<Candidate> logs;
        for (const char *log : {"bash-commands.log", "cost-tracker.log", "daemon.log"})
            if (const Candidate c{f.claude, log}; exists(c.path()))
                logs.append(c);
        add(QStringLiteral("Claude Code"), QStringLiteral("Arquivos de log"),
            QStringLiteral("Logs de comandos e de custo."), Grupo::lixo, logs);

        pastas(QStringLiteral("Codex"), f.codex, codexRows);
        pastas(QStringLiteral("Gemini"), f.gemini, geminiRows);

        QList<Candidate> loose;
        for (const Candidate &c : entries(m_homePath, f.gemini, {}))
            if (c.relative.endsWith(".tmp"))
                loose.append(c);
        add(QStringLiteral("Gemini"), QStringLiteral("Arquivos temporários soltos"),
            QStringLiteral("Cópias que ficaram pela metade."), Grupo::lixo, loose);

        for (size_t i = 0; i < std::size(appCaches); ++i) {
            const AppCache &cache = appCaches[i];
            QList<Candidate> found;
            for (const QByteArray &folder : f.applications[i])
                for (const char *entry : cache.entries)
                    if (const Candidate c{folder, entry}; exists(c.path()) && !contains(found, c.path()))
                        found.append(c);
            add(text(cache.app), QStringLiteral("Cache e logs do app"), QStringLiteral("O app recria sozinho."),
                Grupo::lixo, found, text(cache.app));
        }

        QList<Candidate> npx;
        if (const Candidate c{f.npm, "_npx"}; exists(c.path()))
            npx.append(c);
        add(QStringLiteral("Ferramentas"), QStringLiteral("Pacotes do npx"),
            QStringLiteral("Baixam de novo quando um agente pedir."), Grupo::baixados, npx);

        QList<Candidate> uv;
        for (const QByteArray &folder : f.caches)
            if (const Candidate c{folder, "uv"}; exists(c.path()) && !contains(uv, c.path()))
                uv.append(c);
        add(QStringLiteral("Ferramentas"), QStringLiteral("Cache do uv"),
            QStringLiteral("Pacotes de Python. Baixam de novo quando precisar."), Grupo::baixados, uv);

        projects();

        add(QStringLiteral("Claude Code"), QStringLiteral("Histórico de edições"),
            QStringLiteral("Cópias dos arquivos antes de cada edição."), Grupo::conversas,
            oldEntries(m_homePath, f.claude, "file-history", m_conversationCutoff));

        sessions("sessions", QStringLiteral("Sessões antigas"));
        sessions("archived_sessions", QStringLiteral("Sessões arquivadas"));

        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const RastroItem &a, const RastroItem &b) { return a.size > b.size; });
        return m_items;
    }

private:
    static bool contains(const QList<Candidate> &candidates, const QByteArray &path)
    {
        return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate &c) { return c.path() == path; });
    }

    template<size_t N>
    void pastas(const QString &toolName, const QByteArray &toolFolder, const Row (&rows)[N])
    {
        for (const Row &row : rows)
            add(toolName, text(row.nome), text(row.detalhe), Grupo::lixo,
                oldEntries(m_homePath, toolFolder, row.folder, m_junkCutoff));
    }

    void projects()
    {
        struct Tally {
            QSet<QByteArray> conversations;
            QList<Candidate> candidates;
        };
        QStringList order;
        QHash<QString, Tally> tally;
        const QByteArray &claude = m_folders.claude;
        for (const Candidate &project : entries(m_homePath, claude, "projects")) {
            QList<Candidate> old;
            for (const Candidate &c : entries(m_homePath, claude, project.relative)) {
                const QByteArray name = c.name();
                const qsizetype dot = name.lastIndexOf('.');
                if (dot > 0 && name.mid(dot + 1) == "jsonl" && isOld(c.path(), m_conversationCutoff))
                    old.append(c);
            }
            if (old.isEmpty())
                continue;
            QList<Candidate> companions;
            for (const Candidate &file : std::as_const(old)) {
                const Candidate companion{claude, file.relative.chopped(int(sizeof(".jsonl") - 1))};
                if (exists(companion.path()))
                    companions.append(companion);
            }
            const QString name = nomeDoProjeto(old.first().path(), QFile::decodeName(project.name()), m_home);
            if (!tally.contains(name))
                order.append(name);
            Tally &t = tally[name];
            for (const Candidate &file : std::as_const(old))
                t.conversations.insert(file.path());
            t.candidates += old;
            t.candidates += companions;
        }
        for (const QString &name : std::as_const(order)) {
            const Tally &t = tally[name];
            const auto detail = [conversations = t.conversations](const QByteArrayList &urls) {
                const auto listed = std::count_if(urls.begin(), urls.end(),
                                                  [&](const QByteArray &url) { return conversations.contains(url); });
                return countText(listed, QStringLiteral("conversa antiga"), QStringLiteral("conversas antigas"));
            };
            add(QStringLiteral("Claude Code"), name, detail, Grupo::conversas, t.candidates);
        }
    }

    void sessions(const QByteArray &folder, const QString &name)
    {
        const auto detail = [](const QByteArrayList &urls) { return countText(urls.size()) + QStringLiteral(" sessões"); };
        add(QStringLiteral("Codex"), name, detail, Grupo::conversas,
            arquivosDeSessao(m_homePath, m_folders.codex, folder, m_conversationCutoff));
    }

    void add(const QString &toolName, const QString &name, const QString &detail, Grupo group,
             const QList<Candidate> &candidates, std::optional<QString> appToQuit = std::nullopt)
    {
        add(toolName, name, [detail](const QByteArrayList &) { return detail; }, group, candidates,
            std::move(appToQuit));
    }

    // A trace of the candidates that may go, the protected ones dropped, and
    // one apart for each reason the move would leave some (a third
    // account's entry, a folder another account may write in); `detail`
    // counts from what stays, so it never counts a place that is not listed.
    void add(const QString &toolName, const QString &name, const std::function<QString(const QByteArrayList &)> &detail,
             Grupo group, const QList<Candidate> &candidates, std::optional<QString> appToQuit = std::nullopt)
    {
        // The candidates that may go, then those the move would leave, by why.
        struct Kept {
            Ownership::Found owners;
            QByteArrayList urls;
            QList<SearchRoot> roots;
            QList<ItemIdentity> seen;
        } kinds[] = {{Ownership::Found::Nothing, {}, {}, {}},
                     {Ownership::Found::OtherAccount, {}, {}, {}},
                     {Ownership::Found::OthersMayWrite, {}, {}, {}}};
        for (const Candidate &c : candidates) {
            const QByteArray path = c.path();
            if (Rastros::protegido(QFile::decodeName(path), m_home)
                || JunkGuard::holdsAny(JunkGuard::placeOf(path), m_ownCaches))
                continue;
            if (const std::optional<Passed> found = removable(m_homePath, c.root, c.relative)) {
                Kept &kind = *std::find_if(std::begin(kinds), std::end(kinds) - 1,
                                           [&found](const Kept &k) { return k.owners == found->owners; });
                kind.urls.append(path);
                kind.roots.append(stamped(c.root));
                kind.seen.append(found->seen);
            }
        }
        for (const Kept &kind : kinds) {
            if (kind.urls.isEmpty())
                continue;
            const qint64 size = tamanho(kind.urls);
            if (size < 1)
                continue;
            m_items.append(RastroItem{toolName + name + NativePath::key(kind.urls.first()), toolName, name,
                                      detail(kind.urls), kind.urls, size, group, appToQuit, kind.roots, kind.seen,
                                      kind.owners});
        }
    }

    // Each tool folder as the search found it, taken once.
    const SearchRoot &stamped(const QByteArray &root)
    {
        auto found = m_roots.find(root);
        if (found == m_roots.end())
            found = m_roots.insert(root, SearchRoot::stampSearched(m_homePath, root));
        return *found;
    }

    QString m_home;
    QByteArray m_homePath;
    ToolFolders m_folders;
    QHash<QByteArray, SearchRoot> m_roots;
    // The running application's caches are never a trace.
    const QList<JunkGuard::Place> m_ownCaches = JunkGuard::placesOf(OwnCaches::folders());
    double m_junkCutoff = 0;
    double m_conversationCutoff = 0;
    QList<RastroItem> m_items;
};

} // namespace

namespace Rastros {

QList<RastroItem> varrer(const QString &home, int dias, QStringList *leftOut)
{
    Scan scan(home, dias);
    if (leftOut)
        *leftOut = scan.leftOut();
    return scan.run();
}

bool protegido(const QString &path, const QString &home)
{
    // Only the home's own leading path comes off: the same text further on
    // is part of what lies below it.
    const QString prefix = home + QLatin1Char('/');
    const QStringView relative = path.startsWith(prefix) ? QStringView(path).mid(prefix.size()) : QStringView(path);
    const QList<QStringView> pieces = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(pieces.begin(), pieces.end(),
                       [](QStringView piece) { return isUntouchable(QFile::encodeName(piece.toString())); });
}

bool stillRemovable(const QByteArray &path, const QString &home)
{
    // The deepest tool folder holding it is the one the scan searched from.
    QByteArray root;
    for (const QByteArray &folder : ToolFolders(home).all())
        if (folder.size() > root.size() && path.startsWith(folder + '/'))
            root = folder;
    return !root.isEmpty() && !protegido(QFile::decodeName(path), home)
           && removable(QFile::encodeName(home), root, path.mid(root.size() + 1)).has_value();
}

QString grupoName(RastroItem::Grupo group)
{
    switch (group) {
    case Grupo::lixo: return QStringLiteral("lixo");
    case Grupo::baixados: return QStringLiteral("baixados");
    case Grupo::conversas: return QStringLiteral("conversas");
    }
    return {};
}

} // namespace Rastros
