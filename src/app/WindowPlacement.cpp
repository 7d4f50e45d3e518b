#include "WindowPlacement.h"

WindowPlacement WindowPlacement::on(const QRect &available, QSize wanted, QSize layoutMinimum)
{
    // No screen to speak of: the window as wanted.
    if (available.isEmpty())
        return {QRect(QPoint(0, 0), wanted), layoutMinimum};
    const QSize minimum = layoutMinimum.boundedTo(available.size());
    const QSize size = wanted.boundedTo(available.size()).expandedTo(minimum);
    const QPoint corner(available.x() + (available.width() - size.width()) / 2,
                        available.y() + (available.height() - size.height()) / 2);
    return {QRect(corner, size), minimum};
}
