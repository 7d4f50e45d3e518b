/*
 * Runs the real application, its main window and the island panel against a temporary home folder,
 * and checks how the window and its drawn items end up. State goes in through the shared
 * controller or through a real scan and clean, and comes out as window flags, geometry, click area
 * and properties of items looked up by name. Timers and animations run in real time, so the tests
 * poll with a timeout where a result takes a while. `SetUp` shows the main window and replaces the
 * pointer source before a test touches the island.
 */
#include "CleanupModel.h"
#include "EsfreloApp.h"
#include "IlhaController.h"
#include "IlhaJanela.h"
#include "VarreloPlugins.h"
#include "FindItem.h"
#include "RootController.h"
#include "TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class IlhaNaTela : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EsfreloApp::prepararAparencia(); }
    void SetUp() override
    {
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"});
        ASSERT_TRUE(app->abrirJanela());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->janela()));
        // Tests running beside this one move the shared pointer: this one
        // keeps a pointer of its own, far from the island.
        IlhaAmbiente ambiente = ilha().ambiente();
        ponteiro = QGuiApplication::primaryScreen()->geometry().bottomLeft();
        ambiente.ponteiro = [this] { return ponteiro; };
        // Only the pointer source is swapped; the other callbacks go back as the application set
        // them.
        ilha().instalar(std::move(ambiente));
    }
    void TearDown() override { app.reset(); }

    QPoint ponteiro;

    static IlhaController &ilha() { return IlhaController::shared(); }
    static IlhaModel &model() { return *IlhaController::shared().model(); }
    static IlhaJanela *janela() { return dynamic_cast<IlhaJanela *>(ilha().painel()); }

    // Gives null while there is no panel, so a polling condition can call it before the island has
    // been shown and simply try again.
    QQuickItem *item(const char *nome) const
    {
        return janela() ? findItem(janela()->contentItem(), QString::fromLatin1(nome)) : nullptr;
    }

    // The outline has come to rest on the model's size (the spring ends
    // exactly on its target).
    bool assentada() const
    {
        const QQuickItem *i = item("ilha");
        return i && QSizeF(i->width(), i->height()) == model().tamanho();
    }

    // Does nothing unless `CAPTURAS` names a folder. The fatal assertion returns from this
    // function alone, so the calling test goes on after a failed grab.
    void salvar(const char *nome) const
    {
        const QString pasta = qEnvironmentVariable("CAPTURAS");
        if (pasta.isEmpty())
            return;
        QDir().mkpath(pasta);
        const QImage imagem = janela()->grabWindow();
        ASSERT_FALSE(imagem.isNull());
        EXPECT_TRUE(imagem.save(QStringLiteral("%1/ilha-%2.png").arg(pasta, QString::fromLatin1(nome))));
    }

    // Declared before `app` so that it is built first and destroyed last: the application never
    // outlives its home folder.
    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

// The size is shown in decimal megabytes: 734,003,200 / 1,000,000 gives "734 MB", where units of
// 1024 would give 700.
const Atividade kProcura{Atividade::Tipo::procura, QStringLiteral("Procurando lixo"), 734'003'200, 0.42};

} // namespace

TEST_F(IlhaNaTela, FloatsAtTheTopCentreAndNeverTakesTheFocus)
{
    QWindow *antes = QGuiApplication::focusWindow();
    ilha().trabalhando(kProcura);
    IlhaJanela *j = janela();
    ASSERT_TRUE(j);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));

    for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                             Qt::WindowDoesNotAcceptFocus, Qt::BypassWindowManagerHint})
        EXPECT_TRUE(j->flags().testFlag(f)) << int(f);
    // A secondary window of the main one: it never keeps the application
    // running once the main window is closed.
    EXPECT_EQ(j->transientParent(), app->janela());
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(j->geometry(), QRect(tela.x() + tela.width() / 2 - 230, tela.y(), 460, 190));

    // A focus change arrives as a later event. Read at once, the focus window could still be the
    // old one even if the panel were about to take over.
    QTest::qWait(200);
    EXPECT_EQ(QGuiApplication::focusWindow(), antes);
    EXPECT_NE(QGuiApplication::focusWindow(), j);
}

