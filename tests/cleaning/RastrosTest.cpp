#include "EnvironmentValue.h"
#include "PlainPermissions.h"
#include "Rastros.h"
#include "RastrosCheck.h"
#include "Scanner.h"
#include "ScopedMount.h"
#include "TempHome.h"
#include "FolderKinds.h"
#include "ThirdAccount.h"
#include "TrashJob.h"
#include "Unprivileged.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Grupo = RastroItem::Grupo;

constexpr qint64 hour = 3600;
constexpr qint64 day = 24 * hour;

// A home with agent folders in it, each entry's age set by hand.
// A self-check's report written to memory, as its bytes.
struct Report {
    QByteArray bytes;
    QBuffer device{&bytes};
    Report() { device.open(QIODevice::WriteOnly); }
    QString text() const { return QString::fromUtf8(bytes); }
    void clear()
    {
        bytes.clear();
        device.seek(0);
    }
};

class AgentHome
{
public:
    // A file of `bytes` modified `age` seconds ago (folders on the way are
    // made, and keep their current date).
    QString file(const QString &relative, qint64 age = 2 * day, qint64 bytes = 1000) const
    {
        const QString path = home.write(relative, bytes);
        setAge(path, age);
        return path;
    }
    QString folder(const QString &relative, qint64 age = 2 * day) const
    {
        const QString path = home.mkdir(relative);
        setAge(path, age);
        return path;
    }
    // A conversation file whose first line names its working folder.
    QString conversation(const QString &relative, const QString &cwd, qint64 age = 40 * day) const
    {
        const QString path = home.path() + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"type":"user","cwd":")" + cwd.toUtf8() + R"(","text":"oi"})" "\n");
        f.close();
        setAge(path, age);
        return path;
    }
    static void setAge(const QString &path, qint64 age)
    {
        const timespec now{time(nullptr) - age, 0};
        const timespec times[2] = {now, now};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // A symbolic link at `relative` holding `target` as written.
    void link(const QString &relative, const QString &target, qint64 age = 2 * day) const
    {
        const QString path = home.path() + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0) << path.toStdString();
        setAge(path, age);
    }

    QList<RastroItem> scan(int days = 30) const { return Rastros::varrer(home.path(), days); }
    QString path() const { return home.path(); }

    TempHome home;
};

const RastroItem *find(const QList<RastroItem> &items, const QString &tool, const QString &name)
{
    for (const RastroItem &item : items)
        if (item.ferramenta == tool && item.nome == name)
            return &item;
    return nullptr;
}

QStringList pathsOf(const RastroItem &item, const QString &home)
{
    QStringList paths;
    for (const QByteArray &url : item.urls)
        paths << QFile::decodeName(url).mid(home.size() + 1);
    return paths;
}

// Every path of every trace, relative to the home, sorted.
QStringList allPaths(const QList<RastroItem> &items, const QString &home)
{
    QStringList all;
    for (const RastroItem &item : items)
        all += pathsOf(item, home);
    all.sort();
    return all;
}

// A trace made by hand, for the self-check's verdict on paths a scan
// should never have returned.
RastroItem handMade(const QStringList &paths)
{
    RastroItem item{QStringLiteral("x"), QStringLiteral("Claude Code"), QStringLiteral("Teste"), QString(), {}, 1,
                    Grupo::lixo, std::nullopt, {}};
    for (const QString &path : paths)
        item.urls.append(QFile::encodeName(path));
    return item;
}

} // namespace

TEST(Rastros, AHomeWithoutAgentsHasNoTraces)
{
    AgentHome home;
    home.file("Documents/notes.txt");
    EXPECT_TRUE(home.scan().isEmpty());
}

