#pragma once

#include <optional>

// Whether a compositor blends windows on this display: a window's alpha,
// its opacity and what lies beneath it then show. Without one the X server
// shows each window's pixels as drawn, and a window's opacity changes
// nothing on screen.
class WindowBlending
{
public:
    // As the display tells, unless a test said otherwise.
    static bool blended();
    // For tests: what `blended` answers from now on; empty: the display.
    static void override(std::optional<bool> blended);
};
