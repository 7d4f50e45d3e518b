#include "AppContext.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "Fixtures.h"
#include "GioHome.h"
#include "HostileFiles.h"
#include "Locations.h"
#include "LoopbackListener.h"
#include "Module.h"
#include "OutsideTexts.h"
#include "RootController.h"
#include "TempHome.h"
#include "Theme.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"
#include "WriteFile.h"

#include <QDesktopServices>
#include <QFile>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <unistd.h>

// The application's log is read by nobody while it runs, so a QML fault
// (a call to a name that does not exist, an override of a final member, a
// binding loop) only shows as a line in it. These tests open every page and
// the demonstration screens in both appearances, press each page's main
// control, and fail on any such line. Each page's empty states are also laid
// out narrow, as for a moment while a window is being made. Over a home whose
// names, launchers and processes look like markup, every page shows them as
// written.

namespace {

// Every message Qt prints while a test runs, with what was on screen then.
class Log
{
public:
    Log()
    {
        s_messages.clear();
        s_previous = qInstallMessageHandler(&Log::handle);
    }
    ~Log() { qInstallMessageHandler(s_previous); }
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    static void setStep(const QString &step)
    {
        QMutexLocker lock(&s_mutex);
        s_step = step;
    }

    // The faults logged so far: each message that names a QML fault, after
    // the step during which it came.
    static QStringList faults()
    {
        static const QRegularExpression fault(QStringLiteral(
            "TypeError|ReferenceError|SyntaxError|RangeError|is not a function|is not defined|overridden"
            "|Binding loop|Cannot read property|Unable to assign|Cannot assign|is not a type|unavailable"
            "|non-existent|Component is not ready|failed to load|Invalid property|\\.qml:\\d+"));
        QMutexLocker lock(&s_mutex);
        QStringList out;
        for (const auto &[step, message] : s_messages)
            if (message.contains(fault))
                out.append(step + QStringLiteral(": ") + message);
        return out;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&s_mutex);
            if (type != QtDebugMsg && type != QtInfoMsg)
                s_messages.emplace_back(s_step, message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QString s_step;
    static inline std::vector<std::pair<QString, QString>> s_messages;
};

class QmlLog : public ::testing::Test
{
protected:
    QmlLog() { GioHome::follow(home); }
    ~QmlLog() override { app.reset(); }

    static void SetUpTestSuite() { EsfreloApp::prepareAppearance(); }

    void start(const QStringList &args)
    {
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"} + args);
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
    }

    QQuickItem *item(const QString &name) const { return findItem(app->window()->contentItem(), name); }

    QQuickItem *pageContent() const
    {
        QQuickItem *page = item(QStringLiteral("page"));
        return page ? page->property("item").value<QQuickItem *>() : nullptr;
    }

    // The page of `raw` has come fully in: it and every item above it opaque.
    bool pageShown(const QString &raw) const
    {
        QQuickItem *content = pageContent();
        if (!content || content->property("moduleId").toString() != raw)
            return false;
        for (QQuickItem *i = content; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() < 1)
                return false;
        return true;
    }

    // Clicks the named control once it is on screen and enabled.
    void press(const QString &name) const
    {
        QQuickItem *target = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            target = item(name);
            const QPointF centre = target ? target->mapToScene({target->width() / 2, target->height() / 2}) : QPointF();
            return target && target->isVisible() && target->isEnabled() && target->opacity() == 1
                   && QRectF(QPointF(), app->window()->size()).contains(centre);
        })) << name.toStdString();
        const QPointF centre = target->mapToScene({target->width() / 2, target->height() / 2});
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Lays every empty state of the page out at each width from 0 to 300
    // points, as while a window is being made or a page enters, and puts it
    // back: a width that loops through the texts shows only that narrow.
    void narrowEmptyStates() const
    {
        QList<QQuickItem *> states;
        QList<QQuickItem *> todo{app->window()->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeLast();
            for (const QMetaObject *m = i->metaObject(); m; m = m->superClass())
                if (QByteArray(m->className()).startsWith("EmptyState_QML")) {
                    states.append(i);
                    break;
                }
            todo.append(i->childItems());
        }
        for (QQuickItem *state : std::as_const(states)) {
            const qreal width = state->width();
            for (int w = 0; w <= 300; ++w)
                state->setWidth(w);
            state->setWidth(width);
        }
    }

