#pragma once

// A damped spring for every smoothed quantity of the mascot. One step pulls
// x toward a target; impulses are added to v directly.
struct Mola {
    double x = 0;
    double v = 0;
    double k = 0; // stiffness
    double c = 0; // damping

    // The new velocity moves the position (semi-implicit Euler).
    void passo(double target, double dt)
    {
        v += dt * ((target - x) * k - v * c);
        x += dt * v;
    }
};
