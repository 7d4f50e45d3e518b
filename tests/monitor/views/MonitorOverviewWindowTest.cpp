/*
 * Drives the monitor overview in a real window and checks how it moves between states as well as
 * where it settles. Several tests push hand-made passes into a model with aplicar, lay a QML view
 * of it over the page with makeView, then call abrir to open, switch or close a card. Flags
 * gathered inside waitUntil or by an EachFrame watcher record the in-between values. Order
 * matters: resting positions are measured once the view has settled, and each flag has to be fed
 * while its animation still runs.
 */
#include "MonitorWindow.h"

#include <QPointer>

#include <atomic>
#include <optional>

namespace {

// The panel's content made for that resource; the newest when two are.
QQuickItem *contentOf(QQuickItem *panelContent, const QString &recurso)
{
    // Stays null when no child matches, so callers can poll this until the content is created.
    QQuickItem *found = nullptr;
    // There is no break on a match: children are listed in the order they were added, so the last
    // match is the newest one. Stopping at the first could return content that is already on its
    // way out.
    for (QQuickItem *child : panelContent->childItems())
        if (child->property("recurso").toString() == recurso)
            found = child;
    return found;
}

} // namespace

TEST_F(MonitorWindow, TheMemoryStripSlidesItsRowsToANewOrderAndFadesGroupsInAndOut)
{
    // Declared before the view so that it is destroyed after it; the view holds a pointer to this
    // model.
    std::unique_ptr<MonitorModel> fed = handFedModel();
    // Both groups use the same CPU, so memory alone tells them apart: a with 900 MB takes the
    // first row, b with 100 MB the second.
    MonitorModel::Pass pass = cpuPass(1, 1);
    pass.groups[0].processes[0].memory = 900000000;
    pass.groups[1].processes[0].memory = 100000000;
    fed->aplicar(pass, true);

    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    // Rows hold still under the pointer: it rests away from the strip.
    QTest::mouseMove(app->window(), QPoint(app->window()->width() - 2, app->window()->height() - 2));
    QQuickItem *a = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (a = findItem(overview, "topApp_proc:a")) != nullptr; }));
    // b stands in the second row, so its y is the distance between two rows, and the later
    // positions are measured with it. At 0 there would be no room between the places to see a
    // slide.
    const qreal step = findItem(overview, "topApp_proc:b")->y();
    ASSERT_GT(step, 0);
    EXPECT_EQ(a->y(), 0);

    // The swap moves whole groups, memory included, so both figures are set again by position.
    // Index 0 is now b with 900 MB and index 1 is a with 100 MB, which sends a from y 0 to y step.
    std::swap(pass.groups[0], pass.groups[1]);
    pass.groups[0].processes[0].memory = 900000000;
    pass.groups[1].processes[0].memory = 100000000;
    fed->aplicar(pass, true);
    // The same row travels down to its new place rather than showing another group.
    EXPECT_EQ(findItem(overview, "topApp_proc:a"), a);
    // No events have been processed since aplicar, so an animated row cannot have arrived yet. A
    // row that jumped would already be at step.
    EXPECT_LT(a->y(), step);
    // A value strictly between the two places is what proves the slide. This wait has to come
    // before the one for the end, since afterwards y rests at step.
    EXPECT_TRUE(waitUntil([&] { return a->y() > 0 && a->y() < step; }));
    EXPECT_TRUE(waitUntil([&] { return a->y() == step; }));

    // b drops out: its row fades where it stood, still showing b, as a takes its place.
    MonitorModel::Pass alone = cpuPass({{"a", 1}});
    alone.groups[0].processes[0].memory = 900000000;
    fed->aplicar(alone, true);
    // The row is destroyed when its fade ends. The QPointer then turns null, which both guards the
    // reads below and signals that the row has gone.
    QPointer<QQuickItem> b = findItem(overview, "topApp_proc:b");
    ASSERT_FALSE(b.isNull());
    // This flag is gathered with OR, so one half-faded sample is enough; the next is gathered with
    // AND, so a single sample showing another group fails it.
    bool bFaded = false;
    bool bKeptItsGroup = true;
    EXPECT_TRUE(waitUntil([&] {
        if (b) {
            // b took the first row in the swap, so y 0 is where it stood. A row that slid while
            // fading would not count.
            bFaded |= b->opacity() > 0 && b->opacity() < 1 && b->y() == 0;
            bKeptItsGroup &= b->property("grupo").toMap().value("id").toString() == "proc:b";
        }
        return b.isNull() && a->y() == 0;
    }));
    EXPECT_TRUE(bFaded) << "the leaving group vanished rather than faded";
    EXPECT_TRUE(bKeptItsGroup);

    // A newcomer fades in at its place.
    MonitorModel::Pass joined = cpuPass({{"a", 1}, {"c", 1}});
    joined.groups[0].processes[0].memory = 900000000;
    joined.groups[1].processes[0].memory = 100000000;
    fed->aplicar(joined, true);
    QQuickItem *c = findItem(overview, "topApp_proc:c");
    ASSERT_NE(c, nullptr);
    // Read straight after aplicar, before any animation can finish: the row already exists but is
    // not yet opaque.
    EXPECT_LT(c->opacity(), 1);
    // With 100 MB against a's 900 MB, c belongs in the second row. It must be there from the
    // start, fading in without sliding.
    EXPECT_EQ(c->y(), step);
    EXPECT_TRUE(waitUntil([&] { return c->opacity() == 1; }));
}