TEST_F(IlhaNaTela, ClicksReachTheIslandOnlyInsideItsBox)
{
    ilha().trabalhando(kProcura);
    IlhaJanela *j = janela();
    ASSERT_TRUE(j);
    QTRY_VERIFY_WITH_TIMEOUT(assentada(), 10000);
    EXPECT_EQ(j->areaDeCliques(), QRect(142, 0, 176, 32));
    EXPECT_EQ(j->mask(), QRegion(142, 0, 176, 32));
    EXPECT_FALSE(j->flags().testFlag(Qt::WindowTransparentForInput));

    // The completion card takes its own box at once.
    ilha().concluir(QStringLiteral("Análise pronta"), 5'000'000);
    EXPECT_EQ(j->areaDeCliques(), QRect(30, 0, 400, 136));

    // Withdrawn into a notch 0 wide, nothing of the panel takes clicks.
    ilha().esconder();
    QTRY_VERIFY_WITH_TIMEOUT(assentada(), 10000);
    EXPECT_TRUE(j->areaDeCliques().isEmpty());
    // An empty window mask counts as no mask in Qt, so it cannot shut clicks out; the input flag
    // does that here.
    EXPECT_TRUE(j->flags().testFlag(Qt::WindowTransparentForInput));
}

TEST_F(IlhaNaTela, AbrirBringsTheMainWindowForward)
{
    // Another window takes the focus first; otherwise the main window might hold it already and
    // the last check would pass without the click.
    QWindow outra;
    outra.setGeometry(100, 300, 200, 200);
    outra.show();
    outra.requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), &outra, 10000);

    ilha().concluir(QStringLiteral("Análise pronta"), 5'000'000);
    ASSERT_TRUE(janela());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela()));
    // The click point is worked out once from the button's position, so the card must have stopped
    // moving before that.
    QTRY_VERIFY_WITH_TIMEOUT(item("abrir") && assentada(), 10000);
    QQuickItem *abrir = item("abrir");
    const QPointF centro = abrir->mapToScene(QPointF(abrir->width() / 2, abrir->height() / 2));
    QTest::mouseClick(janela(), Qt::LeftButton, {}, centro.toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), app->janela(), 10000);
}

