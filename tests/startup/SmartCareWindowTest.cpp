#include "AppContext.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "Formats.h"
#include "GioHome.h"
#include "IlhaController.h"
#include "IslandCompletions.h"
#include "LaunchItemScanner.h"
#include "Locations.h"
#include "Printers.h"
#include "Reveal.h"
#include "Scanner.h"
#include "ShotFolder.h"
#include "TempHome.h"
#include "Theme.h"
#include "ToolAnswer.h"
#include "Trash.h"
#include "TrashRecords.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"
#include "Words.h"
#include "WriteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

// Holds whoever waits until opened; can be closed again.
class Gate
{
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }
    void set(bool open)
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = open;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The visible item named `name` at or below `from`: closed dialogs keep
// their items in the tree.
QQuickItem *findVisible(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name && from->isVisible())
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = findVisible(child, name))
            return found;
    return nullptr;
}

// The application's window over a test home with junk, one large file and a
// broken launch agent; the system root is an empty folder of the home, and
// launchctl's answer waits until the test lets it go, so the analysis can be
// seen while it runs. Whatever moves lands in the home's Trash.
class StartupWindow : public ::testing::Test
{
protected:
    StartupWindow()
    {
        GioHome::follow(home);
        Locations::setSystemRoot(home.mkdir("root"));
        junk << home.write(".cache/editor/blob", 3'000'000) << home.write("Library/Logs/sincronia.log", 250'000);
        big = home.write("Documents/video.mkv");
        const int fd = ::open(QFile::encodeName(big).constData(), O_WRONLY);
        EXPECT_EQ(posix_fallocate(fd, 0, 120'000'000), 0);
        ::close(fd);
        agent = home.write("Library/LaunchAgents/com.antigo.plist");
        QFile f(agent);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<plist version=\"1.0\"><dict><key>Label</key><string>com.antigo</string><key>Program</key>"
                "<string>/Applications/Antigo.app/Contents/MacOS/antigo</string></dict></plist>");
        f.close();
        LaunchItemScanner::setRunner([this](const QString &program, const QStringList &arguments) {
            if (program.endsWith("launchctl"))
                launchctl.wait();
            if (arguments.contains("disable"))
                return disable(arguments);
            return toolAnswer();
        });
    }
    ~StartupWindow() override
    {
        launchctl.set(true);
        app.reset();
        LaunchItemScanner::setRunner({});
        Theme::shared().setEscuro(false);
    }

    void open(const char *page)
    {
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", page});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
    }

    QQuickItem *item(const QString &name, QQuickItem *from = nullptr) const
    {
        return findVisible(from ? from : app->window()->contentItem(), name);
    }

    // The named item is on screen at full strength, nothing above it faded.
    bool shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        if (!i)
            return false;
        for (; i; i = i->parentItem())
            if (i->opacity() < 1)
                return false;
        return true;
    }

    // The named item has finished its entrance: its blur layer is gone.
    bool entered(const QString &name) const
    {
        QQuickItem *i = item(name);
        const QObject *layer = i ? i->property("layer").value<QObject *>() : nullptr;
        return shown(name) && layer && !layer->property("enabled").toBool();
    }

    // Clicks the named item once it is enabled, fully shown and at rest:
    // pages and cards rise and grow as they come in.
    void click(const QString &name, QQuickItem *from = nullptr) const
    {
        const QPointF at = atRest(name, from);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, at.toPoint());
    }

    // The centre of the named item once it is shown, enabled and still.
    QPointF atRest(const QString &name, QQuickItem *from = nullptr) const
    {
        QQuickItem *target = nullptr;
        QPointF last(-1, -1);
        EXPECT_TRUE(waitUntil([&] {
            target = item(name, from);
            if (!target || !target->isEnabled() || (!from && !shown(name)))
                return false;
            const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            const bool still = centre == last;
            last = centre;
            if (!still) {
                app->window()->update();
                waitForFrames(app->window(), 2);
            }
            return still;
        })) << name.toStdString();
        return last;
    }

    QString text(const QString &name, QQuickItem *from = nullptr) const
    {
        QQuickItem *i = item(name, from);
        return i ? i->property("text").toString() : QString();
    }
    QString cellValue(const QString &cell) const
    {
        QQuickItem *c = item(cell);
        QQuickItem *value = c ? item("cellValue", c) : nullptr;
        return value ? value->property("value").toString() : QString();
    }
    QStringList trashed() const
    {
        return QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                       QDir::Name);
    }
    bool analysing() const { return app->context()->launchItems()->scanning(); }

    TempHome home;
    // What "systemctl --user disable" answers; the tests that run it set it.
    std::function<Process::Result(const QStringList &)> disable = [](const QStringList &) { return toolAnswer(); };
    QStringList junk;
    QString big;
    QString agent;
    Gate launchctl;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

