/*
 * Turns springs into easing curves with matching durations. A curve scales its progress by the
 * spring's settling time and evaluates the spring there, and the duration functions give that same
 * time in milliseconds, so the two belong together. The named springs come from a constant table,
 * while others go through slotFor(), which finds or makes a slot that both the curve and its
 * duration then read.
 */
#include "Motion.h"

#include "MotionPrefs.h"

#include <QMutex>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Response, then damping, in the order of Motion::Curve, whose values index this table.
constexpr std::array<::Spring, 6> kSprings{{
    {0.38, 0.82}, // spring
    {0.22, 0.90}, // quick
    {0.46, 0.74}, // ilha
    {0.34, 0.50}, // pop
    {0.28, 0.72}, // botao
    {0.42, 1.00}, // tela
}};

double settle(int i)
{
    static const std::array<double, 6> t = [] {
        std::array<double, 6> out{};
        for (size_t k = 0; k < out.size(); ++k)
            out[k] = kSprings[k].settleTime();
        return out;
    }();
    return t[size_t(i)];
}

// QEasingCurve takes a plain function pointer, so one instantiation per spring.
template <int I>
qreal ease(qreal progress)
{
    // Pins the end to exactly 1, whatever the spring gives at its settling time.
    if (progress >= 1.0)
        return 1.0;
    return kSprings[I].step(progress * settle(I));
}

constexpr std::array<QEasingCurve::EasingFunction, 6> kEasings{ease<0>, ease<1>, ease<2>, ease<3>, ease<4>, ease<5>};

// Springs asked for by their numbers. A curve's function cannot carry data,
// so each distinct spring takes one slot of a fixed table and keeps it for
// the life of the process; a slot is written once, before it is published.
constexpr int kSlots = 64;
struct Slot {
    ::Spring spring{1, 1};
    double settle = 1;
};
std::array<Slot, kSlots> springSlots;
std::atomic<int> slotCount{0};
QMutex slotMutex;

template <int I>
qreal easeSlot(qreal progress)
{
    if (progress >= 1.0)
        return 1.0;
    return springSlots[I].spring.step(progress * springSlots[I].settle);
}

template <int... I>
constexpr std::array<QEasingCurve::EasingFunction, kSlots> slotEasings(std::integer_sequence<int, I...>)
{
    return {easeSlot<I>...};
}
constexpr auto kSlotEasings = slotEasings(std::make_integer_sequence<int, kSlots>());

int slotFor(double response, double damping)
{
    // The tolerance lets numbers that differ only by rounding share a slot.
    const auto same = [&](const Slot &s) {
        return std::abs(s.spring.response - response) < 1e-9 && std::abs(s.spring.damping - damping) < 1e-9;
    };
    // Pairs with the release store below: a count of n seen here means slots 0 to n - 1 are fully
    // written, so this scan needs no lock.
    int n = slotCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (same(springSlots[size_t(i)]))
            return i;
    QMutexLocker lock(&slotMutex);
    // Scanned again under the lock, as another thread may have added the same spring since the
    // first scan.
    n = slotCount.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (same(springSlots[size_t(i)]))
            return i;
    if (n == kSlots) {
        qWarning("Motion: more than %d springs asked for; using the closest one made", kSlots);
        int best = 0;
        double bestDistance = 1e300;
        for (int i = 0; i < n; ++i) {
            // Plain distance over both numbers: from (0.35, 1.0) to a slot at (0.38, 0.96) it is
            // 0.05.
            const double d = std::hypot(springSlots[size_t(i)].spring.response - response,
                                        springSlots[size_t(i)].spring.damping - damping);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
    const ::Spring spring{response, damping};
    springSlots[size_t(n)] = {spring, spring.settleTime()};
    slotCount.store(n + 1, std::memory_order_release);
    return n;
}

} // namespace

::Spring Motion::parameters(Curve p) { return kSprings[size_t(p)]; }

QEasingCurve Motion::curve(Curve p)
{
    QEasingCurve c;
    c.setCustomType(kEasings[size_t(p)]);
    return c;
}

int Motion::durationMs(Curve p) { return int(std::lround(settle(p) * 1000.0)); }

QEasingCurve Motion::springCurve(qreal response, qreal damping)
{
    QEasingCurve c;
    c.setCustomType(kSlotEasings[size_t(slotFor(response, damping))]);
    return c;
}

int Motion::springDurationMs(qreal response, qreal damping)
{
    return int(std::lround(springSlots[size_t(slotFor(response, damping))].settle * 1000.0));
}

bool Motion::reduced()
{
    static const bool value = MotionPrefs::reduceMotion();
    return value;
}

// Full from p = 1/3 on; 0.2 gives 0.6.
qreal Motion::exitOpacity(qreal p) { return std::min(3.0 * p, 1.0); }

// Stays 1 up to p = 0.3, then falls in a straight line to 0 at p = 1; 0.65 gives 0.5.
qreal Motion::morroSaida(qreal p) { return 1.0 - std::max((p - 0.3) / 0.7, 0.0); }
