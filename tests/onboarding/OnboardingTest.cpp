/*
 * Runs the whole onboarding, from deciding whether it is needed to the single answer it ends with.
 * The fixture supplies the arguments and the clock, and collects the answer in `ended`; tests act
 * through key presses or the state's `ao...` methods. A request made there reaches the scene only
 * after a frame, so tests call frame() before reading the phase. Settings carry the progress from
 * one launch to the next.
 */
#include "Onboarding.h"
#include "Settings.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Fase = EstadoOnboarding::Fase;

// An onboarding without windows, on a fresh home whose settings it writes.
class OnboardingRun : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The probe is static and would carry over into the next test, where its lambda would
        // refer to locals that are gone.
        Acesso::setProbe({});
        // The onboarding can delete itself after ending; the QPointer is then null and deleting it
        // does nothing.
        delete onboarding.data();
    }
    void open(QStringList args = {QStringLiteral("varrelo")})
    {
        // The clock lambda reads `agora` at each call, and `ended` stays empty until the end
        // callback runs, so "not ended" and "ended with false" can be told apart.
        onboarding = new Onboarding(nullptr, [this](bool escanear) { ended = escanear; },
                                    {args, [this] { return agora; }, nullptr, true});
        onboarding->abrir();
    }
    Variz &scene() { return onboarding->variz()->logic(); }
    // The scene one frame further on its own clock; posts land.
    void frame()
    {
        onboarding->variz()->tick();
        QCoreApplication::processEvents();
    }
    // The scene starts half a second after opening.
    ::testing::AssertionResult started()
    {
        return waitUntil([&] { return onboarding->estado()->total == 22; });
    }
    static double setting(const char *key)
    {
        return Settings::value(key).toDouble();
    }

    TempHome home;
    // A fixed time in seconds, so the 900-second limit can be tested exactly on either side.
    double agora = 2e9;
    QPointer<Onboarding> onboarding;
    std::optional<bool> ended;
};

} // namespace

TEST_F(OnboardingRun, NeededOnceUnlessAskedOrResuming)
{
    const QStringList plain{"varrelo"};
    EXPECT_TRUE(Onboarding::precisa(plain, agora));
    EXPECT_FALSE(Onboarding::precisa({"varrelo", "--abrir", "cleanup"}, agora));
    EXPECT_FALSE(Settings::boolValue(Settings::onboardingVisto)); // so the next plain launch shows it

    Settings::setBool(Settings::onboardingVisto, true);
    EXPECT_FALSE(Onboarding::precisa(plain, agora));
    EXPECT_TRUE(Onboarding::precisa({"varrelo", "--onboarding"}, agora));

    // A request for access less than 900 s old brings the onboarding back, even when it was
    // already seen and the launch asks for a page. At exactly 900 s it no longer counts.
    Settings::setValue(Settings::pediuAcessoEm, agora - 899);
    EXPECT_TRUE(Onboarding::precisa({"varrelo", "--abrir", "cleanup"}, agora));
    Settings::setValue(Settings::pediuAcessoEm, agora - 900);
    EXPECT_FALSE(Onboarding::precisa(plain, agora));
}

TEST_F(OnboardingRun, ResumesAtThePermissionStep)
{
    Settings::setValue(Settings::pediuAcessoEm, agora - 899);
    open();
    EXPECT_EQ(setting(Settings::pediuAcessoEm), 0); // removed at once
    frame();
    EXPECT_EQ(scene().fase, Fase::permissao);
    EXPECT_TRUE(onboarding->estado()->liberado()); // granted here, at once
    EXPECT_FALSE(onboarding->watching());
}

TEST_F(OnboardingRun, WatchesUntilAccessComes)
{
    bool granted = false;
    Acesso::setProbe([&] { return granted; });
    open();
    ASSERT_TRUE(started());
    onboarding->estado()->aoEscanear();
    // A second press while already watching must change nothing.
    onboarding->estado()->aoEscanear();
    EXPECT_TRUE(onboarding->watching());
    EXPECT_FALSE(onboarding->estado()->liberado());
    frame();
    EXPECT_EQ(scene().fase, Fase::permissao);
    granted = true;
    // The probe's answer changes without any signal, so the onboarding has to find it by asking
    // again; the wait leaves room for that.
    EXPECT_TRUE(waitUntil([&] { return onboarding->estado()->liberado(); }, std::chrono::milliseconds(3000)));
    EXPECT_FALSE(onboarding->watching());
}

