/*
 * Runs the mascot's behaviour frame by frame on a simulated clock and checks the pose that comes
 * out. A test builds a brain, sends it events such as pokes, moods or meals stamped with the
 * current time, then advances frames and reads the pose, springs and deadlines. Clock, pointer and
 * queued random draws belong to the fixture and carry over when a brain is rebuilt within a test.
 * Time moves just through frame() or an explicit change to the clock, so events sent between two
 * frames share the last frame's time.
 */
#include "MascotBrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

using Humor = MascotBrain::Humor;

// A mascot whose clock, pointer and dice the test holds. The view is a
// 106 × 96 frame at (100, 100) on screen.
class Brain : public ::testing::Test
{
protected:
    // Starting well above zero keeps a deadline of 0, which the tests read as "not set", in the
    // past.
    static constexpr double kStart = 100;

    // Replaces the previous brain but leaves clock, pointer and queued draws as they are. The new
    // brain is told it began at kStart even if the clock has moved on, so a test that needs a
    // fresh start must reset those itself.
    MascotBrain &make(bool still = false)
    {
        m.emplace(kStart, still, [this] {
            // With nothing queued the draw is 0.9, above the 0.25 limit for a double blink, so
            // tests that queue no draws get plain blinks.
            if (dice.empty())
                return 0.9;
            const double d = dice.front();
            dice.pop_front();
            return d;
        });
        return *m;
    }

    MascotBrain::Input input() const
    {
        MascotBrain::Input e;
        e.agora = now;
        e.pointer = pointer;
        // The centre is (153, 148): gaze tests measure from there, (150, 150) counts as hovering,
        // and the default pointer at (900, 900) is far outside.
        e.vista = QRectF(100, 100, 106, 96);
        e.active = true;
        return e;
    }

    void frame(double dt = 1.0 / 60)
    {
        // The clock moves first, so the brain sees the end of the frame and an event sent
        // afterwards carries that same time.
        now += dt;
        m->quadro(input());
    }

    void run(double seconds)
    {
        // Rounds to whole frames: 1.98 s is 118.8 frames and runs as 119, one short of two
        // seconds.
        const int n = int(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i)
            frame();
    }

    // Frames until the meal clock reaches `t`.
    void untilMealClock(double t)
    {
        // The margin absorbs rounding in the summed frame times, which could otherwise cost an
        // extra frame. The loop also stops if the meal ends early, and it can't go back, so
        // callers ask for rising times.
        while (m->refeicao() && m->refeicao()->tempo < t - 1e-9)
            frame();
    }

    std::optional<MascotBrain> m;
    std::deque<double> dice;
    double now = kStart;
    QPointF pointer{900, 900};
};

// A scheduled blink can fall on the checked frame, so the blinking eye counts as the normal look
// too.
bool eyeOpen(const QString &eye) { return eye == "aberto" || eye == "piscada"; }

} // namespace

TEST(Mola, OneStepUsesTheNewVelocity)
{
    Mola m{0, 0, 46, 10};
    // The pull is 46 × (1 − 0) = 46, so v becomes 4.6 and x becomes 4.6 × 0.1 = 0.46; moving with
    // the old velocity would leave x at 0. The second step pulls 46 × 0.54 − 10 × 4.6 = −21.16,
    // giving v = 2.484.
    m.passo(1, 0.1);
    EXPECT_DOUBLE_EQ(m.v, 4.6);
    EXPECT_DOUBLE_EQ(m.x, 0.46);
    m.passo(1, 0.1);
    EXPECT_NEAR(m.v, 2.484, 1e-12);
    EXPECT_NEAR(m.x, 0.7084, 1e-12);
}

TEST_F(Brain, StartsWithOpenEyesNoMouthAndDryTears)
{
    make();
    frame();
    const auto &p = m->pose();
    EXPECT_EQ(p.eye, "aberto");
    EXPECT_TRUE(p.mouth.isEmpty());
    EXPECT_EQ(p.lagrimas[0].opacity, 0);
    EXPECT_EQ(p.lagrimas[1].opacity, 0);
    EXPECT_FALSE(p.lixeira);
    EXPECT_NEAR(p.brilho, 0.9 + 0.1 * std::sin(2.3 / 60), 1e-9);
}

