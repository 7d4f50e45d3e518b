#pragma once

// A spring given the way the interface was designed with: response (the
// period of the undamped oscillation, seconds) and damping fraction (zeta).
// Closed-form motion of a unit mass from displacement d0 and velocity v0
// toward rest; damping fractions above 1 are treated as 1.
struct Spring {
    double response;
    double damping;

    double omega() const;
    // Progress from 0 to 1 at time t (s), starting at rest.
    double step(double t) const;
    // Displacement and velocity at time t of a motion that started at d0, v0.
    double displacement(double d0, double v0, double t) const;
    double velocity(double d0, double v0, double t) const;
    // Time after which the motion from rest stays within `epsilon` of 1.
    double settleTime(double epsilon = 1e-3) const;
};
