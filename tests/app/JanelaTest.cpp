/*
 * Drives the application's real window through simulated clicks and checks the page it shows, its
 * command-line options, its selectable rows and its search and theme buttons. A test calls abrir()
 * first, since the application and its window do not exist before; item() then finds a QML item by
 * name, clicar() clicks it, and the checks read the controller, the settings or the item's
 * properties. The theme, the settings and the haptics log are shared by the whole process, so
 * tests that depend on them set or clear them first.
 */
#include "CleanupModel.h"
#include "EsfreloApp.h"
#include "Haptics.h"
#include "VarreloPlugins.h"
#include "FindItem.h"
#include "RootController.h"
#include "Settings.h"
#include "TempHome.h"
#include "Theme.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Janela : public ::testing::Test
{
protected:
    // The arguments follow the program name, so {"--abrir", "monitor"} acts like a command line.
    // It returns once the window is exposed, so callers can click at once.
    void abrir(QStringList args = {})
    {
        EsfreloApp::prepararAparencia();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"} + args);
        ASSERT_TRUE(app->abrirJanela());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->janela()));
    }

    QQuickItem *item(const char *name) const
    {
        return findItem(app->janela()->contentItem(), QString::fromLatin1(name));
    }

    // Window mouse events take scene coordinates, so the centre is mapped out of the item's own: a
    // 200 by 40 item at (10, 100) is clicked at (110, 120).
    void clicar(QQuickItem *alvo) const
    {
        const QPointF centro = alvo->mapToScene(QPointF(alvo->width() / 2, alvo->height() / 2));
        QTest::mouseClick(app->janela(), Qt::LeftButton, {}, centro.toPoint());
    }

    // Empty when there is no page item or it holds no object, so a comparison fails instead of
    // dereferencing null.
    QString textoDaPagina() const
    {
        QQuickItem *pagina = item("pagina");
        QObject *conteudo = pagina ? pagina->property("item").value<QObject *>() : nullptr;
        return conteudo ? conteudo->property("modulo").toString() : QString();
    }

    // Declared before app, so it is destroyed after it and the application never outlives its home
    // folder.
    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

TEST_F(Janela, OneWindowTitledVarreloWithItsMinimumSize)
{
    abrir();
    QQuickWindow *w = app->janela();
    EXPECT_EQ(w->title(), "Varrelo");
    EXPECT_EQ(w->minimumSize(), QSize(1060, 680));
    EXPECT_GE(w->width(), 1060);
    EXPECT_GE(w->height(), 680);
    EXPECT_EQ(textoDaPagina(), "smartCare");
}

TEST_F(Janela, AbrirOpensTheNamedPage)
{
    abrir({"--abrir", "monitor"});
    EXPECT_EQ(textoDaPagina(), "monitor");
}

TEST_F(Janela, DemoAnaliseStartsTheJunkScan)
{
    abrir({"--demo-analise"});
    // Any phase but Idle passes, as the scan may already be over by the time the window is
    // exposed.
    EXPECT_NE(app->cleanup()->phase(), CleanupModel::Phase::Idle);
}

TEST_F(Janela, RowsSelectWithOneTickAndTheChipFollows)
{
    abrir();
    // Cleared after opening, so that only ticks caused by the clicks below are counted.
    Haptics::clearLog();
    QQuickItem *chip = item("chip");
    QQuickItem *smartCare = item("linha-smartCare");
    QQuickItem *storage = item("linha-storage");
    ASSERT_TRUE(chip && smartCare && storage);
    // The chip and the rows may have different parents, so the row's top is mapped into the chip's
    // parent before the two are compared.
    EXPECT_NEAR(chip->y(), smartCare->mapToItem(chip->parentItem(), QPointF()).y(), 0.5);

    // This page is already selected: clicking it again must not tick.
    clicar(smartCare);
    EXPECT_TRUE(Haptics::log().empty());

    clicar(storage);
    EXPECT_EQ(app->root()->selection(), Module::storage);
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_EQ(textoDaPagina(), "storage");
    const qreal alvo = storage->mapToItem(chip->parentItem(), QPointF()).y();
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(chip->y() - alvo) < 0.5, 10000);
    EXPECT_TRUE(storage->property("selected").toBool());
    EXPECT_FALSE(smartCare->property("selected").toBool());
}

TEST_F(Janela, SearchButtonOpensThePalette)
{
    abrir();
    clicar(item("busca"));
    EXPECT_TRUE(app->root()->paletteOpen());
}

TEST_F(Janela, AppearanceButtonFlipsAndPersistsTheChoice)
{
    // Both the stored choice and the live theme start light, or the first symbol would depend on
    // what ran before.
    Settings::setBool(Settings::temaEscuro, false);
    Theme::shared().setEscuro(false);
    abrir();
    QQuickItem *botao = item("botaoTema");
    ASSERT_TRUE(botao);
    EXPECT_EQ(botao->property("simbolo").toString(), "moon");
    clicar(botao);
    EXPECT_TRUE(Theme::shared().escuro());
    EXPECT_TRUE(Settings::boolValue(Settings::temaEscuro));
    EXPECT_EQ(botao->property("simbolo").toString(), "sun.max");
    clicar(botao);
    EXPECT_FALSE(Settings::boolValue(Settings::temaEscuro));
}

// Saves every page, light and dark, for looking at.
TEST_F(Janela, Capturas)
{
    const QString pasta = qEnvironmentVariable("CAPTURAS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "CAPTURAS not set";
    QDir().mkpath(pasta);
    for (bool escuro : {false, true}) {
        Theme::shared().setEscuro(escuro);
        for (const char *modulo : {"smartCare", "iphone", "cleanup", "rastros", "uninstaller", "duplicates",
                                   "largeFiles", "monitor", "storage", "launchItems"}) {
            abrir({"--abrir", modulo});
            QTest::qWait(900);
            const QImage imagem = app->janela()->grabWindow();
            ASSERT_FALSE(imagem.isNull());
            EXPECT_TRUE(imagem.save(QStringLiteral("%1/%2-%3.png").arg(pasta, modulo, escuro ? "escuro" : "claro")));
            // abrir() builds the new application before its assignment destroys the old one;
            // without this reset two would exist at once.
            app.reset();
        }
    }
    Theme::shared().setEscuro(false);
}
