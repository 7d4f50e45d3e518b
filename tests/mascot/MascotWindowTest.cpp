// The mascot in a real window: its frame loop, pokes and scene, and
// screenshots of each mood and of a meal saved into $CAPTURAS, large and at
// the side panel's size over the panel's colours.
#include "Clock.h"
#include "Haptics.h"
#include "MascotBrain.h"
#include "Pointer.h"
#include "FindItem.h"
#include "VistaMascote.h"
#include "WaitUntil.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Varrelo_MascotPlugin)

namespace {

const char *kQml = R"(
import QtQuick
import Varrelo.Mascot

Window {
    width: 424 + 150; height: 384; visible: true
    color: "transparent"
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#FF6A00" }
            GradientStop { position: 0.38; color: "#FF5000" }
            GradientStop { position: 1.0; color: "#E8320A" }
        }
    }
    Mascote3D { objectName: "large"; width: 424; height: 384 }
    Mascote3D { objectName: "small"; x: 424 + 22; y: 40; width: 106; height: 96 }
}
)";

using Preparo = std::function<void(VistaMascote &, double agora)>;

class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&relogio);
        Pointer::install(&ponteiro);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void TearDown() override
    {
        Pointer::install(nullptr);
        Clock::install(nullptr);
    }

    ManualClock relogio;
    ManualPointer ponteiro;
    QQmlEngine engine;
};

class Screenshots : public Window
{
protected:
    void SetUp() override
    {
        pasta = qEnvironmentVariable("CAPTURAS");
        if (pasta.isEmpty())
            GTEST_SKIP() << "CAPTURAS not set";
        QDir().mkpath(pasta);
        Window::SetUp();
    }

    // Opens a window, lets `antes` seconds pass, prepares both mascots, lets
    // `depois` seconds pass frame by frame and saves the picture.
    void capturar(const QString &nome, int humor, double antes, const Preparo &preparo, double depois)
    {
        QQmlComponent c(&engine);
        c.setData(kQml, QUrl());
        std::unique_ptr<QQuickWindow> janela(qobject_cast<QQuickWindow *>(c.create()));
        ASSERT_TRUE(janela) << c.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        std::vector<VistaMascote *> vistas;
        for (const char *n : {"large", "small"}) {
            auto *v = qobject_cast<VistaMascote *>(findItem(janela->contentItem(), n));
            ASSERT_TRUE(v);
            v->setHumor(humor);
            vistas.push_back(v);
        }
        const auto passar = [&](double segundos) {
            for (int i = 0; i < int(segundos * 60); ++i) {
                relogio.advance(16);
                for (VistaMascote *v : vistas)
                    v->quadro();
            }
        };
        passar(antes);
        if (preparo) {
            for (VistaMascote *v : vistas)
                preparo(*v, double(relogio.nowMs()) / 1000);
        }
        passar(depois);
        ASSERT_TRUE(waitForFrames(janela.get(), 2));
        EXPECT_TRUE(janela->grabWindow().save(pasta + "/mascote-" + nome + ".png"));
    }

    QString pasta;
};

} // namespace

