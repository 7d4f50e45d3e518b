/*
 * Drives the phone page in two settings: alone in a view, fed by a model and a bridge that the
 * test fills, and as the coming-soon page inside the whole application. Tests of the first kind
 * set up the model and bridge, call show, look items up by name, and call close while both objects
 * still live. Readings, animations and timers finish in their own time, so their effects are
 * polled with waitUntil. Theme and the Reveal handlers are shared by the whole process, so a test
 * that changes them puts them back at its end.
 */
#include "ComingSoonDeck.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "IPhoneModel.h"
#include "Ponte.h"
#include "Reveal.h"
#include "ShotFolder.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Theme.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QCursor>
#include <QThread>

#include <atomic>
#include <memory>
#include <gtest/gtest.h>

namespace {

// The sizes fit together: 128 GB less 31.4 free leaves 96.6 used, of which photos and videos take
// 28 and the five apps 12.28, so the parts stay within the whole. The date is counted back three
// hours from now, so it stays recent whenever the tests run, and two calls can give slightly
// different dates.
IPhoneSnapshot reading()
{
    IPhoneSnapshot s;
    s.name = "iPhone da Ana";
    s.model = "iPhone 15 Pro";
    s.iosVersion = "18.2";
    s.total = 128'000'000'000;
    s.free = 31'400'000'000;
    s.photos = 18'200'000'000;
    s.videos = 9'800'000'000;
    s.mediaCount = 4821;
    s.battery = 18;
    s.apps = {{"net.whatsapp.WhatsApp", "WhatsApp", 310'000'000, 6'200'000'000},
              {"com.burbn.instagram", "Instagram", 420'000'000, 2'100'000'000},
              {"com.spotify.client", "Spotify", 150'000'000, 1'900'000'000},
              {"com.google.Maps", "Google Maps", 280'000'000, 640'000'000},
              {"br.com.nubank", "Nubank", 190'000'000, 90'000'000}};
    s.date = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    s.via = "cabo";
    return s;
}

// Agrees with reading() on name, model and disk figures, so both halves of the page describe one
// phone. ligadoHa comes to 4 * 86400 + 3 * 3600 = 356400, four days and three hours in seconds.
Sinais phoneSignals()
{
    Sinais s;
    s.papel = "iphone";
    s.nome = "iPhone da Ana";
    s.modelo = "iPhone 15 Pro";
    s.sistema = "iOS 18.2";
    s.cpu = 0.23;
    s.memUsada = 5'100'000'000;
    s.memTotal = 8'000'000'000;
    s.discoLivre = 31'400'000'000;
    s.discoTotal = 128'000'000'000;
    s.bateria = 64;
    s.termico = 1;
    s.ligadoHa = 4 * 86400 + 3 * 3600;
    s.lixo = 1'250'000'000;
    s.fotos = 4310;
    s.videos = 511;
    return s;
}

// The phone page alone in a view, with a model and a bridge of the test's.
class PhoneView : public ::testing::Test
{
protected:
    // Builds the page from a line of QML that binds to the two context properties, so these must
    // be set before the component is created. The view only borrows the model and bridge, and both
    // must outlive the page.
    void show(IPhoneModel &model, Ponte &bridge)
    {
        // A test may show several pages in turn; each one starts with a new view and engine.
        close();
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider, so it is not deleted here.
        view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        view->rootContext()->setContextProperty("testModel", &model);
        view->rootContext()->setContextProperty("testBridge", &bridge);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1180, 1000);
        view->setColor(Theme::shared().painel());
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Varrelo.IPhone\n"
                          "IPhoneView { model: testModel; ponte: testBridge }",
                          QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // The caller owns what create() returns. setParentItem below only places it in the scene,
        // which is why close() deletes it explicitly.
        QObject *created = component.create(view->rootContext());
        ASSERT_TRUE(created);
        root = qobject_cast<QQuickItem *>(created);
        root->setParentItem(view->contentItem());
        // The page was not loaded as the view's own root object, so it is given its size by hand.
        root->setSize(view->size());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The pointer rests off the legend, so no slice is highlighted.
        QCursor::setPos(view->mapToGlobal(QPoint(view->width() - 2, view->height() - 2)));
        QTest::mouseMove(view.get(), QPoint(view->width() - 2, view->height() - 2));
    }
    void save(const QString &name)
    {
        EXPECT_TRUE(shots.save(view.get(), ShotFolder::themed(name, Theme::shared().escuro()), {}, 30));
    }
    QQuickItem *item(const char *name) const { return findItem(root, QString::fromLatin1(name)); }

    // Covers a test that a failed assertion ended early.
    ~PhoneView() override { close(); }
    // The page goes before its view and engine.
    void close()
    {
        // Deleting null does nothing, so close() may run before the first show and any number of
        // times after.
        delete root;
        root = nullptr;
        view.reset();
    }

    TempHome home;
    std::unique_ptr<QQuickView> view;
    const ShotFolder shots;
    QQuickItem *root = nullptr;
};

} // namespace

namespace {

// The application opened on the coming-soon page.
class ComingSoonWindow : public ::testing::Test
{
protected:
    // The appearance is prepared before the application object exists. The first list entry stands
    // where a program name would, and the other two ask for the phone page. A failed assertion
    // here keeps the test body from running, so tests can use page and deck unchecked.
    void SetUp() override
    {
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", "iphone"});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        page = findItem(app->window()->contentItem(), "iphoneEmBreve");
        ASSERT_TRUE(page);
        deck = page->findChild<ComingSoonDeck *>("deck");
        ASSERT_TRUE(deck);
    }

    // Members are destroyed in reverse order, so the home outlasts the application. page and deck
    // belong to the window and are not deleted here.
    TempHome home;
    std::unique_ptr<EsfreloApp> app;
    QQuickItem *page = nullptr;
    ComingSoonDeck *deck = nullptr;
};

} // namespace

// Every card of the deck shows its symbol, drawn in white over the card's
// colours: the last one, "Repetida", included.
TEST_F(ComingSoonWindow, EveryCardShowsItsSymbol)
{
    // Stops the timed swipes, leaving jogar() below as the one thing that moves the deck.
    page->setProperty("ativo", false);
    for (const FotoFalsa &photo : ComingSoonDeck::fotos()) {
        while (ComingSoonDeck::photo(deck->topo()).rotulo != photo.rotulo)
            deck->jogar();
        // Several cards exist at once; the one wanted is visible, carries the top index and has an
        // info property, which tells a card from other items.
        QQuickItem *card = findItemWhere(page, [&](const QQuickItem *i) {
            return i->isVisible() && i->property("deckIndex").toInt() == deck->topo() && i->property("info").isValid();
        });
        ASSERT_TRUE(card) << photo.rotulo.toStdString();
        QQuickItem *symbol = findItemWhere(card, [](const QQuickItem *i) { return i->property("pointSize").isValid(); });
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->property("name").toString(), photo.simbolo);
        // White strokes: no card is that light in both red and blue.
        const auto strokes = [&] {
            const QImage shot = app->window()->grabWindow();
            const qreal ratio = qreal(shot.width()) / app->window()->width();
            const QRectF scene = symbol->mapRectToScene(symbol->boundingRect());
            // Scene units become pixels of the grabbed image: at a ratio of 2, an item at (100,
            // 50) sized 40 by 40 covers 80 by 80 pixels from (200, 100). Clipping to the image
            // keeps pixel() within bounds.
            const QRect area = QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect() & shot.rect();
            int white = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    white += qBlue(shot.pixel(x, y)) > 220 && qRed(shot.pixel(x, y)) > 220;
            return white;
        };
        EXPECT_TRUE(waitUntil([&] { return strokes() > 40; })) << photo.rotulo.toStdString();
    }
}

TEST_F(ComingSoonWindow, TheDeckWaitsForTheApplicationToBeActive)
{
    QObject *firstSwipe = page->findChild<QObject *>("firstSwipe");
    QObject *nextSwipes = page->findChild<QObject *>("nextSwipes");
    ASSERT_TRUE(firstSwipe);
    ASSERT_TRUE(nextSwipes);
    // Whether the test's window becomes active depends on the platform, so this part is checked
    // only where it did not. From here on the test sets the property itself.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        EXPECT_FALSE(page->property("ativo").toBool());
        EXPECT_EQ(deck->topo(), 0);
    }
    page->setProperty("ativo", false);
    EXPECT_EQ(deck->topo(), 0);
    QElapsedTimer clock;
    // Started before the page is made active, so the time measured cannot come out shorter than
    // the real wait for the first swipe.
    clock.start();
    page->setProperty("ativo", true);
    ASSERT_TRUE(waitUntil([&] { return deck->topo() == 1; }));
    EXPECT_GE(clock.elapsed(), 850);
    EXPECT_EQ(deck->liberado(), 4'200'000);
    EXPECT_TRUE(findItem(page, "xmark")->property("lit").toBool());
    ASSERT_TRUE(nextSwipes->property("running").toBool()) << "the swipes go on by themselves";
    // Going inactive stops the deck where it is, with no swipe left pending.
    page->setProperty("ativo", false);
    const int stopped = deck->topo();
    EXPECT_FALSE(firstSwipe->property("running").toBool());
    EXPECT_FALSE(nextSwipes->property("running").toBool());