TEST_F(Brain, PokesMakeItHappyThenSadThenAngry)
{
    make();
    frame();
    const auto poke = [&] {
        // The poke is stamped before the frame adds 0.1 s, which is why the deadlines below are
        // compared with now - 0.1.
        m->cutucar(now);
        frame(0.1);
    };
    double highest = 0;
    for (int i = 1; i <= 4; ++i) {
        poke();
        highest = std::max(highest, m->pulo().x);
        EXPECT_NEAR(m->felizAte(), now - 0.1 + 1.4, 1e-9) << i;
        EXPECT_EQ(m->tristeAte(), 0) << i;
    }
    EXPECT_GT(highest, 1); // each poke makes it hop

    // The fifth poke within the 3 s window turns it sad. Pokes six to eight don't extend that, and
    // the ninth replaces sadness with anger.
    poke();
    const double sadUntil = m->tristeAte();
    EXPECT_NEAR(sadUntil, now - 0.1 + 4.2, 1e-9);
    EXPECT_EQ(m->pose().eye, "triste");
    EXPECT_EQ(m->pose().mouth, "triste");
    EXPECT_NEAR(m->pose().brilho, 0.45, 1e-9);

    for (int i = 6; i <= 8; ++i) {
        poke();
        EXPECT_EQ(m->tristeAte(), sadUntil) << i;
    }

    poke();
    EXPECT_NEAR(m->bravoAte(), now - 0.1 + 3, 1e-9);
    EXPECT_EQ(m->tristeAte(), 0);
    EXPECT_EQ(m->pose().eye, "bravo");
    EXPECT_EQ(m->pose().mouth, "brava");

    // Pokes older than 3 s are forgotten: the next one only pleases it.
    run(3.5);
    const double angryUntil = m->bravoAte();
    m->cutucar(now);
    EXPECT_EQ(m->bravoAte(), angryUntil);
    EXPECT_NEAR(m->felizAte(), now + 1.4, 1e-9);
}

TEST_F(Brain, FallsAsleepAfter45StillSecondsAndWakesWithAHop)
{
    make();
    run(44);
    EXPECT_FALSE(m->dormindo());
    // Brings the stillness to 45.5 s, just past the limit that 44 s had not reached.
    run(1.5);
    EXPECT_TRUE(m->dormindo());
    EXPECT_EQ(m->pose().eye, "piscada");
    EXPECT_NEAR(m->pose().brilho, 0.25, 1e-9);

    pointer += QPointF(0.5, 0.5); // not a movement
    frame();
    EXPECT_TRUE(m->dormindo());

    // Waking kicks the hop spring through its velocity, so the jump shows in v on the very frame
    // that sees the movement.
    const double v = m->pulo().v;
    pointer += QPointF(5, 0);
    frame();
    EXPECT_FALSE(m->dormindo());
    EXPECT_GT(m->pulo().v, v + 15);
    EXPECT_NEAR(m->felizAte(), now + 1.1, 1e-9);
    EXPECT_EQ(m->pose().eye, "feliz");
}

TEST_F(Brain, SleepsOnlyInTheNormalMood)
{
    for (Humor h : {Humor::Trabalhando, Humor::Feliz}) {
        // The clock isn't rewound here, so the second brain gets its first frame about 50 s after
        // its start time and still must stay awake.
        make();
        m->setHumor(h, now);
        run(50);
        EXPECT_FALSE(m->dormindo()) << int(h);
    }
}

TEST_F(Brain, BlinksTwoSecondsInThenOnItsSchedule)
{
    make();
    // First draw below 0.25: a quick second blink; then a plain one, next
    // after 2.4 + 3.1 × 0.5 s.
    dice = {0.1, 0.6, 0.5};
    run(1.98);
    EXPECT_EQ(m->pose().eye, "aberto");
    run(0.05);
    EXPECT_EQ(m->pose().eye, "piscada");
    EXPECT_NEAR(m->proximaPiscada(), kStart + 2 + 0.24, 1.0 / 30);
    run(0.12);
    EXPECT_EQ(m->pose().eye, "aberto");
    run(0.12);
    EXPECT_EQ(m->pose().eye, "piscada");
    EXPECT_NEAR(m->proximaPiscada(), now + 2.4 + 3.1 * 0.5, 1.0 / 60);
}

TEST_F(Brain, NoBlinkOverAnotherExpression)
{
    make();
    m->setHumor(Humor::Feliz, now);
    run(3);
    EXPECT_EQ(m->pose().eye, "feliz");
    // The planned time has passed but is unchanged: under another expression the blink is neither
    // shown nor rescheduled.
    EXPECT_NEAR(m->proximaPiscada(), kStart + 2, 1e-9);
}

