#include "WindowPlacement.h"

WindowPlacement WindowPlacement::on(const QRect &available, QSize wanted, QSize layoutMinimum)
{
    // No screen to speak of: the window as wanted.
    if (available.isEmpty())
        return {wanted, layoutMinimum};
    const QSize minimum = layoutMinimum.boundedTo(available.size());
    return {wanted.boundedTo(available.size()).expandedTo(minimum), minimum};
}
