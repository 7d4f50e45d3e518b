#include "Fonts.h"
#include "Haptics.h"
#include "FindItem.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Theme.h"
#include "WaitUntil.h"

#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <cmath>

Q_IMPORT_QML_PLUGIN(Varrelo_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_StylePlugin)

namespace {

// One window per test, with `corpo` as its content.
class Views : public ::testing::Test
{
protected:
    void open(const QString &corpo, int largura = 900, int altura = 600)
    {
        Fonts::registerAll();
        QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        const QString qml = QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Varrelo.Design\n"
                                           "Window { width: %1; height: %2; visible: true; color: Theme.fundo\n%3\n}")
                                .arg(largura)
                                .arg(altura)
                                .arg(corpo);
        engine.loadData(qml.toUtf8());
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        janela = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela));
        Haptics::clearLog();
    }

    QQuickItem *item(const char *nome) const { return findItem(janela->contentItem(), QString::fromLatin1(nome)); }
    QVariant ler(const char *nome, const char *propriedade) const { return item(nome)->property(propriedade); }
    QPoint centro(QQuickItem *i) const { return i->mapToScene({i->width() / 2, i->height() / 2}).toPoint(); }

    TempHome home;
    QQmlApplicationEngine engine;
    QQuickWindow *janela = nullptr;
};

} // namespace

TEST_F(Views, HalftoneClockRunsOnlyWhileItWavesOrThePointerIsOver)
{
    open(QStringLiteral(R"(
        Halftone { objectName: "idle"; width: 300; height: 200; onda: false; interativo: true }
        Halftone { objectName: "wave"; x: 320; width: 200; height: 200; onda: true }
        Halftone { objectName: "waveReduced"; y: 220; width: 200; height: 100; onda: true; reduce: true }
        Halftone { objectName: "interactiveReduced"; x: 320; y: 220; width: 200; height: 100; onda: true; interativo: true; reduce: true }
    )"));
    EXPECT_FALSE(ler("idle", "relogioCorre").toBool());
    EXPECT_TRUE(ler("wave", "relogioCorre").toBool());
    EXPECT_FALSE(ler("waveReduced", "relogioCorre").toBool());

    // The pointer over an interactive backdrop starts the clock; leaving stops it.
    QTest::mouseMove(janela, centro(item("idle")));
    ASSERT_TRUE(waitUntil([&] { return ler("idle", "relogioCorre").toBool(); }));
    QTest::mouseMove(janela, {700, 500});
    ASSERT_TRUE(waitUntil([&] { return !ler("idle", "relogioCorre").toBool(); }));

    // Reduced motion: full entrance at once, no wave, no tracking, no ripple.
    QQuickItem *reduzido = item("interactiveReduced");
    EXPECT_EQ(reduzido->property("entrada").toReal(), 1.0);
    EXPECT_EQ(reduzido->property("forcaOnda").toReal(), 0.0);
    QTest::mouseMove(janela, centro(reduzido));
    QTest::mouseClick(janela, Qt::LeftButton, {}, centro(reduzido));
    QObject *luz = reduzido->property("luz").value<QObject *>();
    EXPECT_FALSE(luz->property("dentro").toBool());
    EXPECT_EQ(luz->property("clique").toPointF(), QPointF(-999, -999));
    EXPECT_FALSE(reduzido->property("relogioCorre").toBool());

    // Without reduce the entrance runs and the wave is on from the start.
    QQuickItem *onda = item("wave");
    EXPECT_LT(onda->property("entrada").toReal(), 1.0);
    EXPECT_EQ(onda->property("forcaOnda").toReal(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return onda->property("entrada").toReal() == 1.0; }));
}

