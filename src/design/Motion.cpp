#include "Motion.h"

#include "MotionPrefs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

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
    if (progress >= 1.0)
        return 1.0;
    return kSprings[I].step(progress * settle(I));
}

constexpr std::array<QEasingCurve::EasingFunction, 6> kEasings{ease<0>, ease<1>, ease<2>, ease<3>, ease<4>, ease<5>};

} // namespace

::Spring Motion::parameters(Curve p) { return kSprings[size_t(p)]; }

QEasingCurve Motion::curve(Curve p)
{
    QEasingCurve c;
    c.setCustomType(kEasings[size_t(p)]);
    return c;
}

int Motion::durationMs(Curve p) { return int(std::lround(settle(p) * 1000.0)); }

bool Motion::reduced()
{
    static const bool value = MotionPrefs::reduceMotion();
    return value;
}

qreal Motion::exitOpacity(qreal p) { return std::min(3.0 * p, 1.0); }

qreal Motion::morroSaida(qreal p) { return 1.0 - std::max((p - 0.3) / 0.7, 0.0); }
