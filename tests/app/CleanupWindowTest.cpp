#include "AppContext.h"
#include "PageWindow.h"
#include "RefusingTrash.h"
#include "Formats.h"
#include "ShotFolder.h"
#include "VarreloPlugins.h"
#include "Locations.h"
#include "Events.h"
#include "Theme.h"
#include "Trash.h"
#include "TrashBinModel.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <functional>
#include <latch>

#include <sys/stat.h>

namespace {

// Every item at or below `from` for which `match` holds, in drawing order.
void collect(QQuickItem *from, const std::function<bool(QQuickItem *)> &match, QList<QQuickItem *> &out)
{
    if (match(from))
        out.append(from);
    for (QQuickItem *child : from->childItems())
        collect(child, match, out);
}

// The WCAG contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The junk page in the real window, over a test home with a little junk in
// three of the four categories; what it moves lands in that home's Trash.
class CleanupWindow : public PageWindow
{
protected:
    CleanupWindow()
    {
        home.write("Library/Caches/com.exemplo.editor/blob", 3'000'000);
        home.write("Library/Caches/com.exemplo.mapas/tiles", 900'000);
        home.write("Library/Logs/sincronia.log", 250'000);
        home.write(".npm/_cacache/index-v5/aa", 120'000);
    }
    ~CleanupWindow() override
    {
        app.reset();
    }

    void open() { PageWindow::open("cleanup"); }

    // The card has faded out; a click while it still shows would land on its scrim.
    bool cardGone() const
    {
        QQuickItem *c = item("confirmAction");
        return !c || !c->isVisible();
    }

    // The named item is on screen at full strength, everything above it opaque.
    bool shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        if (!i || !i->isVisible())
            return false;
        for (; i; i = i->parentItem())
            if (i->opacity() < 1)
                return false;
        return true;
    }

    void waitForPhase(CleanupModel::Phase phase) const
    {
        ASSERT_TRUE(waitUntil([&] { return app->context()->cleanup()->phase() == phase; }));
    }

};

} // namespace

TEST_F(CleanupWindow, ScanListsTheCategoriesAndConfirmingMovesThemToTheTrash)
{
    open();
    EXPECT_FALSE(item("scanAgain")->isVisible());
    EXPECT_FALSE(item("cleanupBar")->isVisible());

    click(visibleItem("scan"));
    waitForPhase(CleanupModel::Phase::Ready);
    ASSERT_NE(visibleItem("cleanupList"), nullptr);
    for (const char *id : {"userCaches", "logs", "xcode", "devCaches"})
        EXPECT_NE(item(QStringLiteral("category-") + id), nullptr) << id;
    EXPECT_TRUE(visibleItem("cleanupBar"));
    EXPECT_TRUE(item("scanAgain")->isVisible());
    EXPECT_TRUE(item("scanAgain")->isEnabled());
    // Nothing found under Xcode: its box cannot be ticked.
    EXPECT_FALSE(item("mark-xcode")->isEnabled());
    EXPECT_TRUE(item("mark-logs")->property("checked").toBool());

    // A tap opens a category's entries; unticking one lowers the total.
    click(item("header-userCaches"));
    ASSERT_NE(visibleItem("entries-userCaches"), nullptr);
    const qint64 before = app->context()->cleanup()->selectedSize();
    click(item("mark-logs"));
    EXPECT_TRUE(waitUntil([&] { return app->context()->cleanup()->selectedSize() < before; }));
    EXPECT_FALSE(item("mark-logs")->property("checked").toBool());

    // Cancelling the confirmation changes nothing.
    clickAtRest("clean");
    click(visibleItem("confirmCancel"));
    EXPECT_TRUE(waitUntil([&] { return cardGone(); }));
    EXPECT_EQ(app->context()->cleanup()->phase(), CleanupModel::Phase::Ready);
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Caches/com.exemplo.editor"));

    clickAtRest("clean");
    ASSERT_NE(visibleItem("confirmAction"), nullptr);
    EXPECT_EQ(text("confirmTitle"), "Mover " + Formats::bytes(app->context()->cleanup()->selectedSize()) + " pra Lixeira?");
    click(item("confirmAction"));
    waitForPhase(CleanupModel::Phase::Done);
    ASSERT_NE(visibleItem("cleanupResult"), nullptr);

    const QString trashFolder = Locations::trashFiles();
    EXPECT_TRUE(QFileInfo::exists(trashFolder + "/com.exemplo.editor"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Library/Caches/com.exemplo.editor"));
    // The unticked log stayed where it was.
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Logs/sincronia.log"));
    EXPECT_EQ(app->context()->cleanup()->failed(), 0);
    EXPECT_EQ(item("celebration")->property("detalhe").toString(),
              "Pra liberar o espaço de verdade, esvazie a Lixeira.");
    EXPECT_TRUE(waitUntil([&] { return !item("cleanupBar")->isVisible(); }));
    EXPECT_TRUE(item("scanAgain")->isEnabled());
}

// A row the move would leave is drawn unticked with its reason, and a click
// on its box leaves it so; the question counts only what goes and names it
// as staying. A cache folder that is a link is left out, the category saying
// so, and nothing of the documents behind it moves.
TEST_F(CleanupWindow, ARefusedRowNeverTicksAndALinkedFolderIsLeftOut)
{
    home.write("Documents/notas/z1.bin", 400'000);
    home.write(".cache/montante/blob", 10'000);
    ASSERT_TRUE(QFile::link(home.path() + "/Documents/notas", home.path() + "/.cache/pip"));
    const QString aberta = home.write("Library/Caches/com.exemplo.aberta/sub/blob", 600'000);
    ASSERT_EQ(::chmod(QFile::encodeName(home.path() + "/Library/Caches/com.exemplo.aberta/sub").constData(), 0777), 0);
    open();
    click(visibleItem("scan"));
    waitForPhase(CleanupModel::Phase::Ready);
    CleanupModel *model = app->context()->cleanup();
    QString heldId;
    for (const JunkItem &item : model->results().value("userCaches"))
        if (item.url.endsWith("/com.exemplo.aberta"))
            heldId = item.idText();
    ASSERT_FALSE(heldId.isEmpty());
    EXPECT_EQ(text("leftOut-devCaches"), "Fica de fora ~/.cache/pip: é um atalho, e a busca não entra por atalhos.");
    EXPECT_TRUE(item("leftOut-devCaches")->isVisible());

    click(visibleItem("header-userCaches"));
    ASSERT_TRUE(waitUntil([&] { return visibleItem("mark-" + heldId) != nullptr; }));
    EXPECT_EQ(text("reason-" + heldId), "tem pastas em que outras contas podem escrever");
    const qint64 before = model->selectedSize();
    click(visibleItem("mark-" + heldId));
    QCoreApplication::processEvents();
    EXPECT_FALSE(item("mark-" + heldId)->property("checked").toBool());
    EXPECT_TRUE(model->deselected().contains(QUuid::fromString(heldId)));
    EXPECT_EQ(model->selectedSize(), before);

    clickAtRest("clean");
    ASSERT_NE(visibleItem("confirmAction"), nullptr);
    EXPECT_EQ(text("confirmTitle"), "Mover " + Formats::bytes(before) + " pra Lixeira?");
    EXPECT_TRUE(text("confirmMessage").endsWith(" “com.exemplo.aberta” fica: tem pastas em que outras contas podem escrever."))
        << text("confirmMessage").toStdString();
    click(item("confirmAction"));
    waitForPhase(CleanupModel::Phase::Done);
    EXPECT_EQ(model->freed(), before);
    EXPECT_TRUE(QFileInfo::exists(aberta));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Documents/notas/z1.bin"));
}

// Before any search the page is its invitation alone, whatever the Trash
// holds. A new search starts the bar from nothing in the very turn it
// starts: no total left over rolling down, "Limpar" off.
TEST_F(CleanupWindow, ANewScanStartsTheBarFromNothing)
{
    home.write(".local/share/Trash/files/antigo.bin", 40'000);
    open();
    ASSERT_NE(visibleItem("scan"), nullptr);
    TrashBinModel *trash = app->context()->trashBin();
    ASSERT_TRUE(waitUntil([&] { return trash->size().has_value() && trash->count() == 1; }));
    QQuickItem *trashStatus = item("trashStatus");
    EXPECT_TRUE(!trashStatus || !trashStatus->isVisible());

    click(visibleItem("scan"));
    waitForPhase(CleanupModel::Phase::Ready);
    ASSERT_GT(app->context()->cleanup()->selectedSize(), 0);
    // The button's press, and the page looked at before the event loop runs
    // again: a click's own event processing could already bring the first
    // findings in, which roll up as they should.
    ASSERT_TRUE(waitUntil([&] { return visibleItem("scanAgain")->isEnabled(); }));
    ASSERT_TRUE(QMetaObject::invokeMethod(item("scanAgain"), "clicked"));
    ASSERT_EQ(app->context()->cleanup()->phase(), CleanupModel::Phase::Scanning);
    ASSERT_EQ(app->context()->cleanup()->scannedCount(), 0);
    QQuickItem *summary = item("cleanupSummary");
    EXPECT_EQ(summary->property("value").toDouble(), 0);
    EXPECT_EQ(summary->property("caption").toString(), "achados até agora");
    EXPECT_FALSE(item("clean")->isEnabled());
    // No digit rolls, and what left takes no room: the drawn number is 0.
    QList<QQuickItem *> moving;
    collect(summary,
            [](QQuickItem *i) {
                return i->property("rolling").toBool() || (i->property("leaving").toBool() && i->width() > 0);
            },
            moving);
    EXPECT_TRUE(moving.isEmpty()) << "the old total rolls down";
}

// An entry the system refuses stays: the result names it with its reason. The confirmation keeps the figure it opened
// with while it fades out, though the selection is gone by then.
TEST_F(CleanupWindow, TheResultCountsWhatStayedThenSaysWhy)
{
    const QString refused = home.path() + "/Library/Caches/com.exemplo.mapas";
    open();
    app->context()->cleanup()->setMovers(refusingTrash(refused));
    click(visibleItem("scan"));
    waitForPhase(CleanupModel::Phase::Ready);
    clickAtRest("clean");
    ASSERT_NE(visibleItem("confirmAction"), nullptr);
    const QString title = text("confirmTitle");
    EXPECT_EQ(title, "Mover " + Formats::bytes(app->context()->cleanup()->selectedSize()) + " pra Lixeira?");
    click(item("confirmAction"));
    waitForPhase(CleanupModel::Phase::Done);
    EXPECT_EQ(app->context()->cleanup()->selectedSize(), 0);
    EXPECT_EQ(text("confirmTitle"), title);

    ASSERT_NE(visibleItem("celebration"), nullptr);
    EXPECT_EQ(item("celebration")->property("detalhe").toString(),
              "“com.exemplo.mapas” não foi pra Lixeira: sem permissão pra mover.");
    EXPECT_TRUE(QFileInfo::exists(refused));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/com.exemplo.editor"));
}

TEST_F(CleanupWindow, TheTrashBarAsksBeforeEmptyingAndTellsTheMascot)
{
    home.write(".local/share/Trash/files/antigo.bin", 40'000);
    open();
    QSignalSpy posts(&Events::shared(), &Events::posted);
    click(visibleItem("scan"));
    waitForPhase(CleanupModel::Phase::Ready);
    ASSERT_NE(visibleItem("trashStatus"), nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return text("trashStatus").endsWith(" em 1 itens, ainda ocupando espaço no disco");
    })) << text("trashStatus").toStdString();

    click(item("emptyTrash"));
    ASSERT_NE(visibleItem("confirmCancel"), nullptr);
    EXPECT_EQ(text("confirmMessage"),
              "Os 1 itens da Lixeira vão ser apagados para sempre. Isso não dá pra desfazer.");
    click(item("confirmCancel"));
    ASSERT_TRUE(waitUntil([&] { return !posts.isEmpty(); }));
    EXPECT_EQ(posts.takeFirst().at(0).toString(), "varrelo.triste");
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/antigo.bin"));

    ASSERT_TRUE(waitUntil([&] { return cardGone(); }));
    click(item("emptyTrash"));
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    click(item("confirmAction"));
    ASSERT_TRUE(waitUntil([&] { return !posts.isEmpty(); }));
    EXPECT_EQ(posts.takeFirst().at(0).toString(), "varrelo.comer");
    EXPECT_TRUE(waitUntil([&] { return text("trashStatus").endsWith(" apagados de vez. Lixeira vazia."); }))
        << text("trashStatus").toStdString();
    EXPECT_FALSE(QFileInfo::exists(Locations::trashFiles() + "/antigo.bin"));
    EXPECT_FALSE(item("emptyTrash")->isEnabled());
}

TEST_F(CleanupWindow, AnOpenCategoryDrawsItsLargest200EntriesAndCountsTheRest)
{
    for (int i = 0; i < 248; ++i)
        home.write(QStringLiteral("Library/Caches/pequeno-%1").arg(i), 100 + i);
    open();
    click(visibleItem("scan"));
    waitForPhase(CleanupModel::Phase::Ready);
    click(visibleItem("header-userCaches"));
    ASSERT_NE(visibleItem("entries-userCaches"), nullptr);
    EXPECT_EQ(item("rows-userCaches")->property("count").toInt(), 200);
    EXPECT_EQ(text("smaller-userCaches"), "+ 50 itens menores");
    EXPECT_TRUE(item("smaller-userCaches")->isVisible());
    EXPECT_EQ(app->context()->cleanup()->items(QStringLiteral("userCaches"))->count(), 250);
}

// The invitation's symbol has no tint of its own, so the shared empty state
// draws it in the accent of the current appearance.
TEST_F(CleanupWindow, TheInvitationsSymbolIsTheAccent)
{
    open();
    // The empty state around the scan button, then its symbol.
    QQuickItem *state = visibleItem("scan");
    while (state && state->property("symbol").toString() != "wind")
        state = state->parentItem();
    ASSERT_NE(state, nullptr);
    QList<QQuickItem *> symbols;
    collect(state, [](QQuickItem *i) { return i->property("name").toString() == "wind"; }, symbols);
    ASSERT_EQ(symbols.size(), 1);
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        EXPECT_EQ(symbols[0]->property("color").value<QColor>().name(), Theme::shared().accent().name()) << dark;
    }
    Theme::shared().setEscuro(false);
}

// The confirmation's destructive button: its label against the capsule it
// sits on, read from the drawn items, in both appearances.
TEST_F(CleanupWindow, TheConfirmationsDestructiveButtonReadsInBothAppearances)
{
    open();
    click(visibleItem("scan"));
    waitForPhase(CleanupModel::Phase::Ready);
    clickAtRest("clean");
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    QQuickItem *button = item("confirmAction");
    const QString label = button->property("text").toString();
    ASSERT_EQ(label, "Mover pra Lixeira");
    auto *contentItem = button->property("contentItem").value<QQuickItem *>();
    auto *background = button->property("background").value<QQuickItem *>();
    ASSERT_TRUE(contentItem && background);

    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        QList<QQuickItem *> texts;
        collect(contentItem, [&](QQuickItem *i) {
            return i->property("text").toString() == label && i->property("color").value<QColor>().alpha() == 255;
        }, texts);
        QList<QQuickItem *> fills;
        collect(background, [&](QQuickItem *i) {
            return i->inherits("QQuickRectangle") && i->size() == background->size()
                && i->property("color").value<QColor>().alpha() == 255;
        }, fills);
        ASSERT_EQ(texts.size(), 1) << dark;
        ASSERT_EQ(fills.size(), 1) << dark;
        const QColor ink = texts[0]->property("color").value<QColor>();
        const QColor fill = fills[0]->property("color").value<QColor>();
        EXPECT_GE(contrast(ink, fill), 4.5) << (dark ? "dark: " : "light: ") << ink.name().toStdString() << " on "
                                            << fill.name().toStdString();
    }
    Theme::shared().setEscuro(false);
}

// Saves the page in each of its phases, light and dark, for looking at.
TEST_F(CleanupWindow, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    home.write(".local/share/Trash/files/antigo.bin", 40'000);
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        const auto save = [&](const char *state, const std::function<bool()> &ready) {
            ASSERT_TRUE(shots.save(app->window(), ShotFolder::themed(QStringLiteral("limpeza-") + state, dark), ready));
        };
        // The clean waits until the screenshot of the moving phase is taken.
        std::latch release(1);
        open();
        app->context()->cleanup()->setMovers({.item = [&release](const QString &) -> std::optional<Trash::MoveError> {
            release.wait();
            return Trash::MoveError{EBUSY};
        }});
        save("inicio", [&] { return shown("scan"); });
        click(item("scan"));
        waitForPhase(CleanupModel::Phase::Ready);
        click(visibleItem("header-userCaches"));
        save("pronto", [&] { return shown("entries-userCaches"); });
        clickAtRest("clean");
        save("confirmar", [&] { return cardIn(); });
        click(item("confirmAction"));
        save("movendo", [&] { return app->context()->cleanup()->phase() == CleanupModel::Phase::Cleaning && cardGone(); });
        release.count_down();
        waitForPhase(CleanupModel::Phase::Done);
        save("resultado", [&] { return shown("cleanupResult"); });
    }
    Theme::shared().setEscuro(false);
}