// One press runs the checks with one ring; the safe total is the junk, and
// the confirmed cleaning moves the junk and nothing else.
TEST_F(StartupWindow, SmartCareAnalysesThenCleansOnlyTheSafePart)
{
    open("smartCare");
    click("analyse");
    ASSERT_TRUE(waitUntil([&] { return shown("analysing"); }));
    // Junk and large files are done, the startup items wait on launchctl.
    ASSERT_TRUE(waitUntil([&] { return app->context()->cleanup()->phase() == CleanupModel::Phase::Ready
                                       && app->context()->largeFiles()->scanned(); }));
    EXPECT_TRUE(waitUntil([&] { return text("progressLine") == "75% · lixo, restos, arquivos grandes e serviços"; }))
        << text("progressLine").toStdString();
    EXPECT_NE(item("cellSpinner", item("cell-launchItems")), nullptr);

    launchctl.set(true);
    ASSERT_TRUE(waitUntil([&] { return !analysing() && shown("safeTotal"); }));
    EXPECT_EQ(cellValue("cell-largeFiles"), "1");
    EXPECT_EQ(cellValue("cell-launchItems"), "1");
    EXPECT_EQ(text("cellDetail", item("cell-launchItems")), "1 aponta pra app apagado");
    // The leftover search has finished: its bytes, and how many deleted
    // applications left something.
    ASSERT_TRUE(waitUntil([&] { return app->context()->uninstaller()->orphansScanned(); }));
    EXPECT_EQ(item("cellDash", item("cell-uninstaller")), nullptr);
    const int groups = app->context()->uninstaller()->orphanList()->count();
    EXPECT_EQ(text("cellDetail", item("cell-uninstaller")),
              groups == 1 ? QString("Restos de 1 app apagado") : QString("Restos de %1 apps apagados").arg(groups));
    EXPECT_FALSE(shown("analyse")) << "an analysis done: no invitation";

    const qint64 safe = app->context()->cleanup()->selectedSize();
    click("clean");
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_TRUE(text("confirmTitle").startsWith("Limpar ")) << text("confirmTitle").toStdString();
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return app->context()->cleanup()->phase() == CleanupModel::Phase::Done; }));
    ASSERT_TRUE(waitUntil([&] { return shown("celebration"); }));
    EXPECT_EQ(item("celebration")->property("valor").toLongLong(), safe);
    EXPECT_EQ(app->context()->cleanup()->freed(), safe);
    for (const QString &path : junk)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(big));
    EXPECT_TRUE(QFile::exists(agent));
    EXPECT_TRUE(trashed().contains("editor"));
    EXPECT_TRUE(trashed().contains("sincronia.log"));
    EXPECT_FALSE(trashed().contains("video.mkv"));
    EXPECT_FALSE(trashed().contains("com.antigo.plist"));
}

// At the smallest window as at a large one, every cell's detail reads
// whole, the longest each can hold included: beside the cell's badge where it
// fits there in two lines, under it otherwise, the badge inside the cell.
TEST_F(StartupWindow, SmartCareCellsReadTheirDetailsWhole)
{
    open("smartCare");
    const QStringList details{"Caches, logs e restos de build", "Restos de 12 apps apagados",
                              "Arquivos acima de 1000 MB", Words::local("Serviços que abrem com o Mac"),
                              "12 apontam pra apps apagados", "Restos de 1 app apagado"};
    QQuickWindow *w = app->window();
    for (const QSize size : {QSize(1060, 680), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        ASSERT_TRUE(waitUntil([&] { return w->contentItem()->size() == size; }));
        for (const char *name : {"cell-cleanup", "cell-uninstaller", "cell-largeFiles", "cell-launchItems"}) {
            QQuickItem *cell = item(name);
            ASSERT_NE(cell, nullptr) << name;
            QQuickItem *detail = item("cellDetail", cell);
            QQuickItem *badge = item("cellBadge", cell);
            ASSERT_TRUE(detail && badge);
            for (const QString &text : details) {
                SCOPED_TRACE(text.toStdString());
                cell->setProperty("detail", text);
                EXPECT_TRUE(waitUntil([&] { return !detail->property("truncated").toBool(); }));
                const QRectF shown = detail->mapRectToScene(detail->boundingRect());
                const QRectF tag = badge->mapRectToScene(badge->boundingRect());
                EXPECT_FALSE(shown.intersects(tag));
                EXPECT_TRUE(waitUntil([&] {
                    return cell->mapRectToScene(cell->boundingRect()).contains(badge->mapRectToScene(badge->boundingRect()));
                }));
            }
        }
    }
}

// A deleted application's cache is junk and a leftover. The hero promises
// it once, the island's analysis says the same, the cleaning frees what was
// promised, each path goes to the Trash once, and the island ends with its
// check mark: nothing stayed.
TEST_F(StartupWindow, SmartCareCountsADeletedApplicationsCacheOnce)
{
    launchctl.set(true);
    home.write(".cache/com.goneware.player/blob", 1'500'000);
    home.write("Library/Caches/com.goneware.player/cache.db", 2'000'000);
    home.write("Library/Preferences/com.goneware.player.plist", 4'000);
    QStringList moved;
    for (const char *path : {".cache/editor", "Library/Logs/sincronia.log", ".cache/com.goneware.player",
                             "Library/Caches/com.goneware.player", "Library/Preferences/com.goneware.player.plist"})
        moved << home.path() + '/' + path;
    moved.sort();
    qint64 expected = 0;
    for (const QString &path : moved)
        expected += Scanner::allocatedSize(path);
    IslandCompletions island;
    QList<IlhaModel::Pronto> &completions = island.list;

    open("smartCare");
    click("analyse");
    ASSERT_TRUE(waitUntil([&] { return !completions.isEmpty() && shown("safeTotal"); }));
    const QVariantMap hero = item("safeTotal")->property("parts").toMap();
    EXPECT_EQ(hero["number"].toString() + ' ' + hero["unit"].toString(), Formats::bytes(expected));
    EXPECT_EQ(completions.constLast().titulo, "Análise pronta");
    EXPECT_EQ(completions.constLast().valor, expected);

    click("clean");
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_EQ(text("confirmTitle"), "Limpar " + Formats::bytes(expected) + "?");
    completions.clear();
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return shown("celebration") && !completions.isEmpty(); }));
    EXPECT_EQ(item("celebration")->property("valor").toLongLong(), expected);
    EXPECT_EQ(completions.constLast().titulo, "Foram pra Lixeira");
    EXPECT_EQ(completions.constLast().aviso, "");
    EXPECT_EQ(completions.constLast().valor, expected);
    EXPECT_EQ(trashedFrom(), moved);
}