// One trace of every step, all the same size: they come out in the order of
// the steps, each with its names and texts as the page shows them.
TEST(Rastros, EveryStepGivesItsTraceInStepOrder)
{
    AgentHome home;
    for (const char *folder : {"debug", "telemetry", "paste-cache", "shell-snapshots", "cache", "downloads", "session-env"})
        home.file(QStringLiteral(".claude/%1/a").arg(folder));
    home.file(".claude/daemon.log", 0);
    for (const char *folder : {"tmp", ".tmp", "cache", "shell_snapshots"})
        home.file(QStringLiteral(".codex/%1/a").arg(folder));
    home.file(".gemini/tmp/a");
    home.file(".gemini/escrita.tmp", 0);
    home.file("Library/Application Support/Cursor/logs/a", 0);
    home.file("Library/Application Support/Codex/sentry/a", 0);
    home.file("Library/Application Support/OpenBot/Cache/a", 0);
    home.file(".npm/_npx/a", 0);
    home.file(".cache/uv/a", 0);
    home.conversation(".claude/projects/-home-ana-loja/1.jsonl", "/home/ana/loja");
    home.file(".claude/file-history/a", 40 * day);
    home.file(".codex/sessions/2025/a.jsonl", 40 * day);
    home.file(".codex/archived_sessions/a.jsonl", 40 * day);

    struct Expected {
        Grupo group;
        const char *tool, *name, *detail, *appToQuit;
    };
    const Expected expected[] = {
        {Grupo::lixo, "Claude Code", "Logs de depuração", "Registros técnicos de sessões passadas.", nullptr},
        {Grupo::lixo, "Claude Code", "Telemetria", "Métricas que ficaram paradas no disco.", nullptr},
        {Grupo::lixo, "Claude Code", "Textos colados", "Cópias temporárias do que você colou.", nullptr},
        {Grupo::lixo, "Claude Code", "Fotos do terminal", "Estado do shell de sessões que já acabaram.", nullptr},
        {Grupo::lixo, "Claude Code", "Cache", "Recriado quando precisa.", nullptr},
        {Grupo::lixo, "Claude Code", "Downloads temporários", "Arquivos baixados durante sessões.", nullptr},
        {Grupo::lixo, "Claude Code", "Ambiente de sessões antigas", "Variáveis de sessões que já acabaram.", nullptr},
        {Grupo::lixo, "Claude Code", "Arquivos de log", "Logs de comandos e de custo.", nullptr},
        {Grupo::lixo, "Codex", "Temporários", "Sobras de execuções passadas.", nullptr},
        {Grupo::lixo, "Codex", "Temporários internos", "Sobras de execuções passadas.", nullptr},
        {Grupo::lixo, "Codex", "Cache", "Recriado quando precisa.", nullptr},
        {Grupo::lixo, "Codex", "Fotos do terminal", "Estado do shell de sessões que já acabaram.", nullptr},
        {Grupo::lixo, "Gemini", "Temporários", "Sobras de execuções passadas.", nullptr},
        {Grupo::lixo, "Gemini", "Arquivos temporários soltos", "Cópias que ficaram pela metade.", nullptr},
        {Grupo::lixo, "Cursor", "Cache e logs do app", "O app recria sozinho.", "Cursor"},
        {Grupo::lixo, "Codex", "Cache e logs do app", "O app recria sozinho.", "Codex"},
        {Grupo::lixo, "OpenBot", "Cache e logs do app", "O app recria sozinho.", "OpenBot"},
        {Grupo::baixados, "Ferramentas", "Pacotes do npx", "Baixam de novo quando um agente pedir.", nullptr},
        {Grupo::baixados, "Ferramentas", "Cache do uv", "Pacotes de Python. Baixam de novo quando precisar.", nullptr},
        {Grupo::conversas, "Claude Code", "loja", "1 conversa antiga", nullptr},
        {Grupo::conversas, "Claude Code", "Histórico de edições", "Cópias dos arquivos antes de cada edição.", nullptr},
        {Grupo::conversas, "Codex", "Sessões antigas", "1 sessões", nullptr},
        {Grupo::conversas, "Codex", "Sessões arquivadas", "1 sessões", nullptr},
    };

    const QList<RastroItem> items = home.scan();
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const RastroItem &item = items[qsizetype(i)];
        const Expected &e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.grupo, e.group);
        EXPECT_EQ(item.ferramenta, QString::fromUtf8(e.tool));
        EXPECT_EQ(item.nome, QString::fromUtf8(e.name));
        EXPECT_EQ(item.detalhe, QString::fromUtf8(e.detail));
        EXPECT_EQ(item.fechar, e.appToQuit ? std::optional<QString>(e.appToQuit) : std::nullopt);
        EXPECT_EQ(item.size, items.first().size);
        EXPECT_EQ(item.id, item.ferramenta + item.nome + QFile::decodeName(item.urls.first()));
    }
}

