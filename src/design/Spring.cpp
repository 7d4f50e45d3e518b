/*
 * Evaluates a damped spring directly at a given time, so callers can sample any moment without
 * stepping through earlier ones. displacement() and velocity() describe the same motion and must
 * change together.
 */
#include "Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Spring::omega() const { return 2.0 * std::numbers::pi / response; }

double Spring::displacement(double d0, double v0, double t) const
{
    const double w = omega();
    const double z = std::min(damping, 1.0);
    // Critical damping needs its own formula, since b below would be 0 and the general one divides
    // by it.
    if (z >= 1.0)
        return std::exp(-w * t) * (d0 + (v0 + w * d0) * t);
    const double a = z * w;
    const double b = w * std::sqrt(1.0 - z * z);
    return std::exp(-a * t) * (d0 * std::cos(b * t) + (v0 + a * d0) / b * std::sin(b * t));
}

double Spring::velocity(double d0, double v0, double t) const
{
    const double w = omega();
    const double z = std::min(damping, 1.0);
    if (z >= 1.0)
        return std::exp(-w * t) * (v0 - w * (v0 + w * d0) * t);
    const double a = z * w;
    const double b = w * std::sqrt(1.0 - z * z);
    const double B = (v0 + a * d0) / b;
    return std::exp(-a * t) * (v0 * std::cos(b * t) + (-a * B - b * d0) * std::sin(b * t));
}

double Spring::step(double t) const { return 1.0 - displacement(1.0, 0.0, t); }

double Spring::settleTime(double epsilon) const
{
    // Walk forward until the motion stays inside the band for a full period.
    const double dt = 1.0 / 600.0;
    // A motion that overshoots can enter the band and leave it again, so the last moment outside
    // counts, not the first inside. The search ends at 10 seconds.
    double lastOutside = 0;
    for (double t = 0; t < 10.0; t += dt) {
        if (std::abs(displacement(1.0, 0.0, t)) > epsilon)
            lastOutside = t;
        else if (t - lastOutside > response)
            break;
    }
    return lastOutside + dt;
}