// The page's result and the island read the cleaning's one outcome: a
// folder swapped for a link after the analysis stays and is named, with no
// check mark anywhere and its bytes on the cleaning's cell; with a file
// where the Trash should be nothing goes and the page says that.
TEST_F(StartupWindow, SmartCareTellsWhatStayed)
{
    for (const bool trashUnusable : {false, true}) {
        SCOPED_TRACE(trashUnusable);
        app.reset();
        launchctl.set(true);
        home.write(".cache/editor/blob", 3'000'000);
        home.write("Library/Logs/sincronia.log", 250'000);
        IslandCompletions island;
        QList<IlhaModel::Pronto> &completions = island.list;
        open("smartCare");
        click("analyse");
        ASSERT_TRUE(waitUntil([&] { return !analysing() && shown("safeTotal")
                                           && app->context()->uninstaller()->orphansScanned(); }));
        const QString cache = home.path() + "/.cache";
        if (trashUnusable) {
            // A plain file where the Trash should be: none can be made.
            QDir(home.path() + "/.local/share/Trash").removeRecursively();
            home.write(".local/share/Trash", 10);
        } else {
            ASSERT_TRUE(QDir().rename(cache, home.path() + "/cache.real"));
            ASSERT_TRUE(QFile::link(home.path() + "/cache.real", cache));
        }
        click("clean");
        ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
        completions.clear();
        click("confirmAction");
        ASSERT_TRUE(waitUntil([&] { return app->context()->cleanup()->phase() == CleanupModel::Phase::Done
                                           && !completions.isEmpty(); }));
        if (trashUnusable) {
            ASSERT_TRUE(waitUntil([&] { return shown("nothingMoved"); }));
            EXPECT_EQ(item("celebration"), nullptr);
            EXPECT_TRUE(text("nothingMovedText").contains("tem um arquivo no lugar da pasta da Lixeira"))
                << text("nothingMovedText").toStdString();
            EXPECT_EQ(completions.constLast().titulo, "Nada foi pra Lixeira");
            EXPECT_EQ(completions.constLast().valor, std::nullopt);
            EXPECT_NE(completions.constLast().aviso, "");
            EXPECT_TRUE(QFileInfo(home.path() + "/.local/share/Trash").isFile());
        } else {
            ASSERT_TRUE(waitUntil([&] { return shown("celebration"); }));
            QQuickItem *celebration = item("celebration");
            EXPECT_EQ(celebration->property("symbol").toString(), "exclamationmark.triangle");
            const QString detail = celebration->property("detalhe").toString();
            EXPECT_TRUE(detail.startsWith("Nem tudo foi pra Lixeira. “editor” não foi pra Lixeira: ")) << detail.toStdString();
            EXPECT_FALSE(detail.contains("Foi tudo"));
            EXPECT_EQ(completions.constLast().titulo, "Foram pra Lixeira");
            EXPECT_EQ(completions.constLast().aviso, "1 item ficou: a pasta procurada mudou desde a busca");
            // The cell shows the number of the bytes that stayed, beside its unit.
            ASSERT_GT(app->context()->cleanup()->stayedSize(), 0);
            EXPECT_TRUE(Formats::bytes(double(app->context()->cleanup()->stayedSize())).startsWith(cellValue("cell-cleanup") + ' '))
                << cellValue("cell-cleanup").toStdString();
            EXPECT_EQ(text("cellDetail", item("cell-cleanup")), "1 item ficou");
            QFile::remove(cache);
            ASSERT_TRUE(QDir().rename(home.path() + "/cache.real", cache));
        }
    }
}

// The ring starts on the button it replaces and comes to rest at its own
// place, beside the title, with nothing of the move left over.
TEST_F(StartupWindow, TheRingTakesTheButtonsPlace)
{
    open("smartCare");
    // Taken before the click: by the time the click returns the button may
    // be on its way.
    const QPointF buttonHome = atRest("analyse");
    const QQuickItem *button = item("analyse");
    ASSERT_NE(button, nullptr);
    const auto buttonCentre = [&] { return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)); };
    click("analyse");
    QQuickItem *ring = findItem(app->window()->contentItem(), "heroRing");
    ASSERT_NE(ring, nullptr);
    const auto centre = [&] { return ring->mapToScene(QPointF(ring->width() / 2, ring->height() / 2)); };
    const auto rest = [&] {
        return ring->parentItem()->mapToScene(ring->position() + QPointF(ring->width() / 2, ring->height() / 2));
    };
    // They travel as one: the ring stands where the leaving button is.
    EXPECT_LT((centre() - buttonCentre()).manhattanLength(), 2) << centre().x() << "," << centre().y();

    ASSERT_TRUE(waitUntil([&] { return shown("analysing"); }));
    ASSERT_TRUE(waitUntil([&] { return (centre() - rest()).manhattanLength() < 0.01; }));
    // Its own place, once laid out, is away from the button's: it travelled.
    EXPECT_GT((rest() - buttonHome).manhattanLength(), 20);
    const QQuickItem *line = item("progressLine");
    ASSERT_NE(line, nullptr);
    EXPECT_LT(centre().x(), line->mapToScene(QPointF(0, 0)).x());
    EXPECT_FALSE(shown("analyse"));
}

