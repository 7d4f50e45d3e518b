#include "DiskPagesWindow.h"
#include "Hover.h"
#include "ShotFolder.h"

TEST_F(DiskPagesWindow, LargeFilesMarkedAndConfirmedGoToTheTrashAlone)
{
    allocate("Movies/férias.mov", 180'000'000);
    allocate("Downloads/disco.iso", 120'000'000);
    allocate("Documents/pequeno.bin", 20'000'000);
    open("largeFiles");
    LargeFilesModel *model = app->context()->largeFiles();

    // Before a search the invitation follows the size pills at once.
    ASSERT_NE(visibleItem("scan"), nullptr);
    model->setMinSizeMB(1000);
    EXPECT_FALSE(model->scanning());
    model->setMinSizeMB(100);

    click(item("scan"));
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning(); }));
    ASSERT_NE(visibleItem("largeFilesList"), nullptr);
    EXPECT_EQ(item("largeFilesList")->property("count").toInt(), 2);
    EXPECT_FALSE(item("moveToTrash")->isEnabled());
    EXPECT_EQ(item("largeFilesSummary")->property("caption").toString(), "0 arquivos marcados");

    // The largest first; its folder reads from the home as "~".
    QQuickItem *first = visibleItem("largeFile-0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("url").toString(), home.path() + "/Movies/férias.mov");
    EXPECT_EQ(findItem(first, "fileFolder")->property("text").toString(), "~/Movies");
    EXPECT_TRUE(findItem(first, "fileTrailing")->property("text").toString().startsWith("aberto "));
    click(findItem(first, "fileMark"));
    ASSERT_TRUE(waitUntil([&] { return model->markedCount() == 1; }));
    EXPECT_EQ(item("largeFilesSummary")->property("caption").toString(), "1 arquivo marcado");

    clickAtRest("moveToTrash");
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    EXPECT_EQ(text("confirmTitle"), "Mover 1 arquivos (" + Formats::bytes(model->markedSize()) + ") pra Lixeira?");
    click(item("confirmAction"));
    ASSERT_TRUE(waitUntil([&] { return model->files().size() == 1; }));
    EXPECT_EQ(trashed(), QStringList{"férias.mov"});
    EXPECT_TRUE(QFileInfo::exists(Locations::trashInfo() + "/férias.mov.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Downloads/disco.iso"));
    EXPECT_EQ(model->markedCount(), 0);

    // A filter that hides every file says so above the action bar.
    model->setAge(LargeFilesModel::Age::Year);
    ASSERT_NE(visibleItem("nothingInFilter"), nullptr);
    EXPECT_TRUE(item("largeFilesBar")->isVisible());
}

// The large files' list and the duplicates' groups end where the action bar
// begins, at the smallest window as at a large one: the bar covers nothing
// the list shows, and a short list's Trash card rests whole above it.
TEST_F(DiskPagesWindow, TheDiskListsEndAboveTheirActionBar)
{
    allocate("Movies/filme.mov", 30'000'000);
    allocate("Downloads/disco.iso", 20'000'000);
    copy("Pictures/foto.jpg", 'a', 2'048'000, 300);
    copy("Desktop/foto.jpg", 'a', 2'048'000, 30);
    struct Page {
        const char *module;
        const char *list;
        const char *bar;
        std::function<void()> prepare;
        std::function<bool()> done;
    };
    const Page pages[] = {
        {"largeFiles", "largeFilesList", "largeFilesBar",
         [&] { app->context()->largeFiles()->setMinSizeMB(10); },
         [&] { return app->context()->largeFiles()->scanned() && !app->context()->largeFiles()->scanning(); }},
        {"duplicates", "duplicateGroups", "duplicatesBar",
         [&] { app->context()->duplicates()->setRoots({home.path() + "/Pictures", home.path() + "/Desktop"}); },
         [&] { return app->context()->duplicates()->scanned() && !app->context()->duplicates()->scanning(); }},
    };
    for (const Page &page : pages) {
        for (const QSize size : {QSize(1060, 680), QSize(1600, 1000)}) {
            SCOPED_TRACE(std::string(page.module) + " at " + std::to_string(size.width()));
            open(page.module);
            QQuickWindow *w = app->window();
            w->resize(size);
            ASSERT_TRUE(waitUntil([&] { return w->contentItem()->size() == size; }));
            page.prepare();
            clickAtRest("scan");
            ASSERT_TRUE(waitUntil(page.done));
            // The list as it stands once the bar has come in: the results
            // enter as a new list.
            QQuickItem *list = nullptr;
            QQuickItem *trash = nullptr;
            QQuickItem *bar = item(page.bar);
            ASSERT_TRUE(waitUntil([&] {
                list = item(page.list);
                trash = item("emptyTrash");
                return list && trash && list->isVisible() && trash->isVisible() && list->opacity() == 1
                       && bar->property("mostrar").toReal() == 1;
            }));
            const qreal barTop = bar->mapToScene({0, 0}).y();
            EXPECT_LE(list->mapToScene({0, list->height()}).y(), barTop + 0.5);
            EXPECT_LE(trash->mapToScene({0, trash->height()}).y(), barTop);
            app.reset();
        }
    }
}

