#include "AppContext.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "KeyCaps.h"
#include "NativePath.h"
#include "PaletteSearch.h"
#include "ShotFolder.h"
#include "TempHome.h"
#include "Theme.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Palette : public ::testing::Test
{
protected:
    void open(QStringList args = {})
    {
        EsfreloApp::prepareAppearance();
        // A launch argument keeps the first-run onboarding away.
        if (args.isEmpty())
            args = {"--abrir", "smartCare"};
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"} + args);
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        app->window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    }

    RootController *root() const { return app->context()->root(); }
    QQuickItem *item(const QString &name) const { return findItem(app->window()->contentItem(), name); }
    QQuickItem *palette() const
    {
        QQuickItem *loader = item("commandPalette");
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    QQuickItem *field() const { return item("paletteField"); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::keyClick(app->window(), key, modifiers);
    }
    void type(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(app->window(), c.toLatin1());
    }

    // Ctrl+K, then the field has the keyboard.
    void openPalette() const
    {
        press(Qt::Key_K, Qt::ControlModifier);
        ASSERT_TRUE(root()->paletteOpen());
        ASSERT_TRUE(waitUntil([&] { return field() && field()->hasActiveFocus(); }));
    }

    QStringList resultIds() const
    {
        QStringList ids;
        const QJSValue results = palette()->property("results").value<QJSValue>();
        for (int i = 0, n = results.property("length").toInt(); i < n; ++i)
            ids << results.property(quint32(i)).property("id").toString();
        return ids;
    }
    int selected() const { return palette()->property("selected").toInt(); }

    void click(QQuickItem *target) const
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

const QStringList kDefaultIds{
    "go.smartCare", "go.iphone",   "go.cleanup", "go.uninstaller", "go.duplicates", "go.largeFiles", "go.monitor",
    "go.storage",   "go.launchItems", "go.rastros", "do.smart",   "do.junk",        "do.orphans",    "do.dups",
    "do.large",     "do.map",      "do.rastros", "do.trash"};

} // namespace

TEST_F(Palette, CtrlKOpensItWithTheFieldFocusedAndEscapeOrCtrlKCloses)
{
    open();
    openPalette();
    type("mapa");
    EXPECT_EQ(field()->property("text").toString(), "mapa");
    press(Qt::Key_Escape);
    EXPECT_FALSE(root()->paletteOpen());

    // Every opening starts afresh.
    openPalette();
    EXPECT_EQ(field()->property("text").toString(), "");
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(root()->paletteOpen());
}

// A machine too busy to draw between the keys: Ctrl+K and every letter
// after it are handled in one go, with no frame and no pass of the event
// loop between them. The field has the keyboard from the palette's first
// moment, whether the palette opens for the first time, after it has faded
// out, or while it still fades out, so no letter is lost.
TEST_F(Palette, KeysTypedRightAfterCtrlKAllReachTheField)
{
    open();
    QWindow *window = app->window();
    const auto key = [window](QEvent::Type type, int code, Qt::KeyboardModifiers modifiers, const QString &text) {
        qt_handleKeyEvent(window, type, code, modifiers, text);
    };
    const auto typeAtOnce = [&] {
        key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, {});
        key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, {});
        key(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier, {});
        key(QEvent::KeyRelease, Qt::Key_Control, {}, {});
        for (const QChar c : QStringLiteral("espaco")) {
            key(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), {}, c);
            key(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - 'a'), {}, c);
        }
    };
    QQuickItem *overlay = item("paletteOverlay");
    ASSERT_TRUE(overlay);
    for (const bool fadedOut : {true, true, false}) {
        SCOPED_TRACE(fadedOut ? "opened from closed" : "opened while fading out");
        typeAtOnce();
        ASSERT_TRUE(root()->paletteOpen());
        ASSERT_TRUE(field());
        EXPECT_EQ(field()->property("text").toString(), "espaco");
        press(Qt::Key_Escape);
        ASSERT_FALSE(root()->paletteOpen());
        if (fadedOut) {
            ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
        }
    }
}

TEST_F(Palette, AnEmptySearchShowsThePagesThenTheActionsWithTheirKeys)
{
    open();
    openPalette();
    EXPECT_EQ(resultIds(), kDefaultIds);
    for (int n = 1; n <= 10; ++n) {
        // A row below the list's fold is made by the list a little later,
        // as it fills its cache.
        QQuickItem *row = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (row = item("paletteRow-" + kDefaultIds[n - 1])) != nullptr; })) << n;
        const QString shortcut = row->property("command").value<QJSValue>().property("shortcut").toString();
        EXPECT_EQ(shortcut, n < 10 ? KeyCaps::text(QStringLiteral("Ctrl+%1").arg(n)) : QString()) << n;
    }
}

