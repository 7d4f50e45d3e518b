#include "AppContext.h"
#include "PageWindow.h"
#include "RefusingTrash.h"
#include "Events.h"
#include "Formats.h"
#include "IslandCompletions.h"
#include "Locations.h"
#include "RunningApps.h"
#include "Trash.h"
#include "TrashBinModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Fase = RastrosModel::Fase;

// The agent-trace page in the real window over a test home with agent
// folders and what the agents need beside them; Cursor runs.
class RastrosWindow : public PageWindow
{
protected:
    RastrosWindow()
    {
        RunningApps::setOverride(QSet<QString>{"Cursor"});
        old(".claude/debug/sessao.txt", 300'000);
        old(".claude/debug/memory", 10'000);
        home.write(".claude/daemon.log", 20'000);
        home.write(".config/Cursor/CachedData/x.bin", 900'000);
        home.write(".config/Cursor/User/settings.json", 100);
        home.write(".npm/_npx/p/index.js", 200'000);
        home.write(".claude/settings.json", 100);
    }
    ~RastrosWindow() override
    {
        app.reset();
        RunningApps::setOverride(std::nullopt);
    }

    void old(const QString &relative, qint64 bytes, int days = 3) const
    {
        const QString path = home.write(relative, bytes);
        const timespec when{time(nullptr) - days * 86'400, 0};
        const timespec times[2] = {when, when};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }

    void open() { PageWindow::open("rastros"); }
    RastrosModel *model() const { return app->context()->rastros(); }
    // Clicks once the item is enabled and inside the window: the bottom bar
    // springs in from below.
    void clickWhenIn(const QString &name) const
    {
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem *target = item(name);
            if (!target || !target->isEnabled())
                return false;
            const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            return item("rastrosBar")->opacity() == 1 && QRectF(QPointF(), app->window()->size()).contains(centre);
        })) << name.toStdString();
        click(item(name));
    }
    void waitFor(Fase phase) const { ASSERT_TRUE(waitUntil([&] { return model()->fase() == phase; })); }
    // Cleans what is ticked, confirmed, and waits for the result.
    void confirmCleaning() const
    {
        clickWhenIn("limpar");
        ASSERT_NE(visibleItem("confirmAction"), nullptr);
        click(item("confirmAction"));
        waitFor(Fase::Feito);
        ASSERT_NE(visibleItem("rastrosResult"), nullptr);
    }
    const RastroItem &trace(const QString &tool) const
    {
        for (const RastroItem &i : model()->itens())
            if (i.ferramenta == tool)
                return i;
        static const RastroItem none;
        ADD_FAILURE() << "no trace of " << tool.toStdString();
        return none;
    }
    bool cardGone() const
    {
        QQuickItem *c = item("confirmAction");
        return !c || !c->isVisible();
    }
    // The page after one search, with a trace old at seven days and not at
    // thirty, so a new age changes the list.
    void searchedOnce()
    {
        old(".codex/sessions/2026/sessao.jsonl", 50'000, 10);
        open();
        click(visibleItem("procurar"));
        waitFor(Fase::Pronto);
        ASSERT_NE(item("rastrosContent"), nullptr);
    }
    // The name of what the page's contents show now: the list, the search...
    QString shown() const
    {
        const auto *current = item("rastrosContent")->property("current").value<QQuickItem *>();
        return current ? current->objectName() : QString();
    }
};

} // namespace

// The island's card after a search gives what the page ticked, never "Tudo
// certo" over a page that found traces.
TEST_F(RastrosWindow, TheIslandGivesWhatTheSearchTicked)
{
    IslandCompletions island;
    open();
    click(visibleItem("procurar"));
    waitFor(Fase::Pronto);
    ASSERT_TRUE(waitUntil([&] { return !island.list.isEmpty(); }));
    EXPECT_EQ(island.list.constLast().titulo, "Análise pronta");
    ASSERT_GE(model()->tamanhoSelecionado(), 1);
    EXPECT_EQ(island.list.constLast().valor, model()->tamanhoSelecionado());
}

TEST_F(RastrosWindow, SearchShowsTheGroupsAndMovesOnlyTheTickedTracesToTheTrash)
{
    open();
    EXPECT_FALSE(item("searchAgain")->isVisible());
    EXPECT_FALSE(item("rastrosBar")->isVisible());

    click(visibleItem("procurar"));
    waitFor(Fase::Pronto);
    ASSERT_NE(visibleItem("rastrosList"), nullptr);
    EXPECT_TRUE(item("searchAgain")->isEnabled());
    for (int group : {0, 1, 2})
        EXPECT_NE(item(QStringLiteral("secao-%1").arg(group)), nullptr) << group;
    EXPECT_TRUE(item("vazio-2")->isVisible());
    EXPECT_EQ(text("vazio-2"), "Nenhuma conversa com essa idade.");
    EXPECT_FALSE(item("vazio-0")->isVisible());

    // Cursor runs: its row is dimmed and cannot be ticked, yet counts in its
    // group's total and not in the bar's.
    const RastroItem cursor = trace("Cursor");
    QQuickItem *cursorRow = visibleItem("rastro-" + cursor.id);
    ASSERT_NE(cursorRow, nullptr);
    EXPECT_DOUBLE_EQ(cursorRow->opacity(), 0.55);
    EXPECT_FALSE(item("marca-" + cursor.id)->isEnabled());
    EXPECT_FALSE(item("marca-" + cursor.id)->property("checked").toBool());
    EXPECT_EQ(text("linha2-" + cursor.id), "Cursor · Feche o app pra limpar isto");
    EXPECT_TRUE(waitUntil([&] { return text("total-0") == Formats::bytes(double(model()->total(RastroItem::Grupo::lixo))); }))
        << text("total-0").toStdString();
    EXPECT_EQ(model()->tamanhoSelecionado(), model()->total(RastroItem::Grupo::lixo) - cursor.size);

    // The npx packages start unticked; a tick adds them.
    const RastroItem npx = trace("Ferramentas");
    EXPECT_FALSE(item("marca-" + npx.id)->property("checked").toBool());
    click(item("marca-" + npx.id));
    EXPECT_TRUE(waitUntil([&] { return model()->marcado(npx); }));
    EXPECT_TRUE(item("marca-" + npx.id)->property("checked").toBool());

    // Cancelling moves nothing and saddens the mascot once.
    QSignalSpy posted(&Events::shared(), &Events::posted);
    clickWhenIn("limpar");
    ASSERT_NE(visibleItem("confirmCancel"), nullptr);
    EXPECT_EQ(text("confirmTitle"), "Mover " + Formats::bytes(double(model()->tamanhoSelecionado())) + " pra Lixeira?");
    click(item("confirmCancel"));
    ASSERT_TRUE(waitUntil([&] { return cardGone(); }));
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted.takeFirst().at(0).toString(), Events::sad);
    EXPECT_EQ(model()->fase(), Fase::Pronto);
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/.npm/_npx"));

    confirmCleaning();
    EXPECT_EQ(item("rastrosCelebration")->property("detalhe").toString(),
              "Pra liberar o espaço de verdade, esvazie a Lixeira.");
    EXPECT_TRUE(posted.isEmpty());

    QStringList trashed = QDir(Locations::trashFiles()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{"_npx", "daemon.log", "sessao.txt"}));
    for (const char *kept : {".claude/debug/memory", ".claude/settings.json", ".config/Cursor/User/settings.json",
                             ".config/Cursor/CachedData/x.bin"})
        EXPECT_TRUE(QFileInfo::exists(home.path() + '/' + kept)) << kept;
    EXPECT_TRUE(waitUntil([&] { return !item("rastrosBar")->isVisible(); }));
    EXPECT_TRUE(item("searchAgain")->isEnabled());
}

// A trace the system refuses stays, and the result counts it (the same
// wording for one).
TEST_F(RastrosWindow, TheResultCountsWhatStayedThenSaysWhy)
{
    const QString refused = home.path() + "/.claude/daemon.log";
    open();
    app->context()->rastros()->setMovers(refusingTrash(refused));
    click(visibleItem("procurar"));
    waitFor(Fase::Pronto);
    confirmCleaning();
    EXPECT_EQ(item("rastrosCelebration")->property("detalhe").toString(), "1 itens estavam em uso e ficaram.");
    EXPECT_TRUE(QFileInfo::exists(refused));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/sessao.txt"));
}

// With the Trash's files folder a link to the documents nothing moves, and
// the result says so with the reason instead of blaming a use.
TEST_F(RastrosWindow, WithAnUnusableTrashNothingMovesAndTheResultSaysWhy)
{
    const QString documents = home.mkdir("Documents");
    home.mkdir(".local/share/Trash/info");
    ASSERT_TRUE(QFile::link(documents, home.path() + "/.local/share/Trash/files"));
    open();
    click(visibleItem("procurar"));
    waitFor(Fase::Pronto);
    confirmCleaning();
    EXPECT_EQ(model()->moved(), 0);
    EXPECT_FALSE(item("rastrosCelebration")->isVisible());
    ASSERT_NE(visibleItem("rastrosNothingMoved"), nullptr);
    const QString why = item("rastrosNothingMoved")->property("text").toString();
    EXPECT_TRUE(why.contains("a pasta “files” da Lixeira é um atalho")) << why.toStdString();
    EXPECT_FALSE(why.contains("em uso")) << why.toStdString();
    EXPECT_TRUE(QDir(documents).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/.claude/debug/sessao.txt"));
}

// A new age searches again only over a finished list.
TEST_F(RastrosWindow, ANewAgeSearchesAgainOnlyWhenTheListIsReady)
{
    open();
    QSignalSpy phases(model(), &RastrosModel::faseChanged);
    model()->setDias(7);
    EXPECT_EQ(model()->fase(), Fase::Parado);
    EXPECT_EQ(phases.size(), 0);

    click(visibleItem("procurar"));
    waitFor(Fase::Pronto);
    ASSERT_NE(visibleItem("rastrosDias"), nullptr);
    EXPECT_EQ(item("rastrosDias")->property("displayText").toString(), "+ 7 dias");
    phases.clear();
    model()->setDias(90);
    waitFor(Fase::Pronto);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(phases.size(), 2);
    EXPECT_EQ(item("rastrosDias")->property("displayText").toString(), "+ 90 dias");
}

// A new age over a ready list shows the search until it has fully come in,
// however quickly the search ends: the old list used to stay on screen with
// its buttons off until the new one replaced it.
TEST_F(RastrosWindow, ANewAgeShowsTheSearchBeforeTheNewList)
{
    searchedOnce();
    QQuickItem *contents = item("rastrosContent");
    ASSERT_TRUE(waitUntil([&] { return shown() == "rastrosList" && contents->property("settled").toBool(); }));

    // The old list leaves as it was, whatever the new search finds meanwhile.
    const QPointer<QQuickItem> oldList = contents->property("current").value<QQuickItem *>();
    const QString oldTotal = findItem(oldList, "total-2")->property("text").toString();
    const auto oldListAsItWas = [&] { return !oldList || findItem(oldList, "total-2")->property("text").toString() == oldTotal; };

    ASSERT_TRUE(QMetaObject::invokeMethod(visibleItem("rastrosDias"), "activated", Q_ARG(int, 0)));
    EXPECT_EQ(model()->dias(), 7);
    ASSERT_TRUE(waitUntil([&] { return shown() != "rastrosList"; }));
    EXPECT_EQ(shown(), "rastrosSearching");
    qreal searchSeen = 0;
    bool heldStill = true;
    ASSERT_TRUE(waitUntil([&] {
        if (shown() == "rastrosSearching")
            searchSeen = std::max(searchSeen, contents->property("current").value<QQuickItem *>()->opacity());
        heldStill = heldStill && oldListAsItWas();
        return shown() == "rastrosList";
    }));
    EXPECT_EQ(searchSeen, 1);
    EXPECT_TRUE(heldStill);
    EXPECT_EQ(model()->fase(), Fase::Pronto);
    EXPECT_NE(text("total-2"), oldTotal);
}

// How much of `i` shows: its opacity times its parents', none when one of
// them is hidden.
qreal shownOpacity(const QQuickItem *i)
{
    qreal o = 1;
    for (; i; i = i->parentItem()) {
        if (!i->isVisible())
            return 0;
        o *= i->opacity();
    }
    return o;
}

// A new search over the list, by a new age or by "Procurar de novo", takes
// the old list off at once: from the next frame until the new list is in,
// no row, no group total and no bar of the old one shows, and "Limpar" is
// never there to act on it. The old list used to fade out under the new
// age, and its bar with "Limpar" stayed over the search.
TEST_F(RastrosWindow, ANewSearchTakesTheOldListAndItsBarOffAtOnce)
{
    searchedOnce();
    QQuickItem *contents = item("rastrosContent");
    const struct {
        const char *what;
        std::function<void()> act;
    } searches[] = {
        {"a new age", [&] { QMetaObject::invokeMethod(visibleItem("rastrosDias"), "activated", Q_ARG(int, 0)); }},
        {"Procurar de novo", [&] { click(item("searchAgain")); }},
    };
    for (const auto &search : searches) {
        SCOPED_TRACE(search.what);
        ASSERT_TRUE(waitUntil([&] {
            return shown() == "rastrosList" && contents->property("settled").toBool()
                   && shownOpacity(item("rastrosBar")) == 1;
        }));
        search.act();
        ASSERT_TRUE(waitForFrames(app->window(), 1));
        QStringList faults;
        ASSERT_TRUE(waitUntil([&] {
            if (shown() == "rastrosList")
                return true;
            const QQuickItem *old = findItemWhere(app->window()->contentItem(), [](const QQuickItem *i) {
                const QString name = i->objectName();
                return (name.startsWith("rastro-") || name.startsWith("total-")) && shownOpacity(i) > 0;
            });
            if (old)
                faults << old->objectName() + " shows";
            if (shownOpacity(item("rastrosBar")) > 0)
                faults << "the bar shows";
            if (shownOpacity(item("limpar")) > 0 && item("limpar")->isEnabled())
                faults << "Limpar is there";
            return false;
        }));
        faults.removeDuplicates();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
        EXPECT_EQ(model()->fase(), Fase::Pronto);
    }
    EXPECT_EQ(model()->dias(), 7);
    EXPECT_NE(visibleItem("rastro-" + trace("Codex").id), nullptr);
}

// With "--procurar-rastros" the page searches when it comes on screen idle,
// and not again when it comes back.
TEST_F(RastrosWindow, TheLaunchArgumentSearchesOnceWhenThePageFirstShows)
{
    open();
    QQmlEngine *engine = qmlEngine(app->window()->contentItem());
    ASSERT_NE(engine, nullptr);
    QQmlComponent component(engine);
    component.setData("import Varrelo.Cleaning\nRastrosView {}", QUrl("qrc:/RastrosWindowTest.qml"));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    const auto show = [&] {
        std::unique_ptr<QObject> page(component.createWithInitialProperties(
            {{"model", QVariant::fromValue(model())},
             {"trashBin", QVariant::fromValue(app->context()->trashBin())},
             {"searchOnOpen", true}}));
        EXPECT_NE(page, nullptr) << component.errorString().toStdString();
        return page;
    };
    QList<Fase> phases;
    const QObject listening;
    QObject::connect(model(), &RastrosModel::faseChanged, &listening, [&] { phases << model()->fase(); });
    {
        const auto page = show();
    }
    waitFor(Fase::Pronto);
    EXPECT_EQ(phases, (QList<Fase>{Fase::Procurando, Fase::Pronto}));
    phases.clear();
    {
        const auto page = show();
    }
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(phases.size(), 0);
    EXPECT_EQ(model()->fase(), Fase::Pronto);
}