// The broken agent is listed with its warning, and removing it moves its
// file to the Trash and takes its row away.
TEST_F(StartupWindow, TheStartupPageRemovesABrokenEntry)
{
    launchctl.set(true);
    home.write(".config/autostart/relogio.desktop");
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return shown("brokenBanner"); }));
    EXPECT_EQ(text("bannerText"), "1 serviço aponta pra um app que não existe mais.");
    QQuickItem *row = item("launchItem-com.antigo");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(item("goneText", row), nullptr);
    EXPECT_EQ(row->property("estado").toString(), "Quebrado");
    EXPECT_EQ(item("launchItem-relogio.desktop")->property("estado").toString(), "Parado");
    EXPECT_EQ(item("goneText", item("launchItem-relogio.desktop")), nullptr);

    // The banner's singular against the dialog's plural; cancelling moves
    // nothing.
    click("removeBroken");
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_EQ(text("confirmTitle"), "Remover 1 serviços quebrados?");
    click("confirmCancel");
    ASSERT_TRUE(waitUntil([&] { return !item("confirmAction"); }));
    EXPECT_TRUE(QFile::exists(agent));

    click("remove", row);
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_EQ(text("confirmTitle"), "Remover Antigo?");
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return !item("launchItem-com.antigo"); }));
    EXPECT_FALSE(QFile::exists(agent));
    EXPECT_EQ(trashed(), QStringList{"com.antigo.plist"});
    EXPECT_NE(item("launchItem-relogio.desktop"), nullptr);
    EXPECT_EQ(item("brokenBanner"), nullptr);
}

