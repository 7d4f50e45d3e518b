#include "DiskPagesWindow.h"
#include "Reveal.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <functional>

TEST_F(DiskPagesWindow, TheMapMovesOneConfirmedItemAndLowersTheSizesAbove)
{
    allocate("Projetos/loja/build/saida.bin", 40'000'000);
    allocate("Projetos/site/dados.bin", 25'000'000);
    home.write("Projetos/notas.txt", 3'000);
    open("storage");
    StorageModel *model = app->context()->storage();

    // A chosen folder is measured alone, without the space outside the home.
    click(visibleItem("chooseFolder"));
    click(visibleItem("chooserFolder-Projetos"));
    choose();
    ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }));
    EXPECT_EQ(model->rootUrl(), home.path() + "/Projetos");
    ASSERT_NE(visibleItem("treemap"), nullptr);
    ASSERT_NE(visibleItem("block-loja"), nullptr);
    const qint64 before = model->root()->size();
    EXPECT_EQ(text("crumb-0"), "Projetos (" + Formats::bytes(before) + ")");

    // A click on a block enters the folder; the breadcrumbs follow.
    clickAtRest("block-loja");
    ASSERT_TRUE(waitUntil([&] { return model->path().size() == 2; }));
    ASSERT_NE(visibleItem("item-build"), nullptr);
    EXPECT_EQ(text("crumb-1"), "loja");
    click(item("crumb-0"));
    ASSERT_TRUE(waitUntil([&] { return model->path().size() == 1; }));
    ASSERT_NE(visibleItem("item-loja"), nullptr);

    // Hovering a block highlights its row, and then hovering a row outlines
    // its block.
    const auto hover = [&](const QString &name) {
        QQuickItem *target = visibleItem(name);
        ASSERT_NE(target, nullptr);
        QTest::mouseMove(app->window(), target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    };
    const auto lit = [&](const QString &name) { return item(name) && item(name)->property("highlighted").toBool(); };
    hover("block-site");
    EXPECT_TRUE(waitUntil([&] { return lit("item-site") && lit("block-site"); }));
    hover("item-loja");
    EXPECT_TRUE(waitUntil([&] { return lit("block-loja") && !lit("block-site") && !lit("item-site"); }));

    // The context menu's move asks first; only the confirmed item moves.
    click(item("item-loja"), Qt::RightButton);
    click(visibleItem("menuTrash"));
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    const qint64 projectSize = model->root()->children().first()->size();
    EXPECT_EQ(text("confirmTitle"), "Mover “loja” (" + Formats::bytes(projectSize) + ") pra Lixeira?");
    click(item("confirmAction"));
    ASSERT_TRUE(waitUntil([&] { return model->root()->size() == before - projectSize; }));
    EXPECT_EQ(trashed(), QStringList{"loja"});
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Projetos/site/dados.bin"));
    EXPECT_TRUE(waitUntil([&] { return text("crumb-0").endsWith("(" + Formats::bytes(before - projectSize) + ")"); }));
    EXPECT_FALSE(item("alertTitle") && item("alertTitle")->isVisible());

    // A move the system refuses is reported and changes nothing.
    model->setMovers({.item = [](const QString &) -> std::optional<Trash::MoveError> { return Trash::MoveError{EBUSY}; }});
    const qint64 now = model->root()->size();
    ASSERT_TRUE(waitUntil([&] { return !item("confirmAction") || !item("confirmAction")->isVisible(); }));
    click(visibleItem("item-site"), Qt::RightButton);
    click(visibleItem("menuTrash"));
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    click(item("confirmAction"));
    ASSERT_NE(visibleItem("alertTitle"), nullptr);
    EXPECT_EQ(text("alertTitle"), "Não deu pra mover");
    EXPECT_EQ(model->root()->size(), now);
    EXPECT_NE(item("item-site"), nullptr);
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Projetos/site/dados.bin"));
    click(item("alertOk"));
    EXPECT_TRUE(waitUntil([&] { return !item("alertTitle") || !item("alertTitle")->isVisible(); }));
}