    // Reduced motion is looked at when the demo starts: the deck stays.
    page->setProperty("reduce", true);
    page->setProperty("ativo", true);
    EXPECT_FALSE(firstSwipe->property("running").toBool());
    EXPECT_FALSE(nextSwipes->property("running").toBool());
    EXPECT_EQ(deck->topo(), stopped);
}

TEST_F(PhoneView, StatesAndTheHeaderButton)
{
    IPhoneModel model;
    Ponte bridge(Ponte::Papel::mac);
    // Set before the page appears, because a page that finds a cached reading starts the reader at
    // once.
    model.setReader([] { return IPhoneReader::Outcome(IPhoneReader::Problema{IPhoneReader::Problema::SemFerramentas, {}}); });
    show(model, bridge);
    EXPECT_FALSE(item("readNow")->isVisible()) << "no reading, no header button";
    EXPECT_FALSE(model.reading()) << "a page without a reading starts none";
    EXPECT_EQ(item("liveLabel")->property("text").toString(), "ESPERANDO O IPHONE");

    // A cached reading is read again when the page appears; missing tools
    // then leave it on screen, not live, with no notice.
    close();
    model.setSnapshot(reading());
    show(model, bridge);
    ASSERT_TRUE(waitUntil([&] { return model.faltaFerramenta(); }));
    ASSERT_TRUE(waitUntil([&] { return item("estado") != nullptr; }));
    EXPECT_TRUE(item("estado")->property("text").toString().startsWith("Última leitura "));
    EXPECT_LT(item("statusDot")->property("color").value<QColor>().alphaF(), 1);
    close();
}