// Rows that leave the list take their place on its card with them: after
// a move of some rows here and there, the card holds every row left and the
// Trash card follows it, with the list at its top and scrolled down (where
// rows that leave above the view move the rows' origin, not the rows).
TEST_F(DiskPagesWindow, TheLargeFilesCardHoldsTheRowsLeftAfterAMove)
{
    for (int i = 0; i < 11; ++i)
        allocate(QString("Downloads/arquivo-%1.bin").arg(i, 2, 10, QChar('0')), 2'000'000 + i * 100'000);
    open("largeFiles");
    app->window()->resize(1060, 680);
    LargeFilesModel *model = app->context()->largeFiles();
    model->setMinSizeMB(1);
    click(visibleItem("scan"));
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning() && model->files().size() == 11; }));
    ASSERT_NE(visibleItem("largeFilesList"), nullptr);

    const auto rowsOnTheCard = [&](int left) {
        QQuickItem *list = item("largeFilesList");
        QQuickItem *card = item("largeFilesCard");
        QQuickItem *trash = item("largeFilesTrashCard");
        if (!list || !card || !trash || list->property("count").toInt() != left || !card->isVisible())
            return false;
        const qreal cardTop = card->mapToScene({0, 0}).y();
        const qreal cardBottom = card->mapToScene({0, card->height()}).y();
        for (int i = 0; i < left; ++i) {
            QQuickItem *row = findItem(list, QString("largeFile-%1").arg(i));
            if (row && row->isVisible()
                && (row->mapToScene({0, 0}).y() < cardTop - 0.5
                    || row->mapToScene({0, row->height()}).y() > cardBottom + 0.5))
                return false;
        }
        return trash->mapToScene({0, 0}).y() >= cardBottom;
    };
    // What the list shows once it has laid its rows out and the card has
    // come in (it rises and grows as it enters): a frame drawn after the
    // change, not the moment between the model's change and the layout.
    const auto laidOutOnTheCard = [&](int left) {
        if (!waitUntil([&] {
                QQuickItem *list = item("largeFilesList");
                QQuickItem *card = item("largeFilesCard");
                return list && card && list->property("count").toInt() == left && card->opacity() == 1;
            })
            || !waitForFrames(app->window(), 2))
            return false;
        return rowsOnTheCard(left);
    };
    const auto moveRows = [&](std::initializer_list<int> rows) {
        const auto files = model->files();
        for (int row : rows)
            model->toggle(files[row].id());
        ASSERT_EQ(model->markedCount(), int(rows.size()));
        const qsizetype left = files.size() - qsizetype(rows.size());
        model->trashMarked();
        ASSERT_TRUE(waitUntil([&] { return model->files().size() == left; }));
    };

    // At the top of the list.
    moveRows({1, 3, 4, 8});
    EXPECT_TRUE(laidOutOnTheCard(7));
    QMetaObject::invokeMethod(item("largeFilesList"), "positionViewAtEnd");
    EXPECT_TRUE(laidOutOnTheCard(7));

    // Scrolled to the end, two rows leaving above the view and two in it.
    for (int i = 11; i < 17; ++i)
        allocate(QString("Downloads/arquivo-%1.bin").arg(i, 2, 10, QChar('0')), 2'000'000 + i * 100'000);
    model->scan();
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning() && model->files().size() == 13; }));
    // The search swaps the list for a new one: the one left is the one shown.
    ASSERT_TRUE(waitUntil([&] { return rowsOnTheCard(13); }));
    QQuickItem *list = item("largeFilesList");
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *third = findItem(list, "largeFile-2");
        return !third || !third->isVisible() || third->mapToScene({0, third->height()}).y() < list->mapToScene({0, 0}).y();
    })) << "the list scrolls past its first rows";
    moveRows({0, 2, 11, 12});
    EXPECT_TRUE(laidOutOnTheCard(9));
    QMetaObject::invokeMethod(item("largeFilesList"), "positionViewAtBeginning");
    EXPECT_TRUE(laidOutOnTheCard(9));
}