// An item replaced or rewritten after the scan is not what the map showed:
// confirmed, it stays where it is, the page says why, and the map keeps it.
TEST_F(DiskPagesWindow, TheMapLeavesAnItemThatChangedSinceTheScan)
{
    home.write("Mapa/outro.orig/antigo.txt", 3'000);
    allocate("Mapa/outro.orig/pesado.bin", 30'000'000);
    allocate("Mapa/grande.bin", 25'000'000);
    open("storage");
    StorageModel *model = app->context()->storage();
    model->scan(home.path() + "/Mapa");
    ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }));
    ASSERT_NE(visibleItem("item-outro.orig"), nullptr);
    ASSERT_NE(visibleItem("item-grande.bin"), nullptr);
    const qint64 before = model->root()->size();

    struct Case {
        const char *name;
        std::function<void()> change;
        QString keeps; // what must still be there, with what it holds
        QByteArray holds;
    };
    const QString folder = home.path() + "/Mapa/outro.orig";
    const QString file = home.path() + "/Mapa/grande.bin";
    const Case cases[] = {
        {"outro.orig",
         [&] {
             ASSERT_TRUE(QDir().rename(folder, home.path() + "/Mapa/outro.bak"));
             home.write("Mapa/outro.orig/importante.txt");
             QFile note(folder + "/importante.txt");
             ASSERT_TRUE(note.open(QIODevice::WriteOnly));
             note.write("não apagar");
         },
         folder + "/importante.txt", "não apagar"},
        {"grande.bin",
         [&] {
             QFile big(file);
             ASSERT_TRUE(big.open(QIODevice::ReadWrite));
             big.seek(1000);
             big.write("reescrito");
             big.close();
             big.open(QIODevice::ReadWrite);
             ASSERT_TRUE(big.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
         },
         file, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        click(visibleItem(QStringLiteral("item-") + c.name), Qt::RightButton);
        click(visibleItem("menuTrash"));
        ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
        click(item("confirmAction"));
        ASSERT_NE(visibleItem("alertTitle"), nullptr);
        EXPECT_EQ(text("alertTitle"), "Não deu pra mover");
        const QObject *alert = app->window()->findChild<QObject *>("storageFailed");
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->property("message").toString(), "Ele ficou onde estava: mudou desde a busca.");
        EXPECT_TRUE(trashed().isEmpty());
        QFile kept(c.keeps);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        if (!c.holds.isEmpty()) {
            EXPECT_EQ(kept.readAll(), c.holds);
        }
        EXPECT_EQ(model->root()->size(), before);
        EXPECT_NE(item(QStringLiteral("item-") + c.name), nullptr);
        click(item("alertOk"));
        ASSERT_TRUE(waitUntil([&] { return !item("alertTitle") || !item("alertTitle")->isVisible(); }));
        ASSERT_TRUE(waitUntil([&] { return !item("confirmAction") || !item("confirmAction")->isVisible(); }));
    }
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Mapa/outro.bak/pesado.bin"));
}

// The folder chooser, headed by the folder it shows with the home written
// "~", enters a folder on a double click (without ticking it) and leaves it
// with "‹"; after a subfolder was mapped, the chooser goes back up and maps
// the home again.
TEST_F(DiskPagesWindow, TheChooserEntersAndLeavesFoldersAndReturnsToTheHome)
{
    allocate("Projetos/loja/saida.bin", 30'000'000);
    allocate("Projetos/site/dados.bin", 25'000'000);
    open("storage");
    StorageModel *model = app->context()->storage();
    click(visibleItem("chooseFolder"));
    QQuickItem *projects = visibleItem("chooserFolder-Projetos");
    ASSERT_NE(projects, nullptr);
    const QPointF centre = projects->mapToScene(QPointF(projects->width() / 2, projects->height() / 2));
    QTest::mouseDClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return text("chooserPath") == "~/Projetos"; }));
    ASSERT_NE(visibleItem("chooserFolder-loja"), nullptr);
    click(item("chooserUp"));
    ASSERT_TRUE(waitUntil([&] { return text("chooserPath") == "~"; }));
    click(visibleItem("chooserFolder-Projetos"));
    choose();
    ASSERT_TRUE(waitUntil([&] { return model->pendingCount() == 0 && model->root(); }));
    EXPECT_EQ(model->rootUrl(), home.path() + "/Projetos");

    // Back to the home: the chooser opens in the mapped folder, goes up, and
    // with nothing ticked maps the folder it shows.
    click(visibleItem("chooseFolder"));
    ASSERT_TRUE(waitUntil([&] { return text("chooserPath") == "~/Projetos"; }));
    click(visibleItem("chooserUp"));
    ASSERT_TRUE(waitUntil([&] { return text("chooserPath") == "~"; }));
    choose();
    ASSERT_TRUE(waitUntil([&] { return model->rootUrl() == home.path(); }));
}