TEST_F(OnboardingRun, DirectionKeysSteerAndTakeTheMazeOver)
{
    open();
    struct Case {
        int key;
        Labirinto::C dir;
    };
    for (const Case &c : {Case{Qt::Key_Left, {-1, 0}}, Case{Qt::Key_A, {-1, 0}}, Case{Qt::Key_Right, {1, 0}},
                          Case{Qt::Key_D, {1, 0}}, Case{Qt::Key_Up, {0, -1}}, Case{Qt::Key_W, {0, -1}},
                          Case{Qt::Key_Down, {0, 1}}, Case{Qt::Key_S, {0, 1}}}) {
        onboarding->pressKey(c.key);
        EXPECT_EQ(scene().querDir, c.dir) << c.key;
    }
    EXPECT_FALSE(scene().pedidoJogar); // outside the maze a key only steers
    // A key with no direction leaves the last one in place, here down from Key_S.
    onboarding->pressKey(Qt::Key_Q);
    EXPECT_EQ(scene().querDir, (Labirinto::C{0, 1}));

    scene().fase = Fase::labirinto;
    onboarding->pressKey(Qt::Key_Left);
    EXPECT_TRUE(scene().pedidoJogar);
    // Cleared by hand, as no frame runs here to handle it. With the autopilot off the player
    // already has the maze, so another key must not ask for it again.
    scene().pedidoJogar = false;
    scene().lab.piloto = false;
    onboarding->pressKey(Qt::Key_Right);
    EXPECT_FALSE(scene().pedidoJogar);
}

TEST_F(OnboardingRun, EndsOnceAndTheFirstChoiceWins)
{
    open();
    onboarding->pressKey(Qt::Key_Escape);
    // Escape has already chosen false, so this later true must be ignored. The callback arrives
    // afterwards through the event loop, hence the wait below.
    onboarding->terminar(true);
    EXPECT_TRUE(Settings::boolValue(Settings::onboardingVisto));
    EXPECT_FALSE(Settings::boolValue(Settings::primeiroUsoDiscoVisto)); // not at the permission step
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }));
    EXPECT_FALSE(*ended);
    EXPECT_EQ(Onboarding::atual(), nullptr);
}

// Escape in the main window while the onboarding still gets ready over it
// (its desktop picture is being made): it ends at once, never shows, and
// the main window stays as it was.
TEST_F(OnboardingRun, EscapeBeforeItShowsEndsItThere)
{
    QQuickWindow principal;
    onboarding = new Onboarding(&principal, [this](bool escanear) { ended = escanear; },
                                {{QStringLiteral("varrelo")}, [this] { return agora; }, nullptr, false});
    // Another key first, to show that only Escape ends it.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    QCoreApplication::sendEvent(&principal, &other);
    EXPECT_FALSE(ended.has_value());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers before it returns, so the end is checked at once, without a wait.
    QCoreApplication::sendEvent(&principal, &escape);
    ASSERT_TRUE(ended.has_value());
    EXPECT_FALSE(*ended);
    EXPECT_TRUE(Settings::boolValue(Settings::onboardingVisto));
    EXPECT_EQ(Onboarding::atual(), nullptr);
    EXPECT_EQ(principal.opacity(), 1);
    // Its picture made after all: it opens nothing.
    if (onboarding)
        onboarding->abrir();
    // It may be gone already or still waiting to be deleted; in either case it has no window.
    EXPECT_TRUE(!onboarding || !onboarding->janela());
    EXPECT_TRUE(waitUntil([&] { return onboarding.isNull(); }));
}

TEST_F(OnboardingRun, EndingAtThePermissionStepRecordsIt)
{
    open();
    ASSERT_TRUE(started());
    // Written after opening, since a recent request found while opening would resume at the
    // permission step and be removed.
    Settings::setValue(Settings::pediuAcessoEm, agora);
    onboarding->estado()->aoEscanear();
    frame();
    ASSERT_EQ(scene().fase, Fase::permissao);
    onboarding->estado()->aoContinuar();
    EXPECT_TRUE(Settings::boolValue(Settings::primeiroUsoDiscoVisto));
    EXPECT_EQ(setting(Settings::pediuAcessoEm), 0);
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended);
}

TEST_F(OnboardingRun, AskingForSettingsRecordsTheTime)
{
    open();
    onboarding->estado()->aoAbrirAjustes();
    // Exact equality works because the time comes from the test's clock.
    EXPECT_EQ(setting(Settings::pediuAcessoEm), agora);
}

TEST(Acesso, DesignProbeListsTheProtectedFolder)
{
    TempHome home;
    EXPECT_FALSE(Acesso::listsSafari());
    home.mkdir(QStringLiteral("Library/Safari"));
    EXPECT_TRUE(Acesso::listsSafari()); // empty but listable
    EXPECT_TRUE(Acesso::total());       // no such guard here
}