TEST_F(MonitorWindow, AnotherCardOfTheRowFadesTheOldContentOutBeforeTheNewOneComesIn)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    // 1000 points hold three cards a row: cpu, memoria and disco share the first.
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    QQuickItem *content = nullptr;
    // The assignment comes first in the condition, so the parent is read only once the content
    // exists. Waiting for full opacity keeps the panel's own opening out of the content fades
    // checked later.
    ASSERT_TRUE(waitUntil([&] { return (content = findItem(overview, "panelContent")) && content->parentItem()->opacity() == 1; }));
    QQuickItem *panel = content->parentItem();
    QPointer<QQuickItem> old = contentOf(content, "cpu");
    ASSERT_NE(old, nullptr);
    QQuickItem *row = findItem(old, "usageRow_proc:a");
    ASSERT_NE(row, nullptr);
    // Expands a's row so that the end of the test can tell whether that state outlives the content
    // showing it.
    QMetaObject::invokeMethod(row, "alternar");
    ASSERT_TRUE(row->property("aberto").toBool());

    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "disco"));
    ASSERT_EQ(fed->selecionadoRaw(), "disco");
    EXPECT_EQ(findItem(overview, "panelContent"), content) << "the same panel stays";
    // The model has moved on to the disk, which nobody uses; the content on
    // its way out still shows the CPU's groups.
    ASSERT_FALSE(old.isNull());
    // The very same row object must remain: the outgoing list is neither rebuilt nor emptied when
    // the selection changes.
    EXPECT_EQ(findItem(old, "usageRow_proc:a"), row);
    EXPECT_EQ(row->property("item").toMap().value("id").toString(), "proc:a");
    EXPECT_FALSE(findItem(old, "listPlaceholder")->isVisible());
    QQuickItem *fresh = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (fresh = contentOf(content, "disco")) != nullptr; }));
    // cpuPass sets no disk use, so the new list has nothing to show and its placeholder appears,
    // while the one in the old content stays hidden.
    EXPECT_TRUE(findItem(fresh, "listPlaceholder")->isVisible());

    bool overlapped = false;
    // The two fades must follow one another, so a single sample with both opacities above 0 is a
    // failure. The wait ends when the old content is destroyed and the new one is fully opaque.
    EXPECT_TRUE(waitUntil([&] {
        if (old && old->opacity() > 0 && fresh->opacity() > 0)
            overlapped = true;
        return old.isNull() && fresh->opacity() == 1;
    }));
    EXPECT_FALSE(overlapped) << "the new content came in while the old one still showed";

    // The expanded rows belong to the panel: back on the CPU, a's processes show again.
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    // The first CPU content was destroyed during the switch, so this is a new object with new
    // rows. If a's row is open here, the state was kept outside the content.
    QQuickItem *again = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (again = contentOf(content, "cpu")) && findItem(again, "usageRow_proc:a"); }));
    EXPECT_TRUE(findItem(again, "usageRow_proc:a")->property("aberto").toBool());
    EXPECT_EQ(content->parentItem(), panel);
}

