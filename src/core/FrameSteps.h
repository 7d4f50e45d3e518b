#pragma once

#include <algorithm>
#include <cmath>

// How a frame loop turns the time since its last frame into steps of its
// motions, the one rule of every motion that counts elapsed time. Springs,
// smoothing and per-step rules were tuned for short steps: the time that
// passed is cut into equal steps of at most `longest`, so the motions keep
// their timing at any frame rate, a software rasteriser's one or two frames
// a second included. A gap longer than `most` steps (the window was hidden,
// the whole machine stalled) is caught up by `most` steps of `longest` and
// the rest is dropped, so a frame never replays minutes.
struct FrameSteps {
    static constexpr double longest = 0.05;
    static constexpr int most = 40;

    int count = 1;
    double step = 0;    // seconds each
    double dropped = 0; // seconds of the gap not replayed

    // The steps for `elapsed` seconds since the last frame; time running
    // backwards counts as none.
    [[nodiscard]] static FrameSteps split(double elapsed)
    {
        if (!(elapsed >= 0))
            return {1, 0, 0};
        const double n = std::max(1.0, std::ceil(elapsed / longest - 1e-9));
        if (n > most)
            return {most, longest, elapsed - most * longest};
        return {int(n), elapsed / n, 0};
    }

    // The time step `i` (from 1) stands for, the last one being the frame's
    // own `now`; dropped time lies before the first.
    [[nodiscard]] double at(int i, double now) const { return i == count ? now : now - (count - i) * step; }
};