// Junk is old after a day, conversations after the days asked for; an
// entry exactly as old as neither is never taken, and bigger traces lead.
TEST(Rastros, AgeCutoffsAndOrder)
{
    AgentHome home;
    home.file(".claude/debug/new", 23 * hour);
    home.file(".claude/debug/old", 25 * hour);
    home.file(".claude/debug/oldFolder/inside", 0, 50'000);
    home.folder(".claude/debug/oldFolder", 3 * day);
    home.file(".claude/file-history/ten", 10 * day);
    home.file(".claude/file-history/fifty", 50 * day, 30'000);

    QList<RastroItem> items = home.scan(30);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].nome, "Logs de depuração");
    QStringList debug = pathsOf(items[0], home.path());
    debug.sort();
    EXPECT_EQ(debug, (QStringList{".claude/debug/old", ".claude/debug/oldFolder"}));
    EXPECT_EQ(pathsOf(items[1], home.path()), QStringList{".claude/file-history/fifty"});
    EXPECT_GT(items[0].size, items[1].size);

    items = home.scan(7);
    const RastroItem *history = find(items, "Claude Code", "Histórico de edições");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->urls.size(), 2);
    EXPECT_EQ(items.first().nome, "Logs de depuração");
}

// Log files and loose ".tmp" files go whatever their age; the caches of the
// applications list what exists, in table order, from Library/Application Support
// and from the configuration folder where Electron keeps them here.
TEST(Rastros, AgelessCandidatesAndApplicationCaches)
{
    AgentHome home;
    home.file(".claude/cost-tracker.log", 0);
    home.file(".claude/daemon.log", 0);
    home.file(".gemini/a.tmp", 0);
    home.file(".gemini/b.TMP", 0);
    home.file(".gemini/settings.tmp.json", 0);
    home.file(".config/Cursor/logs/main.log", 0);
    home.file(".config/Cursor/CachedData/x", 0);
    home.file(".config/Cursor/User/globalStorage/state.vscdb", 0);
    home.file("Library/Application Support/Cursor/GPUCache/data_0", 0);
    home.file("Library/Application Support/Cursor/Preferences", 0);

    const QList<RastroItem> items = home.scan();
    const RastroItem *logs = find(items, "Claude Code", "Arquivos de log");
    ASSERT_NE(logs, nullptr);
    EXPECT_EQ(pathsOf(*logs, home.path()), (QStringList{".claude/cost-tracker.log", ".claude/daemon.log"}));
    EXPECT_EQ(logs->id, "Claude CodeArquivos de log" + home.path() + "/.claude/cost-tracker.log");

    const RastroItem *loose = find(items, "Gemini", "Arquivos temporários soltos");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(pathsOf(*loose, home.path()), QStringList{".gemini/a.tmp"});

    const RastroItem *cursor = find(items, "Cursor", "Cache e logs do app");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(pathsOf(*cursor, home.path()),
              (QStringList{"Library/Application Support/Cursor/GPUCache", ".config/Cursor/CachedData", ".config/Cursor/logs"}));
    EXPECT_EQ(cursor->fechar, "Cursor");
    for (const RastroItem &item : items)
        EXPECT_EQ(item.fechar.has_value(), item.nome == "Cache e logs do app") << item.nome.toStdString();
}