TEST_F(MonitorWindow, AVerdictFadesOutSinkingAsTheNextRisesAndTheSameTextsPlayNothing)
{
    // The tested item gets its texts from this small component: the wording follows frase, and
    // only the colour follows tom. That lets the test change one without the other.
    const QByteArray qml = "VerdictSwap { z: 100; width: 400; offset: 5\n"
                           "  texts: Text { property var leitura; objectName: 'verdictText'\n"
                           "    text: leitura ? leitura.frase : ''; color: leitura && leitura.tom === 2 ? 'red' : 'black' } }";
    // apoio is constant, so two verdicts have the same texts exactly when their frase is equal,
    // whatever their tom.
    auto verdict = [](const QString &frase, int tom) {
        return QVariantMap{{"frase", frase}, {"apoio", "apoio"}, {"tom", tom}};
    };
    std::unique_ptr<QObject> made = makeView(app->window(), qml, nullptr, {{"leitura", verdict("Calmo", 0)}});
    ASSERT_NE(made, nullptr);
    auto *swap = qobject_cast<QQuickItem *>(made.get());
    auto *leaving = qobject_cast<QQuickItem *>(findItem(swap, "verdictLeaving"));
    ASSERT_NE(leaving, nullptr);
    auto *current = qvariant_cast<QQuickItem *>(swap->property("current"));
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(swap->property("swapping").toBool()) << "the first verdict is simply there";

    // The same texts in another tone: recoloured, nothing moves.
    swap->setProperty("leitura", verdict("Calmo", 2));
    EXPECT_FALSE(swap->property("swapping").toBool());
    EXPECT_FALSE(leaving->property("active").toBool());
    // Read without waiting: the colour must change in place, in the item already shown.
    EXPECT_EQ(current->property("color").value<QColor>(), QColor("red"));

    // The tone stays at 2 and only the wording changes, so the texts alone must start the swap.
    swap->setProperty("leitura", verdict("Quente", 2));
    ASSERT_TRUE(leaving->property("active").toBool());
    auto *old = qvariant_cast<QQuickItem *>(leaving->property("item"));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->property("text").toString(), "Calmo");
    EXPECT_EQ(current->property("text").toString(), "Quente");
    // The movement is applied to the parent of the texts, so position and opacity are read there
    // and not on the text item.
    QQuickItem *incoming = current->parentItem();
    bool crossed = false;
    EXPECT_TRUE(waitUntil([&] {
        // All four conditions must hold in one sample: the old verdict below its place and fading
        // while the new one, having set out from the offset of 5, is on its way to 0. Here the two
        // are meant to overlap, unlike the contents of a panel.
        if (leaving->property("active").toBool())
            crossed |= leaving->y() > 0 && leaving->opacity() < 1 && incoming->y() < 5 && incoming->opacity() > 0;
        return !leaving->property("active").toBool() && incoming->opacity() == 1;
    }));
    EXPECT_TRUE(crossed) << "the old verdict did not sink out while the new one rose";
    EXPECT_EQ(incoming->y(), 0);
}

