#include "Rastros.h"

#include "CountText.h"
#include "JunkGuard.h"
#include "NativePath.h"
#include "OwnCaches.h"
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
#include <vector>

namespace {

using Grupo = RastroItem::Grupo;

const QSet<QString> &intocaveis()
{
    static const QSet<QString> names{
        QStringLiteral("memory"), QStringLiteral("memories"), QStringLiteral("skills"),
        QStringLiteral("plugins"), QStringLiteral("agents"), QStringLiteral("hooks"),
        QStringLiteral("commands"), QStringLiteral("rules"), QStringLiteral("scripts"),
        QStringLiteral("CLAUDE.md"), QStringLiteral("AGENTS.md"), QStringLiteral("settings.json"),
        QStringLiteral("settings.local.json"), QStringLiteral("config.toml"), QStringLiteral("auth.json"),
        QStringLiteral(".claude.json"), QStringLiteral("oauth_creds.json"), QStringLiteral("google_accounts.json"),
        QStringLiteral("openbot.db"), QStringLiteral("provider-accounts"), QStringLiteral("Cookies"),
        QStringLiteral("Local Storage"), QStringLiteral("User"),
    };
    return names;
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

QByteArrayList entries(const QByteArray &folder)
{
    QByteArrayList paths;
    for (const QByteArray &name : TreeWalk::list(folder))
        paths.append(folder + '/' + name);
    return paths;
}

QByteArrayList oldEntries(const QByteArray &folder, double cutoff)
{
    QByteArrayList old;
    for (const QByteArray &path : entries(folder))
        if (isOld(path, cutoff))
            old.append(path);
    return old;
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Whether a folder holds an untouchable name anywhere below it: the scan's
// promise covers what a candidate holds, not only its own path.
class ProtectedBelow final : public TreeWalk::Visitor
{
public:
    bool found = false;
    bool visit(const TreeWalk::Entry &entry) override
    {
        if (intocaveis().contains(QFile::decodeName(entry.name)))
            found = true;
        return !found && TreeWalk::isDirectory(entry.st);
    }
};

bool holdsProtected(const QByteArray &path)
{
    ProtectedBelow visitor;
    TreeWalk::Options options;
    options.reportLinks = true;
    TreeWalk(visitor, options).run(path);
    return visitor.found;
}

// Every regular file at any depth below a folder that is old for `cutoff`,
// in walk order; links are neither followed nor kept.
class OldFiles final : public TreeWalk::Visitor
{
public:
    OldFiles(const QByteArray &root, double cutoff) : m_root(root), m_cutoff(cutoff) {}
    QByteArrayList found;

    bool visit(const TreeWalk::Entry &entry) override
    {
        m_prefix.resize(size_t(entry.depth));
        QByteArray path = m_root;
        for (const QByteArray &part : m_prefix)
            path += '/' + part;
        path += '/';
        path += entry.name;
        if (TreeWalk::isDirectory(entry.st)) {
            m_prefix.push_back(QByteArray(entry.name));
            return true;
        }
        if (TreeWalk::isRegular(entry.st) && (entry.st.stx_mask & STATX_MTIME)
            && double(entry.st.stx_mtime.tv_sec) + double(entry.st.stx_mtime.tv_nsec) / 1e9 < m_cutoff)
            found.append(path);
        return false;
    }

private:
    QByteArray m_root;
    double m_cutoff;
    std::vector<QByteArray> m_prefix; // folders from the root to the entry
};

QByteArrayList arquivosDeSessao(const QByteArray &folder, double cutoff)
{
    OldFiles visitor(folder, cutoff);
    TreeWalk::Options options;
    options.mask = STATX_MTIME;
    TreeWalk(visitor, options).run(folder);
    return visitor.found;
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
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fallbackName(pasta);
    QByteArray head(headBytes, Qt::Uninitialized);
    qint64 got = 0;
    while (got < headBytes) {
        const ssize_t n = ::read(fd, head.data() + got, size_t(headBytes - got));
        if (n < 0) {
            got = 0;
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    head.truncate(got);

    static const QRegularExpression cwdPattern(QStringLiteral("\"cwd\":\"[^\"]+\""));
    const QRegularExpressionMatch match = cwdPattern.match(QString::fromUtf8(head));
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

// The counterpart here of a per-user folder of the design: the XDG variable
// when scanning the user's own home and it is set, else its default below home.
QByteArray xdgFolder(const QString &home, const char *variable, const char *fallback)
{
    const QString set = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(set) && home == QDir::homePath())
        return QFile::encodeName(QDir::cleanPath(set));
    return QFile::encodeName(home) + '/' + fallback;
}

class Scan
{
public:
    Scan(const QString &home, int days)
        : m_home(home), m_root(QFile::encodeName(home))
    {
        const double now = secondsNow();
        m_junkCutoff = now - 86'400.0;
        m_conversationCutoff = now - double(days) * 86'400.0;
    }

    QList<RastroItem> run()
    {
        pastas(QStringLiteral("Claude Code"), ".claude", claudeRows);

        QByteArrayList logs;
        for (const char *log : {"bash-commands.log", "cost-tracker.log", "daemon.log"}) {
            const QByteArray path = m_root + "/.claude/" + log;
            if (exists(path))
                logs.append(path);
        }
        add(QStringLiteral("Claude Code"), QStringLiteral("Arquivos de log"),
            QStringLiteral("Logs de comandos e de custo."), Grupo::lixo, logs);

        pastas(QStringLiteral("Codex"), ".codex", codexRows);
        pastas(QStringLiteral("Gemini"), ".gemini", geminiRows);

        QByteArrayList loose;
        for (const QByteArray &path : entries(m_root + "/.gemini"))
            if (nameOf(path).endsWith(".tmp"))
                loose.append(path);
        add(QStringLiteral("Gemini"), QStringLiteral("Arquivos temporários soltos"),
            QStringLiteral("Cópias que ficaram pela metade."), Grupo::lixo, loose);

        const QByteArray config = xdgFolder(m_home, "XDG_CONFIG_HOME", ".config");
        for (const AppCache &cache : appCaches) {
            // The design's support folder, then the same application's
            // configuration folder here, where Electron keeps these caches.
            QByteArrayList found;
            for (const QByteArray &folder : {m_root + "/Library/Application Support/" + cache.app,
                                             config + '/' + cache.app})
                for (const char *entry : cache.entries)
                    if (const QByteArray path = folder + '/' + entry; exists(path) && !found.contains(path))
                        found.append(path);
            add(text(cache.app), QStringLiteral("Cache e logs do app"), QStringLiteral("O app recria sozinho."),
                Grupo::lixo, found, text(cache.app));
        }

        QByteArrayList npx;
        if (exists(m_root + "/.npm/_npx"))
            npx.append(m_root + "/.npm/_npx");
        add(QStringLiteral("Ferramentas"), QStringLiteral("Pacotes do npx"),
            QStringLiteral("Baixam de novo quando um agente pedir."), Grupo::baixados, npx);

        QByteArrayList uv;
        for (const QByteArray &folder : {m_root + "/.cache", xdgFolder(m_home, "XDG_CACHE_HOME", ".cache")})
            if (const QByteArray path = folder + "/uv"; exists(path) && !uv.contains(path))
                uv.append(path);
        add(QStringLiteral("Ferramentas"), QStringLiteral("Cache do uv"),
            QStringLiteral("Pacotes de Python. Baixam de novo quando precisar."), Grupo::baixados, uv);

        projects();

        add(QStringLiteral("Claude Code"), QStringLiteral("Histórico de edições"),
            QStringLiteral("Cópias dos arquivos antes de cada edição."), Grupo::conversas,
            oldEntries(m_root + "/.claude/file-history", m_conversationCutoff));

        sessions(m_root + "/.codex/sessions", QStringLiteral("Sessões antigas"));
        sessions(m_root + "/.codex/archived_sessions", QStringLiteral("Sessões arquivadas"));

        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const RastroItem &a, const RastroItem &b) { return a.size > b.size; });
        return m_items;
    }

private:
    template<size_t N>
    void pastas(const QString &toolName, const char *toolFolder, const Row (&rows)[N])
    {
        for (const Row &row : rows)
            add(toolName, text(row.nome), text(row.detalhe), Grupo::lixo,
                oldEntries(m_root + '/' + toolFolder + '/' + row.folder, m_junkCutoff));
    }

    void projects()
    {
        struct Tally {
            int conversations = 0;
            QByteArrayList urls;
        };
        QStringList order;
        QHash<QString, Tally> tally;
        for (const QByteArray &project : entries(m_root + "/.claude/projects")) {
            QByteArrayList old;
            for (const QByteArray &path : entries(project)) {
                const QByteArray name = nameOf(path);
                const qsizetype dot = name.lastIndexOf('.');
                if (dot > 0 && name.mid(dot + 1) == "jsonl" && isOld(path, m_conversationCutoff))
                    old.append(path);
            }
            if (old.isEmpty())
                continue;
            QByteArrayList companions;
            for (const QByteArray &file : std::as_const(old)) {
                const QByteArray companion = file.left(file.size() - int(sizeof(".jsonl") - 1));
                if (exists(companion))
                    companions.append(companion);
            }
            const QString name = nomeDoProjeto(old.first(), QFile::decodeName(nameOf(project)), m_home);
            if (!tally.contains(name))
                order.append(name);
            Tally &t = tally[name];
            t.conversations += int(old.size());
            t.urls += old;
            t.urls += companions;
        }
        for (const QString &name : std::as_const(order)) {
            const Tally &t = tally[name];
            const QString detail =
                countText(t.conversations, QStringLiteral("conversa antiga"), QStringLiteral("conversas antigas"));
            add(QStringLiteral("Claude Code"), name, detail, Grupo::conversas, t.urls);
        }
    }

    void sessions(const QByteArray &folder, const QString &name)
    {
        const QByteArrayList files = arquivosDeSessao(folder, m_conversationCutoff);
        add(QStringLiteral("Codex"), name, countText(files.size()) + QStringLiteral(" sessões"),
            Grupo::conversas, files);
    }

    void add(const QString &toolName, const QString &name, const QString &detail, Grupo group,
             const QByteArrayList &candidates, std::optional<QString> appToQuit = std::nullopt)
    {
        QByteArrayList urls;
        for (const QByteArray &path : candidates)
            if (!Rastros::protegido(QFile::decodeName(path), m_home) && !holdsProtected(path)
                && !JunkGuard::holdsAny(JunkGuard::placeOf(path), m_ownCaches))
                urls.append(path);
        if (urls.isEmpty())
            return;
        const qint64 size = tamanho(urls);
        if (size < 1)
            return;
        m_items.append(RastroItem{toolName + name + NativePath::key(urls.first()), toolName, name, detail,
                                  urls, size, group, std::move(appToQuit)});
    }

    QString m_home;
    QByteArray m_root;
    // The running application's caches are never a trace.
    const QList<JunkGuard::Place> m_ownCaches = JunkGuard::placesOf(OwnCaches::folders());
    double m_junkCutoff = 0;
    double m_conversationCutoff = 0;
    QList<RastroItem> m_items;
};

} // namespace

namespace Rastros {

QList<RastroItem> varrer(const QString &home, int dias)
{
    return Scan(home, dias).run();
}

bool protegido(const QString &path, const QString &home)
{
    QString relative = path;
    relative.replace(home + QLatin1Char('/'), QString());
    const QStringList pieces = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const QString &piece) { return intocaveis().contains(piece); });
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