// An entry that cannot start as written is broken for what it is, never
// called a deleted app: a command line that does not split, a folder as
// its program, a field code no desktop knows, no command, a FIFO (never
// waited on), a program without the right to run. Rows show the entry's own
// name, its escapes decoded and its control characters written out, with
// the file name below.
TEST_F(StartupWindow, BrokenEntriesAreToldAsWhatTheyAre)
{
    launchctl.set(true);
    const QString autostart = home.mkdir(".config/autostart");
    const QString folder = home.mkdir("pasta");
    writeFile(autostart + "/aspas.desktop", "[Desktop Entry]\nName=Aspas\nExec=/usr/bin/true a\"b\n");
    writeFile(autostart + "/pasta.desktop", ("[Desktop Entry]\nName=Pasta\nExec=" + folder + "\n").toUtf8());
    writeFile(autostart + "/codigo.desktop", "[Desktop Entry]\nName=Codigo\nExec=/usr/bin/true %Z\n");
    writeFile(autostart + "/nome.desktop", "[Desktop Entry]\nName=Linha\\nDois\\tTres\nExec=/usr/bin/true\n");
    writeFile(autostart + "/vazio.desktop", "[Desktop Entry]\nName=Vazio\nExec=\n");
    const QByteArray fifo = QFile::encodeName(home.path() + "/fila");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    writeFile(autostart + "/fila.desktop", "[Desktop Entry]\nName=Fila\nExec=" + fifo + "\n");
    writeFile(autostart + "/travado.desktop",
              ("[Desktop Entry]\nName=Travado\nExec=" + home.write("bin/travado") + " --x\n").toUtf8());
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return shown("brokenBanner"); }));
    // The agent of the fixture is the one whose app is gone.
    EXPECT_EQ(text("bannerText"), "7 serviços estão quebrados e não conseguem abrir.");
    struct Case {
        const char *row;
        const char *owner;
        const char *broken;
    };
    const Case cases[] = {
        {"launchItem-aspas.desktop", "Aspas", "comando mal escrito"},
        {"launchItem-pasta.desktop", "Pasta", "aponta pra uma pasta"},
        {"launchItem-codigo.desktop", "Codigo", "comando com código desconhecido"},
        {"launchItem-com.antigo", "Antigo", "app não existe mais"},
        {"launchItem-vazio.desktop", "Vazio", "sem comando"},
        {"launchItem-fila.desktop", "Fila", "não aponta pra um programa"},
        {"launchItem-travado.desktop", "Travado", "programa sem permissão pra rodar"},
        {"launchItem-nome.desktop", "Linha‹U+000A›Dois‹U+0009›Tres", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        QQuickItem *row = item(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(text("ownerText", row), QString::fromUtf8(c.owner));
        EXPECT_EQ(row->property("estado").toString(), c.broken ? "Quebrado" : "Parado");
        EXPECT_EQ(text("goneText", row), QString::fromUtf8(c.broken ? c.broken : ""));
    }
    EXPECT_EQ(text("labelText", item("launchItem-nome.desktop")), "nome.desktop");

    click("removeBroken");
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_EQ(app->window()->findChild<QObject *>("removeBrokenConfirm")->property("message").toString(),
              "Eles não conseguem abrir do jeito que estão escritos.");
    click("confirmCancel");
    ASSERT_TRUE(waitUntil([&] { return !item("confirmAction"); }));

    // Smart Care's cell says the same.
    app->context()->root()->select("smartCare");
    ASSERT_TRUE(waitUntil([&] { return shown("cell-launchItems"); }));
    EXPECT_EQ(text("cellDetail", item("cell-launchItems")), "7 estão quebrados");
}

// An entry whose program runs only where nothing tells who started it (a
// login session's scope) shows the running dot, as its removal dialog says
// it keeps running until the session ends; the dialog promises no stop.
TEST_F(StartupWindow, AnEntryWhoseProcessesCannotBeToldApartIsNotPromisedAStop)
{
    launchctl.set(true);
    const QString process = home.mkdir("root/proc/4242");
    ASSERT_TRUE(QFile::link("/usr/bin/sleep", process + "/exe"));
    writeFile(process + "/stat", "4242 (sleep) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
    writeFile(process + "/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n");
    writeFile(home.path() + "/.config/autostart/soneca.desktop",
              "[Desktop Entry]\nName=Soneca\nExec=/usr/bin/sleep 100\n");
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-soneca.desktop") != nullptr; }));
    QQuickItem *row = item("launchItem-soneca.desktop");
    EXPECT_EQ(row->property("estado").toString(), "O programa dele está rodando, mas pode ter sido aberto por você");
    EXPECT_EQ(item("statusDot", row)->property("color").value<QColor>(), Theme::shared().accent());

    click("remove", row);
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_EQ(app->window()->findChild<QObject *>("removeOneConfirm")->property("message").toString(),
              Words::local("O serviço não abre mais com o Mac. O programa dele que já está rodando continua até você "
                           "sair da sessão: não dá pra saber se foi ele ou você que abriu."));
    click("confirmCancel");
}

// An entry already switched off, that nothing of its runs, has nothing to
// stop: its removal promises only the move of its file.
TEST_F(StartupWindow, AnEntryAlreadyOffIsNotPromisedAStop)
{
    launchctl.set(true);
    writeFile(home.path() + "/.config/autostart/desligado.desktop",
              "[Desktop Entry]\nName=Desligado\nExec=/usr/bin/sleep 5\nX-GNOME-Autostart-enabled=false\n");
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-desligado.desktop") != nullptr; }));
    click("remove", item("launchItem-desligado.desktop"));
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    const QObject *one = app->window()->findChild<QObject *>("removeOneConfirm");
    EXPECT_EQ(one->property("message").toString(),
              "O serviço já está desligado e não está rodando: só o arquivo dele vai pra Lixeira.");
    EXPECT_EQ(one->property("actionText").toString(), "Mover pra Lixeira");
    click("confirmCancel");
}

// Pages that tick nothing by themselves end their search on the island with
// what they found, never "Tudo certo" over it: the startup page the count
// of broken services its banner warns of, the large-files page the bytes
// it lists.
TEST_F(StartupWindow, TheIslandGivesWhatAStartupOrALargeFileSearchFound)
{
    launchctl.set(true);
    IslandCompletions island;
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return shown("brokenBanner") && !island.list.isEmpty(); }));
    EXPECT_EQ(island.list.constLast().titulo, "Análise pronta");
    EXPECT_EQ(island.list.constLast().valor, std::nullopt);
    EXPECT_EQ(island.list.constLast().aviso, "1 serviço quebrado");

    island.list.clear();
    app->context()->root()->select("largeFiles");
    click("scan");
    LargeFilesModel *large = app->context()->largeFiles();
    ASSERT_TRUE(waitUntil([&] { return large->scanned() && !large->scanning() && !island.list.isEmpty(); }));
    ASSERT_EQ(large->files().size(), 1);
    EXPECT_EQ(island.list.constLast().titulo, "Análise pronta");
    // Nothing is ticked yet: the island weighs nothing and counts what the list holds.
    EXPECT_EQ(island.list.constLast().valor, std::nullopt);
    EXPECT_EQ(island.list.constLast().aviso, "1 arquivo grande");
}