TEST_F(Palette, ArrowsWrapTypingResetsAndReturnRunsTheSelection)
{
    open();
    openPalette();
    type("procurar");
    EXPECT_EQ(resultIds(), (QStringList{"do.junk", "do.orphans", "do.dups", "do.large"}));
    EXPECT_EQ(selected(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), 3);
    press(Qt::Key_Down);
    EXPECT_EQ(selected(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(selected(), 2);
    type(" ");
    EXPECT_EQ(selected(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(root()->paletteOpen());
    EXPECT_EQ(root()->page(), "uninstaller");
}

TEST_F(Palette, WithNoResultsTheKeysChangeNothingAndReturnKeepsItOpen)
{
    open();
    openPalette();
    type("zzz");
    EXPECT_TRUE(resultIds().isEmpty());
    QQuickItem *nothing = item("paletteNothing");
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->isVisible());
    EXPECT_EQ(nothing->property("text").toString(), QString::fromUtf8("Nada com “zzz”."));
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), 0);
    press(Qt::Key_Return);
    EXPECT_TRUE(root()->paletteOpen());
    EXPECT_EQ(field()->property("text").toString(), "zzz");
}

TEST_F(Palette, APastedLineFeedRunsTheSelectionOfTheCleanedText)
{
    open({"--abrir", "monitor"});
    openPalette();
    type("espaco");
    ASSERT_EQ(resultIds(), (QStringList{"go.storage", "do.map"}));
    // The second stays selected through the paste.
    press(Qt::Key_Down);
    ASSERT_EQ(selected(), 1);
    field()->setProperty("text", "espaco\n");
    EXPECT_FALSE(root()->paletteOpen());
    EXPECT_EQ(root()->page(), "storage");
    EXPECT_FALSE(app->context()->storage()->pending().isEmpty());
}

TEST_F(Palette, AnalisarSelectsSmartCareAndStartsItsScans)
{
    open({"--abrir", "cleanup"});
    openPalette();
    type("analisar");
    press(Qt::Key_Return);
    EXPECT_FALSE(root()->paletteOpen());
    EXPECT_EQ(root()->page(), "smartCare");
    EXPECT_NE(app->context()->cleanup()->phase(), CleanupModel::Phase::Idle);
    // On the empty home the walk may be over already.
    LargeFilesModel *largeFiles = app->context()->largeFiles();
    EXPECT_TRUE(largeFiles->scanning() || largeFiles->scanned());
}

// The leftover search shows what it finds: the uninstaller opens on the
// leftovers' tab, whether it comes up for the search or was already open
// on its installed applications.
TEST_F(Palette, TheLeftoverSearchOpensTheLeftoversTab)
{
    for (const char *from : {"monitor", "uninstaller"}) {
        SCOPED_TRACE(from);
        open({"--abrir", from});
        if (QString(from) == "uninstaller") {
            ASSERT_TRUE(waitUntil([&] { return item("uninstallerTabs") != nullptr; }));
            EXPECT_EQ(item("uninstallerTabs")->property("selection").toInt(), 0);
        }
        openPalette();
        type("orfaos");
        ASSERT_EQ(resultIds(), QStringList{"do.orphans"});
        press(Qt::Key_Return);
        EXPECT_EQ(root()->page(), "uninstaller");
        ASSERT_TRUE(waitUntil([&] { return item("uninstallerTabs") && item("orphansContent"); }));
        EXPECT_EQ(item("uninstallerTabs")->property("selection").toInt(), 1);
        // Come back to it another way: its first tab, as always.
        root()->select("monitor");
        ASSERT_TRUE(waitUntil([&] { return item("uninstallerTabs") == nullptr; }));
        root()->select("uninstaller");
        ASSERT_TRUE(waitUntil([&] { return item("uninstallerTabs") != nullptr; }));
        EXPECT_EQ(item("uninstallerTabs")->property("selection").toInt(), 0);
        app.reset();
    }
}

TEST_F(Palette, OpeningTheTrashLeavesThePageAlone)
{
    open({"--abrir", "monitor"});
    openPalette();
    type("lixeira");
    EXPECT_EQ(resultIds(), QStringList{"do.trash"});
    press(Qt::Key_Return);
    EXPECT_FALSE(root()->paletteOpen());
    EXPECT_EQ(root()->page(), "monitor");
}

TEST_F(Palette, HoverSelectsAClickRunsAndAClickOutsideCloses)
{
    open();
    openPalette();
    QQuickItem *row = item("paletteRow-go.duplicates");
    ASSERT_TRUE(row);
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    // The pointer moving over the row, not one that was already resting there.
    QTest::mouseMove(app->window(), centre - QPoint(20, 0));
    QTest::mouseMove(app->window(), centre);
    EXPECT_TRUE(waitUntil([&] { return selected() == 4; }));
    click(row);
    EXPECT_FALSE(root()->paletteOpen());
    EXPECT_EQ(root()->page(), "duplicates");

    openPalette();
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, QPoint(40, app->window()->height() - 40));
    EXPECT_FALSE(root()->paletteOpen());
    EXPECT_EQ(root()->page(), "duplicates");
}