    // No work left in any model, any confirmation cancelled, and a few frames
    // drawn since, so what the work changed has been laid out and painted.
    void settle() const
    {
        EXPECT_TRUE(waitUntil([&] { return !app->context()->root()->trabalhando(); }));
        // The controls' overlay shows while a popup is open.
        QQuickItem *overlay = nullptr;
        for (QQuickItem *child : app->window()->contentItem()->childItems())
            if (child->inherits("QQuickOverlay"))
                overlay = child;
        for (int i = 0; i < 3 && overlay && overlay->isVisible(); ++i) {
            QTest::keyClick(app->window(), Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
        }
        EXPECT_TRUE(waitForFrames(app->window(), 3));
    }

    Log log;
    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

// Notes the web addresses the application asks to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Each page's main control: the scan or action a visitor presses first.
const std::map<Module, QString> kMainControl = {
    {Module::smartCare, QStringLiteral("analyse")},        {Module::cleanup, QStringLiteral("scan")},
    {Module::rastros, QStringLiteral("procurar")},          {Module::uninstaller, QStringLiteral("pill-1")},
    {Module::storage, QStringLiteral("scan")},              {Module::duplicates, QStringLiteral("scan")},
    {Module::largeFiles, QStringLiteral("scan")},           {Module::launchItems, QStringLiteral("findLaunchItems")},
    {Module::monitor, QStringLiteral("card_cpu")},          {Module::iphone, QStringLiteral("avisar")},
};

} // namespace

TEST_F(QmlLog, EveryPageAndItsMainControlInBothAppearances)
{
    // The map measures a small stand-in for the folders outside the home.
    Locations::setSystemRoot(home.mkdir(QStringLiteral("sistema")));
    home.write(QStringLiteral("sistema/opt/pacote.bin"), 4096);
    home.write(QStringLiteral(".cache/exemplo/dados.bin"), 64 * 1024);
    home.write(QStringLiteral("Documents/a.bin"), 2'000'000);
    home.write(QStringLiteral("Documents/copia/a.bin"), 2'000'000);
    // Addresses the pages open are only noted, never handed to a browser.
    UrlCatcher urls;

    // Smart Care in a run of its own: its analysis runs the scans of three
    // other pages, whose own first control would then be gone, and it invites
    // to analyse only before any of them ran.
    QList<Module> others(Modules::allCases.begin(), Modules::allCases.end());
    others.removeOne(Module::smartCare);
    for (const bool dark : {false, true}) {
        const QString appearance = dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)");
        Theme::shared().setEscuro(dark);
        for (const QList<Module> &run : {others, QList<Module>{Module::smartCare}}) {
            Log::setStep(QStringLiteral("start") + appearance);
            start({QStringLiteral("--abrir"), Modules::rawValue(run.first())});
            RootController *root = app->context()->root();
            for (const Module m : run) {
                const QString raw = Modules::rawValue(m);
                Log::setStep(raw + appearance);
                root->select(raw);
                ASSERT_TRUE(waitUntil([&] { return pageShown(raw); })) << raw.toStdString();
                settle();
                Log::setStep(raw + QStringLiteral(" narrow") + appearance);
                narrowEmptyStates();
                Log::setStep(raw + QStringLiteral(" pressed") + appearance);
                press(kMainControl.at(m));
                settle();
            }
            app.reset();
        }
    }
    EXPECT_EQ(urls.opened.size(), 2) << "the phone page's button, once in each appearance";
    Locations::setSystemRoot({});
    const QStringList faults = Log::faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The palette's list shrinks and grows over a pointer resting on Smart
// Care's dotted backdrop: the backdrop loses the pointer to the palette's
// dim as it opens and takes it back as it closes, its clock stopping and
// starting with it.
TEST_F(QmlLog, ThePaletteFilteredOverABackdropUnderAStillPointer)
{
    for (const bool dark : {false, true}) {
        const QString appearance = dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)");
        Theme::shared().setEscuro(dark);
        Log::setStep(QStringLiteral("start") + appearance);
        start({QStringLiteral("--abrir"), QStringLiteral("smartCare")});
        app->window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
        ASSERT_TRUE(waitUntil([&] { return pageShown(QStringLiteral("smartCare")); }));
        QQuickItem *backdrop = item(QStringLiteral("heroBackdrop"));
        ASSERT_NE(backdrop, nullptr);
        // Where the palette's full list lies over the backdrop.
        const QPointF rest = backdrop->mapToScene({backdrop->width() / 2, backdrop->height() - 20});
        QTest::mouseMove(app->window(), rest.toPoint());
        EXPECT_TRUE(waitForFrames(app->window(), 3));
        for (int round = 0; round < 3; ++round) {
            Log::setStep(QStringLiteral("palette over the backdrop, round %1").arg(round) + appearance);
            QTest::keyClick(app->window(), Qt::Key_K, Qt::ControlModifier);
            ASSERT_TRUE(waitUntil([&] {
                QQuickItem *field = item(QStringLiteral("paletteField"));
                return field && field->hasActiveFocus();
            }));
            for (const QString &search : {QStringLiteral("espaco"), QString(), QStringLiteral("LIMPEZA")}) {
                QQuickItem *field = item(QStringLiteral("paletteField"));
                field->setProperty("text", QString());
                for (const QChar c : search) {
                    QTest::keyClick(app->window(), c.toLatin1());
                    waitForFrames(app->window(), 1);
                }
                EXPECT_TRUE(waitForFrames(app->window(), 4));
            }
            QTest::keyClick(app->window(), Qt::Key_Escape);
            EXPECT_TRUE(waitForFrames(app->window(), 4));
        }
        app.reset();
    }
    const QStringList faults = Log::faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(QmlLog, TheDemonstrationScreensInBothAppearances)
{
    const QList<QStringList> demos = {
        {QStringLiteral("--primeiro-uso")},
        {QStringLiteral("--demo-analise")},
        {QStringLiteral("--demo-permissao"), QStringLiteral("finder-negado")},
        {QStringLiteral("--demo-permissao"), QStringLiteral("apps")},
        {QStringLiteral("--demo-apagando")},
        {QStringLiteral("--demo-carregando")},
        {QStringLiteral("--demo-comer")},
        {QStringLiteral("--demo-triste")},
        {QStringLiteral("--card"), QStringLiteral("memoria"), QStringLiteral("--abrir"), QStringLiteral("monitor")},
    };
    for (const bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        for (const QStringList &demo : demos) {
            Log::setStep(demo.join(QLatin1Char(' ')) + (dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)")));
            start(demo);
            EXPECT_TRUE(waitForFrames(app->window(), 10));
            app.reset();
        }
    }
    const QStringList faults = Log::faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Names of files and folders, a launcher, an autostart entry and a
// conversation's folder that look like markup and hold a line feed (a tab in
// a launcher's fields, which end at a line feed) and a right-to-left
// override: each page that shows one shows it plain, on one line, with the
// line feed, the tab and the override written out, and loads nothing it
// names. (The monitor's own lists are tried over a model fed by hand: a test
// run as root has all its processes in the system's group.)
TEST_F(QmlLog, EveryPageShowsOutsideTextAsWritten)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.listening());
    const QString tag = QStringLiteral("<u>");
    // A tag, a line feed, an override and a right-to-left letter.
    const QString name = tag + QStringLiteral("Mau\nminerador\u202E\u05D0");
    const QString launcherField = QString(name).replace(u'\n', u'\t');
    Locations::setSystemRoot(home.mkdir(QStringLiteral("sistema")));
    home.write(QStringLiteral(".cache/") + name + QStringLiteral("/dados.bin"), 64 * 1024);
    {
        // Large: its blocks allocated, at once.
        const int fd = ::open(QFile::encodeName(home.write(QStringLiteral("Documents/") + name + QStringLiteral(".bin"))).constData(),
                              O_WRONLY);
        EXPECT_EQ(::posix_fallocate(fd, 0, 120'000'000), 0);
        ::close(fd);
    }
    home.write(QStringLiteral("Documents/") + name + QStringLiteral(".dat"), 2'000'000);
    home.write(QStringLiteral("Documents/copia/") + name + QStringLiteral(".dat"), 2'000'000);
    home.write(name + QStringLiteral("/guardado.bin"), 4096);
    const QString image = makeAppImage(home.path() + QStringLiteral("/Applications/Mau-1.0.AppImage"));
    makeDesktopEntry(home.path() + QStringLiteral("/.local/share/applications/appimagekit_ab12-Mau.desktop"),
                     {{"Type", "Application"},
                      {"Name", QStringLiteral("<img src=\"") + listener.address(QStringLiteral("u.png")) + QStringLiteral("\">") + launcherField},
                      {"Exec", QLatin1Char('"') + image + QStringLiteral("\" %U")}});
    makeDesktopEntry(home.path() + QStringLiteral("/.config/autostart/") + name + QStringLiteral(".desktop"),
                     {{"Type", "Application"}, {"Name", launcherField}, {"Exec", QStringLiteral("\"/opt/") + launcherField + QStringLiteral("/run\"")}});
    home.write(QStringLiteral("Library/Caches/com.") + tag + QStringLiteral("Mau.player/data"), 30000);
    const QString conversation = writeFile(home.path() + QStringLiteral("/.claude/projects/-srv-mau/1.jsonl"),
                                           "{\"cwd\":\"/srv/" + name.toUtf8().replace("\n", "\\n") + "\"}\n");
    ASSERT_TRUE(HostileFiles::ageTimes(conversation, 400));
    QStringList faults;
    const auto look = [&](const QString &where) {
        const QList<QQuickItem *> texts = OutsideTexts::holding(app->window()->contentItem(), QStringLiteral("Mau"));
        for (const QString &fault : OutsideTexts::faults(texts, tag))
            faults << where + QStringLiteral(": ") + fault;
    };
    const auto shows = [&] { return !OutsideTexts::holding(app->window()->contentItem(), QStringLiteral("Mau")).isEmpty(); };

    start({QStringLiteral("--abrir"), QStringLiteral("cleanup")});
    RootController *root = app->context()->root();
    for (const Module m : {Module::cleanup, Module::rastros, Module::uninstaller, Module::storage, Module::duplicates,
                           Module::largeFiles, Module::launchItems}) {
        const QString raw = Modules::rawValue(m);
        root->select(raw);
        ASSERT_TRUE(waitUntil([&] { return pageShown(raw); })) << raw.toStdString();
        settle();
        if (m == Module::uninstaller) {
            ASSERT_TRUE(waitUntil(shows));
            look(raw);
        }
        press(kMainControl.at(m));
        settle();
        // The junk page lists a category's entries once it is opened.
        for (QQuickItem *row = nullptr;
             (row = findItemWhere(app->window()->contentItem(), [](const QQuickItem *i) {
                  return i->objectName().startsWith(QStringLiteral("category-")) && !i->property("expanded").toBool()
                         && i->property("hasItems").toBool();
              }));)
            row->setProperty("expanded", true);
        ASSERT_TRUE(waitUntil(shows)) << raw.toStdString();
        look(raw + QStringLiteral(" pressed"));
    }
    // The palette lists the applications while a search is typed.
    root->select(QStringLiteral("cleanup"));
    root->setPaletteOpen(true);
    QQuickItem *field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = item(QStringLiteral("paletteField"))) != nullptr; }));
    field->setProperty("text", QStringLiteral("mau"));
    ASSERT_TRUE(waitUntil(shows)) << "palette";
    look(QStringLiteral("palette"));

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(waitUntil([&] { return listener.connections() > 0; }, std::chrono::seconds(2)));
    Locations::setSystemRoot({});
}

#include "QmlLogWindowTest.moc"