// Another page moved an entry's file while the startup page was away: when
// it comes back it reads its list again, and the entry is gone from it and
// from Smart Care's count.
TEST_F(StartupWindow, TheStartupPageReadsItsListAgainWhenItComesBack)
{
    launchctl.set(true);
    const QString relogio = home.write(".config/autostart/relogio.desktop");
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-relogio.desktop") != nullptr; }));
    LaunchItemsModel *model = app->context()->launchItems();
    const int listed = model->items().size();

    app->context()->root()->select("largeFiles");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-relogio.desktop") == nullptr; }));
    // As the map or the uninstaller would move it.
    ASSERT_EQ(Trash::moveOne(QFile::encodeName(relogio)), Trash::Outcome::Moved);
    app->context()->root()->select("launchItems");
    ASSERT_TRUE(waitUntil([&] { return model->items().size() == listed - 1; }));
    EXPECT_EQ(item("launchItem-relogio.desktop"), nullptr);
    EXPECT_NE(item("launchItem-com.antigo"), nullptr);
    EXPECT_FALSE(model->scanning());
}

// The removal dialogs say when the password will be asked: for a shared
// entry, not for the user's own; for the broken ones, how many of them.
TEST_F(StartupWindow, TheRemovalDialogsSayWhenThePasswordWillBeAsked)
{
    launchctl.set(true);
    home.write(".config/autostart/relogio.desktop");
    home.write("root/etc/xdg/autostart/todos.desktop");
    const QString velho = home.write("root/etc/xdg/autostart/velho.desktop");
    {
        QFile f(velho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nExec=/opt/apagado/velho\n");
    }
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-todos.desktop") != nullptr && item("launchItem-velho.desktop") != nullptr; }));
    const QObject *one = app->window()->findChild<QObject *>("removeOneConfirm");
    const QObject *broken = app->window()->findChild<QObject *>("removeBrokenConfirm");
    ASSERT_TRUE(one && broken);
    struct Case {
        const char *row;
        bool asks;
    };
    const Case cases[] = {{"launchItem-todos.desktop", true}, {"launchItem-relogio.desktop", false}, {"launchItem-com.antigo", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        click("remove", item(c.row));
        ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
        EXPECT_EQ(one->property("message").toString().endsWith(" Mover pede a senha de admin."), c.asks)
            << one->property("message").toString().toStdString();
        click("confirmCancel");
        ASSERT_TRUE(waitUntil([&] { return !item("confirmAction"); }));
    }
    click("removeBroken");
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_EQ(text("confirmTitle"), "Remover 2 serviços quebrados?");
    EXPECT_EQ(broken->property("message").toString(),
              "Eles tentam abrir programas que já foram apagados. 1 deles pede a senha de admin.");
    click("confirmCancel");
}

// A shared entry the password step could not move stays listed, and the
// page says why instead of staying silent.
TEST_F(StartupWindow, ASharedEntryThatStaysIsSaidWhy)
{
    launchctl.set(true);
    home.write("root/etc/xdg/autostart/todos.desktop");
    open("launchItems");
    app->context()->launchItems()->setMovers({.admin = [](const QByteArray &) { return Trash::AdminRun{127, {}}; }}); // no authentication agent
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-todos.desktop") != nullptr; }));
    EXPECT_EQ(item("leftInPlaceNote"), nullptr);

    click("remove", item("launchItem-todos.desktop"));
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return shown("leftInPlaceNote"); }));
    EXPECT_EQ(text("leftInPlaceText"),
              "“todos.desktop” não foi pra Lixeira: não deu pra pedir a senha de admin neste computador.");
    EXPECT_NE(item("launchItem-todos.desktop"), nullptr);
    EXPECT_TRUE(QFile::exists(home.path() + "/root/etc/xdg/autostart/todos.desktop"));
}

