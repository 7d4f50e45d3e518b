/*
 * Divides a rectangle into blocks whose areas follow a list of values, favouring shapes near to
 * square. squarify fills the free area strip by strip, with worst deciding where a strip ends, and
 * blocks trims the result for display. Both return one rectangle per value, in the order given, so
 * an index fits either list.
 */
#include "Treemap.h"

#include "StorageNode.h"

#include <algorithm>
#include <cmath>

namespace {

// The worst aspect ratio of a row of areas laid along a side of `side`.
double worst(const QList<double> &areas, qsizetype from, qsizetype to, double side)
{
    double sum = 0;
    double largest = 0;
    double smallest = areas[from];
    for (qsizetype i = from; i < to; ++i) {
        sum += areas[i];
        largest = std::max(largest, areas[i]);
        smallest = std::min(smallest, areas[i]);
    }
    const double side2 = side * side;
    return std::max(side2 * largest / (sum * sum), (sum * sum) / (side2 * smallest));
}

} // namespace

QList<QRectF> Treemap::squarify(const QList<double> &values, const QRectF &rect)
{
    const qsizetype n = values.size();
    if (n == 0)
        return {};
    double total = 0;
    for (double v : values)
        total += v;
    // Written as negations so that NaN is turned away too; the null rectangles keep one entry per
    // value.
    if (!(total > 0) || !(rect.width() > 0) || !(rect.height() > 0))
        return QList<QRectF>(n, QRectF());

    const double scale = rect.width() * rect.height() / total;
    QList<double> areas;
    areas.reserve(n);
    // The floor keeps worst from dividing by a zero area.
    for (double v : values)
        areas.append(std::max(scale * v, 0.0001));

    QList<QRectF> out(n);
    QRectF free = rect;
    qsizetype j = 0;
    while (j < n) {
        const double side = std::min(free.width(), free.height());
        qsizetype k = j + 1;
        // The strip grows while its worst ratio does not rise. With areas 6, 6, 4 and a side of 4,
        // one gives 2.67, two give 1.5 and three give 4, so it closes at two: 3 thick, each block
        // 2 long.
        while (k < n && worst(areas, j, k + 1, side) <= worst(areas, j, k, side))
            ++k;
        double sum = 0;
        for (qsizetype i = j; i < k; ++i)
            sum += areas[i];
        const double thickness = sum / side;
        const bool column = free.height() <= free.width();
        double offset = 0;
        for (qsizetype i = j; i < k; ++i) {
            const double length = areas[i] / thickness;
            out[i] = column ? QRectF(free.left(), free.top() + offset, thickness, length)
                            : QRectF(free.left() + offset, free.top(), length, thickness);
            offset += length;
        }
        free = column ? QRectF(free.left() + thickness, free.top(), free.width() - thickness, free.height())
                      : QRectF(free.left(), free.top() + thickness, free.width(), free.height() - thickness);
        j = k;
    }
    return out;
}

bool Treemap::showsLabel(const QSizeF &size)
{
    return size.width() > 70 && size.height() > 34;
}

int Treemap::pairIndex(const StorageNode *node, qsizetype position)
{
    if (node && node->isOther())
        return -1;
    // Position 7 starts again at 0; a null node counts as an ordinary one.
    return int(position % 7);
}

QList<QRectF> Treemap::blocks(const QList<double> &values, const QSizeF &size)
{
    QList<QRectF> out;
    out.reserve(values.size());
    for (const QRectF &r : squarify(values, QRectF(QPointF(0, 0), size))) {
        // A value of 0 placed last meets a free area of no width: its side is
        // 0 and its length infinite. It is a block too small to see.
        if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) || !std::isfinite(r.height())) {
            out.append(QRectF());
            continue;
        }
        // Takes 1 off each edge; a block 1.5 wide comes to -0.5, which is raised to 0 below.
        const QRectF inset = r.adjusted(1, 1, -1, -1);
        out.append(QRectF(inset.topLeft(), QSizeF(std::max(0.0, inset.width()), std::max(0.0, inset.height()))));
    }
    return out;
}