TEST_F(PhoneView, LiveStripStates)
{
    struct Row {
        Ponte::Estado state;
        bool remote;
        bool otherEnd;
        const char *label;
        bool panel;
    };
    // A direct connection decides the label first, so the second row says nothing of iCloud
    // although remote is set. The panel needs a live link of either kind and signals from the
    // other end: the fourth row lacks the signals, the last one the link.
    const Row rows[] = {
        {Ponte::Estado::conectado, false, true, "AO VIVO", true},
        {Ponte::Estado::conectado, true, false, "AO VIVO", false},
        {Ponte::Estado::procurando, true, true, "AO VIVO · PELO ICLOUD", true},
        {Ponte::Estado::parado, true, false, "AO VIVO · PELO ICLOUD", false},
        {Ponte::Estado::procurando, false, true, "ESPERANDO O IPHONE", false},
    };
    IPhoneModel model;
    for (const Row &row : rows) {
        // A new bridge for each row keeps the signals of one row from showing in the next. It dies
        // with the iteration, so the page is closed before that.
        Ponte bridge(Ponte::Papel::mac);
        bridge.setEstado(row.state);
        bridge.setRemoto(row.remote);
        if (row.otherEnd)
            bridge.setOutro(phoneSignals());
        show(model, bridge);
        EXPECT_EQ(item("liveLabel")->property("text").toString(), row.label) << row.label;
        // The panel or the invitation, once the strip's spring has settled.
        EXPECT_TRUE(waitUntil([&] { return item("painelVivo")->isVisible() == row.panel
                                           && item("invitation")->isVisible() == !row.panel; }))
            << row.label;
        close();
    }
}