// A removal asked from far down the list brings what it left in place into
// view when it ends, and the broken banner above it stays in view with it
// while broken entries remain.
TEST_F(StartupWindow, TheBrokenBannerStaysInViewBesideTheNoteOfARemoval)
{
    launchctl.set(true);
    for (int i = 0; i < 24; ++i)
        home.write(QStringLiteral(".config/autostart/e%1.desktop").arg(i, 2, 10, QLatin1Char('0')));
    home.write("root/etc/xdg/autostart/zz-todos.desktop");
    open("launchItems");
    app->context()->launchItems()->setMovers({.admin = [](const QByteArray &) { return Trash::AdminRun{127, {}}; }});
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-zz-todos.desktop") != nullptr && shown("brokenBanner"); }));
    QQuickItem *page = item("launchItemsList");
    ASSERT_NE(page, nullptr);
    const qreal contentHeight = page->property("contentHeight").toReal();
    ASSERT_GT(contentHeight, page->height() * 1.5);
    page->setProperty("contentY", contentHeight - page->height());

    click("remove", item("launchItem-zz-todos.desktop"));
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return shown("leftInPlaceNote"); }));
    const auto inView = [&](const char *name) {
        QQuickItem *i = item(name);
        const qreal top = i ? i->mapToItem(page, QPointF(0, 0)).y() : -1;
        return i && top >= 0 && top + i->height() <= page->height();
    };
    EXPECT_TRUE(waitUntil([&] { return inView("leftInPlaceNote") && inView("brokenBanner"); }))
        << "banner at " << item("brokenBanner")->mapToItem(page, QPointF(0, 0)).y();
    EXPECT_EQ(app->context()->launchItems()->brokenCount(), 1);
}

// A unit the user switched on from the packages' own is listed and
// switched off through systemctl; when systemctl fails, the page says so
// and the row stays. One the system switched on cannot be removed.
TEST_F(StartupWindow, UnitsTheUserSwitchedOnAreListedAndSwitchedOff)
{
    launchctl.set(true);
    const QByteArray unit = "[Service]\nExecStart=/usr/bin/true\n";
    const QString file = writeFile(home.path() + "/root/usr/lib/systemd/user/dirmngr.service", unit);
    const QString wants = home.mkdir(".config/systemd/user/default.target.wants");
    ASSERT_TRUE(QFile::link("/usr/lib/systemd/user/dirmngr.service", wants + "/dirmngr.service"));
    writeFile(home.path() + "/root/usr/lib/systemd/system/pg.service", unit);
    const QString systemWants = home.mkdir("root/etc/systemd/system/multi-user.target.wants");
    ASSERT_TRUE(QFile::link("/usr/lib/systemd/system/pg.service", systemWants + "/pg.service"));
    disable = [](const QStringList &) { return toolAnswer({}, 1); };
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-dirmngr.service") != nullptr; }));
    QQuickItem *package = item("launchItem-pg.service");
    ASSERT_NE(package, nullptr);
    EXPECT_FALSE(item("remove", package)->isEnabled());

    // A package's unit can only be switched off, and the dialog promises
    // nothing to the Trash.
    QQuickItem *button = item("remove", item("launchItem-dirmngr.service"));
    EXPECT_EQ(button->property("text").toString(), "Desligar");
    click("remove", item("launchItem-dirmngr.service"));
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    EXPECT_EQ(text("confirmTitle"), "Desligar dirmngr.service?");
    EXPECT_EQ(text("confirmAction"), "Desligar");
    EXPECT_FALSE(text("confirmMessage").contains("Lixeira")) << text("confirmMessage").toStdString();
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return shown("leftInPlaceNote"); }));
    EXPECT_EQ(text("leftInPlaceText"), "Não deu pra desligar “dirmngr.service”: o systemctl falhou.");
    EXPECT_NE(item("launchItem-dirmngr.service"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !item("confirmAction"); }));

    // systemctl takes the link and then fails (no session bus): the unit no
    // longer starts, which is read back, and the page says it may still run.
    disable = [&](const QStringList &) {
        QFile::remove(wants + "/dirmngr.service");
        return toolAnswer({}, 1);
    };
    click("remove", item("launchItem-dirmngr.service"));
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return !item("launchItem-dirmngr.service"); }));
    ASSERT_TRUE(waitUntil([&] { return shown("leftInPlaceNote"); }));
    EXPECT_EQ(text("leftInPlaceText"), "“dirmngr.service” não abre mais sozinho, mas pode continuar rodando até você "
                                       "sair da sessão (o systemctl falhou).");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(trashed().isEmpty());
}

