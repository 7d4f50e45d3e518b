#include "GioHome.h"
#include "Locations.h"
#include "Printers.h"
#include "RastrosModel.h"
#include "RunningApps.h"
#include "Scanner.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashFolder.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Grupo = RastroItem::Grupo;
using Fase = RastrosModel::Fase;

// A home with one trace of each group, the Cursor cache among the junk, and
// what the agents need beside them.
class RastrosModelTest : public ::testing::Test
{
protected:
    RastrosModelTest()
    {
        GioHome::follow(home);
        RunningApps::setOverride(QSet<QString>{});
        old(".claude/debug/a", 10'000);
        old(".claude/debug/memory", 10'000);
        home.write(".claude/daemon.log", 3000);
        home.write("Library/Application Support/Cursor/logs/main.log", 20'000);
        home.write("Library/Application Support/Cursor/Crashpad/c", 5000);
        home.write(".config/Cursor/User/settings.json", 100);
        home.write(".npm/_npx/p/index.js", 30'000);
        old(".claude/file-history/f", 8000, 40);
        home.write(".claude/settings.json", 100);
        home.write(".claude/skills/s/SKILL.md", 100);
    }
    ~RastrosModelTest() override
    {
        RunningApps::setOverride(std::nullopt);
    }

    QString old(const QString &relative, qint64 bytes, int days = 2) const
    {
        const QString path = home.write(relative, bytes);
        const timespec when{time(nullptr) - days * 86'400, 0};
        const timespec times[2] = {when, when};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        return path;
    }
    void waitFor(Fase phase) { ASSERT_TRUE(waitUntil([&] { return model.fase() == phase; })); }
    void searched()
    {
        model.procurar();
        waitFor(Fase::Pronto);
    }
    const RastroItem &trace(const QString &tool, const QString &name) const
    {
        for (const RastroItem &item : model.itens())
            if (item.ferramenta == tool && item.nome == name)
                return item;
        static const RastroItem none;
        ADD_FAILURE() << "no trace " << name.toStdString();
        return none;
    }
    bool exists(const QString &relative) const { return QFileInfo::exists(home.path() + '/' + relative); }
    // Names in the home's Trash.
    QStringList trashed() const { return QDir(Locations::trashFiles()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

    TempHome home;
    RastrosModel model;
};

} // namespace

TEST_F(RastrosModelTest, StartsStoppedWithThirtyDays)
{
    EXPECT_EQ(model.fase(), Fase::Parado);
    EXPECT_TRUE(model.itens().isEmpty());
    EXPECT_TRUE(model.marcados().isEmpty());
    EXPECT_TRUE(model.abertos().isEmpty());
    EXPECT_EQ(model.dias(), 30);

    QSignalSpy spy(&model, &RastrosModel::diasChanged);
    model.setDias(30);
    model.setDias(7);
    EXPECT_EQ(spy.count(), 1);
}

// A search ticks exactly the junk; a trace whose application runs stays
// ticked but counts as unticked, and is never moved.
TEST_F(RastrosModelTest, SearchTicksTheJunkAndARunningAppBlocksItsCache)
{
    RunningApps::setOverride(QSet<QString>{"Cursor"});
    QList<Fase> phases;
    const QObject listening;
    QObject::connect(&model, &RastrosModel::faseChanged, &listening, [&] { phases << model.fase(); });
    model.procurar();
    waitFor(Fase::Pronto);
    EXPECT_EQ(phases, (QList<Fase>{Fase::Procurando, Fase::Pronto}));
    EXPECT_EQ(model.abertos(), QSet<QString>{"Cursor"});

    QSet<QString> junk;
    for (const RastroItem &item : model.itens(Grupo::lixo))
        junk.insert(item.id);
    EXPECT_EQ(junk.size(), 3);
    EXPECT_EQ(model.marcados(), junk);

    const RastroItem cursor = trace("Cursor", "Cache e logs do app");
    EXPECT_TRUE(model.marcados().contains(cursor.id));
    EXPECT_FALSE(model.marcado(cursor));
    EXPECT_FALSE(model.selecionados().contains(cursor));
    EXPECT_EQ(model.tamanhoSelecionado(), model.total(Grupo::lixo) - cursor.size);
    EXPECT_EQ(model.total(Grupo::baixados), trace("Ferramentas", "Pacotes do npx").size);

    // Toggling a blocked trace changes the set, never what it answers.
    model.alternar(cursor);
    EXPECT_FALSE(model.marcados().contains(cursor.id));
    EXPECT_FALSE(model.marcado(cursor));
    model.alternar(cursor);
    EXPECT_EQ(model.marcados(), junk);

    const qint64 selected = model.tamanhoSelecionado();
    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_EQ(model.liberado(), selected);
    EXPECT_EQ(model.falhas(), 0);
    EXPECT_TRUE(exists("Library/Application Support/Cursor/logs/main.log"));
    EXPECT_FALSE(exists(".claude/debug/a"));
    EXPECT_TRUE(model.itens().isEmpty());
    EXPECT_TRUE(model.marcados().isEmpty());
    EXPECT_EQ(model.abertos(), QSet<QString>{"Cursor"});
}

// Exactly the ticked traces reach the Trash; what the agents need stays.
TEST_F(RastrosModelTest, CleaningMovesOnlyTheTickedTracesToTheTrash)
{
    searched();
    const RastroItem npx = trace("Ferramentas", "Pacotes do npx");
    const RastroItem debug = trace("Claude Code", "Logs de depuração");
    model.alternar(npx);
    model.alternar(debug);
    EXPECT_TRUE(model.marcado(npx));
    EXPECT_FALSE(model.marcado(debug));

    // A new search forgets the user's ticks.
    searched();
    EXPECT_FALSE(model.marcado(npx));
    EXPECT_TRUE(model.marcado(debug));
    model.alternar(npx);

    const qint64 selected = model.tamanhoSelecionado();
    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_EQ(model.liberado(), selected);
    EXPECT_EQ(model.falhas(), 0);
    QStringList inTrash = trashed();
    inTrash.sort();
    EXPECT_EQ(inTrash, (QStringList{"Crashpad", "_npx", "a", "daemon.log", "logs"}));
    for (const char *kept : {".claude/debug/memory", ".claude/settings.json", ".claude/skills/s/SKILL.md",
                             ".config/Cursor/User/settings.json", ".claude/file-history/f"})
        EXPECT_TRUE(exists(kept)) << kept;
}

// What stays is counted by path; the bytes freed are those of the paths
// that went to the Trash. A path gone before the move neither stayed nor
// freed anything.
TEST_F(RastrosModelTest, PathsLeftInPlaceAreCountedAndMeasured)
{
    searched();
    const RastroItem cursor = trace("Cursor", "Cache e logs do app");
    ASSERT_EQ(cursor.urls.size(), 2);
    const QString stuck = QFile::decodeName(cursor.urls[0]);
    model.setMovers({.item = [stuck](const QString &path) -> std::optional<Trash::MoveError> {
        if (path == stuck)
            return Trash::MoveError{EBUSY};
        return std::nullopt;
    }});
    const qint64 gone = Scanner::allocatedSize(home.path() + "/.claude/daemon.log");
    QFile::remove(home.path() + "/.claude/daemon.log");
    const qint64 selected = model.tamanhoSelecionado();
    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_EQ(model.falhas(), 1);
    EXPECT_EQ(model.liberado(), selected - Scanner::allocatedSize(stuck) - gone);
}

// Each path is checked again just before it moves: a folder of the table
// swapped for a link to the documents since the search, or a file swapped
// for a folder of memories, stays where it is and counts as left in place.
TEST_F(RastrosModelTest, APathChangedSinceTheSearchStays)
{
    old(".claude/telemetry/m.json", 10'000);
    searched();
    ASSERT_TRUE(model.marcado(trace("Claude Code", "Telemetria")));
    ASSERT_TRUE(model.marcado(trace("Claude Code", "Logs de depuração")));

    const QString h = home.path();
    home.write("Documents/telemetria/m.json", 10'000);
    ASSERT_TRUE(QDir(h + "/.claude/telemetry").removeRecursively());
    ASSERT_TRUE(QFile::link(h + "/Documents/telemetria", h + "/.claude/telemetry"));
    ASSERT_TRUE(QFile::remove(h + "/.claude/debug/a"));
    home.write(".claude/debug/a/memory/keep.md", 5'000'000);

    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_EQ(model.falhas(), 2);
    // The bytes freed are what reached the Trash, never less than nothing
    // for what grew in place.
    EXPECT_EQ(model.liberado(), TrashFolder::measure(QFile::encodeName(Locations::trashRoot())).size);
    EXPECT_GT(model.liberado(), 0);
    EXPECT_TRUE(exists("Documents/telemetria/m.json"));
    EXPECT_TRUE(exists(".claude/debug/a/memory/keep.md"));
    const QStringList inTrash = trashed();
    EXPECT_FALSE(inTrash.contains("m.json"));
    EXPECT_FALSE(inTrash.contains("a"));
    EXPECT_TRUE(inTrash.contains("daemon.log"));
}

// An application started after the search keeps its caches.
TEST_F(RastrosModelTest, AnAppStartedAfterTheSearchKeepsItsCache)
{
    searched();
    const RastroItem cursor = trace("Cursor", "Cache e logs do app");
    EXPECT_TRUE(model.marcado(cursor));
    const qint64 selected = model.tamanhoSelecionado();
    RunningApps::setOverride(QSet<QString>{"Cursor"});
    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_EQ(model.falhas(), 2);
    EXPECT_EQ(model.liberado(), selected - cursor.size);
    EXPECT_TRUE(exists("Library/Application Support/Cursor/logs/main.log"));
    EXPECT_TRUE(model.abertos().isEmpty());
    EXPECT_EQ(model.leftInPlace(),
              "2 itens não foram pra Lixeira: “Crashpad” (Cursor está aberto) e “logs” (Cursor está aberto).");
}

// A folder on a trace's way, or the tool's folder the search looked in,
// swapped for a link to one of the user's folders between the search and
// the removal: the trace stays, said why, whether or not the folder the
// link leads to holds the same names, and the files behind the link are
// untouched.
TEST_F(RastrosModelTest, ATraceBehindAFolderSwappedForALinkStays)
{
    struct Case {
        const char *name;
        const char *swapped;  // relative to the home
        bool namesThere;      // the link's folder holds the trace's names
        const char *why;
    };
    const Case cases[] = {
        {"its folder, the names there", ".claude/debug", true, "a pasta procurada mudou desde a busca"},
        {"its folder, the names not there", ".claude/debug", false, "a pasta procurada mudou desde a busca"},
        {"the searched folder, the names there", ".claude", true, "a pasta procurada mudou desde a busca"},
        {"the searched folder, the names not there", ".claude", false, "a pasta procurada mudou desde a busca"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home.path() + "/Documents").removeRecursively();
        QFile::remove(home.path() + "/.claude");
        QFile::remove(home.path() + "/.claude/debug");
        for (const char *moved : {".claude.old", ".claude/debug.old"}) {
            if (QFileInfo::exists(home.path() + "/" + moved)) {
                ASSERT_TRUE(QDir().rename(home.path() + "/" + moved, home.path() + "/" + QString(moved).chopped(4)));
            }
        }
        searched();
        for (const RastroItem &item : model.selecionados())
            if (item.nome != QStringLiteral("Logs de depuração"))
                model.alternar(item);
        ASSERT_EQ(model.selecionados().size(), 1);
        const QString swapped = home.path() + "/" + c.swapped;
        const QString target = home.mkdir("Documents/alvo");
        const QString inside = QString(c.swapped) == ".claude" ? "/debug/a" : "/a";
        const QString notes = c.namesThere ? home.write("Documents/alvo" + inside, 700) : QString();
        ASSERT_TRUE(QDir().rename(swapped, swapped + ".old"));
        ASSERT_TRUE(QFile::link(target, swapped));

        model.limpar();
        waitFor(Fase::Feito);
        EXPECT_EQ(model.falhas(), 1);
        EXPECT_EQ(model.liberado(), 0);
        EXPECT_EQ(model.leftInPlace(), "“a” não foi pra Lixeira: " + QString::fromUtf8(c.why) + ".");
        // The island reads the same outcome: nothing moved, one stayed.
        const std::optional<RunOutcome> island = model.activitySource()->report().outcome;
        ASSERT_TRUE(island);
        EXPECT_EQ(island->moved, 0);
        EXPECT_EQ(island->stayed, 1);
        EXPECT_EQ(island->title(), "Nada foi pra Lixeira");
        if (c.namesThere) {
            EXPECT_EQ(QFileInfo(notes).size(), 700);
        }
        EXPECT_TRUE(exists(QString(c.swapped) + ".old" + (QString(c.swapped) == ".claude" ? "/debug/a" : "/a")));
        EXPECT_TRUE(trashed().isEmpty());
    }
}

TEST_F(RastrosModelTest, CleaningNothingFreesNothing)
{
    searched();
    for (const RastroItem &item : model.selecionados())
        model.alternar(item);
    EXPECT_EQ(model.tamanhoSelecionado(), 0);
    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_EQ(model.liberado(), 0);
    EXPECT_EQ(model.falhas(), 0);
    EXPECT_TRUE(model.itens().isEmpty());
}

// A search during a removal, or a removal during a search, is ignored.
TEST_F(RastrosModelTest, SearchAndRemovalDoNotOverlap)
{
    searched();
    // Shared with the workers, which may still hold them after the test.
    const auto moving = std::make_shared<QSemaphore>();
    model.setMovers({.item = [moving](const QString &) -> std::optional<Trash::MoveError> {
        moving->acquire();
        return Trash::MoveError{EBUSY};
    }});
    model.limpar();
    model.procurar();
    EXPECT_EQ(model.fase(), Fase::Limpando);
    moving->release(100);
    waitFor(Fase::Feito);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(model.fase(), Fase::Feito);
    EXPECT_TRUE(model.itens().isEmpty());

    // The pool's threads are all busy, so the search waits its turn.
    model.setMovers({});
    QThreadPool *pool = QThreadPool::globalInstance();
    const auto busy = std::make_shared<QSemaphore>();
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([busy] { busy->acquire(); });
    model.procurar();
    model.limpar();
    EXPECT_EQ(model.fase(), Fase::Procurando);
    busy->release(pool->maxThreadCount());
    waitFor(Fase::Pronto);
    EXPECT_FALSE(model.itens().isEmpty());
    ASSERT_TRUE(waitForBackgroundWork());
}

// A trace the move would leave (a folder anyone may write in) takes no
// tick, by hand or by its id; its group's total and the selection count
// only what may go, and the question names it as staying.
TEST_F(RastrosModelTest, ARefusedTraceNeverTicksAndCountsInNoTotal)
{
    const QString aberta = home.mkdir(".claude/debug/aberta");
    old(".claude/debug/aberta/x", 9000);
    ASSERT_EQ(::chmod(QFile::encodeName(aberta).constData(), 0777), 0);
    const timespec when{time(nullptr) - 2 * 86'400, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(aberta).constData(), times, 0), 0);
    searched();

    const RastroItem *held = nullptr;
    qint64 canGo = 0;
    for (const RastroItem &item : model.itens()) {
        if (item.ownership == Ownership::Found::OthersMayWrite)
            held = &item;
        else if (item.grupo == Grupo::lixo)
            canGo += item.size;
    }
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->urls, QByteArrayList{QFile::encodeName(aberta)});
    const qint64 selected = model.tamanhoSelecionado();
    model.alternar(*held);
    model.alternar(held->id);
    EXPECT_FALSE(model.marcados().contains(held->id));
    EXPECT_EQ(model.tamanhoSelecionado(), selected);
    EXPECT_EQ(model.total(Grupo::lixo), canGo);
    EXPECT_EQ(model.totals().value(int(Grupo::lixo)).toLongLong(), canGo);
    EXPECT_EQ(model.stayingText(),
              "“Logs de depuração” (Claude Code) fica: tem pastas em que outras contas podem escrever.");

    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_TRUE(QFileInfo::exists(aberta + "/x"));
    EXPECT_EQ(model.liberado(), selected);
}

// A log folder holding another account's file (root's, open to all) makes a
// trace of its own beside the others of its kind: shown with why, never
// ticked nor counted, and never moved.
TEST_F(RastrosModelTest, ATraceHoldingAnotherAccountsFileIsShownApartAndNeverMoved)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    const QString pub2 = home.mkdir(".claude/debug/pub2");
    ASSERT_EQ(::chmod(QFile::encodeName(pub2).constData(), 01777), 0);
    const QString theirs = old(".claude/debug/pub2/b2file", 8000);
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), 65533, 65533), 0);
    const timespec when{time(nullptr) - 2 * 86'400, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(pub2).constData(), times, 0), 0);
    searched();

    QList<RastroItem> logs;
    for (const RastroItem &item : model.itens())
        if (item.nome == "Logs de depuração")
            logs << item;
    ASSERT_EQ(logs.size(), 2);
    const qsizetype held = logs[0].ownership == Ownership::Found::OtherAccount ? 0 : 1;
    EXPECT_EQ(logs[held].urls, QByteArrayList{QFile::encodeName(pub2)});
    EXPECT_EQ(logs[1 - held].ownership, Ownership::Found::Nothing);
    EXPECT_FALSE(logs[1 - held].urls.contains(QFile::encodeName(pub2)));
    EXPECT_FALSE(model.marcado(logs[held]));
    EXPECT_TRUE(model.marcado(logs[1 - held]));
    for (const QVariant &row : model.itensForQml()) {
        if (row.toMap().value("id") == logs[held].id) {
            EXPECT_EQ(row.toMap().value("reason"), "tem partes de outra conta");
        }
    }

    model.alternar(logs[held]);
    model.limpar();
    waitFor(Fase::Feito);
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_FALSE(exists(".claude/debug/a"));
}