TEST_F(MonitorWindow, OpeningACardSendsTheBannerUpAndFadesTheStripAndClosingBringsThemBack)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    // One pass must already give a general reading; the banner awaited below depends on it.
    ASSERT_TRUE(fed->leituraGeral().has_value());
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    auto *content = qvariant_cast<QQuickItem *>(overview->property("contentItem"));
    QQuickItem *banner = nullptr;
    QQuickItem *strip = nullptr;
    QQuickItem *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        banner = findItem(overview, "banner");
        strip = findItem(overview, "memoryStrip");
        card = findItem(overview, "card_cpu");
        return banner && strip && card && banner->isVisible() && banner->opacity() == 1 && strip->opacity() == 1;
    }));
    // The tiles take their height as their texts come.
    ASSERT_TRUE(waitForFrames(app->window(), 3));
    // Mapped into the scrolled content instead of the window, so that a change of contentY does
    // not pass for a movement of the rows.
    auto cardTop = [&] { return card->mapToItem(content, QPointF()).y(); };
    const qreal rowsWithBanner = cardTop();
    const qreal stripPlace = strip->mapToItem(content, QPointF()).y();
    ASSERT_GT(rowsWithBanner, banner->height());

    bool bannerRose = false;
    bool rowsGlided = false;
    bool stripFaded = false;
    // Declared after the flags its callback writes to, so it is destroyed, and disconnected,
    // before they are.
    std::optional<EachFrame> watch;
    watch.emplace(app->window(), [&] {
        if (banner->isVisible())
            bannerRose |= banner->y() < 0 && banner->opacity() > 0 && banner->opacity() < 1;
        // The half-point margins keep the resting places from counting as movement: with
        // rowsWithBanner at 80, only tops between 0.5 and 79.5 count.
        rowsGlided |= cardTop() > 0.5 && cardTop() < rowsWithBanner - 0.5;
        stripFaded |= strip->opacity() > 0 && strip->opacity() < 1;
    });
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    EXPECT_TRUE(waitUntil([&] { return !banner->isVisible() && !strip->isVisible() && cardTop() == 0; }));
    EXPECT_TRUE(bannerRose) << "the banner did not fade out moving up";
    EXPECT_TRUE(rowsGlided) << "the rows jumped into the banner's room";
    EXPECT_TRUE(stripFaded);

    bool bannerCameDown = false;
    bool stripFadedIn = false;
    // emplace destroys the first watcher before making this one, so frames of the closing cannot
    // touch the flags of the opening.
    watch.emplace(app->window(), [&] {
        if (banner->isVisible() && banner->opacity() < 1)
            bannerCameDown |= banner->y() < 0 && banner->opacity() > 0;
        stripFadedIn |= strip->opacity() > 0 && strip->opacity() < 1;
    });
    // Calling abrir on the card that is already open closes it, and the selection clears within
    // the call, before the animations end.
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    ASSERT_EQ(fed->selecionadoRaw(), "");
    // Everything is tested in one condition because the parts may settle at different times. The
    // rows and the strip must return to exactly the places measured before opening.
    EXPECT_TRUE(waitUntil([&] {
        return banner->opacity() == 1 && banner->y() == 0 && strip->opacity() == 1 && cardTop() == rowsWithBanner
            && findItem(overview, "panelContent") == nullptr && strip->mapToItem(content, QPointF()).y() == stripPlace;
    }));
    EXPECT_TRUE(bannerCameDown) << "the banner did not come back down as it faded in";
    EXPECT_TRUE(stripFadedIn);
    // Opening scrolled the first row to where it ends up, the top.
    EXPECT_EQ(overview->property("contentY").toReal(), 0);
}

TEST_F(MonitorWindow, TheRowsUnderAPanelGlideDownAsItOpensAndBackAsItLeaves)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    // Three cards a row: the network card stands alone in the second.
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    auto *content = qvariant_cast<QQuickItem *>(overview->property("contentItem"));
    QQuickItem *rede = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (rede = findItem(overview, "card_rede")) != nullptr; }));
    ASSERT_TRUE(waitForFrames(app->window(), 3));
    auto top = [&] { return rede->mapToItem(content, QPointF()).y(); };
    auto cpuTop = [&] { return findItem(overview, "card_cpu")->mapToItem(content, QPointF()).y(); };
    // Measured from the CPU card and not from the top: the banner's leaving moves both rows alike,
    // so it cancels out and only the panel can change this distance.
    const qreal under = top() - cpuTop();

    QPointer<QQuickItem> panel;
    bool glidedDown = false;
    std::optional<EachFrame> watch;
    watch.emplace(app->window(), [&] {
        const qreal below = top() - cpuTop();
        // With under at 200 and a panel 300 high, the row rests at 510, and only distances between
        // 201 and 500 count as gliding. Until panel is set there is no height to compare with, so
        // earlier frames are skipped.
        if (panel)
            glidedDown |= below > under + 1 && below < under + panel->height();
    });
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    ASSERT_TRUE(waitUntil([&] { return findItem(overview, "panelContent") != nullptr; }));
    panel = findItem(overview, "panelContent")->parentItem();
    EXPECT_TRUE(waitUntil([&] { return panel->opacity() == 1 && top() - cpuTop() == under + 10 + panel->height(); }));
    EXPECT_TRUE(glidedDown) << "the row under the panel jumped down";
    // Taken as a plain number while the panel exists, because the watcher below goes on looking at
    // frames after the panel is destroyed.
    const qreal room = 10 + panel->height();

    bool glidedBack = false;
    watch.emplace(app->window(), [&] {
        const qreal below = top() - cpuTop();
        glidedBack |= below > under + 1 && below < under + room - 1;
    });
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    EXPECT_TRUE(waitUntil([&] { return findItem(overview, "panelContent") == nullptr && top() - cpuTop() == under; }));
    // Stops the watcher before its result is read.
    watch.reset();
    EXPECT_TRUE(glidedBack) << "the row under the panel waited for it to go and then jumped up";
}