// With the pointer resting where a row comes up, the palette opened on that
// row: the row took the pointer's place, mapped back through the opening's
// scale, for a move. Only a pointer that moves selects, and rows that scroll
// under a resting one do not take the selection from the keys.
TEST_F(Palette, APointerAtRestLeavesTheFirstRowSelected)
{
    open();
    openPalette();
    QQuickItem *row = item("paletteRow-go.storage");
    ASSERT_TRUE(row);
    const QPoint over = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !item("paletteOverlay")->isVisible(); }));

    QTest::mouseMove(app->window(), over);
    openPalette();
    // Opened in full, the pointer still where it was, and one more hover there.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *loader = item("commandPalette");
        return loader->scale() == 1 && item("paletteOverlay")->opacity() == 1;
    }));
    QMouseEvent still(QEvent::MouseMove, over, app->window()->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app->window(), &still);
    ASSERT_EQ(selected(), 0);
    ASSERT_EQ(resultIds().indexOf("go.storage"), 7);

    // The last row, scrolled into view under the resting pointer, keeps the selection.
    press(Qt::Key_Up);
    QQuickItem *list = item("paletteList");
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *last = item("paletteRow-" + kDefaultIds.last());
        return last && last->mapRectToItem(list, QRectF(0, 0, last->width(), last->height())).bottom() <= list->height();
    }));
    QCoreApplication::sendEvent(app->window(), &still);
    EXPECT_EQ(selected(), int(kDefaultIds.size()) - 1);

    // A move selects the row it ends on.
    press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *storage = item("paletteRow-go.storage");
        return storage && storage->contains(storage->mapFromScene(over + QPoint(12, 0)));
    }));
    QTest::mouseMove(app->window(), over + QPoint(12, 0));
    EXPECT_TRUE(waitUntil([&] { return selected() == 7; }));
}

TEST_F(Palette, TheSelectedRowScrollsIntoView)
{
    open();
    openPalette();
    QQuickItem *list = item("paletteList");
    ASSERT_TRUE(list);
    EXPECT_LE(list->height(), 380);
    press(Qt::Key_Up);
    ASSERT_EQ(selected(), int(kDefaultIds.size()) - 1);
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem *last = item("paletteRow-" + kDefaultIds.last());
        if (!last)
            return false;
        const QRectF inList = last->mapRectToItem(list, QRectF(0, 0, last->width(), last->height()));
        return inList.top() >= 0 && inList.bottom() <= list->height();
    }));
}

// The uninstall entries the list makes of the installed applications, as the
// uninstaller's list gives them.
TEST_F(Palette, EachInstalledAppIsAnUninstallEntryFoundByNameOrBundleId)
{
    open({"--abrir", "monitor"});
    QObject *commands = item("paletteOverlay")->findChild<QObject *>("paletteCommands");
    ASSERT_TRUE(commands);
    QJSEngine *engine = qjsEngine(commands);
    QJSValue apps = engine->newArray(2);
    // As the uninstaller's list gives them: an id and a file address.
    const auto installed = [&](const QByteArray &path, const QString &name, const QString &bundleID) {
        QJSValue app = engine->newObject();
        app.setProperty("id", QString::fromUtf8(path));
        app.setProperty("location", engine->toScriptValue(NativePath::url(path)));
        app.setProperty("name", name);
        app.setProperty("bundleID", bundleID);
        return app;
    };
    apps.setProperty(0, installed("/Applications/Código.app", "Código", "com.exemplo.codigo"));
    apps.setProperty(1, installed("/home/u/Applications/Notas.app", "Notas", "org.notas"));

    QVariant built;
    ASSERT_TRUE(QMetaObject::invokeMethod(commands, "build", Q_RETURN_ARG(QVariant, built),
                                          Q_ARG(QVariant, QVariant::fromValue(apps))));
    const QJSValue list = built.value<QJSValue>();
    ASSERT_EQ(list.property("length").toInt(), 20);
    const QJSValue entry = list.property(18);
    EXPECT_EQ(entry.property("id").toString(), "app./Applications/Código.app");
    EXPECT_EQ(entry.property("title").toString(), "Desinstalar Código");
    EXPECT_EQ(entry.property("section").toString(), "Apps");
    EXPECT_EQ(entry.property("keywords").toString(), "com.exemplo.codigo");
    EXPECT_TRUE(entry.property("onlyWhenSearching").toBool());
    EXPECT_EQ(entry.property("appURL").toVariant().toUrl(), QUrl::fromLocalFile("/Applications/Código.app"));
    EXPECT_EQ(list.property(19).property("id").toString(), "app./home/u/Applications/Notas.app");

    const auto shown = [&](const char *query) {
        QStringList ids;
        for (int i : PaletteSearch::results(list, QString::fromUtf8(query)))
            ids << list.property(quint32(i)).property("id").toString();
        return ids;
    };
    EXPECT_EQ(shown("").size(), 18);
    EXPECT_EQ(shown("org.notas"), QStringList{"app./home/u/Applications/Notas.app"});
    EXPECT_EQ(shown("desinstalar codigo"), QStringList{"app./Applications/Código.app"});

    root()->setPaletteOpen(true);
    entry.property("run").call();
    EXPECT_FALSE(root()->paletteOpen());
    EXPECT_EQ(root()->page(), "uninstaller");
}