// A click or a double click on a folder of the chooser that lies over a
// block of the map stays in the chooser: nothing behind it opens, and after
// "Cancelar" the map is where it was.
TEST_F(DiskPagesWindow, TheChoosersClicksStayInIt)
{
    allocate("Projetos/grande/dentro/a.bin", 200'000'000);
    allocate("Projetos/grande/outra/b.bin", 30'000'000);
    for (const char *name : {"a1", "a2", "a3", "a4", "a5", "a6"})
        home.write(QStringLiteral("Projetos/%1/nota.txt").arg(name), 1'000);
    open("storage");
    StorageModel *model = app->context()->storage();
    click(visibleItem("chooseFolder"));
    click(visibleItem("chooserFolder-Projetos"));
    choose();
    ASSERT_TRUE(waitUntil([&] { return model->pendingCount() == 0 && model->root(); }));
    QQuickItem *block = visibleItem("block-grande");
    ASSERT_NE(block, nullptr);

    click(visibleItem("chooseFolder"));
    ASSERT_NE(visibleItem("chooserFolder-a6"), nullptr);
    // A folder row whose middle lies over the large block.
    const QRectF behind(block->mapToScene(QPointF()), block->size());
    QQuickItem *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (const char *name : {"grande", "a1", "a2", "a3", "a4", "a5", "a6"}) {
            QQuickItem *candidate = item(QStringLiteral("chooserFolder-") + name);
            if (candidate && behind.contains(candidate->mapToScene(QPointF(candidate->width() / 2, candidate->height() / 2)))
                && candidate->opacity() == 1) {
                row = candidate;
                return true;
            }
        }
        return false;
    }));
    clickAtRest(row->objectName());
    EXPECT_EQ(model->path().size(), 1);
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseDClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return text("chooserPath") != "~/Projetos"; }));
    EXPECT_EQ(model->path().size(), 1);

    click(item("chooserCancel"));
    ASSERT_TRUE(waitUntil([&] { return !item("chooserCancel") || !item("chooserCancel")->isVisible(); }));
    EXPECT_EQ(model->path().size(), 1);
    EXPECT_EQ(model->rootUrl(), home.path() + "/Projetos");
}