TEST_F(MonitorWindow, TheBannerDotTakesANewToneWithNewTextsOnTheirSpringAndAtOnceUnderTheSameTexts)
{
    auto verdict = [](const QString &frase, int tom) {
        return QVariantMap{{"frase", frase}, {"apoio", "apoio"}, {"tom", tom}};
    };
    std::unique_ptr<QObject> made = makeView(app->window(), "BannerLeitura { z: 100; width: 600 }", nullptr,
                                             {{"leitura", verdict("Calmo", 0)}});
    ASSERT_NE(made, nullptr);
    auto *banner = qobject_cast<QQuickItem *>(made.get());
    QQuickItem *dot = findItem(banner, "bannerDot");
    ASSERT_NE(dot, nullptr);
    auto colour = [&] { return dot->property("color").value<QColor>(); };
    // Kept as the colour of tone 0, which the dot has to return to at the end.
    const QColor calm = colour();

    // Same texts, another tone: the new colour at once.
    banner->setProperty("leitura", verdict("Calmo", 2));
    // Read at once, with no wait: a dot that animated this change would still show the calm colour
    // and fail the next check.
    const QColor danger = colour();
    EXPECT_NE(danger, calm);

    // Texts and tone change together, so this time the dot must go from the danger colour to the
    // calm one gradually. One sample equal to neither proves the blend.
    banner->setProperty("leitura", verdict("Tranquilo", 0));
    bool blended = false;
    EXPECT_TRUE(waitUntil([&] {
        blended |= colour() != danger && colour() != calm;
        return colour() == calm;
    }));
    EXPECT_TRUE(blended) << "the dot changed colour without the texts' spring";
}

TEST_F(MonitorWindow, ACardOpensItsPanelAndClosesItAgain)
{
    QQuickItem *cpu = visibleItem("card_cpu");
    ASSERT_NE(cpu, nullptr);
    for (const char *card : {"card_memoria", "card_disco", "card_rede"})
        EXPECT_NE(item(card), nullptr) << card;
    EXPECT_NE(visibleItem("memoryStrip"), nullptr);

    // A real mouse click at the card's centre, so this also covers the path from input to
    // selection that the tests calling abrir leave out.
    click(cpu);
    ASSERT_TRUE(waitUntil([&] { return model()->selecionadoRaw() == "cpu"; }));
    EXPECT_NE(visibleItem("usageList"), nullptr);
    EXPECT_NE(visibleItem("graficoPontos"), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !item("memoryStrip")->isVisible(); }));

    // click works out the card's position anew, which matters because the rows may have moved
    // since the first click.
    click(item("card_cpu"));
    ASSERT_TRUE(waitUntil([&] { return model()->selecionadoRaw().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return item("usageList") == nullptr; }));
}

TEST_F(MonitorWindow, ACardNamedOnTheCommandLineThatTheMachineLacksLeavesTheOverviewWhole)
{
    // A machine without a GPU reading, opened with --card gpu.
    std::atomic<bool> gpuRead = false;
    MonitorModel::Services s;
    s.pass = [&](const MonitorModel::Plan &plan) {
        // Once set it stays set, so a single plan asking for the GPU in any pass is enough to fail
        // the check at the end.
        gpuRead = gpuRead || plan.gpu;
        return cpuPass(20, 10);
    };
    s.loadHistory = [] { return QList<PontoMinuto>{}; };
    s.readPoint = []() -> std::optional<PontoMinuto> { return std::nullopt; };
    s.saveHistory = [](const QList<PontoMinuto> &) { return true; };
    s.appActive = [] { return true; };
    s.cores = [] { return 1; };
    s.arguments = [] { return QStringList{"varrelo", "--card", "gpu"}; };
    MonitorModel fed(s);
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", &fed);
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    int applied = 0;
    // Connected before start so that the first pass is counted too.
    QObject::connect(&fed, &MonitorModel::passApplied, [&] { ++applied; });
    fed.start();
    // Two passes rather than one, so the checks see the overview after the loop has come round
    // again with the absent card named.
    ASSERT_TRUE(waitUntil([&] { return applied >= 2; }));
    fed.cancelLoop();

    EXPECT_EQ(fed.property("selecionado").toString(), QString());
    EXPECT_EQ(findItem(overview, "card_gpu"), nullptr);
    EXPECT_NE(shown(overview, "banner"), nullptr);
    EXPECT_NE(shown(overview, "memoryStrip"), nullptr);
    EXPECT_FALSE(gpuRead);
    // The pass callback holds a reference to the local gpuRead, so background work has to finish
    // before the test returns.
    ASSERT_TRUE(waitForBackgroundWork());
}