// Listing a file and drawing its icon leave its access time, which the row
// shows as when the file was last opened, as it was: a file without an
// extension had its type read from its bytes, and the next search showed it
// as opened seconds ago.
TEST_F(DiskPagesWindow, ListingALargeFileLeavesItsLastOpenedDate)
{
    const QString file = allocate("Movies/gravacao", 120'000'000);
    ASSERT_TRUE(HostileFiles::ageTimes(file, 400));
    const qint64 before = HostileFiles::accessTime(file);
    open("largeFiles");
    LargeFilesModel *model = app->context()->largeFiles();

    click(visibleItem("scan"));
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning(); }));
    ASSERT_NE(visibleItem("largeFile-0"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !IconeCache::icone(file, 26).isNull(); }));
    EXPECT_EQ(HostileFiles::accessTime(file), before);

    clickAtRest("scanAgain");
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning(); }));
    model->setAge(LargeFilesModel::Age::Year);
    ASSERT_EQ(model->visibleFiles().size(), 1);
    QQuickItem *row = visibleItem("largeFile-0");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(findItem(row, "fileTrailing")->property("text").toString(), "aberto há 1 ano");
}

TEST_F(DiskPagesWindow, DuplicatesKeepTheOldestAndMoveTheMarkedCopies)
{
    copy("Pictures/foto.jpg", 'a', 2'048'000, 300);
    copy("Desktop/foto.jpg", 'a', 2'048'000, 30);
    copy("Downloads/foto (1).jpg", 'a', 2'048'000, 3);
    copy("Documents/outra.bin", 'b', 2'048'000, 10); // same size, other bytes
    open("duplicates");
    DuplicatesModel *model = app->context()->duplicates();

    // Choosing folders sets them and starts nothing.
    click(visibleItem("chooseFolders"));
    click(visibleItem("chooserFolder-Pictures"));
    click(item("chooserFolder-Desktop"));
    choose();
    ASSERT_TRUE(waitUntil([&] { return model->roots().size() == 2; }));
    EXPECT_EQ(model->roots(), (QStringList{home.path() + "/Pictures", home.path() + "/Desktop"}));
    EXPECT_FALSE(model->scanning());
    EXPECT_FALSE(model->scanned());
    model->setRoots({home.path() + "/Pictures", home.path() + "/Desktop", home.path() + "/Downloads",
                     home.path() + "/Documents"});

    clickAtRest("scan");
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning(); }));
    ASSERT_EQ(model->groups().size(), 1);
    ASSERT_NE(visibleItem("copy-0-2"), nullptr);
    // The oldest stays, unticked, reading "fica"; the other two are ticked.
    EXPECT_EQ(findItem(item("copy-0-0"), "fileTrailing")->property("text").toString(), "fica");
    EXPECT_FALSE(item("copy-0-0")->property("marked").toBool());
    EXPECT_TRUE(item("copy-0-1")->property("marked").toBool());
    EXPECT_EQ(model->markedSize(), 4'096'000);

    clickAtRest("moveCopies");
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    EXPECT_EQ(text("confirmTitle"), "Mover " + Formats::bytes(4'096'000) + " de cópias pra Lixeira?");
    click(item("confirmAction"));
    ASSERT_NE(visibleItem("noDuplicates"), nullptr);
    EXPECT_EQ(item("noDuplicates")->property("title").toString(), Formats::bytes(4'096'000) + " foram pra Lixeira");
    EXPECT_EQ(trashed(), (QStringList{"foto (1).jpg", "foto.jpg"}));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Pictures/foto.jpg"));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Documents/outra.bin"));
}