// The map of a home: the folded small files, the space outside the home and
// the hidden space each get only the menu entries that make sense for them.
TEST_F(DiskPagesWindow, TheMapsMenuOffersOnlyWhatEachItemAllows)
{
    const QString system = home.mkdir("sistema-falso");
    Locations::setSystemRoot(system);
    allocate("sistema-falso/opt/homebrew/pacote.bin", 30'000'000);
    home.write("sistema-falso/opt/homebrew/leia.txt", 5'000);
    allocate("Movies/filme.mov", 30'000'000);
    home.write("Movies/legenda.srt", 5'000);
    home.write("nota.txt", 5'000);
    allocate("imagem.iso", 25'000'000);
    open("storage");
    StorageModel *model = app->context()->storage();
    model->setDiskSource([](const QString &) { return std::optional<DiskInfo>(DiskInfo{100'000'000'000, 10'000'000'000}); });

    click(visibleItem("scan"));
    ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }, std::chrono::seconds(30)));
    EXPECT_EQ(text("diskText"), Formats::bytes(90'000'000'000) + " usados de " + Formats::bytes(100'000'000'000)
                                    + " · " + Formats::bytes(10'000'000'000) + " livres");

    struct Case
    {
        const char *row;
        bool open;
        bool reveal;
        bool trash;
    };
    const auto check = [&](const Case &c) {
        SCOPED_TRACE(c.row);
        QQuickItem *row = visibleItem(QStringLiteral("item-") + c.row);
        ASSERT_NE(row, nullptr);
        click(row, Qt::RightButton);
        if (!c.open && !c.reveal && !c.trash) {
            // Nothing to offer: no menu opens.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(waitForFrames(app->window()));
            EXPECT_FALSE(item("menuReveal") && item("menuReveal")->isVisible());
            return;
        }
        ASSERT_NE(visibleItem("menuReveal"), nullptr);
        ASSERT_TRUE(waitForFrames(app->window()));
        EXPECT_EQ(item("menuOpen")->isVisible(), c.open);
        EXPECT_EQ(item("menuReveal")->isVisible(), c.reveal);
        EXPECT_EQ(item("menuTrash")->isVisible(), c.trash);
        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !item("menuReveal") || !item("menuReveal")->isVisible(); }));
    };
    check({"Movies", true, true, true});
    check({"imagem.iso", false, true, true});
    check({"Arquivos menores", false, true, false});
    check({"Fora da sua pasta", true, true, false});

    const auto enter = [&](const QString &name) {
        for (StorageNode *child : model->path().last()->children())
            if (child->name() == name)
                model->open(child);
        ASSERT_EQ(model->path().last()->name(), name);
    };
    enter("Movies");
    check({"Arquivos menores", false, true, false});
    model->goTo(0);
    enter("Fora da sua pasta");
    check({"opt", true, true, false});
    check({qPrintable(StorageModel::hiddenName), false, false, false});
    // Nothing below a system folder moves either, and all of it shows in
    // its folder.
    enter("opt");
    check({"homebrew", true, true, false});
    enter("homebrew");
    check({"pacote.bin", false, true, false});
    check({"Arquivos menores", false, true, false});

    // A folder outside the home chosen to be mapped: the same.
    QTemporaryDir elsewhere;
    ASSERT_FALSE(elsewhere.path().startsWith(home.path()));
    QFile big(elsewhere.filePath("pacote.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    EXPECT_EQ(::posix_fallocate(big.handle(), 0, 30'000'000), 0);
    big.close();
    QFile small(elsewhere.filePath("leia.txt"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write(QByteArray(5'000, 'x'));
    small.close();
    model->scan(elsewhere.path());
    ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }, std::chrono::seconds(30)));
    check({"pacote.bin", false, true, false});
    check({"Arquivos menores", false, true, false});
    Locations::setSystemRoot({});
}

namespace {

// The contrast ratio of two opaque colours, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

// "Mostrar na pasta" goes to the file manager's service, else to whatever
// opens folders, which opens a folder itself; where neither shows anything
// the window says so, naming the folder, and the page stays as it was.
TEST_F(DiskPagesWindow, AShowInFolderNothingCanShowIsToldOnScreen)
{
    allocate("Movies/filme.mov", 30'000'000);
    struct Case {
        const char *name;
        bool serviceShows;
        bool folderOpens;
    };
    const Case cases[] = {
        {"the file manager shows it", true, false},
        {"only its folder opens", false, true},
        {"nothing can show it", false, false},
    };
    open("storage");
    StorageModel *model = app->context()->storage();
    click(visibleItem("scan"));
    ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }, std::chrono::seconds(30)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QUrl> shown;
        QList<QUrl> opened;
        Reveal::setDesktop({[&](const QUrl &url, std::function<void(bool)> done) {
                                shown << url;
                                done(c.serviceShows);
                            },
                            [&](const QUrl &folder) {
                                opened << folder;
                                return c.folderOpens;
                            }});
        click(visibleItem("item-Movies"), Qt::RightButton);
        click(visibleItem("menuReveal"));
        EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QList<QUrl>{QUrl::fromLocalFile(home.path() + "/Movies")});
        EXPECT_EQ(opened, c.serviceShows ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(home.path() + "/Movies")});
        // The page has alerts of its own, hidden.
        const auto shownNamed = [&](const char *name) {
            return findItemWhere(app->window()->contentItem(),
                                 [name](const QQuickItem *i) { return i->objectName() == name && i->isVisible(); });
        };
        if (!c.serviceShows && !c.folderOpens) {
            ASSERT_TRUE(waitUntil([&] { return shownNamed("alertTitle") != nullptr; }));
            EXPECT_EQ(shownNamed("alertTitle")->property("text").toString(), "Não deu pra mostrar na pasta");
            const QQuickItem *loader = item("revealFailed");
            ASSERT_NE(loader, nullptr);
            EXPECT_EQ(loader->property("message").toString(),
                      "Nenhum gerenciador de arquivos respondeu, e nenhum programa abriu a pasta “~/Movies”.");
            click(shownNamed("alertOk"));
        }
        EXPECT_TRUE(waitUntil([&] { return shownNamed("alertTitle") == nullptr; }));
        EXPECT_NE(item("item-Movies"), nullptr);
    }
    Reveal::setDesktop({});
}

