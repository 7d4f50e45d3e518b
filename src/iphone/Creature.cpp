/*
 * Works out the creature's blink, gaze, eye size and reading light from the arguments alone;
 * nothing is kept between calls, so easing is left to the caller.
 */
#include "Creature.h"

#include <algorithm>
#include <cmath>

namespace Creature {

bool eyesShut(double t)
{
    const double c = std::fmod(t, 3.7);
    if (c < 0.12)
        return true;
    const auto cycle = qint64(std::floor(t / 3.7));
    return cycle % 3 == 0 && c > 0.22 && c < 0.32;
}

QPointF gazeTarget(bool lendo, std::optional<QPointF> mouse, const QRectF &quadro, double t)
{
    if (lendo)
        return {std::sin(3 * t) * 6, 0};
    if (!mouse || quadro == QRectF())
        return {(std::sin(0.5 * t) * 0.6 + std::sin(1.3 * t) * 0.4) * 4, 0};
    const double vx = mouse->x() - quadro.center().x();
    const double vy = mouse->y() - quadro.center().y();
    const double d = std::hypot(vx, vy);
    // Within one point of the centre the offset is not normalised, which avoids a division by
    // zero. A pointer 60 points straight to the right pulls by 0.5 and gives x = 3.
    const double pull = d <= 1 ? 1.0 / 120 : std::min(d / 120, 1.0);
    const double divisor = d <= 1 ? 1.0 : d;
    return {pull * (vx / divisor) * 6, pull * (vy / divisor) * 2.5};
}

QSizeF eyeSize(bool lendo, bool shut)
{
    return {lendo ? 6.0 : 5.0, shut ? 1.2 : lendo ? 5.0 : 6.0};
}

bool lightOn(bool lendo, double t)
{
    return lendo && qint64(std::floor(2 * t)) % 2 == 0;
}

} // namespace Creature