TEST_F(Views, ClicksPassThroughABackdropThatIsNotInteractive)
{
    open(QStringLiteral(R"(
        MouseArea {
            objectName: "behind"; width: 300; height: 200
            property int cliques: 0
            onClicked: cliques++
            Halftone { anchors.fill: parent; interativo: false }
        }
        MouseArea {
            objectName: "behind2"; x: 320; width: 300; height: 200
            property int cliques: 0
            onClicked: cliques++
            Halftone { objectName: "interactive"; anchors.fill: parent; interativo: true }
        }
    )"));
    QTest::mouseClick(janela, Qt::LeftButton, {}, centro(item("behind")));
    EXPECT_EQ(ler("behind", "cliques").toInt(), 1);
    QTest::mouseClick(janela, Qt::LeftButton, {}, centro(item("behind2")));
    EXPECT_EQ(ler("behind2", "cliques").toInt(), 0);
    QObject *luz = item("interactive")->property("luz").value<QObject *>();
    EXPECT_EQ(luz->property("clique").toPointF(), QPointF(150, 100));
}

TEST_F(Views, SidePanelTextureWavesOnlyWhileWorkingWithMotion)
{
    open(QStringLiteral(R"(
        SidebarTexture { objectName: "texture"; width: 250; height: 330 }
        SidebarTexture { objectName: "textureReduced"; x: 260; width: 250; height: 330; reduce: true }
    )"));
    QQuickItem *textura = item("texture");
    QQuickItem *reduzida = item("textureReduced");
    struct Case {
        bool trabalhando;
        bool animaNormal;
    };
    for (const Case &c : {Case{false, false}, Case{true, true}, Case{false, false}}) {
        textura->setProperty("trabalhando", c.trabalhando);
        reduzida->setProperty("trabalhando", c.trabalhando);
        EXPECT_EQ(textura->property("animando").toBool(), c.animaNormal);
        EXPECT_FALSE(reduzida->property("animando").toBool());
    }
    EXPECT_EQ(reduzida->property("entrada").toReal(), 1.0);
    EXPECT_EQ(reduzida->property("forcaOnda").toReal(), 0.0);
    EXPECT_FALSE(reduzida->property("luz").value<QObject *>()->property("ativo").toBool());

    // Work stops: the clock pauses at once and the wave eases out.
    textura->setProperty("trabalhando", true);
    ASSERT_TRUE(waitUntil([&] { return textura->property("forcaOnda").toReal() == 1.0; }));
    textura->setProperty("trabalhando", false);
    const int quadros = textura->property("quadros").toInt();
    ASSERT_TRUE(waitForFrames(janela, 2));
    EXPECT_EQ(textura->property("quadros").toInt(), quadros);
    EXPECT_GT(textura->property("forcaOnda").toReal(), 0.0);
    ASSERT_TRUE(waitUntil([&] { return textura->property("forcaOnda").toReal() == 0.0; }));
}

TEST_F(Views, PaintingTakesTheAppearancesTones)
{
    Theme::shared().setEscuro(false);
    open(QStringLiteral(R"(PinturaDeFundo { objectName: "painting"; width: 600; height: 400 })"));
    QQuickItem *pintura = item("painting");
    ASSERT_TRUE(waitUntil([&] { return pintura->property("carregada").toBool(); }));
    QQuickItem *tons = item("tones");
    ASSERT_TRUE(tons);
    EXPECT_EQ(tons->property("claro").toReal(), 1.0);
    EXPECT_EQ(tons->property("pixel").toReal(), 3.0);
    EXPECT_EQ(tons->property("tom1").value<QColor>(), QColor(233, 201, 174));
    EXPECT_EQ(tons->property("tom3").value<QColor>(), QColor(154, 62, 20));
    Theme::shared().setEscuro(true);
    EXPECT_EQ(tons->property("claro").toReal(), 0.0);
    EXPECT_EQ(tons->property("tom1").value<QColor>(), QColor(58, 26, 12));
    EXPECT_EQ(tons->property("tom2").value<QColor>(), QColor(122, 52, 20));
    EXPECT_EQ(tons->property("tom3").value<QColor>(), QColor(224, 102, 42));
    Theme::shared().setEscuro(false);
}

TEST_F(Views, PageAndActionBarKeepToTheLeadingEdge)
{
    open(QStringLiteral(R"(
        Page { objectName: "page"; width: 1600; height: 500
            Rectangle { objectName: "child"; width: parent.width; height: 40 } }
        ActionBar { objectName: "bar"; y: 520; width: 1600
            leading: Text { text: "2 itens" }
            trailing: Button { text: "Limpar" } }
    )"),
          1600, 620);
    QQuickItem *filho = item("child");
    const QPointF origem = filho->mapToItem(item("page"), QPointF());
    EXPECT_EQ(origem.x(), 32);
    EXPECT_EQ(filho->width(), 1080);
    QQuickItem *capsula = item("bar")->childItems().at(1);
    EXPECT_EQ(capsula->x(), 32);
    EXPECT_EQ(capsula->width(), 1080);
    EXPECT_EQ(capsula->height(), 42 + 20);
}

TEST_F(Views, EmptyStateLeavesNoGapsForWhatItLacks)
{
    open(QStringLiteral(R"(
        EmptyState { objectName: "with"; width: 400; height: 300; symbol: "folder"; title: "Título"; text: "Frase" }
        EmptyState { objectName: "without"; x: 420; width: 400; height: 300; symbol: "folder"; text: "Frase" }
        EmptyState { objectName: "hills"; y: 320; width: 400; height: 300; symbol: "folder"; text: "Frase"; morros: true }
    )"));
    const qreal com = ler("with", "implicitHeight").toReal();
    const qreal sem = ler("without", "implicitHeight").toReal();
    // The title's own height and the 8 between it and the sentence, nothing more.
    EXPECT_GT(com - sem, 30);
    EXPECT_LT(com - sem, 50);
    EXPECT_EQ(ler("hills", "implicitHeight").toReal() - sem, 90);
}

TEST_F(Views, ProgressBarClampsAndFillsAfterItIsShown)
{
    open(QStringLiteral(R"(
        Column { width: 200; spacing: 4
            BarraProgresso { objectName: "half"; width: 200; height: 5; valor: 0.5 }
            BarraProgresso { objectName: "full"; width: 200; height: 5; valor: 1.4 }
            BarraProgresso { objectName: "empty"; width: 200; height: 5; valor: -0.2 }
            BarraProgresso { objectName: "nan"; width: 200; height: 5; valor: NaN }
        }
    )"));
    auto preenchido = [&](const char *nome) { return item(nome)->childItems().at(1)->width(); };
    EXPECT_EQ(preenchido("half"), 0);
    ASSERT_TRUE(waitUntil([&] { return preenchido("half") == 100.0; }));
    ASSERT_TRUE(waitUntil([&] { return preenchido("full") == 200.0; }));
    EXPECT_EQ(preenchido("empty"), 0);
    EXPECT_EQ(preenchido("nan"), 0);
}

TEST_F(Views, PillTabsTickOnlyOnAChangeAndKeepTheNewestHover)
{
    open(QStringLiteral(R"(
        PillTabs { objectName: "tabs"; selection: "a"
            items: [{ valor: "a", titulo: "Tudo" }, { valor: "b", titulo: "Caches" }] }
    )"));
    QQuickItem *abas = item("tabs");
    QTest::mouseClick(janela, Qt::LeftButton, {}, centro(item("pill-a")));
    EXPECT_TRUE(Haptics::log().empty());
    EXPECT_EQ(abas->property("selection").toString(), "a");
    QTest::mouseClick(janela, Qt::LeftButton, {}, centro(item("pill-b")));
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_EQ(abas->property("selection").toString(), "b");

    // B's enter reported before A's leave: B stays highlighted.
    QMetaObject::invokeMethod(abas, "entrar", Q_ARG(QVariant, QStringLiteral("a")));
    QMetaObject::invokeMethod(abas, "entrar", Q_ARG(QVariant, QStringLiteral("b")));
    QMetaObject::invokeMethod(abas, "sair", Q_ARG(QVariant, QStringLiteral("a")));
    EXPECT_EQ(abas->property("hover").toString(), "b");
    QMetaObject::invokeMethod(abas, "sair", Q_ARG(QVariant, QStringLiteral("b")));
    EXPECT_FALSE(abas->property("hover").isValid());
}

TEST_F(Views, HeaderEntersOncePerInsertion)
{
    open(QStringLiteral(R"(
        Loader { objectName: "loader"; width: 900
            sourceComponent: ModuleHeader { objectName: "header"; eyebrow: "LIMPEZA"; title: "Limpeza"; subtitle: "Restos" } }
    )"));
    QQuickItem *cabecalho = item("header");
    ASSERT_TRUE(waitUntil([&] { return cabecalho->property("entrada").toReal() == 1.0; }));
    ASSERT_TRUE(waitUntil([&] { return cabecalho->property("escalaDoPonto").toReal() == 1.0; }));
    cabecalho->setProperty("title", QStringLiteral("Outra"));
    EXPECT_EQ(cabecalho->property("entrada").toReal(), 1.0);
    EXPECT_EQ(cabecalho->property("escalaDoPonto").toReal(), 1.0);

    QQuickItem *carregador = item("loader");
    carregador->setProperty("active", false);
    carregador->setProperty("active", true);
    QQuickItem *novo = item("header");
    EXPECT_LT(novo->property("escalaDoPonto").toReal(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return novo->property("escalaDoPonto").toReal() == 1.0; }));
}

TEST_F(Views, RingArcAndTurning)
{
    open(QStringLiteral(R"(
        AnelDeProgresso { objectName: "zero"; progresso: 0 }
        AnelDeProgresso { objectName: "one"; x: 50; progresso: 1 }
        AnelDeProgresso { objectName: "nan"; x: 100; progresso: NaN }
        AnelDeProgresso { objectName: "idle"; x: 150; progresso: 0.5; reduce: true }
    )"));
    EXPECT_DOUBLE_EQ(ler("zero", "arco").toReal(), 0.06);
    EXPECT_DOUBLE_EQ(ler("one", "arco").toReal(), 1.0);
    EXPECT_DOUBLE_EQ(ler("nan", "arco").toReal(), 0.06);
    EXPECT_TRUE(ler("one", "girando").toBool());
    EXPECT_FALSE(ler("idle", "girando").toBool());
}

TEST_F(Views, CountingBytesDropFractionsAndCountUp)
{
    open(QStringLiteral(R"(
        BytesSubindo { objectName: "fraction"; valor: 999.9 }
        Item { id: caixa; objectName: "box"; y: 80
            property var vistos: []
            function contar() { vistos = []; anima.start() }
            BytesSubindo { id: conta; objectName: "count"; valor: 0
                onPartesChanged: caixa.vistos.push(partes.numero + " " + partes.unidade) }
            NumberAnimation { id: anima; target: conta; property: "valor"; to: 5000000; duration: 600 } }
    )"));
    EXPECT_EQ(ler("fraction", "value").toString(), "999");
    EXPECT_EQ(ler("fraction", "unit").toString(), "bytes");

    // Counting up: a rising run of texts that ends on the final one.
    QQuickItem *caixa = item("box");
    QMetaObject::invokeMethod(caixa, "contar");
    ASSERT_TRUE(waitUntil([&] { return ler("count", "value").toString() == QStringLiteral("5"); }));
    EXPECT_EQ(ler("count", "unit").toString(), "MB");
    const QStringList vistos = caixa->property("vistos").toStringList();
    ASSERT_GE(vistos.size(), 5);
    auto bytes = [](const QString &texto) {
        const QStringList partes = texto.split(QLatin1Char(' '));
        const double n = QString(partes[0]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        const QString u = partes.value(1);
        return n * (u == "KB" ? 1e3 : u == "MB" ? 1e6 : u == "GB" ? 1e9 : 1);
    };
    for (qsizetype i = 1; i < vistos.size(); ++i)
        EXPECT_LE(bytes(vistos[i - 1]), bytes(vistos[i])) << vistos[i - 1].toStdString() << " -> " << vistos[i].toStdString();

    // Without an animation the final text shows at once.
    item("count")->setProperty("valor", 1234567);
    EXPECT_EQ(ler("count", "value").toString(), "1,2");
}

TEST_F(Views, ResultPanelWithReducedMotion)
{
    open(QStringLiteral(R"(
        Celebracao { objectName: "panel"; width: 400; valor: 1234567890; titulo: "foram pra Lixeira"; reduce: true }
    )"));
    QQuickItem *painel = item("panel");
    EXPECT_EQ(Haptics::log().size(), 0u);  // cleared after the first appearance
    EXPECT_EQ(item("burst"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return painel->property("mostrado").toReal() == 1234567890.0; }));
    ASSERT_TRUE(waitUntil([&] { return ler("number", "value").toString() == QStringLiteral("1,23"); }));
    const qreal selo = item("badge")->parentItem()->height();
    EXPECT_EQ(selo, 52);

    // Shown again: the haptic plays, the pop replays, the counter stays.
    const bool estouro = painel->property("estouro").toBool();
    painel->setVisible(false);
    painel->setVisible(true);
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_EQ(Haptics::log().front(), Haptics::Pattern::LevelChange);
    EXPECT_NE(painel->property("estouro").toBool(), estouro);
    EXPECT_EQ(painel->property("mostrado").toReal(), 1234567890.0);
}

TEST_F(Views, ResultPanelBurstsBehindTheBadge)
{
    open(QStringLiteral(R"(
        Celebracao { objectName: "panel"; width: 400; valor: 0; titulo: "foram pra Lixeira"; detalhe: "Nada a fazer." }
    )"));
    QQuickItem *estouro = item("burst");
    ASSERT_TRUE(estouro);
    EXPECT_TRUE(estouro->property("bursting").toBool());
    EXPECT_EQ(estouro->width(), 220);
    EXPECT_EQ(estouro->height(), 160);
    EXPECT_EQ(ler("number", "value").toString(), "0");
    ASSERT_TRUE(waitUntil([&] { return !estouro->property("bursting").toBool(); }));
}

TEST_F(Views, ReducedMotionReplacesDigitsInPlace)
{
    open(QStringLiteral(R"(
        TextoRolando { objectName: "rolling"; texto: "9" }
        TextoRolando { objectName: "fixed"; y: 40; texto: "9"; reduce: true }
    )"));
    auto rolando = [&](const char *nome) {
        int n = 0;
        for (QQuickItem *c : item(nome)->childItems().at(0)->childItems())
            n += c->property("emRolagem").toBool() ? 1 : 0;
        return n;
    };
    item("rolling")->setProperty("texto", QStringLiteral("10"));
    item("fixed")->setProperty("texto", QStringLiteral("10"));
    EXPECT_EQ(rolando("rolling"), 2);
    EXPECT_EQ(rolando("fixed"), 0);
    ASSERT_TRUE(waitUntil([&] { return rolando("rolling") == 0; }));
}