// systemctl says it switched a unit off and did nothing: the row stays and
// the page says so, bringing its note into view though the list was
// scrolled down to the row.
TEST_F(StartupWindow, ASwitchOffThatDidNotHappenIsToldWhereTheUserLooks)
{
    launchctl.set(true);
    for (int i = 1; i <= 20; ++i)
        writeFile(home.path() + QString("/.config/autostart/a-%1.desktop").arg(i, 2, 10, QChar('0')),
                  "[Desktop Entry]\nExec=/usr/bin/true\n");
    writeFile(home.path() + "/root/usr/lib/systemd/user/dirmngr.service", "[Service]\nExecStart=/usr/bin/true\n");
    const QString wants = home.mkdir(".config/systemd/user/default.target.wants");
    ASSERT_TRUE(QFile::link("/usr/lib/systemd/user/dirmngr.service", wants + "/dirmngr.service"));
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-dirmngr.service") != nullptr; }));
    auto *page = qobject_cast<QQuickItem *>(item("launchItemsList"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->property("contentHeight").toReal() > 2 * page->height(); }));
    page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());

    click("remove", item("launchItem-dirmngr.service"));
    ASSERT_TRUE(waitUntil([&] { return shown("confirmAction"); }));
    click("confirmAction");
    ASSERT_TRUE(waitUntil([&] { return shown("leftInPlaceNote"); }));
    EXPECT_EQ(text("leftInPlaceText"),
              "Não deu pra desligar “dirmngr.service”: o systemctl disse que sim, mas ele continua ligado.");
    EXPECT_NE(item("launchItem-dirmngr.service"), nullptr);
    QQuickItem *note = item("leftInPlaceNote");
    EXPECT_TRUE(waitUntil([&] {
        const qreal top = note->mapToItem(page, QPointF(0, 0)).y();
        return top >= 0 && top + note->height() <= page->height();
    })) << "the note is out of view";
    EXPECT_TRUE(QFileInfo::exists(wants + "/dirmngr.service"));
}

// Where neither the file manager nor any program shows a folder, the
// settings button says so in the same alert as a row's folder button, and
// both hand over their own item.
TEST_F(StartupWindow, AFolderThatCannotBeShownIsSaidSo)
{
    launchctl.set(true);
    const QString relogio = home.write(".config/autostart/relogio.desktop");
    QList<QUrl> handed;
    Reveal::setDesktop({[&](const QUrl &url, std::function<void(bool)> done) {
                            handed << url;
                            done(false);
                        },
                        [](const QUrl &) { return false; }});
    open("launchItems");
    click("findLaunchItems");
    ASSERT_TRUE(waitUntil([&] { return item("launchItem-relogio.desktop") != nullptr; }));
    struct Case {
        const char *name;
        std::function<void()> press;
        QString item;
    };
    const Case cases[] = {
        {"settings", [&] { click("settings"); }, home.path() + "/.config/autostart"},
        {"a row's folder", [&] { click("reveal", item("launchItem-relogio.desktop")); }, relogio},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        c.press();
        ASSERT_TRUE(waitUntil([&] { return shown("alertTitle"); }));
        EXPECT_EQ(text("alertTitle"), "Não deu pra mostrar na pasta");
        EXPECT_EQ(handed, QList<QUrl>{QUrl::fromLocalFile(c.item)});
        click("alertOk");
        ASSERT_TRUE(waitUntil([&] { return item("alertTitle") == nullptr; }));
    }
    Reveal::setDesktop({});
}

// Saves both pages in their states, light and dark, for looking at.
TEST_F(StartupWindow, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        const auto save = [&](const QString &name, const std::function<bool()> &ready) {
            ASSERT_TRUE(shots.save(app->window(), ShotFolder::themed(name, dark), ready));
        };
        open("smartCare");
        save("smartcare-inicio", [&] { return shown("analyse") && entered("cell-launchItems"); });
        click("analyse");
        // The button's move to the ring, a few frames apart.
        int waited = 0;
        for (int frame : {1, 4, 8, 14}) {
            EXPECT_TRUE(shots.save(app->window(), ShotFolder::themed("smartcare-movimento-" + QString::number(frame), dark),
                                   {}, frame - waited));
            waited = frame;
        }
        save("smartcare-analisando", [&] { return shown("analysing") && text("progressLine").startsWith("75%"); });
        launchctl.set(true);
        save("smartcare-analisado", [&] { return !analysing() && shown("safeTotal"); });
        app.reset();
        open("launchItems");
        save("itens-de-inicio-convite", [&] { return shown("findLaunchItems"); });
        click("findLaunchItems");
        save("itens-de-inicio", [&] { return shown("launchItemsCard"); });
        app.reset();
        launchctl.set(false);
    }
}