// The kept copy changed after the search: its marked copy, now the only one
// of its content, stays where it is, unticked, and the page and its row say
// why.
TEST_F(DiskPagesWindow, ACopyWhoseKeptCopyChangedStaysAndThePageSaysSo)
{
    const QString kept = copy("Pictures/foto.jpg", 'a', 2'000'000, 300);
    const QString marked = copy("Desktop/foto.jpg", 'a', 2'000'000, 30);
    open("duplicates");
    DuplicatesModel *model = app->context()->duplicates();
    model->setRoots({home.path() + "/Pictures", home.path() + "/Desktop"});
    clickAtRest("scan");
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning(); }));
    ASSERT_EQ(model->groups().size(), 1);
    ASSERT_EQ(model->marked(), QSet<QString>({marked}));

    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2'000'000, 'b'));
    f.close();
    clickAtRest("moveCopies");
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    click(item("confirmAction"));
    ASSERT_NE(visibleItem("alertTitle"), nullptr);
    EXPECT_EQ(text("alertTitle"), "Uma cópia ficou");
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(marked));
    EXPECT_FALSE(item("copy-0-1")->property("marked").toBool());
    EXPECT_EQ(findItem(item("copy-0-1"), "fileTrailing")->property("text").toString(),
              "já não é igual a nenhuma cópia que fica");
}

// Another program deleted the copies that stay before the move: their
// marked copies stay where they are, unticked with the reason, and no group
// lists a deleted copy. A group of three keeps its two copies on disk; a
// group of two has one copy left and is no group any more.
TEST_F(DiskPagesWindow, AKeptCopyDeletedBeforeTheMoveIsNoLongerListed)
{
    const QString keptOfThree = copy("Pictures/foto.jpg", 'a', 2'000'000, 300);
    const QString second = copy("Desktop/foto.jpg", 'a', 2'000'000, 30);
    const QString third = copy("Downloads/foto (1).jpg", 'a', 2'000'000, 3);
    const QString keptOfTwo = copy("Pictures/video.bin", 'b', 3'000'000, 200);
    const QString lone = copy("Desktop/video.bin", 'b', 3'000'000, 20);
    open("duplicates");
    DuplicatesModel *model = app->context()->duplicates();
    model->setRoots({home.path() + "/Pictures", home.path() + "/Desktop", home.path() + "/Downloads"});
    clickAtRest("scan");
    ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning(); }));
    ASSERT_EQ(model->groups().size(), 2);
    ASSERT_EQ(model->marked(), QSet<QString>({second, third, lone}));

    ASSERT_TRUE(QFile::remove(keptOfThree));
    ASSERT_TRUE(QFile::remove(keptOfTwo));
    clickAtRest("moveCopies");
    ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    click(item("confirmAction"));
    ASSERT_NE(visibleItem("alertTitle"), nullptr);
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(second) && QFileInfo::exists(third) && QFileInfo::exists(lone));

    ASSERT_EQ(model->groups().size(), 1);
    QStringList listed;
    for (const DupFile &f : model->groups().first().files)
        listed << f.url;
    EXPECT_EQ(listed, (QStringList{second, third}));
    ASSERT_TRUE(waitUntil([&] { return item("copy-0-1") && !item("copy-0-2"); }));
    for (const char *row : {"copy-0-0", "copy-0-1"}) {
        EXPECT_FALSE(item(row)->property("marked").toBool());
        EXPECT_EQ(findItem(item(row), "fileTrailing")->property("text").toString(),
                  "já não é igual a nenhuma cópia que fica");
    }
    EXPECT_TRUE(model->marked().isEmpty());
}

