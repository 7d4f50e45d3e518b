#pragma once

#include <algorithm>
#include <cmath>

// How a frame loop turns the time since its last frame into steps of its
// motions. Springs, smoothing and per-step rules were tuned for short
// steps: advancing by the time that passed, cut into equal steps of at most
// `longest`, keeps their timing at any frame rate, a software rasteriser's
// few frames a second included. A gap longer than `pause` is not a frame
// (the window was hidden, the machine stalled): it advances by one step of
// `longest`, so nothing jumps after it.
struct FrameSteps {
    static constexpr double longest = 0.05;
    static constexpr double pause = 0.5;

    int count = 1;
    double step = 0; // seconds each
    bool paused = false;

    // The steps for `elapsed` seconds since the last frame; time running
    // backwards counts as none.
    [[nodiscard]] static FrameSteps split(double elapsed)
    {
        if (!(elapsed >= 0))
            return {1, 0, false};
        if (elapsed > pause)
            return {1, longest, true};
        const int n = std::max(1, int(std::ceil(elapsed / longest - 1e-9)));
        return {n, elapsed / n, false};
    }
};