TEST_F(Brain, HoverMakesItHappyThenInLove)
{
    make();
    run(0.5);
    pointer = QPointF(150, 150);
    frame();
    EXPECT_EQ(m->pose().eye, "feliz");
    run(2.6);
    EXPECT_EQ(m->pose().eye, "apaixonado");
    pointer = QPointF(900, 900);
    // Leaving must reset the hover time. If the earlier 2.6 s still counted, one more second
    // inside would show the loving eyes instead of the happy ones.
    run(0.2);
    EXPECT_TRUE(eyeOpen(m->pose().eye));
    pointer = QPointF(150, 150);
    run(1);
    EXPECT_EQ(m->pose().eye, "feliz");
}

TEST_F(Brain, HoverNeedsTheApplicationInFront)
{
    make();
    pointer = QPointF(150, 150);
    // frame() marks the application as active, so this test feeds its own input and advances the
    // clock by hand.
    auto e = input();
    e.active = false;
    for (int i = 0; i < 10; ++i) {
        e.agora = now += 1.0 / 60;
        m->quadro(e);
    }
    EXPECT_TRUE(eyeOpen(m->pose().eye));
}

TEST_F(Brain, BusyLookOutlastsTheWorkingMoodByTwoAndAHalfSeconds)
{
    make();
    m->setHumor(Humor::Trabalhando, now);
    run(1);
    EXPECT_EQ(m->pose().eye, "girando");
    const double spin = m->pose().giro;
    frame();
    // The rings turn by 7 per second, measured over a single frame.
    EXPECT_NEAR(m->pose().giro - spin, 7.0 / 60, 1e-9);

    // Hovering changes nothing while busy.
    pointer = QPointF(150, 150);
    run(0.5);
    EXPECT_EQ(m->pose().eye, "girando");

    // Moved away before the mood changes, or hovering would give happy eyes once the spinning
    // stops and hide the normal look.
    pointer = QPointF(900, 900);
    m->setHumor(Humor::Normal, now);
    run(2.4);
    EXPECT_EQ(m->pose().eye, "girando");
    run(0.2);
    EXPECT_TRUE(eyeOpen(m->pose().eye));
}

TEST_F(Brain, GazeFollowsThePointerAndReduceMotionKeepsTheHeadStill)
{
    for (bool still : {false, true}) {
        make(still);
        pointer = QPointF(153 + 400, 148); // far to the right of the centre
        run(1.5);
        EXPECT_GT(m->olhoX().x, 2.0) << still;
        if (still) {
            // Reduced motion freezes the head and body at exactly zero, while the eyes still
            // follow the pointer.
            EXPECT_EQ(m->yaw().x, 0);
            EXPECT_EQ(m->pose().rootPosition.y(), 0);
        } else {
            EXPECT_NEAR(m->yaw().x, 0.38 * std::atan(400.0 / 340), 0.01);
        }
    }
}

TEST_F(Brain, AFrameAfterALongPauseCatchesUpAtMostTwoSeconds)
{
    make();
    frame();
    m->comecarRefeicao(now);
    frame();
    double mealTime = m->refeicao()->tempo;
    frame(0.5);
    EXPECT_NEAR(m->refeicao()->tempo - mealTime, 0.5, 1e-9);
    mealTime = m->refeicao()->tempo;
    // Ten seconds pass on the clock, yet the meal gains 2, so a long stall doesn't skip the whole
    // 6.95 s meal.
    frame(10);
    EXPECT_NEAR(m->refeicao()->tempo - mealTime, 2, 1e-9);
}