// A block or a row that a dialog, an alert or the folder chooser uncovers
// under a still pointer as the keyboard closes it lights as hovered, and
// nothing stays lit once the pointer leaves.
TEST_F(DiskPagesWindow, HoverFollowsThePointerAsADialogClosesOverABlockOrARow)
{
    allocate("Mapa/fica/a.bin", 22'000'000);
    allocate("Mapa/outra/b.bin", 14'000'000);
    allocate("Mapa/mais/c.bin", 6'000'000);
    copy("Pictures/foto.jpg", 'a', 2'000'000, 300);
    copy("Desktop/foto.jpg", 'a', 2'000'000, 30);
    const auto mapped = [&] { openMap(); };
    const auto confirmingTheMove = [&] {
        click(visibleItem("item-mais"), Qt::RightButton);
        click(visibleItem("menuTrash"));
        ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
    };
    struct Case {
        const char *name;
        std::function<void()> open;
        std::function<void()> showDialog;
        const char *uncovered;
    };
    const Case cases[] = {
        {"the map's confirmation", mapped, confirmingTheMove, "block-fica"},
        {"the map's failure alert", mapped,
         [&] {
             app->context()->storage()->setMovers(
                 {.item = [](const QString &) -> std::optional<Trash::MoveError> { return Trash::MoveError{EBUSY}; }});
             confirmingTheMove();
             click(item("confirmAction"));
             ASSERT_NE(visibleItem("alertTitle"), nullptr);
         },
         "block-fica"},
        {"the folder chooser", mapped, [&] { click(visibleItem("chooseFolder")); ASSERT_NE(visibleItem("chooserPrompt"), nullptr); },
         "block-fica"},
        {"the duplicates' confirmation", [&] { openDuplicates(); },
         [&] {
             clickAtRest("moveCopies");
             ASSERT_TRUE(waitUntil([&] { return cardIn(); }));
         },
         "copy-0-0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        c.showDialog();
        QQuickItem *under = item(c.uncovered);
        ASSERT_NE(under, nullptr);
        const QPoint over = under->mapToScene({under->width() / 2, under->height() / 2}).toPoint();
        QTest::mouseMove(app->window(), over + QPoint(-4, 0));
        QTest::mouseMove(app->window(), over);
        QTest::keyClick(app->window(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !hoveredBelow(under).isEmpty(); }));

        // Between the side panel and the page: nothing there takes the pointer.
        QTest::mouseMove(app->window(), QPoint(265, 400));
        QQuickItem *root = app->window()->contentItem();
        EXPECT_TRUE(waitUntil([&] { return hoveredBelow(root).isEmpty(); }))
            << hoveredBelow(root).join(", ").toStdString();
        app.reset();
    }
}

// While the palette is open nothing behind its dim lights or shows its
// tooltip: neither what the resting pointer was over as it opened nor what
// the pointer moves onto. Once it closes, hover follows the pointer again.
TEST_F(DiskPagesWindow, NothingBehindThePaletteTakesTheHover)
{
    allocate("Mapa/fica/a.bin", 22'000'000);
    allocate("Mapa/outra/b.bin", 14'000'000);
    copy("Pictures/foto.jpg", 'a', 2'000'000, 300);
    copy("Desktop/foto.jpg", 'a', 2'000'000, 30);
    struct Case {
        const char *name;
        std::function<void()> open;
        const char *under;
        bool tooltip;
    };
    const Case cases[] = {
        {"a block of the map", [&] { openMap(); }, "block-fica", true},
        {"a row of the map's list", [&] { openMap(); }, "item-fica", false},
        {"a row of the duplicates", [&] { openDuplicates(); }, "copy-0-0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        app->window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
        QQuickItem *root = app->window()->contentItem();
        QQuickItem *under = item(c.under);
        ASSERT_NE(under, nullptr);
        const auto tipShown = [&] {
            return findItemWhere(root, [](const QQuickItem *i) {
                       return i->objectName() == QLatin1String("toolTipBox") && i->isVisible();
                   }) != nullptr;
        };
        const auto anythingLit = [&] { return !hoveredBelow(root).isEmpty() || tipShown(); };
        const auto lit = [&] { return hoveredBelow(root).join(", ").toStdString() + (tipShown() ? " and a tooltip" : ""); };
        // Ctrl+K, then the palette in full or gone.
        const auto togglePalette = [&](bool open) {
            QTest::keyClick(app->window(), Qt::Key_K, Qt::ControlModifier);
            QQuickItem *overlay = item("paletteOverlay");
            ASSERT_TRUE(waitUntil([&] {
                return open ? overlay->opacity() == 1 && item("commandPalette")->scale() == 1 : !overlay->isVisible();
            }));
        };
        // A move that ends at `at`. The display's own pointer goes along, so
        // that no crossing event of the server's moves the hover elsewhere.
        const auto pointAt = [&](QPoint at) {
            for (const QPoint step : {at + QPoint(-3, 0), at}) {
                QCursor::setPos(app->window()->mapToGlobal(step));
                QTest::mouseMove(app->window(), step);
            }
        };
        // Between the side panel and the page: nothing there takes the pointer.
        const QPoint aside(265, 400);
        pointAt(aside);
        ASSERT_TRUE(waitUntil([&] { return !anythingLit(); })) << lit();

        // A spot of it that the palette's panel and its shadow leave under the dim.
        togglePalette(true);
        QQuickItem *panel = item("commandPalette");
        const QRectF covered = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height())).adjusted(-40, -40, 40, 40);
        const QRectF spots = under->mapRectToScene(QRectF(0, 0, under->width(), under->height())).adjusted(6, 6, -6, -6);
        QPoint over(-1, -1);
        for (int i = 0; i <= 8 && over.x() < 0; ++i)
            for (int j = 0; j <= 4 && over.x() < 0; ++j) {
                const QPointF spot(spots.left() + spots.width() * i / 8, spots.top() + spots.height() * j / 4);
                if (!covered.contains(spot))
                    over = spot.toPoint();
            }
        ASSERT_GE(over.x(), 0) << "the palette covers all of it";

        pointAt(over);
        EXPECT_FALSE(waitUntil(anythingLit, std::chrono::milliseconds(1500))) << lit();

        // Closed, what the pointer moves onto lights and shows its tooltip.
        togglePalette(false);
        pointAt(over);
        EXPECT_TRUE(waitUntil([&] { return !hoveredBelow(under).isEmpty(); }));
        if (c.tooltip) {
            EXPECT_TRUE(waitUntil(tipShown));
        }

        // Opened over the resting pointer, it unlights.
        togglePalette(true);
        EXPECT_TRUE(waitUntil([&] { return !anythingLit(); })) << lit();

        // Closed, and the pointer gone aside: nothing stays lit.
        togglePalette(false);
        pointAt(aside);
        EXPECT_TRUE(waitUntil([&] { return !anythingLit(); })) << lit();
        app.reset();
    }
}