// An uninstall entry whose name is too long for its row is cut with "…":
// resting on the row shows the whole title, its control characters written
// out, wrapped between words.
TEST_F(Palette, ACutTitleIsReadWholeInItsTooltip)
{
    open();
    openPalette();
    QQuickItem *sheet = palette();
    ASSERT_TRUE(sheet);
    QObject *commands = item("paletteOverlay")->findChild<QObject *>("paletteCommands");
    ASSERT_TRUE(commands);
    QJSEngine *engine = qjsEngine(commands);
    const QString name = QStringLiteral("Evil\nApp\tX\u2028Y um nome de aplicativo muito grande mesmo, que não cabe na linha "
                                        "da paleta de jeito nenhum\u202E<b>fim</b>");
    QJSValue evil = engine->newObject();
    evil.setProperty("id", "/home/u/Applications/evil.desktop");
    evil.setProperty("location", engine->toScriptValue(NativePath::url("/home/u/Applications/evil.desktop")));
    evil.setProperty("name", name);
    evil.setProperty("bundleID", "org.evil");
    QJSValue apps = engine->newArray(1);
    apps.setProperty(0, evil);
    QVariant built;
    ASSERT_TRUE(QMetaObject::invokeMethod(commands, "build", Q_RETURN_ARG(QVariant, built),
                                          Q_ARG(QVariant, QVariant::fromValue(apps))));
    sheet->setProperty("commands", built);
    type("org.evil");

    QQuickItem *row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = item("paletteRow-app./home/u/Applications/evil.desktop")) != nullptr; }));
    QObject *tip = row->findChild<QObject *>("paletteRowTip");
    ASSERT_TRUE(tip);
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mouseMove(app->window(), centre - QPoint(20, 0));
    QTest::mouseMove(app->window(), centre);
    ASSERT_TRUE(waitUntil([&] { return tip->property("visible").toBool() && tip->property("opacity").toReal() == 1; }));
    const QString whole = tip->property("text").toString();
    EXPECT_EQ(whole, "Desinstalar Evil‹U+000A›App‹U+0009›X‹U+2028›Y um nome de aplicativo muito grande mesmo, que não cabe na "
                     "linha da paleta de jeito nenhum‹U+202E›<b>fim</b>");

    // Every line of the note ends between words, and the note stays in the window.
    auto *content = tip->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(content);
    const QMetaProperty wrap = content->metaObject()->property(content->metaObject()->indexOfProperty("wrapMode"));
    EXPECT_STREQ(wrap.enumerator().valueToKey(wrap.read(content).toInt()), "WordWrap");
    EXPECT_GT(content->property("lineCount").toInt(), 1);
    const QRectF box = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
    EXPECT_GE(box.left(), 0);
    EXPECT_LE(box.right(), app->window()->width());

    if (const ShotFolder shots; shots.wanted()) {
        EXPECT_TRUE(shots.save(app->window(), QStringLiteral("paleta-nome-longo")));
    }
}

// The open palette, light and dark, with and without a search.
TEST_F(Palette, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        open();
        openPalette();
        for (const char *query : {"", "procurar", "zzz"}) {
            field()->setProperty("text", query);
            EXPECT_TRUE(shots.save(app->window(), ShotFolder::themed(QStringLiteral("palette-") + (*query ? query : "vazia"), dark)));
        }
        app.reset();
    }
    Theme::shared().setEscuro(false);
}