// The map's context menu is drawn in the theme in both appearances: its
// entries read clearly on its panel, also the one under the pointer, and the
// move is drawn as destructive.
TEST_F(DiskPagesWindow, TheMapsMenuReadsInBothAppearances)
{
    allocate("Movies/filme.mov", 3'000'000);
    open("storage");
    StorageModel *model = app->context()->storage();
    click(visibleItem("scan"));
    ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }, std::chrono::seconds(30)));

    const auto textColour = [&](const char *entry) {
        return item(entry)->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
    };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Theme &theme = Theme::shared();
        theme.setEscuro(dark);
        click(visibleItem("item-Movies"), Qt::RightButton);
        ASSERT_NE(visibleItem("menuTrash"), nullptr);
        QQuickItem *panel = item("menuPanel");
        ASSERT_NE(panel, nullptr);
        const QColor surface = panel->property("color").value<QColor>();
        EXPECT_EQ(surface, theme.superficie());
        for (const char *entry : {"menuOpen", "menuReveal", "menuTrash"}) {
            EXPECT_GE(contrast(textColour(entry), surface), 4.5) << entry;
        }
        EXPECT_EQ(textColour("menuReveal"), theme.tinta());
        EXPECT_EQ(textColour("menuTrash"), theme.danger());

        // The entry under the pointer is lit and still reads.
        QQuickItem *reveal = item("menuReveal");
        QTest::mouseMove(app->window(), reveal->mapToScene({reveal->width() / 2, reveal->height() / 2}).toPoint());
        ASSERT_TRUE(waitUntil([&] { return reveal->property("highlighted").toBool(); }));
        QQuickItem *lit = reveal->property("background").value<QQuickItem *>();
        ASSERT_TRUE(waitUntil([&] { return lit->opacity() == 1; }));
        EXPECT_GE(contrast(textColour("menuReveal"), lit->property("color").value<QColor>()), 4.5);

        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !item("menuTrash") || !item("menuTrash")->isVisible(); }));
    }
}

// A folder of 75 items draws its first 60 as blocks and lists all 75; the
// list's dots keep cycling the block colours past the 60th.
TEST_F(DiskPagesWindow, SeventyFiveItemsGiveSixtyBlocksAndSeventyFiveRows)
{
    for (int i = 0; i < 75; ++i)
        home.write(QStringLiteral("Muitas/pasta-%1/dados.bin").arg(i, 2, 10, QLatin1Char('0')), 8'192 * (i + 1));
    open("storage");
    StorageModel *model = app->context()->storage();
    model->scan(home.path() + "/Muitas");
    ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }));
    ASSERT_NE(visibleItem("treemap"), nullptr);
    QQuickItem *treemap = item("treemap");
    EXPECT_EQ(treemap->property("count").toInt(), 60);
    QQuickItem *list = item("storageItems");
    EXPECT_EQ(list->property("count").toInt(), 75);
}

// A folder of 20,000 files directly inside it: while it is measured the GUI
// thread keeps turning and the window keeps drawing, and the map comes with
// the files folded into one block.
TEST_F(DiskPagesWindow, AFolderOfTwentyThousandFilesLeavesTheWindowLive)
{
    const QString flat = home.path() + "/Plano";
    ASSERT_TRUE(QDir().mkpath(flat));
    for (int i = 0; i < 20'000; ++i) {
        QFile f(flat + QStringLiteral("/arquivo-%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    open("storage");
    StorageModel *model = app->context()->storage();

    // Frames are counted on the render thread, which keeps swapping after
    // this test's body: the counters live as long as the connection.
    struct Counters
    {
        std::atomic<bool> scanning = false;
        std::atomic<int> frames = 0;
    };
    const auto counters = std::make_shared<Counters>();
    std::atomic<bool> &scanning = counters->scanning;
    QObject::connect(app->window(), &QQuickWindow::frameSwapped, app->window(), [counters] {
        if (counters->scanning)
            ++counters->frames;
    }, Qt::DirectConnection);
    int turns = 0;
    QTimer turn;
    turn.setInterval(10);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (scanning)
            ++turns;
    });
    turn.start();
    scanning = true;
    model->scan(flat);
    // Frames need the window to ask for them: the loading view spins.
    ASSERT_TRUE(waitUntil([&] { return model->pendingCount() == 0; }));
    scanning = false;
    EXPECT_GE(turns, 3);
    EXPECT_GE(counters->frames.load(), 1);
    ASSERT_TRUE(waitUntil([&] { return item("block-Arquivos menores") != nullptr; }));
    EXPECT_EQ(model->root()->children().size(), 1);
}

TEST_F(DiskPagesWindow, ThePendingBannerNamesFourAndCountsTheRest)
{
    open("storage");
    QQuickItem *page = item("page")->property("item").value<QQuickItem *>();
    ASSERT_NE(page, nullptr);
    const auto banner = [&](const QStringList &first, int count) {
        QVariant out;
        QMetaObject::invokeMethod(page, "pendingText", Q_RETURN_ARG(QVariant, out), Q_ARG(QVariant, first),
                                  Q_ARG(QVariant, count));
        return out.toString();
    };
    const QStringList four{"Movies", "Music", "Library", "Downloads"};
    EXPECT_EQ(banner(four, 4), "Ainda medindo: Movies, Music, Library, Downloads");
    EXPECT_EQ(banner(four, 6), "Ainda medindo: Movies, Music, Library, Downloads e mais 2");
}
