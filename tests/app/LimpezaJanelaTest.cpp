/*
 * Plays the junk page from scan to result in the real window: ticking, confirming, cancelling,
 * emptying the Trash and cutting long lists. The fixture writes the junk before abrir() builds the
 * application, and the tests then click items by name and wait on the model's phase or on an item
 * becoming visible. The phase order matters: a scan must reach Ready before anything can be ticked
 * or cleaned, and a confirmed clean ends in Done. What is checked is both what the page says and
 * which files are left on disk.
 */
#include "AppContext.h"
#include "EsfreloApp.h"
#include "Formats.h"
#include "GioHome.h"
#include "VarreloPlugins.h"
#include "Locations.h"
#include "Events.h"
#include "ProcurarItem.h"
#include "TempHome.h"
#include "Theme.h"
#include "Trash.h"
#include "TrashBinModel.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

// The junk page in the real window, over a test home with a little junk in
// three of the four categories; what it moves lands in that home's Trash.
class LimpezaJanela : public ::testing::Test
{
protected:
    // Two entries fall under userCaches, which the 200-entry test counts on; nothing is written
    // for xcode, so that category stays empty.
    LimpezaJanela()
    {
        GioHome::follow(home);
        home.write("Library/Caches/com.exemplo.editor/blob", 3'000'000);
        home.write("Library/Caches/com.exemplo.mapas/tiles", 900'000);
        home.write("Library/Logs/sincronia.log", 250'000);
        home.write(".npm/_cacache/index-v5/aa", 120'000);
    }
    // The application goes first, so the mover is not replaced under a running clean; the empty
    // function then drops any mover a test installed.
    ~LimpezaJanela() override
    {
        app.reset();
        Trash::setItemMover({});
    }

    void abrir()
    {
        EsfreloApp::prepararAparencia();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", "cleanup"});
        ASSERT_TRUE(app->abrirJanela());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->janela()));
    }

    // Looks once and may return null or a hidden item; use esperar() for what appears after a
    // click.
    QQuickItem *item(const QString &name) const { return procurarItem(app->janela()->contentItem(), name); }

    // Waits until the named item exists and is visible, for what animates in.
    QQuickItem *esperar(const QString &name) const
    {
        QQuickItem *achado = nullptr;
        const bool visto = QTest::qWaitFor([&] {
            achado = item(name);
            return achado && achado->isVisible();
        }, 10000);
        // An item that exists but stayed hidden for the 10 seconds also gives null.
        return visto ? achado : nullptr;
    }

    // A null target is a test failure, not a crash, so the result of esperar() can be passed
    // straight in.
    void clicar(QQuickItem *alvo) const
    {
        ASSERT_NE(alvo, nullptr);
        const QPointF centro = alvo->mapToScene(QPointF(alvo->width() / 2, alvo->height() / 2));
        QTest::mouseClick(app->janela(), Qt::LeftButton, {}, centro.toPoint());
    }

    // It polls for equality, so a phase that passes quickly could be missed; the tests wait only
    // for Ready and Done.
    void esperarFase(CleanupModel::Phase fase) const
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->context()->cleanup()->phase() == fase; }, 8000));
    }

    // A missing item reads as empty text, so the comparison fails without a null dereference.
    QString texto(const QString &name) const
    {
        QQuickItem *achado = item(name);
        return achado ? achado->property("text").toString() : QString();
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

// Runs one clean end to end: scan, untick the logs, cancel once, then confirm, and compare the
// disk with what was ticked.
TEST_F(LimpezaJanela, ScanListsTheCategoriesAndConfirmingMovesThemToTheTrash)
{
    abrir();
    EXPECT_FALSE(item("escanearDeNovo")->isVisible());
    EXPECT_FALSE(item("barraLimpeza")->isVisible());

    clicar(esperar("escanear"));
    esperarFase(CleanupModel::Phase::Ready);
    ASSERT_NE(esperar("listaLimpeza"), nullptr);
    for (const char *id : {"userCaches", "logs", "xcode", "devCaches"})
        EXPECT_NE(item(QStringLiteral("categoria-") + id), nullptr) << id;
    EXPECT_TRUE(esperar("barraLimpeza"));
    EXPECT_TRUE(item("escanearDeNovo")->isVisible());
    EXPECT_TRUE(item("escanearDeNovo")->isEnabled());
    // Nothing found under Xcode: its box cannot be ticked.
    EXPECT_FALSE(item("marca-xcode")->isEnabled());
    EXPECT_TRUE(item("marca-logs")->property("checked").toBool());

    // A tap opens a category's entries; unticking one lowers the total.
    clicar(item("cabecalho-userCaches"));
    ASSERT_NE(esperar("entradas-userCaches"), nullptr);
    // Taken before the click, because the test checks only that the total falls, not by how much.
    const qint64 antes = app->context()->cleanup()->selectedSize();
    clicar(item("marca-logs"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->context()->cleanup()->selectedSize() < antes; }, 10000));
    EXPECT_FALSE(item("marca-logs")->property("checked").toBool());

    // Cancelling the confirmation changes nothing.
    clicar(item("limpar"));
    clicar(esperar("confirmacaoCancelar"));
    // The card fades out; a click while it still shows would land on its scrim.
    EXPECT_TRUE(QTest::qWaitFor([&] { QQuickItem *c = item("confirmacaoAcao"); return !c || !c->isVisible(); }, 10000));
    EXPECT_EQ(app->context()->cleanup()->phase(), CleanupModel::Phase::Ready);
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Caches/com.exemplo.editor"));

    clicar(item("limpar"));
    ASSERT_NE(esperar("confirmacaoAcao"), nullptr);
    // The expected figure goes through the same formatter and is read from the model after the
    // logs were unticked, so it covers only what is still selected.
    EXPECT_EQ(texto("confirmacaoTitulo"), "Mover " + Formats::bytes(app->context()->cleanup()->selectedSize()) + " pra Lixeira?");
    clicar(item("confirmacaoAcao"));
    esperarFase(CleanupModel::Phase::Done);
    ASSERT_NE(esperar("resultadoLimpeza"), nullptr);

    const QString lixeira = Locations::trashFiles();
    // The whole cache folder moves as one entry and lies in the Trash under its last path
    // component.
    EXPECT_TRUE(QFileInfo::exists(lixeira + "/com.exemplo.editor"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Library/Caches/com.exemplo.editor"));
    // The unticked log stayed where it was.
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Logs/sincronia.log"));
    // An entry left unticked does not count as a failure.
    EXPECT_EQ(app->context()->cleanup()->failed(), 0);
    EXPECT_EQ(item("celebracao")->property("detalhe").toString(),
              "Pra liberar o espaço de verdade, esvazie a Lixeira.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !item("barraLimpeza")->isVisible(); }, 10000));
    EXPECT_TRUE(item("escanearDeNovo")->isEnabled());
}

TEST_F(LimpezaJanela, TheTrashBarAsksBeforeEmptyingAndTellsTheMascot)
{
    // Written before the application starts, so the Trash holds exactly one item, which the "1
    // itens" texts below expect.
    home.write(".local/share/Trash/files/antigo.bin", 40'000);
    abrir();
    // Created after the window is open, so events posted during start-up are not recorded.
    QSignalSpy postados(&Events::shared(), &Events::posted);
    clicar(esperar("escanear"));
    esperarFase(CleanupModel::Phase::Ready);
    ASSERT_NE(esperar("lixeiraStatus"), nullptr);
    // Only the ending is compared, since the size comes before it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return texto("lixeiraStatus").endsWith(" em 1 itens, ainda ocupando espaço no disco");
    }, 5000)) << texto("lixeiraStatus").toStdString();

    clicar(item("esvaziarLixeira"));
    ASSERT_NE(esperar("confirmacaoCancelar"), nullptr);
    EXPECT_EQ(texto("confirmacaoMensagem"),
              "Os 1 itens da Lixeira vão ser apagados para sempre. Isso não dá pra desfazer.");
    clicar(item("confirmacaoCancelar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !postados.isEmpty(); }, 10000));
    // takeFirst() also removes the event, so the later wait for a non-empty spy is met by the
    // second round, not by this one.
    EXPECT_EQ(postados.takeFirst().at(0).toString(), "varrelo.triste");
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/antigo.bin"));

    // Gives the cancelled card time to go; a click while it still shows would not reach the
    // button.
    QTest::qWait(400);
    clicar(item("esvaziarLixeira"));
    ASSERT_NE(esperar("confirmacaoAcao"), nullptr);
    QTest::qWait(300);
    clicar(item("confirmacaoAcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !postados.isEmpty(); }, 10000));
    EXPECT_EQ(postados.takeFirst().at(0).toString(), "varrelo.comer");
    // Waiting for this text first means the file is looked for only after the page has reported
    // the emptying as finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return texto("lixeiraStatus").endsWith(" apagados de vez. Lixeira vazia."); }, 10000))
        << texto("lixeiraStatus").toStdString();
    EXPECT_FALSE(QFileInfo::exists(Locations::trashFiles() + "/antigo.bin"));
    EXPECT_FALSE(item("esvaziarLixeira")->isEnabled());
}

TEST_F(LimpezaJanela, AnOpenCategoryDrawsItsLargest200EntriesAndCountsTheRest)
{
    // With the fixture's two cache folders this makes 250 entries: 200 are drawn and 250 - 200 =
    // 50 are summed up in the last line.
    for (int i = 0; i < 248; ++i)
        home.write(QStringLiteral("Library/Caches/pequeno-%1").arg(i), 100 + i);
    abrir();
    clicar(esperar("escanear"));
    esperarFase(CleanupModel::Phase::Ready);
    clicar(esperar("cabecalho-userCaches"));
    ASSERT_NE(esperar("entradas-userCaches"), nullptr);
    EXPECT_EQ(item("linhas-userCaches")->property("count").toInt(), 200);
    EXPECT_EQ(texto("menores-userCaches"), "+ 50 itens menores");
    EXPECT_TRUE(item("menores-userCaches")->isVisible());
    // The limit applies to the drawn rows only; the model still holds every entry.
    EXPECT_EQ(app->context()->cleanup()->items(QStringLiteral("userCaches"))->count(), 250);
}

// Saves the page in each of its phases, light and dark, for looking at.
TEST_F(LimpezaJanela, Capturas)
{
    const QString pasta = qEnvironmentVariable("CAPTURAS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "CAPTURAS not set";
    QDir().mkpath(pasta);
    home.write(".local/share/Trash/files/antigo.bin", 40'000);
    for (bool escuro : {false, true}) {
        Theme::shared().setEscuro(escuro);
        // The pause lets animations settle before the grab. The state and theme make up the name,
        // as in limpeza-pronto-claro.png.
        const auto salvar = [&](const char *estado) {
            QTest::qWait(900);
            const QImage imagem = app->janela()->grabWindow();
            ASSERT_FALSE(imagem.isNull());
            EXPECT_TRUE(imagem.save(QStringLiteral("%1/limpeza-%2-%3.png").arg(pasta, estado, escuro ? "escuro" : "claro")));
        };
        // The clean waits until the screenshot of the moving phase is taken.
        std::atomic<bool> soltar = false;
        // It blocks in steps of 10 ms until released, so it has to run off the GUI thread, which
        // meanwhile takes the screenshot. It then reports EBUSY without moving anything, so the
        // dark round finds the same junk as the light one.
        Trash::setItemMover([&soltar](const QString &) -> std::optional<Trash::MoveError> {
            while (!soltar)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return Trash::MoveError{EBUSY};
        });

        abrir();
        salvar("inicio");
        clicar(item("escanear"));
        esperarFase(CleanupModel::Phase::Ready);
        clicar(esperar("cabecalho-userCaches"));
        salvar("pronto");
        clicar(item("limpar"));
        salvar("confirmar");
        clicar(item("confirmacaoAcao"));
        salvar("movendo");
        // Must come before the wait for Done: until it is set, the mover does not return and the
        // clean cannot end.
        soltar = true;
        esperarFase(CleanupModel::Phase::Done);
        salvar("resultado");
        // The mover refers to this round's soltar, so the application is closed and the mover
        // cleared before that variable goes out of scope.
        app.reset();
        Trash::setItemMover({});
    }
    // The theme is shared by the process, so it is put back to light for whatever test follows.
    Theme::shared().setEscuro(false);
}