TEST_F(Window, TheLoopRunsInAWindowAtSixtyFramesAndTwentyFourInTheBackground)
{
    QQmlComponent c(&engine);
    c.setData(kQml, QUrl());
    std::unique_ptr<QQuickWindow> janela(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(janela);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    auto *v = qobject_cast<VistaMascote *>(findItem(janela->contentItem(), "small"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->rate(), 60);
    ponteiro.setAppActive(false);
    v->quadro();
    EXPECT_EQ(v->rate(), 24);
    ponteiro.setAppActive(true);
    v->quadro();
    EXPECT_EQ(v->rate(), 60);

    QQuickItem *pai = v->parentItem();
    v->setParentItem(nullptr);
    EXPECT_EQ(v->rate(), 0);
    v->setParentItem(pai);
    EXPECT_EQ(v->rate(), 60);
}

TEST_F(Window, AClickPokesTheMascotAndIsNotPassedOn)
{
    QQmlComponent c(&engine);
    c.setData(kQml, QUrl());
    std::unique_ptr<QQuickWindow> janela(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(janela);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    auto *v = qobject_cast<VistaMascote *>(findItem(janela->contentItem(), "large"));
    ASSERT_TRUE(v);
    Haptics::clearLog();
    const double agora = double(relogio.nowMs()) / 1000;
    QTest::mouseClick(janela.get(), Qt::LeftButton, {}, QPoint(212, 192));
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_NEAR(v->brain().felizAte(), agora + 1.4, 1e-9);
    EXPECT_GT(v->brain().pulo().v, 20);
}

TEST_F(Window, TheSceneStandsInTheFrame)
{
    QQmlComponent c(&engine);
    c.setData(kQml, QUrl());
    std::unique_ptr<QQuickWindow> janela(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(janela);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    auto *v = qobject_cast<VistaMascote *>(findItem(janela->contentItem(), "small"));
    ASSERT_TRUE(v);
    QQuickItem *cena = nullptr;
    for (QQuickItem *filho : v->childItems()) {
        if (QQuickItem *item = filho->property("item").value<QQuickItem *>())
            cena = item;
    }
    ASSERT_TRUE(cena);
    EXPECT_TRUE(cena->inherits("QQuick3DViewport"));
    EXPECT_EQ(cena->size(), QSizeF(106, 96));

    // Transparent around the character: the panel's colour at the corners.
    const QImage imagem = janela->grabWindow();
    const QColor canto = imagem.pixelColor(QPoint(int(v->x()) + 2, int(v->y()) + 2));
    EXPECT_GT(canto.red(), 200);
    EXPECT_GT(canto.green(), 60);
    EXPECT_LT(canto.blue(), 40);
}

TEST_F(Screenshots, Moods)
{
    // The pointer up and to the right of the large mascot, far from both.
    ponteiro.move(QPointF(900, -200));
    capturar("normal", 0, 1.0, {}, 0);
    capturar("trabalhando", 1, 1.0, {}, 0.3);
    capturar("feliz", 3, 1.0, {}, 0.2);
}

TEST_F(Screenshots, Reactions)
{
    ponteiro.move(QPointF(-400, 600));
    capturar("dormindo", 0, 46, {}, 1);
    capturar("triste", 0, 1.0, [](VistaMascote &v, double t) { v.brain().ficarTriste(t); }, 1.2);
    capturar("bravo", 0, 1.0, [](VistaMascote &v, double t) {
        for (int i = 0; i < 9; ++i)
            v.brain().cutucar(t);
    }, 0.6);
    // The pointer rests on the large mascot: happy, then in love.
    capturar("apaixonado", 0, 1.0, [this](VistaMascote &v, double) {
        if (v.objectName() == QLatin1String("large"))
            ponteiro.move(v.mapToGlobal(QPointF(v.width() / 2, v.height() / 3)));
    }, 3);
}

TEST_F(Screenshots, Refeicao)
{
    ponteiro.move(QPointF(900, -200));
    const Preparo comer = [](VistaMascote &v, double t) { v.brain().comecarRefeicao(t); };
    capturar("refeicao-surpreso", 0, 1.0, comer, 0.5);
    capturar("refeicao-voo", 0, 1.0, comer, 1.45);
    capturar("refeicao-mordida", 0, 1.0, comer, 1.8);
    capturar("refeicao-engoliu", 0, 1.0, comer, 5.4);
    capturar("comendo", 2, 1.0, {}, 3.0);
}

// A mascot leaving the window right after a frame was synchronised, while
// the render thread draws that frame, and deleted at once.
TEST(MascotLeavingWindow, FreesNothingTheFrameInFlightUses)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData(R"(
import QtQuick
import Varrelo.Mascot
Window {
    id: janela
    width: 900; height: 600; visible: true
    property bool second: false
    Mascote3D { width: 200; height: 200 }
    Loader {
        x: 250; width: 300; height: 300
        active: janela.second
        sourceComponent: Mascote3D {}
    }
}
)", QUrl());
    std::unique_ptr<QQuickWindow> janela(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(janela);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    std::atomic<int> synced{0};
    bool leave = false;
    QObject::connect(janela.get(), &QQuickWindow::afterSynchronizing, janela.get(), [&] { ++synced; },
                     Qt::DirectConnection);
    // Queued: runs here as soon as the synchronisation ends and the frame is drawn.
    QObject::connect(
        janela.get(), &QQuickWindow::afterSynchronizing, janela.get(),
        [&] {
            if (!std::exchange(leave, false))
                return;
            janela->setProperty("second", false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        Qt::QueuedConnection);
    for (int i = 0; i < 60; ++i) {
        janela->setProperty("second", true);
        const int start = synced;
        ASSERT_TRUE(waitUntil([&] { return synced > start + 2; }));
        leave = true;
        ASSERT_TRUE(waitUntil([&] { return !leave; }));
    }
}