// Saves each disk page in its states, light and dark, for looking at.
TEST_F(DiskPagesWindow, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    allocate("Movies/Férias na praia.mov", 1'250'000'000);
    allocate("Downloads/debian-12-amd64-DVD-1.iso", 640'000'000);
    allocate("Documents/Backups/fotos antigas.zip", 120'000'000);
    allocate("Projetos/loja/build/saida.bin", 400'000'000);
    allocate("Projetos/site/dados.bin", 250'000'000);
    allocate("Projetos/tese/figuras.bin", 90'000'000);
    home.write("Projetos/notas.txt", 3'000);

    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        const auto save = [&](const QString &name, const std::function<bool()> &ready) {
            ASSERT_TRUE(shots.save(app->window(), ShotFolder::themed(name, dark), ready));
        };
        // The named item is on screen at full strength and no card is on the way in or out.
        const auto shown = [&](const char *name) {
            return [this, name] {
                QQuickItem *i = item(name);
                if (!i || !i->isVisible() || (item("confirmAction") && item("confirmAction")->isVisible()))
                    return false;
                for (; i; i = i->parentItem())
                    if (i->opacity() < 1)
                        return false;
                return true;
            };
        };

        open("largeFiles");
        save("arquivos-grandes-inicio", shown("scan"));
        click(item("scan"));
        ASSERT_NE(visibleItem("largeFile-0"), nullptr);
        click(findItem(item("largeFile-0"), "fileMark"));
        save("arquivos-grandes-lista", [&] { return app->context()->largeFiles()->markedCount() == 1 && shown("largeFile-2")(); });
        clickAtRest("moveToTrash");
        save("arquivos-grandes-confirmar", [&] { return cardIn(); });

        copy("Pictures/foto.jpg", 'a', 3'000'000, 300);
        copy("Desktop/foto.jpg", 'a', 3'000'000, 30);
        copy("Downloads/foto (1).jpg", 'a', 3'000'000, 3);
        copy("Music/Álbum/faixa.mp3", 'c', 4'200'000, 500);
        copy("Desktop/faixa.mp3", 'c', 4'200'000, 60);
        open("duplicates");
        save("duplicados-inicio", shown("scan"));
        click(item("scan"));
        save("duplicados-grupos", shown("copy-1-1"));
        clickAtRest("moveCopies");
        save("duplicados-confirmar", [&] { return cardIn(); });
        click(item("confirmAction"));
        save("duplicados-resultado", shown("noDuplicates"));

        open("storage");
        save("mapa-inicio", shown("scan"));
        app->context()->storage()->scan(home.path() + "/Projetos");
        save("mapa-blocos", [&] { return app->context()->storage()->pending().isEmpty() && shown("block-tese")(); });
        click(item("item-site"), Qt::RightButton);
        click(visibleItem("menuTrash"));
        save("mapa-confirmar", [&] { return cardIn(); });
    }
    Theme::shared().setEscuro(false);
}