TEST_F(IlhaNaTela, ARealJunkScanShowsItsProgressThenTheCleanItsBytes)
{
    home.write("Library/Caches/com.exemplo.app/cache.db", 300'000);
    home.write("Library/Logs/exemplo.log", 40'000);
    home.write(".npm/_cacache/index-v5/aa/bb", 20'000);

    QList<std::pair<QString, QVariant>> vistos;
    // Context of the connection below. Declared after `vistos`, it is destroyed first, which
    // disconnects the lambda before the list it writes to is gone; the shared model lives on past
    // the test.
    QObject ouvinte;
    QObject::connect(&model(), &IlhaModel::estadoChanged, &ouvinte,
                     [&] { vistos.append({model().titulo(), model().progressoQml()}); });
    app->cleanup()->scan();
    QTRY_VERIFY_WITH_TIMEOUT(model().pronto(), 20000);

    ASSERT_GE(vistos.size(), 2);
    EXPECT_EQ(vistos.first().first, "Procurando lixo");
    EXPECT_TRUE(vistos.first().second.isValid()) << "the junk scan shows its progress";
    // Below any progress, so the first entry passes; from then on an entry may equal the one
    // before it but not fall below it.
    double ultimo = -1;
    for (const auto &[titulo, progresso] : vistos) {
        if (titulo != "Procurando lixo")
            continue;
        EXPECT_GE(progresso.toDouble(), ultimo);
        ultimo = progresso.toDouble();
    }
    EXPECT_EQ(model().titulo(), "Análise pronta");
    EXPECT_EQ(app->cleanup()->phase(), CleanupModel::Phase::Ready);
    ASSERT_TRUE(model().valor());
    EXPECT_EQ(*model().valor(), app->cleanup()->selectedSize());
    EXPECT_GT(*model().valor(), 0);
    EXPECT_TRUE(model().expandida());

    // Emptied so that `first()` is the clean's opening state rather than the scan's.
    vistos.clear();
    app->cleanup()->clean();
    // `pronto()` is still true from the scan, so the title is checked too; without it the wait
    // could end before the clean had finished.
    QTRY_VERIFY_WITH_TIMEOUT(model().pronto() && model().titulo() == "Foram pra Lixeira", 20000);
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.first().first, "Movendo pra Lixeira");
    EXPECT_EQ(app->cleanup()->phase(), CleanupModel::Phase::Done);
    EXPECT_GT(app->cleanup()->freed(), 0);
    EXPECT_EQ(model().valor(), app->cleanup()->freed());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Library/Logs/exemplo.log"));
}

TEST_F(IlhaNaTela, ShapeBarAndCardSwitchWithTheState)
{
    ilha().trabalhando({Atividade::Tipo::procura, QStringLiteral("Procurando duplicados"), std::nullopt, std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(assentada() && item("barra") && item("barra")->opacity() == 1, 10000);
    EXPECT_FALSE(item("valorBarra")->isVisible()) << "no bytes yet: the waving dots";

    ilha().trabalhando(kProcura);
    QTRY_VERIFY_WITH_TIMEOUT(item("valorBarra") && item("valorBarra")->isVisible(), 10000);
    EXPECT_EQ(item("valorBarra")->property("text").toString(), "734 MB");

    // The pointer over the bar opens the card; leaving it closes it again.
    const QPoint sobre = ilha().caixa().translated(ilha().frame().topLeft()).center();
    ponteiro = sobre;
    QTRY_VERIFY_WITH_TIMEOUT(model().expandida() && assentada(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(item("cartao") && item("cartao")->opacity() == 1, 10000);
    QQuickItem *valor = item("valorCartao");
    ASSERT_TRUE(valor);
    EXPECT_EQ(valor->property("text").toString(), "734 MB");

    // A missing value and a zero value read differently on the card: `nullopt` during work gives
    // the waiting text, 0 at completion the closing one.
    ilha().trabalhando({Atividade::Tipo::limpeza, QStringLiteral("Movendo pra Lixeira"), std::nullopt, std::nullopt});
    QTRY_COMPARE_WITH_TIMEOUT(item("valorCartao")->property("text").toString(), QStringLiteral("Só um instante"), 10000);
    ilha().concluir(QStringLiteral("Foram pra Lixeira"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(item("valorCartao")->property("text").toString(), QStringLiteral("Tudo certo"), 10000);

    ponteiro = QGuiApplication::primaryScreen()->geometry().bottomLeft();
    // With a look at the pointer every 50 ms, 200 ms covers several of them, enough for a working
    // card to have closed.
    QTest::qWait(200);
    EXPECT_TRUE(model().expandida()) << "the completion card stays open";
}

TEST_F(IlhaNaTela, KeyboardShortcutsAndTheSidePanelsBusyState)
{
    QQuickWindow *w = app->janela();
    w->requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), static_cast<QWindow *>(w), 10000);
    RootController *raiz = app->root();

    QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(raiz->paletteOpen());
    QTest::keyClick(w, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(raiz->selection(), Module::launchItems);
    EXPECT_FALSE(raiz->paletteOpen());
    QTest::keyClick(w, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(raiz->selection(), Module::cleanup);
    QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(raiz->paletteOpen());

    QQuickItem *lateral = findItem(w->contentItem(), QStringLiteral("lateral"));
    ASSERT_TRUE(lateral);
    EXPECT_FALSE(lateral->property("trabalhando").toBool());
    // Set on the root directly, so the side panel is tested without running a clean.
    raiz->setAtividade(Atividade{Atividade::Tipo::limpeza, QStringLiteral("Movendo pra Lixeira"), std::nullopt, std::nullopt});
    EXPECT_TRUE(lateral->property("trabalhando").toBool());
    EXPECT_EQ(lateral->property("humorMascote").toInt(), int(RootController::Humor::Comendo));
}

// Saves the bar, the card and the completion card for looking at.
TEST_F(IlhaNaTela, Capturas)
{
    if (qEnvironmentVariable("CAPTURAS").isEmpty())
        GTEST_SKIP() << "CAPTURAS not set";

    ilha().trabalhando({Atividade::Tipo::procura, QStringLiteral("Procurando duplicados"), std::nullopt, std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(assentada(), 10000);
    // `assentada()` tells only that the outline has stopped; the extra wait gives the contents
    // time to settle before the grab.
    QTest::qWait(700);
    salvar("barra-pontos");

    ilha().trabalhando(kProcura);
    QTest::qWait(700);
    salvar("barra");

    ponteiro = ilha().caixa().translated(ilha().frame().topLeft()).center();
    QTRY_VERIFY_WITH_TIMEOUT(model().expandida() && assentada(), 10000);
    QTest::qWait(700);
    salvar("cartao");

    ilha().concluir(QStringLiteral("Análise pronta"), 1'234'567'890);
    // 450 ms catches the completion early. The second grab comes at about 450 + 1200 = 1650 ms,
    // well before the four seconds after which the card withdraws.
    QTest::qWait(450);
    salvar("concluido-confete");
    QTest::qWait(1200);
    salvar("concluido");
    ponteiro = QGuiApplication::primaryScreen()->geometry().bottomLeft();
}
