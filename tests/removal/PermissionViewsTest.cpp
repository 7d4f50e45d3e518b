/*
 * Puts the permission card, the first-use screen and the settings guide one at a time in a real
 * window, then drives them with key presses and clicks. The fixture replaces the guide's
 * surroundings with recorders, so an opened settings address lands in a list and a panel's content
 * in another, while each request's answers collect in a vector of its own. Tests start a request
 * or set the disk access override, wait for the QML to follow, act, and compare what was shown
 * with what was recorded. The request broker, the guide, the theme and the override are shared by
 * the process, so tests put them back before the next one begins.
 */
#include "Clock.h"
#include "FindItem.h"
#include "Fonts.h"
#include "GuiaAjustes.h"
#include "GuiaAjustesWindow.h"
#include "Permissoes.h"
#include "ShotFolder.h"
#include "Settings.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Theme.h"
#include "Trash.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"
#include "Words.h"

#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

using Pedido = Permissoes::Pedido;

// The texts of every item at or below `from` that has one.
QStringList textsBelow(QQuickItem *from)
{
    // Walks the tree depth first, an item before its children, so the texts come out in the order
    // the view nests them.
    QStringList texts;
    // An item without a text property yields an invalid variant, which turns into an empty string
    // and is left out like an empty text.
    if (const QString text = from->property("text").toString(); !text.isEmpty())
        texts << text;
    // These are the visual children, hidden ones included, so a text counts here even while the
    // screen does not show it.
    for (QQuickItem *child : from->childItems())
        texts << textsBelow(child);
    return texts;
}