// Conversations by project: the companion folder follows its file, folders
// that name the same project make one trace, and the working folder decides
// the name.
TEST(Rastros, ConversationsByProject)
{
    AgentHome home;
    const QString h = home.path();
    home.conversation(".claude/projects/-a-loja/1.jsonl", "/home/ana/loja");
    home.file(".claude/projects/-a-loja/1/tool-results/x", 0);
    home.conversation(".claude/projects/-a-loja/2.jsonl", "/home/ana/loja", 1 * day);
    home.conversation(".claude/projects/-b-loja/3.jsonl", "/srv/outra/loja");
    home.conversation(".claude/projects/-b-loja/4.JSONL", "/srv/outra/loja");
    home.conversation(".claude/projects/casa/5.jsonl", h);
    home.conversation(".claude/projects/tmp/6.jsonl", "/tmp/x/y");
    home.conversation(".claude/projects/ws/7.jsonl", "/Users/ana/workspaces/z");
    home.conversation(".claude/projects/bot/8.jsonl", "/tmp/OpenBot/Agents/a");
    home.conversation(".claude/projects/barra/9.jsonl", "/home/ana/site/");
    // Nothing names a working folder in the first 64,000 bytes.
    home.file(".claude/projects/-home-ana-longe-/10.jsonl", 40 * day, 64'000);
    QFile far(h + "/.claude/projects/-home-ana-longe-/10.jsonl");
    ASSERT_TRUE(far.open(QIODevice::Append));
    far.write(R"({"cwd":"/home/ana/perto"})");
    far.close();
    AgentHome::setAge(far.fileName(), 40 * day);

    const QList<RastroItem> items = home.scan();
    QMap<QString, QString> details;
    for (const RastroItem &item : items)
        if (item.grupo == Grupo::conversas)
            details.insert(item.nome, item.detalhe);
    EXPECT_EQ(details, (QMap<QString, QString>{{"loja", "2 conversas antigas"},
                                              {"Pasta pessoal", "1 conversa antiga"},
                                              {"Sessões temporárias", "2 conversas antigas"},
                                              {"Agentes do OpenBot", "1 conversa antiga"},
                                              {"site", "1 conversa antiga"},
                                              {"home ana longe", "1 conversa antiga"}}));
    // Each folder's files come before their companions; the folders
    // themselves are listed in the file system's order.
    const RastroItem *project = find(items, "Claude Code", "loja");
    ASSERT_NE(project, nullptr);
    const QStringList a{".claude/projects/-a-loja/1.jsonl", ".claude/projects/-a-loja/1"};
    const QStringList b{".claude/projects/-b-loja/3.jsonl"};
    const QStringList got = pathsOf(*project, h);
    EXPECT_TRUE(got == a + b || got == b + a) << got.join(' ').toStdString();
}

// Codex records at any depth, links left out; a fresh one is not old, and
// one kept as a memory is neither listed nor counted.
TEST(Rastros, CodexSessionsAtAnyDepth)
{
    AgentHome home;
    const QString deep = home.file(".codex/sessions/2025/01/02/rollout.jsonl", 40 * day);
    home.file(".codex/sessions/2025/01/03/rollout.jsonl", 1 * day);
    home.file(".codex/sessions/2025/01/04/memory/rollout.jsonl", 40 * day);
    ASSERT_EQ(symlink(QFile::encodeName(deep).constData(),
                      QFile::encodeName(home.path() + "/.codex/sessions/2025/link.jsonl").constData()), 0);

    const RastroItem *sessions = nullptr;
    const QList<RastroItem> items = home.scan();
    sessions = find(items, "Codex", "Sessões antigas");
    ASSERT_NE(sessions, nullptr);
    EXPECT_EQ(sessions->detalhe, "1 sessões");
    EXPECT_EQ(pathsOf(*sessions, home.path()), QStringList{".codex/sessions/2025/01/02/rollout.jsonl"});
    EXPECT_EQ(sessions->grupo, Grupo::conversas);
}

// What the agents need is never a candidate: by its own name, by a folder
// above it, or by what a candidate folder holds at any depth. A trace left
// with links only measures nothing and is not listed.
TEST(Rastros, ProtectedNamesAreNeverProposed)
{
    AgentHome home;
    const QString h = home.path();
    home.file(".claude/debug/memory");
    home.file(".claude/debug/CLAUDE.md");
    home.file(".claude/debug/Memory");
    home.folder(".claude/cache/antigo");
    home.file(".claude/cache/antigo/a/b/settings.json", 0);
    AgentHome::setAge(h + "/.claude/cache/antigo", 3 * day);
    home.file(".claude/downloads/solto");
    home.file(".config/OpenBot/Local Storage/leveldb/x", 0);
    home.file(".config/OpenBot/Cache/Cookies", 0);
    home.file(".config/OpenBot/GPUCache/data", 0);
    home.file(".claude/file-history/skills/a", 40 * day);
    AgentHome::setAge(h + "/.claude/file-history/skills", 40 * day);
    home.folder(".claude/telemetry");
    ASSERT_EQ(symlink("/etc/hostname", QFile::encodeName(h + "/.claude/telemetry/link").constData()), 0);
    AgentHome::setAge(h + "/.claude/telemetry/link", 3 * day);

    const QList<RastroItem> items = home.scan();
    QStringList all;
    for (const RastroItem &item : items)
        all += pathsOf(item, h);
    all.sort();
    EXPECT_EQ(all, (QStringList{".claude/debug/Memory", ".claude/downloads/solto", ".config/OpenBot/GPUCache"}));
    EXPECT_EQ(find(items, "Claude Code", "Telemetria"), nullptr);

    struct Case {
        const char *path;
        bool isProtected;
    };
    const Case cases[] = {
        {"/.claude/memory", true},
        {"/.claude/projects/x/memory/MEMORY.md", true},
        {"/.config/Cursor/User", true},
        {"/.config/Cursor/user", false},
        {"/.claude/settings.json", true},
        {"/.claude/settings.json.bak", false},
        {"/Library/Application Support/OpenBot/Local Storage", true},
        {"/.claude/debug/a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Rastros::protegido(h + c.path, h), c.isProtected) << c.path;
    // Only the home's own prefix comes off: a home inside a folder named
    // after a protected name does not protect everything.
    EXPECT_FALSE(Rastros::protegido("/data/skills/home/.claude/debug/a", "/data/skills/home"));
}

// Below a tool's folder a link is a leaf: nothing is listed or measured
// through it, whatever it points to. A link that is itself an entry is the
// candidate (it moves as a link and measures nothing). A tool's folder that
// is a link, or has one on its way from the home, is not searched at all.
TEST(Rastros, LinksBelowAToolFolderAreNeverFollowed)
{
    struct Case {
        const char *name;
        std::function<void(const AgentHome &)> setup;
        QStringList expected;
    };
    const Case cases[] = {
        {"a table folder linked to a protected folder beside it",
         [](const AgentHome &h) {
             h.file(".claude/memory/notes.md");
             h.link(".claude/session-env", "memory");
         },
         {}},
        {"a table folder linked to the documents",
         [](const AgentHome &h) { h.link(".claude/paste-cache", h.path() + "/Documents"); },
         {}},
        {"a table folder linked to a folder inside the documents",
         [](const AgentHome &h) {
             h.file("Documents/telemetria/metricas.json");
             h.link(".claude/telemetry", h.path() + "/Documents/telemetria");
         },
         {}},
        {"a project folder and a Codex record folder linked",
         [](const AgentHome &h) {
             h.conversation("Documents/projeto/1.jsonl", "/home/ana/loja");
             h.conversation("Documents/projetos/p/2.jsonl", "/home/ana/loja");
             h.link(".claude/projects/p", h.path() + "/Documents/projeto");
             h.link(".codex/archived_sessions", h.path() + "/Documents/projetos");
         },
         {}},
        {"a link on the way to old Codex records",
         [](const AgentHome &h) {
             h.file("Documents/sessoes/a.jsonl", 40 * day);
             h.folder(".codex/sessions");
             h.link(".codex/sessions/2025", h.path() + "/Documents/sessoes");
         },
         {}},
        {"an old entry that is a link is itself the candidate",
         [](const AgentHome &h) {
             h.file(".claude/debug/old");
             h.link(".claude/debug/docs", h.path() + "/Documents", 3 * day);
         },
         {".claude/debug/docs", ".claude/debug/old"}},
        {"an application cache entry that is a link",
         [](const AgentHome &h) {
             h.file("Library/Application Support/Cursor/logs/a", 0);
             h.link("Library/Application Support/Cursor/GPUCache", h.path() + "/Documents");
         },
         {"Library/Application Support/Cursor/GPUCache", "Library/Application Support/Cursor/logs"}},
        {"a tool folder that is a link is not searched",
         [](const AgentHome &h) {
             h.file("Documents/claude/debug/old");
             h.file("Documents/claude/bash-commands.log");
             h.link(".claude", h.path() + "/Documents/claude");
         },
         {}},
        {"a folder on the way to a tool's folder that is a link",
         [](const AgentHome &h) {
             h.file("Documents/cache/uv/wheel");
             h.file("Documents/Library/Application Support/Cursor/logs/a");
             h.link(".cache", h.path() + "/Documents/cache");
             h.link("Library", h.path() + "/Documents/Library");
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AgentHome home;
        for (const char *document : {"Documents/notas.md", "Documents/contrato.pdf", "Documents/foto.jpg"})
            home.file(document, 40 * day, 100'000);
        c.setup(home);
        const QList<RastroItem> items = home.scan();
        EXPECT_EQ(allPaths(items, home.path()), c.expected);
        const QString documents = home.path() + "/Documents";
        for (const RastroItem &item : items) {
            qint64 measured = 0;
            for (const QByteArray &url : item.urls) {
                const QString folder = QFileInfo(QFile::decodeName(url)).dir().canonicalPath();
                EXPECT_FALSE(folder == documents || folder.startsWith(documents + '/')) << url.toStdString();
                measured += Scanner::allocatedSize(url);
            }
            EXPECT_EQ(item.size, measured);
            EXPECT_LT(item.size, 100'000) << "nothing behind a link is measured";
        }
    }
}

// Each link on the way to a tool's folder is named once, as the page tells
// why that folder was left out; a real tool's folder is not named.
TEST(Rastros, ALinkOnTheWayToAToolsFolderIsNamed)
{
    AgentHome home;
    home.file("Documents/claude/debug/old");
    home.file("Documents/cache/uv/wheel");
    home.file(".codex/tmp/old");
    home.link(".claude", home.path() + "/Documents/claude");
    home.link(".cache", home.path() + "/Documents/cache");
    QStringList leftOut;
    const QList<RastroItem> items = Rastros::varrer(home.path(), 30, &leftOut);
    EXPECT_EQ(allPaths(items, home.path()), QStringList{".codex/tmp/old"});
    EXPECT_EQ(leftOut, (QStringList{"Fica de fora ~/.claude: é um atalho, e a busca não entra por atalhos.",
                                    "Fica de fora ~/.cache: é um atalho, e a busca não entra por atalhos."}));
}

// What the agents need is never proposed, and the check made again just
// before a move refuses it too: an untouchable name further down a path
// that repeats the home's own, a folder inside a candidate that cannot be
// read, and a candidate changed since the search. The self-check calls
// each such path an error.
TEST(Rastros, ProtectedDataIsNeitherProposedNorMovedLater)
{
    AgentHome home;
    const QString h = home.path();
    const QString repeated = home.file(".codex/sessions" + h + "/memory/old.jsonl", 40 * day);
    home.file(".claude/debug/trancada/locked/memory/MEMORY.md");
    home.file(".claude/debug/trancada/solto.txt");
    AgentHome::setAge(h + "/.claude/debug/trancada", 3 * day);
    ASSERT_EQ(chmod(QFile::encodeName(h + "/.claude/debug/trancada/locked").constData(), 0), 0);
    home.file(".claude/debug/a");
    home.file(".claude/telemetry/t/metricas.json");
    AgentHome::setAge(h + "/.claude/telemetry/t", 3 * day);
    home.file(".claude/cache/c/x");
    AgentHome::setAge(h + "/.claude/cache/c", 3 * day);
    home.file(".claude/downloads/gone");
    home.file("Documents/notas.md");

    {
        const PlainPermissions plain(h);
        EXPECT_EQ(allPaths(home.scan(), h), (QStringList{".claude/cache/c", ".claude/debug/a",
                                                         ".claude/downloads/gone", ".claude/telemetry/t"}));
        EXPECT_TRUE(Rastros::protegido(repeated, h));
        EXPECT_FALSE(Rastros::stillRemovable(QFile::encodeName(h + "/.claude/debug/trancada"), h));
    }
    ASSERT_EQ(chmod(QFile::encodeName(h + "/.claude/debug/trancada/locked").constData(), 0755), 0);

    // After the search: a file becomes a folder of memories, a folder of the
    // table becomes a link to the documents holding the same name, and a
    // candidate goes away.
    ASSERT_TRUE(QFile::remove(h + "/.claude/debug/a"));
    home.file(".claude/debug/a/memory/keep.md");
    home.file("Documents/telemetria/t/metricas.json");
    ASSERT_TRUE(QDir(h + "/.claude/telemetry").removeRecursively());
    home.link(".claude/telemetry", h + "/Documents/telemetria");
    ASSERT_TRUE(QFile::remove(h + "/.claude/downloads/gone"));

    struct Verdict {
        const char *path;
        bool removable;
    };
    const Verdict verdicts[] = {
        {"/.claude/cache/c", true},
        {"/.claude/debug/a", false},
        {"/.claude/telemetry/t", false},
        {"/.claude/downloads/gone", false},
        {"/Documents/notas.md", false},
    };
    for (const Verdict &v : verdicts)
        EXPECT_EQ(Rastros::stillRemovable(QFile::encodeName(h + v.path), h), v.removable) << v.path;

    Report report;
    QIODevice &out = report.device;
    const QStringList refused{repeated, h + "/.claude/debug/a", h + "/.claude/telemetry/t",
                              h + "/.claude/telemetry/t/metricas.json", h + "/.claude/debug/trancada/locked"};
    EXPECT_EQ(reportRastros({handMade(refused + QStringList{h + "/.claude/cache/c"})}, h, false, out), 1);
    for (const QString &path : refused)
        EXPECT_TRUE(report.text().contains("  ERRO PROTEGIDO: " + path + '\n')) << path.toStdString();
    EXPECT_FALSE(report.text().contains("/.claude/cache/c"));
}

// A candidate holding another account's file (a folder of root's open to
// all), or a folder of the user's another account may write in, is shown
// as a trace of its own, the one the move would leave; its move, were it
// asked for, leaves it and says why.
TEST(Rastros, ACandidateTheMoveWouldLeaveIsATraceApartThatNeverMoves)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    const struct Case {
        const char *what;
        uid_t owner;
        const char *file; // of the folder's
        uid_t fileOwner;
        Ownership::Found found;
        const char *why;
    } cases[] = {
        {"root's, open to all, holding another account's file", 0, "b2file", ThirdAccount::second,
         Ownership::Found::OtherAccount, "tem partes de outra conta"},
        {"the user's, open to all", Unprivileged::uid(), "meu", Unprivileged::uid(), Ownership::Found::OthersMayWrite,
         "tem pastas em que outras contas podem escrever"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AgentHome home;
        const QString h = home.path();
        home.file(".claude/debug/meu.log");
        Unprivileged::handOver(h);
        const QString pub2 = h + "/.claude/debug/pub2";
        ASSERT_TRUE(ThirdAccount::folder(pub2, c.owner, 01777));
        ASSERT_TRUE(ThirdAccount::file(pub2 + "/" + c.file, c.fileOwner));
        ASSERT_TRUE(ThirdAccount::aged(pub2));

        const std::optional<qint64> said = Unprivileged::run([&] {
            const QList<RastroItem> items = home.scan();
            qint64 bits = 0;
            for (const RastroItem &item : items) {
                const bool apart = item.urls == QByteArrayList{QFile::encodeName(pub2)};
                if (apart && item.ownership == c.found)
                    bits |= 1;
                if (!apart && item.urls.contains(QFile::encodeName(pub2)))
                    bits |= 2;
                if (!apart)
                    continue;
                TrashJob::Plan plan;
                plan.candidates.append({item.roots.value(0), item.urls[0], false, {}, item.seen.value(0)});
                plan.check = [&h](const QByteArray &path) -> std::optional<QString> {
                    if (!Rastros::stillRemovable(path, h))
                        return QStringLiteral("mudou desde a busca");
                    return std::nullopt;
                };
                const TrashJob::Report report = TrashJob::run(plan);
                if (report.items.size() == 1 && TrashJob::stayed(report.items[0])
                    && TrashJob::reasonOf(report.items[0], report.admin) == c.why)
                    bits |= 4;
            }
            return bits;
        });

        ASSERT_TRUE(said);
        EXPECT_EQ(*said, 5) << "1: a trace apart, 2: also among the others, 4: its move left it, saying why";
        EXPECT_TRUE(QFileInfo::exists(pub2 + "/" + c.file));
    }
}

// A record file in a folder another account may write in is a trace apart
// that the move leaves, saying why, whatever the file itself is; one in a
// closed folder is an ordinary trace.
TEST(Rastros, ARecordInAFolderAnotherAccountMayWriteInIsATraceApart)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving folders to other groups and accounts needs root";
    for (const FolderKinds::Kind &kind : FolderKinds::kinds) {
        SCOPED_TRACE(kind.name);
        AgentHome home;
        const QString h = home.path();
        const QByteArray log = QFile::encodeName(home.file(".claude/debug/meu.log"));
        Unprivileged::handOver(h);
        QString why;
        if (!FolderKinds::make(h + "/.claude/debug", kind, Unprivileged::uid(), &why))
            GTEST_SKIP() << why.toStdString();
        const Ownership::Found expected = kind.othersMayWrite ? Ownership::Found::OthersMayWrite : Ownership::Found::Nothing;
        const std::optional<qint64> said = Unprivileged::run([&] {
            const QList<RastroItem> items = home.scan();
            return qint64(std::count_if(items.cbegin(), items.cend(), [&](const RastroItem &item) {
                return item.urls.contains(log) && item.ownership == expected
                    && (!kind.othersMayWrite || item.urls == QByteArrayList{log});
            }));
        });
        EXPECT_EQ(said, 1);
    }
}

// A file system mounted inside a candidate folder, or a folder of the same
// disk bound there, keeps the candidate where it is: moving it would carry
// what the mount holds along.
TEST(Rastros, AMountInsideACandidateKeepsItInPlace)
{
    AgentHome home;
    const QString h = home.path();
    home.file(".claude/debug/old/log.txt");
    home.file(".claude/cache/old/log.txt");
    home.file("Documents/notas.md");
    home.file(".claude/shell-snapshots/plain/s.sh");
    const ScopedMount disk(h + "/.claude/debug/old/disco");
    const ScopedMount bound(h + "/Documents", h + "/.claude/cache/old/docs");
    if (!disk.ok() || !bound.ok())
        GTEST_SKIP() << "mounting needs the administrator";
    home.file(".claude/debug/old/disco/memory/keep.md");
    for (const char *folder : {"/.claude/debug/old", "/.claude/cache/old", "/.claude/shell-snapshots/plain"})
        AgentHome::setAge(h + folder, 3 * day);

    EXPECT_EQ(allPaths(home.scan(), h), QStringList{".claude/shell-snapshots/plain"});
    for (const char *folder : {"/.claude/debug/old", "/.claude/cache/old"})
        EXPECT_FALSE(Rastros::stillRemovable(QFile::encodeName(h + folder), h)) << folder;
    Report report;
    QIODevice &out = report.device;
    EXPECT_EQ(reportRastros({handMade({h + "/.claude/debug/old"})}, h, false, out), 1);
    EXPECT_TRUE(report.text().contains("ERRO PROTEGIDO: " + h + "/.claude/debug/old\n"));
}

// A trace that is or holds a cache the running application uses (here the
// toolkit's cache folder of an application named "uv") is never proposed.
TEST(Rastros, TheApplicationsOwnCachesAreNeverProposed)
{
    AgentHome home;
    const QString h = home.path();
    home.file(".cache/uv/wheels/pacote.whl", 2 * day, 20'000);
    ASSERT_NE(find(home.scan(), "Ferramentas", "Cache do uv"), nullptr);

    const EnvironmentValue cacheHome("XDG_CACHE_HOME", QFile::encodeName(h + "/.cache"));
    const QString name = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName({});
    QCoreApplication::setApplicationName("uv");
    const QList<RastroItem> items = home.scan();
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organization);
    EXPECT_EQ(find(items, "Ferramentas", "Cache do uv"), nullptr);
}

// The self-check's lines: tab-separated fields, "-" without an application
// to quit, the paths with "--caminhos", and exit status 0 when nothing
// protected showed.
TEST(Rastros, SelfCheckPrintsOneLinePerTrace)
{
    AgentHome home;
    const QString h = home.path();
    home.file(".npm/_npx/pacote/index.js", 0, 20'000);
    home.file("Library/Application Support/Cursor/logs/a", 0, 1000);
    home.file("Library/Application Support/Cursor/Crashpad/b", 0, 1000);
    home.file(".claude/settings.json", 0);

    Report report;
    QIODevice &out = report.device;
    EXPECT_EQ(checkRastros(QFile::encodeName(h), 7, false, out), 0);
    EXPECT_EQ(report.text(), "baixados\t20 KB\tFerramentas\tPacotes do npx\t1 caminhos\t-\n"
                    "lixo\t8 KB\tCursor\tCache e logs do app\t2 caminhos\tCursor\n");

    report.clear();
    EXPECT_EQ(checkRastros(QFile::encodeName(h), 30, true, out), 0);
    EXPECT_EQ(report.text(), "baixados\t20 KB\tFerramentas\tPacotes do npx\t1 caminhos\t-\n"
                    "  " + h + "/.npm/_npx\n"
                    "lixo\t8 KB\tCursor\tCache e logs do app\t2 caminhos\tCursor\n"
                    "  " + h + "/Library/Application Support/Cursor/Crashpad\n"
                    "  " + h + "/Library/Application Support/Cursor/logs\n");

    // A relative home is taken from the current folder, even one that looks
    // like an argument ("--check-rastros --caminhos").
    const QString before = QDir::currentPath();
    QDir::setCurrent(h);
    QDir().mkpath("--caminhos/.npm/_npx");
    home.file("--caminhos/.npm/_npx/a", 0);
    report.clear();
    EXPECT_EQ(checkRastros("--caminhos", 30, true, out), 0);
    QDir::setCurrent(before);
    EXPECT_EQ(report.text(), "baixados\t4 KB\tFerramentas\tPacotes do npx\t1 caminhos\t-\n"
                    "  " + h + "/--caminhos/.npm/_npx\n");
}

// A path that is not text is printed as its own bytes, so it can be used as
// printed; a home whose name is not text is not scanned, and says so.
TEST(Rastros, SelfCheckPrintsPathsAsTheirBytes)
{
    AgentHome home;
    const QString h = home.path();
    const QByteArray hb = QFile::encodeName(h);
    home.file(".claude/shell-snapshots/staging.sh", 3 * day, 4000);
    const QByteArray named = hb + "/.claude/shell-snapshots/sess\xe3o-\xe9.sh";
    ASSERT_EQ(::rename((hb + "/.claude/shell-snapshots/staging.sh").constData(), named.constData()), 0);

    Report report;
    EXPECT_EQ(checkRastros(hb, 30, true, report.device), 0);
    EXPECT_TRUE(report.bytes.contains("\n  " + named + '\n')) << report.bytes.toStdString();

    const QByteArray odd = hb + "/n\xe3o";
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
    Report refused;
    EXPECT_EQ(checkRastros(odd, 30, true, refused.device), 1);
    EXPECT_EQ(refused.bytes, "ERRO: o nome da pasta n\xc3\xa3o \xc3\xa9 texto, nada foi procurado: " + odd + '\n');
}
