#pragma once

#include <QRect>
#include <QSize>

// How large the main window opens on a screen: its wanted size, within the
// screen's available area (where it goes is the window manager's to say).
// The layout never goes below its own minimum; on an area smaller than that
// the window takes the area, and what does not fit scrolls inside it.
struct WindowPlacement
{
    static constexpr QSize wanted{1200, 780};
    static constexpr QSize layoutMinimum{1060, 680};

    QSize size;
    // The smallest the window may be made: the layout's minimum, or the
    // available area where that is smaller.
    QSize minimum;

    [[nodiscard]] static WindowPlacement on(const QRect &available, QSize wanted = WindowPlacement::wanted,
                                            QSize layoutMinimum = WindowPlacement::layoutMinimum);
};