TEST_F(Brain, MotionsKeepTheirTimingAtAnyFrameRate)
{
    // A software rasteriser draws the mascot 2 to 5 times a second: the time
    // between two frames passes whole, so a meal, a turn of the head and a
    // hop take as long as at 60 frames a second. Budgets count frames.
    struct Timing {
        int mealFrames = 0;
        double turned = 0; // seconds until the head is 90 % turned to the pointer
        double landed = 0; // seconds until a poke's hop comes down again
    };
    const auto measure = [&](int rate) {
        Timing r;
        const double period = 1.0 / rate;
        const auto framesUntil = [&](auto done) {
            int n = 0;
            // Stops after 100 simulated seconds, so a condition that is never met fails the
            // comparisons instead of hanging the test.
            while (!done() && n < 100 * rate) {
                frame(period);
                ++n;
            }
            return n;
        };
        // Clock and pointer are left over from the previous rate, so they are reset before the new
        // brain is made.
        now = kStart;
        pointer = QPointF(153 + 400, 148); // far right of the view's centre
        make();
        frame(period);
        const double target = 0.38 * std::atan(400.0 / 340);
        // The added 1 counts the frame already run above, which has started the turn.
        r.turned = (1 + framesUntil([&] { return m->yaw().x >= 0.9 * target; })) * period;

        m->cutucar(now);
        bool up = false;
        r.landed = framesUntil([&] {
                       // The height is zero before the hop too, so landing counts just after it
                       // has been seen above 0.5.
                       up = up || m->pulo().x > 0.5;
                       return up && m->pulo().x <= 0;
                   }) * period;

        m->comecarRefeicao(now);
        r.mealFrames = framesUntil([&] { return !m->refeicao(); });
        return r;
    };

    const Timing reference = measure(60);
    for (int rate : {24, 10, 5, 2}) {
        SCOPED_TRACE(rate);
        const Timing r = measure(rate);
        // The meal ends 6.95 s into its clock, on the first frame past it.
        const int mealFrames = int(std::ceil(6.95 * rate - 1e-6));
        EXPECT_GE(r.mealFrames, mealFrames);
        EXPECT_LE(r.mealFrames, mealFrames + 1);
        // The first frame after the mascot is made steps 1/60 s whatever
        // came before it; a turn is then seen on the frame after it ends.
        EXPECT_NEAR(r.turned, reference.turned, 2.0 / rate + 0.05);
        // A hop shorter than a frame is never seen in the air.
        if (1.0 / rate < reference.landed) {
            EXPECT_NEAR(r.landed, reference.landed, 1.0 / rate + 0.05);
        }
    }
    EXPECT_GE(reference.mealFrames, 417);
    EXPECT_LE(reference.mealFrames, 418);
}

TEST_F(Brain, AMealOfThreeItemsFollowsItsTimeline)
{
    make();
    frame();
    m->comecarRefeicao(now);
    // A reference to the brain's current pose, so the checks below see each new frame without
    // fetching it again.
    const auto &p = m->pose();

    untilMealClock(0.1);
    EXPECT_TRUE(p.lixeira);
    EXPECT_LT(p.canY, MascotBrain::baseLixeira.y() - 5); // still rising

    untilMealClock(0.5);
    EXPECT_EQ(p.eye, "surpreso");
    EXPECT_EQ(p.mouth, "o");
    EXPECT_GT(p.canY, MascotBrain::baseLixeira.y() - 3);

    untilMealClock(0.9);
    EXPECT_TRUE(eyeOpen(p.eye));
    EXPECT_TRUE(p.mouth.isEmpty());
    ASSERT_TRUE(p.voo);
    EXPECT_EQ(p.voo->kind, MascotBrain::Litter::Paper);

    untilMealClock(1.2);
    EXPECT_EQ(p.mouth, "aberta");
    EXPECT_GT(p.tampa, 1.0);

    untilMealClock(1.7);
    EXPECT_EQ(p.eye, "feliz");
    EXPECT_TRUE(p.mouth == "meia" || p.mouth == "fechando");
    EXPECT_EQ(p.farelos.size(), 7u);
    EXPECT_EQ(m->refeicao()->comidos, 1);

    untilMealClock(2.4);
    ASSERT_TRUE(p.voo);
    EXPECT_EQ(p.voo->kind, MascotBrain::Litter::Can);

    untilMealClock(4.0);
    EXPECT_EQ(m->refeicao()->comidos, 3);
    EXPECT_EQ(p.eye, "feliz"); // chewing the last bite

    untilMealClock(4.7);
    EXPECT_LT(m->refeicao()->abertura.x, 0.5); // lid closing since 4.25

    untilMealClock(5.0);
    EXPECT_TRUE(m->refeicao()->engoliu);
    EXPECT_EQ(p.eye, "apaixonado");
    EXPECT_TRUE(p.mouth.isEmpty());
    EXPECT_LT(m->refeicao()->subida.x, -1); // sinking since 4.75

    untilMealClock(5.4);
    EXPECT_EQ(p.eye, "feliz");

    untilMealClock(6.9);
    ASSERT_TRUE(m->refeicao());
    // Six frames take the meal clock from 6.9 to about 7.0, past its end at 6.95.
    run(0.1);
    EXPECT_FALSE(m->refeicao());
    EXPECT_FALSE(m->pose().lixeira);
    EXPECT_FALSE(m->pose().voo);
}