// One of the permission views alone in a window.
class PermissionViews : public ::testing::Test
{
protected:
    // Installs the recorders before any view exists, so no test opens the real settings or a real
    // panel.
    PermissionViews()
    {
        GuiaAjustes::Environment e;
        e.openSettings = [this](const QString &address) { opened << address; };
        // A fixed screen keeps whatever is placed on it independent of the machine that runs the
        // test.
        e.mainScreen = [] { return std::optional(GuiaAjustes::Screen{QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000)}); };
        // Only the content is kept. The null panel means no guide window appears, and tests that
        // want to see a guide load its view themselves.
        e.makePanel = [this](const GuiaAjustes::Conteudo &c, QRect) {
            panels << c;
            return std::unique_ptr<GuiaAjustes::Panel>();
        };
        GuiaAjustes::shared().install(std::move(e));
    }
    ~PermissionViews() override
    {
        // The views go first, while the shared objects their bindings read are still as they were.
        // The broker is reset next, with the answer vectors still alive, since its callbacks hold
        // pointers into them.
        engine.reset();
        Permissoes::shared().reset();
        // The installed functions capture this fixture, so they must not outlive it; an empty
        // environment takes their place.
        GuiaAjustes::shared().install({});
        Trash::setFullDiskAccessOverride(std::nullopt);
    }

    // Loads a window whose body ends with the given QML, so the content may begin with property
    // declarations as well as items. A failed assertion here leaves only this function, not the
    // test that called it.
    void open(const char *content, const QVariantMap &properties = {})
    {
        // A static initialiser runs once per process, however many windows the tests open. The
        // style has to be chosen before the first QML that uses Qt Quick Controls is loaded.
        static const bool styled = [] {
            Fonts::registerAll();
            QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
            return true;
        }();
        Q_UNUSED(styled)
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider, so nothing here deletes it.
        engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        // Must come before loading: the values are set while the root object is being created, and
        // the root has to declare a property for each of them.
        engine->setInitialProperties(properties);
        engine->loadData(QByteArray(R"(
            import QtQuick
            import Varrelo.Removal
            Window {
                width: 1100; height: 760; visible: true
                )") + content + "\n}");
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        // The engine owns the window, so this pointer holds only until the engine is reset or
        // replaced.
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        // Grabs need an exposed window and key presses an active one, so both are awaited before
        // the test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The card for whatever the broker asks, while it asks.
    void openCard()
    {
        // The loader makes the card when a request appears and destroys it when the request goes,
        // so the card's mere existence tells whether something is being asked.
        open(R"(
            Loader {
                anchors.fill: parent
                active: Permissoes.pedido !== undefined
                sourceComponent: PedidoPermissaoView { pedido: Permissoes.pedido }
            })");
    }

    // Searched anew on each call, because loaders create and destroy items between one step and
    // the next.
    QQuickItem *item(const char *name) const { return findItem(window->contentItem(), QString::fromLatin1(name)); }
    // Reads the item without a null check, so call it only once the item is known to exist.
    QString text(const char *name) const { return item(name)->property("text").toString(); }
    bool shows(const char *name) const
    {
        // isVisible already takes hidden ancestors into account, but opacity is the item's own: a
        // faded parent does not make this false.
        QQuickItem *i = item(name);
        return i && i->isVisible() && i->opacity() > 0;
    }

    void click(QQuickItem *target, QPointF at = {-1, -1}) const
    {
        // A negative x stands for the middle of the target; any other point is in the target's own
        // coordinates.
        if (at.x() < 0)
            at = QPointF(target->width() / 2, target->height() / 2);
        QTest::mouseClick(window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }

    // Asks the broker; each request keeps its own answers.
    std::vector<bool> *ask(const Pedido &request)
    {
        // A list never moves its elements, so the pointer given to the callback and the caller
        // stays good as later requests are added. A vector would move them when it grew.
        std::vector<bool> *mine = &answers.emplace_back();
        Permissoes::shared().perguntar(request, [mine](bool granted) { mine->push_back(granted); });
        return mine;
    }

    // The first-use screen's texts have come in.
    void waitForFirstUse() const
    {
        // The null check comes first because the item may not be there on the early tries. Full
        // opacity means the fade has ended.
        ASSERT_TRUE(waitUntil([&] { return item("firstUseText") && item("firstUseText")->opacity() == 1; }));
    }

    bool cardShown() const { return item("permissionCard") != nullptr; }

    // Whether `icon` shows the application's own icon: the mascot's orange
    // above its glass and the dark glass between its eyes, where a generic
    // program icon is grey or white.
    bool showsOwnIcon(QQuickItem *icon) const
    {
        // The grab is indexed with scene coordinates, which presumes one image pixel per scene
        // unit.
        const QImage shot = window->grabWindow();
        const auto at = [&](qreal x, qreal y) {
            return shot.pixelColor(icon->mapToScene(QPointF(x * icon->width(), y * icon->height())).toPoint());
        };
        // The points are fractions of the icon's size: on an icon 100 wide and high they fall at
        // (50, 15) and (50, 62).
        const QColor body = at(0.5, 0.15), glass = at(0.5, 0.62);
        // Grey and white have equal channels, so none can have red above 200 together with blue
        // below 100. The second sample must also be dark, which rules out a plain orange picture.
        return body.red() > 200 && body.green() < 160 && body.blue() < 100 && glass.lightness() < 70;
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QStringList opened;
    QList<GuiaAjustes::Conteudo> panels;
    std::list<std::vector<bool>> answers;
    TempHome home;
};

} // namespace

// One loader serves all the cases: each request has to bring up a fresh card and each answer has
// to take it away.
TEST_F(PermissionViews, TheCardSaysWhatEachRequestNeeds)
{
    struct Case {
        Pedido request;
        QString title;
        QString path;
        QString primary;
    };
    const Case cases[] = {
        {Pedido::finder(false), Words::local("Posso chamar o Finder"), "", "Continuar"},
        {Pedido::finder(true), Words::local("O Finder não deixou"), Words::local("Ajustes › Privacidade e Segurança › Automação"),
         Words::local("Abrir Ajustes")},
        {Pedido::gerenciarApps("Exemplo", false), Words::local("O macOS segurou o Exemplo"),
         Words::local("Ajustes › Privacidade e Segurança › Gerenciamento de Apps"), Words::local("Abrir Ajustes")},
    };
    openCard();
    for (const Case &c : cases) {
        ask(c.request);
        ASSERT_TRUE(waitUntil([&] { return cardShown(); }));
        const QString title = text("permissionTitle");
        // The title is rich text whose full stop has a colour of its own, so the words are matched
        // at the start and the coloured stop at the end.
        EXPECT_TRUE(title.startsWith(c.title + "<font color=")) << title.toStdString();
        EXPECT_TRUE(title.endsWith(">.</font>")) << title.toStdString();
        // An empty path in the table means the path row must be hidden, not shown blank.
        EXPECT_EQ(shows("permissionPath"), !c.path.isEmpty()) << c.title.toStdString();
        if (!c.path.isEmpty()) {
            // The named item is a container; the path's words sit in its first child.
            EXPECT_EQ(item("permissionPath")->childItems().value(0)->property("text").toString(), c.path);
        }
        EXPECT_EQ(text("permissionPrimary"), c.primary);
        EXPECT_EQ(text("permissionDecline"), "Agora não");
        EXPECT_FALSE(text("permissionText").isEmpty());
        // Answering empties the broker, and the wait below sees the card gone, so the next case
        // cannot pass on the previous card.
        Permissoes::shared().responder(false);
        ASSERT_TRUE(waitUntil([&] { return !cardShown(); }));
    }
}

// Follows one broker through yes, waiting, replaced and declined. The answers are compared as
// whole vectors, so a callback that ran twice would fail too.
TEST_F(PermissionViews, ReturnGoesOnEscapeAndTheBackdropDecline)
{
    openCard();

    // A Finder request not denied: Return answers yes, no guide.
    auto *answer = ask(Pedido::finder(false));
    ASSERT_TRUE(waitUntil([&] { return cardShown(); }));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(*answer, std::vector<bool>{true});
    EXPECT_TRUE(opened.isEmpty());

    // Denied: Return opens the settings with the guide; the caller waits.
    answer = ask(Pedido::finder(true));
    ASSERT_TRUE(waitUntil([&] { return cardShown(); }));
    QTest::keyClick(window, Qt::Key_Return);
    // Going to the settings is not an answer: the request leaves the card, yet its caller is still
    // owed one, so the broker keeps waiting with no request on show.
    EXPECT_TRUE(answer->empty());
    EXPECT_TRUE(Permissoes::shared().waiting());
    EXPECT_FALSE(Permissoes::shared().pedido().has_value());
    EXPECT_EQ(opened, QStringList{"x-apple.systempreferences:com.apple.preference.security?Privacy_Automation"});

    // Keeps the waiting request's answers in reach. Asking something new settles the earlier
    // request with a no, and that happens before the new card is even drawn.
    auto *denied = answer;
    answer = ask(Pedido::gerenciarApps("Exemplo", false));
    EXPECT_EQ(*denied, std::vector<bool>{false});
    ASSERT_TRUE(waitUntil([&] { return cardShown(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(*answer, std::vector<bool>{false});

    // A click on the card does nothing; one beside it declines.
    answer = ask(Pedido::gerenciarApps("Exemplo", false));
    ASSERT_TRUE(waitUntil([&] { return cardShown(); }));
    QQuickItem *card = item("permissionCard");
    click(card, QPointF(30, 30));
    EXPECT_TRUE(answer->empty());
    // The point lies near the backdrop's corner, clear of the card.
    click(item("permissionBackdrop"), QPointF(20, 20));
    EXPECT_EQ(*answer, std::vector<bool>{false});

    answer = ask(Pedido::finder(true));
    ASSERT_TRUE(waitUntil([&] { return cardShown(); }));
    click(item("permissionDecline"));
    EXPECT_EQ(*answer, std::vector<bool>{false});
}

TEST_F(PermissionViews, FirstUseStates)
{
    // Held still, so nothing on the screen moves on its own during a slow run.
    struct HeldClock {
        // The destructor uninstalls the clock before the member itself is destroyed, so the shared
        // pointer never refers to a dead clock.
        HeldClock() { Clock::install(&clock); }
        ~HeldClock() { Clock::install(nullptr); }
        ManualClock clock;
    } held;
    struct Case {
        bool granted;
        bool settingsOpened;
        const char *eyebrow;
        QString title;
        const char *line;
        bool open;
        QString openText;
        bool hint;
    };
    // The second case differs from the first only by a click on the open button, which must reword
    // that button and bring up the hint.
    const Case cases[] = {
        {false, false, "ANTES DE COMEÇAR", Words::local("Deixa o Varrelo ver o Mac inteiro"), "Me deixa olhar direito?", true,
         Words::local("Abrir Ajustes"), false},
        {false, true, "ANTES DE COMEÇAR", Words::local("Deixa o Varrelo ver o Mac inteiro"), "Me deixa olhar direito?", true,
         Words::local("Abrir Ajustes de novo"), true},
        {true, false, "PRONTO", "Liberado. Bora limpar", "Agora eu vejo tudo!", false, "", false},
    };
    for (const Case &c : cases) {
        // Set before the view is loaded, so the screen starts in the state under test.
        Trash::setFullDiskAccessOverride(c.granted);
        open("PrimeiroUso { anchors.fill: parent }");
        waitForFirstUse();
        if (c.settingsOpened)
            click(item("firstUseOpen"));
        EXPECT_EQ(text("firstUseEyebrow"), c.eyebrow);
        EXPECT_TRUE(text("firstUseTitle").startsWith(c.title)) << text("firstUseTitle").toStdString();
        EXPECT_TRUE(text("firstUseTitle").endsWith(">.</font>"));
        EXPECT_EQ(text("firstUseLine"), c.line);
        // The open and later buttons come as a pair, and the start button is shown exactly when
        // they are not.
        EXPECT_EQ(shows("firstUseOpen"), c.open) << c.title.toStdString();
        EXPECT_EQ(shows("firstUseLater"), c.open) << c.title.toStdString();
        EXPECT_EQ(shows("firstUseStart"), !c.open) << c.title.toStdString();
        if (c.open) {
            EXPECT_EQ(text("firstUseOpen"), c.openText);
        }
        // The hint may follow the click with a delay, so it is awaited; where none is expected the
        // condition holds at once.
        EXPECT_TRUE(waitUntil([&] { return shows("firstUseHint") == c.hint; })) << c.title.toStdString();
        // No settings row with a switch: this system's settings have none.
        EXPECT_FALSE(shows("firstUseSettingRow"));
        // Every sentence in this machine's words: none walks through the
        // other system's settings.
        for (const QString &line : textsBelow(window->contentItem()))
            for (const char *there : {"macOS", "Mac ", "Ajuste", "Aplicativos", "Reabrir", "Clique em +"})
                EXPECT_FALSE(line.contains(QString::fromUtf8(there))) << line.toStdString();
        engine.reset();
    }
    // Only the second of the three cases clicks the button, so the whole loop leaves one address
    // and one panel.
    EXPECT_EQ(opened, QStringList{"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"});
    // The guide says what to do, the settings here having no such pane.
    EXPECT_EQ(panels, QList<GuiaAjustes::Conteudo>{GuiaAjustes::fullDiskAccess()});
}

// Either button only sends a signal: the screen stays up and no setting is written, so hiding it
// and remembering it was seen are left to whoever listens.
TEST_F(PermissionViews, FirstUseButtonsOnlyClose)
{
    for (const bool granted : {false, true}) {
        Trash::setFullDiskAccessOverride(granted);
        open("PrimeiroUso { objectName: \"firstUse\"; anchors.fill: parent }");
        waitForFirstUse();
        // The signal is declared in QML and has no C++ member to point to, hence the lookup by
        // name.
        QSignalSpy closed(item("firstUse"), SIGNAL(fechar()));
        click(item(granted ? "firstUseStart" : "firstUseLater"));
        EXPECT_EQ(closed.count(), 1) << granted;
        EXPECT_TRUE(shows("firstUseEyebrow"));
        EXPECT_FALSE(Settings::value(Settings::primeiroUsoDiscoVisto).isValid());
        engine.reset();
    }
}

TEST_F(PermissionViews, AGuideWithoutFooterOrActionShowsOnlyVoltar)
{
    // An empty footer and an absent action are the two things the view must leave out. The second
    // guide below fills both, to show that the same view does bring them up.
    const GuiaAjustes::Conteudo plain{"Liga o Finder embaixo de mim", "Abre o Varrelo na lista.", "", std::nullopt,
                                      false};
    open("property var conteudo\nGuiaAjustesView { objectName: \"guide\"; c: conteudo }",
         {{"conteudo", GuiaAjustesWindow::contentOf(plain)}});
    EXPECT_EQ(text("guideTitle"), plain.titulo);
    EXPECT_EQ(text("guideSubtitle"), plain.subtitulo);
    EXPECT_FALSE(shows("guideFooter"));
    EXPECT_FALSE(shows("guideAction"));
    EXPECT_TRUE(shows("guideBack"));
    QSignalSpy back(item("guide"), SIGNAL(voltar()));
    click(item("guideBack"));
    EXPECT_EQ(back.count(), 1);
    engine.reset();

    const GuiaAjustes::Conteudo full{"Liga a minha chavinha", "Não tô na lista? Me arrasta pra lá.", "Rodapé",
                                     "Pronto", true};
    open("property var conteudo\nGuiaAjustesView { objectName: \"guide\"; c: conteudo }",
         {{"conteudo", GuiaAjustesWindow::contentOf(full)}});
    EXPECT_TRUE(shows("guideFooter"));
    EXPECT_EQ(text("guideAction"), "Pronto");
    QSignalSpy action(item("guide"), SIGNAL(botao()));
    click(item("guideAction"));
    EXPECT_EQ(action.count(), 1);
}

// Every guide the application shows says its title whole, however long the
// words made it: it takes more lines, and the panel grows to hold them with
// its buttons inside.
TEST_F(PermissionViews, EveryGuideShowsItsTitleWhole)
{
    // This guide is taken directly; the others are collected by sending a request to the settings
    // and keeping the panel content it produces.
    QList<GuiaAjustes::Conteudo> guides{GuiaAjustes::fullDiskAccess()};
    for (const Pedido &request : {Pedido::gerenciarApps("Editor", false), Pedido::finder(false)}) {
        ask(request);
        Permissoes::shared().abrirAjustes();
        ASSERT_FALSE(panels.isEmpty());
        // Taking the content out leaves the list empty again, so the check above proves that each
        // request brought its own panel.
        guides << panels.takeLast();
        // The request is still waiting after the settings open, so it is dropped before the next
        // one is asked.
        Permissoes::shared().reset();
    }
    for (const GuiaAjustes::Conteudo &guide : guides) {
        SCOPED_TRACE(guide.titulo.toStdString());
        open("property var conteudo\nGuiaAjustesView { objectName: \"guide\"; c: conteudo }",
             {{"conteudo", GuiaAjustesWindow::contentOf(guide)}});
        const QQuickItem *title = item("guideTitle");
        EXPECT_FALSE(title->property("truncated").toBool());
        EXPECT_EQ(title->property("text").toString(), guide.titulo);
        const qreal height = item("guide")->height();
        // The panel size is a minimum: a long title may make the guide taller but never shorter
        // than that.
        EXPECT_GE(height, GuiaAjustes::panelSize.height());
        for (const char *part : {"guideTitle", "guideSubtitle", "guideBack"}) {
            const QQuickItem *shown = item(part);
            // Maps the bottom edge of each part into the guide's coordinates, so nested items are
            // compared with the guide's height on the same scale.
            EXPECT_LE(shown->mapToItem(item("guide"), QPointF(0, shown->height())).y(), height) << part;
        }
        engine.reset();
    }
}

// Every permission screen speaks of this system: the card of each request
// the demonstrations play, the guide its button brings up, the first-use
// screen with access off and its guide. None names a list, a settings path
// or a switch this system has not, nor the other system's names, and no
// guide offers its icon to drag into a list.
TEST_F(PermissionViews, EveryPermissionScreenSpeaksOfThisSystem)
{
    // Gives back the first foreign word found in a line, or an empty string, so a failure names
    // the word as well as the line.
    const auto elsewhere = [](const QString &line) {
        for (const char *there : {"macOS", "Mac", "Finder", "Ajustes", "Privacidade e Segurança", "Automação",
                                  "Gerenciamento de Apps", "Aplicativos", "Me arrasta", "na lista", "minha chavinha",
                                  "a chavinha do"}) {
            // Matches whole words and respects case, so "Mac" is not found inside "macOS". With
            // Unicode properties an accented letter counts as part of a word; otherwise "Mac"
            // would match at the start of a word that went on with "ã".
            const QRegularExpression word("\\b" + QRegularExpression::escape(QString::fromUtf8(there)) + "\\b",
                                          QRegularExpression::UseUnicodePropertiesOption);
            if (word.match(line).hasMatch())
                return QString::fromUtf8(there);
        }
        return QString();
    };
    QStringList said;
    // Uses up the newest recorded panel, so calling it with no new guide fails instead of reading
    // an old one. Its assertion leaves only the lambda.
    const auto guideSaid = [&] {
        ASSERT_FALSE(panels.isEmpty());
        const GuiaAjustes::Conteudo guide = panels.takeLast();
        EXPECT_FALSE(guide.arrastavel) << guide.titulo.toStdString();
        said << guide.titulo << guide.subtitulo << guide.rodape;
    };
    openCard();
    for (const char *demo : {"finder", "finder-negado", "apps"}) {
        SCOPED_TRACE(demo);
        Permissoes::shared().demo({"varrelo", "--demo-permissao", demo});
        // Waits for the fade to end, so the texts are read and the button is clicked on a settled
        // card.
        ASSERT_TRUE(waitUntil([&] { return cardShown() && item("permissionCard")->opacity() == 1; }));
        said << textsBelow(item("permissionCard"));
        // Read before the click, because the click takes the card and its button away. "Continuar"
        // answers on the spot, while the other label leads to the settings and must bring up a
        // guide.
        const bool asksSettings = text("permissionPrimary") != "Continuar";
        click(item("permissionPrimary"));
        if (asksSettings)
            guideSaid();
        ASSERT_TRUE(waitUntil([&] { return !cardShown(); }));
        Permissoes::shared().reset();
    }
    engine.reset();

    Trash::setFullDiskAccessOverride(false);
    open("PrimeiroUso { anchors.fill: parent }");
    waitForFirstUse();
    click(item("firstUseOpen"));
    // The hint belongs to the state after the click, so its words are awaited before the screen's
    // texts are gathered.
    ASSERT_TRUE(waitUntil([&] { return shows("firstUseHint"); }));
    said << textsBelow(window->contentItem());
    guideSaid();

    // The const view keeps the loop from detaching, and so copying, the Qt list.
    for (const QString &line : std::as_const(said))
        EXPECT_EQ(elsewhere(line), "") << line.toStdString();
}

TEST_F(PermissionViews, TheGuideShowsTheApplicationsOwnIcon)
{
    open("property var conteudo\nGuiaAjustesView { objectName: \"guide\"; c: conteudo }",
         {{"conteudo", GuiaAjustesWindow::contentOf(GuiaAjustes::fullDiskAccess())}});
    // The icon may not be painted in the first frame, so each try grabs the window again.
    EXPECT_TRUE(waitUntil([&] { return showsOwnIcon(item("guideIcon")); }));
}

// Saves pictures of the cards and the first-use screen in both themes and of one guide in the
// light one; it is skipped unless pictures are asked for.
TEST_F(PermissionViews, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    const auto save = [&](const QString &name, bool dark) {
        EXPECT_TRUE(shots.save(window, ShotFolder::themed(name, dark)));
    };
    for (const bool dark : {false, true}) {
        // Set before the views load, so they are drawn in this theme from their first frame.
        Theme::shared().setEscuro(dark);
        openCard();
        const std::pair<const char *, Pedido> cards[] = {{"pedido-finder", Pedido::finder(false)},
                                                         {"pedido-finder-negado", Pedido::finder(true)},
                                                         {"pedido-apps", Pedido::gerenciarApps("Exemplo", false)}};
        for (const auto &[name, request] : cards) {
            ask(request);
            // Without the wait for full opacity the picture could catch the card halfway through
            // its fade.
            ASSERT_TRUE(waitUntil([&] { return cardShown() && item("permissionCard")->opacity() == 1; }));
            save(name, dark);
            Permissoes::shared().responder(false);
            ASSERT_TRUE(waitUntil([&] { return !cardShown(); }));
        }
        engine.reset();

        for (const bool granted : {false, true}) {
            Trash::setFullDiskAccessOverride(granted);
            open("PrimeiroUso { anchors.fill: parent }");
            waitForFirstUse();
            save(granted ? "primeiro-uso-liberado" : "primeiro-uso", dark);
            engine.reset();
        }
    }
    // The theme is shared by the process: the guide below is taken in light, and later tests find
    // it light again.
    Theme::shared().setEscuro(false);

    ask(Pedido::gerenciarApps("Exemplo", false));
    Permissoes::shared().abrirAjustes();
    ASSERT_FALSE(panels.isEmpty());
    const GuiaAjustes::Conteudo guide = panels.takeLast();
    // The grey window and the offset of 20 leave a margin in which the guide's edges can be seen.
    open("color: \"#808080\"\nproperty var conteudo\nGuiaAjustesView { objectName: \"guide\"; x: 20; y: 20; c: conteudo }",
         {{"conteudo", GuiaAjustesWindow::contentOf(guide)}});
    ASSERT_TRUE(waitUntil([&] { return item("guide")->opacity() == 1; }));
    save("guia-ajustes", false);
}