TEST_F(PhoneView, Screenshots)
{
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    for (bool dark : {false, true}) {
        // Comes before show(), which reads the panel colour just once for the view's background.
        Theme::shared().setEscuro(dark);
        {
            IPhoneModel model;
            Ponte bridge(Ponte::Papel::mac);
            model.setSnapshot(reading());
            model.setReader([] { return IPhoneReader::Outcome(reading()); });
            show(model, bridge);
            ASSERT_TRUE(waitUntil([&] { return model.live(); }));
            save("iphone-leitura");
            bridge.setOutro(phoneSignals());
            bridge.setCpuOutro({0.1, 0.3, 0.2, 0.5, 0.4, 0.23});
            bridge.setMemOutro({0.6, 0.62, 0.61, 0.64, 0.63});
            bridge.setEstado(Ponte::Estado::conectado);
            save("iphone-aovivo");
            // A new reading sweeps the held one.
            std::atomic<bool> release = false;
            // Holds the reading open until the picture is taken. read() has to return while this
            // loop still waits, so the loop runs on another thread and the flag is atomic.
            model.setReader([&] {
                while (!release)
                    QThread::msleep(5);
                return IPhoneReader::Outcome(reading());
            });
            model.read();
            save("iphone-relendo");
            release = true;
            // The reader refers to release, a local of this block, so the reading must be over
            // before the block ends.
            ASSERT_TRUE(waitUntil([&] { return !model.reading(); }));
            close();
        }
        {
            IPhoneModel model;
            Ponte bridge(Ponte::Papel::mac);
            std::atomic<bool> release = false;
            model.setReader([&] {
                while (!release)
                    QThread::msleep(5);
                return IPhoneReader::Outcome(IPhoneReader::Problema{IPhoneReader::Problema::SemFerramentas, {}});
            });
            show(model, bridge);
            save("iphone-vazio");
            model.read();
            save("iphone-lendo");
            release = true;
            ASSERT_TRUE(waitUntil([&] { return model.faltaFerramenta(); }));
            save("iphone-ferramenta");
            close();
        }
    }
    // Later tests share this theme and expect to find it light.
    Theme::shared().setEscuro(false);
}

// "Me avisa quando sair" hands the product page to the browser; where no
// browser takes it, an alert over the window says so, as a folder no file
// manager could show does.
TEST_F(ComingSoonWindow, TheNoticeButtonSaysWhenNoBrowserOpensThePage)
{
    page->setProperty("ativo", false);
    const QUrl product(QStringLiteral("https://varrelo.app/#iphone"));
    // The success comes first, while no alert has been raised yet; after a failure, a leftover
    // alert could still be active.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "a browser opens it" : "no browser");
        QList<QUrl> pages;
        // Only the third handler, the one for pages, is filled in. It refers to pages and opens,
        // which last for one iteration, so it is replaced on the next turn and cleared after the
        // loop.
        Reveal::setDesktop({{}, {}, [&](const QUrl &p) {
                                pages << p;
                                return opens;
                            }});
        QQuickItem *button = findItem(page, "avisar");
        ASSERT_TRUE(button);
        // Emits the button's signal directly, without depending on pointer position or focus. The
        // handler runs within this call, so the results can be checked straight after it.
        ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
        EXPECT_EQ(pages, QList<QUrl>{product});
        const QQuickItem *alert = findItem(app->window()->contentItem(), "revealFailed");
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->property("active").toBool(), !opens);
        if (!opens) {
            EXPECT_EQ(alert->property("title").toString(), "Não deu pra abrir a página");
            EXPECT_EQ(alert->property("message").toString(), "Nenhum navegador abriu “https://varrelo.app/#iphone”.");
        }
    }
    Reveal::setDesktop({});
}