TEST_F(Brain, EatingMoodKeepsTheJunkComingUntilItChanges)
{
    make();
    frame();
    m->setHumor(Humor::Comendo, now);
    ASSERT_TRUE(m->refeicao());
    // Longer than a complete three-item meal, so a meal still running here shows that the mood
    // keeps adding items.
    run(10);
    ASSERT_TRUE(m->refeicao());
    EXPECT_GE(m->refeicao()->lixos.size(), 9u);
    EXPECT_FALSE(m->refeicao()->engoliu);

    // Passing the mood again does not start a second meal.
    const double mealStart = m->refeicao()->inicio;
    m->setHumor(Humor::Comendo, now);
    // The clock is ten seconds further on, so a restarted meal would show a different start.
    EXPECT_EQ(m->refeicao()->inicio, mealStart);

    m->setHumor(Humor::Normal, now);
    run(6);
    EXPECT_FALSE(m->refeicao());
}

TEST_F(Brain, EatAndSadAreIgnoredDuringAMeal)
{
    make();
    frame();
    m->ficarTriste(now);
    m->comecarRefeicao(now);
    EXPECT_EQ(m->tristeAte(), 0); // a meal clears sadness
    const double mealStart = m->refeicao()->inicio;
    run(1);
    m->ficarTriste(now);
    m->comecarRefeicao(now);
    EXPECT_EQ(m->tristeAte(), 0);
    EXPECT_EQ(m->refeicao()->inicio, mealStart);
}

TEST_F(Brain, TearsRunThreeTimesEachAndDryUp)
{
    make();
    frame();
    m->ficarTriste(now);
    const double t0 = now;
    bool appeared[2] = {false, false};
    double lowest[2] = {0, 0};
    while (now < t0 + 5) {
        frame();
        for (int i = 0; i < 2; ++i) {
            const auto &l = m->pose().lagrimas[size_t(i)];
            // Only clearly visible drops count, so a faded tear's position can't satisfy the
            // distance check.
            if (l.opacity > 0.5) {
                appeared[i] = true;
                lowest[i] = std::min(lowest[i], l.z);
            }
        }
        // The second tear waits longer before it starts.
        if (now < t0 + 0.5) {
            EXPECT_EQ(m->pose().lagrimas[1].opacity, 0);
        }
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(appeared[i]) << i;
        EXPECT_LT(lowest[i], -7) << i;
        EXPECT_EQ(m->pose().lagrimas[size_t(i)].opacity, 0) << i;
    }
    // Sadness itself lasts 4.2 s.
    EXPECT_TRUE(eyeOpen(m->pose().eye));
}

TEST_F(Brain, TheShadowShrinksAndFadesAsTheBodyRises)
{
    make();
    frame();
    m->cutucar(now);
    double faintest = 1;
    for (int i = 0; i < 30; ++i) {
        frame();
        const auto &p = m->pose();
        // A body pressed below its resting height counts as 0. With h = 2 the opacity is 0.82, and
        // from about h = 7.8 it stays at 0.3.
        const double h = std::max<double>(p.rootPosition.y(), 0);
        EXPECT_NEAR(p.shadowScale, 1 + 0.05 * h, 1e-5);
        EXPECT_NEAR(p.shadowOpacity, std::max(1 - 0.09 * h, 0.3), 1e-5);
        faintest = std::min(faintest, p.shadowOpacity);
    }
    // Shows that the body really rose by more than half a unit; at h = 0 the formulas above would
    // hold without testing anything.
    EXPECT_LT(faintest, 0.95);
}

TEST_F(Brain, TheMouthPointFollowsTheBody)
{
    make();
    frame();
    const QVector3D atRest = m->mouthPoint();
    // Here y points up and z towards the viewer, whereas the model has z up and its front at
    // negative y. The mouth's height of −7.2 is therefore z there and y here.
    EXPECT_NEAR(atRest.x(), 0, 0.5);
    EXPECT_NEAR(atRest.z(), 10, 0.5); // in front of the face
    EXPECT_NEAR(atRest.y(), -7.2, 1.0);
    m->cutucar(now);
    run(0.1);
    EXPECT_GT(m->mouthPoint().y(), atRest.y() + 0.5);
}
