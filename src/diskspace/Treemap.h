#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class StorageNode;

namespace Treemap {

// The squarified treemap of Bruls, Huizing and van Wijk ("Squarified
// Treemaps", 2000), in the variant the storage map draws: the values keep
// their order (no sorting), every area is at least 0.0001, a candidate row
// that ties the current one's worst aspect ratio joins it, and a row is a
// column along the left edge whenever the free area is no taller than wide.
// One rectangle per value, in input order; all 0 × 0 at the origin when the
// values sum to nothing or `rect` is empty. Quadratic in the number of values.
[[nodiscard]] QList<QRectF> squarify(const QList<double> &values, const QRectF &rect);

// The blocks drawn for `values` in an area of `size`: the squarified
// rectangles, each inset by 1 point and never below 0 × 0.
[[nodiscard]] QList<QRectF> blocks(const QList<double> &values, const QSizeF &size);

// Whether a block of this size (after its inset) has room for its label.
[[nodiscard]] bool showsLabel(const QSizeF &size);

// The colour pair of `node` at `position` among its siblings, cycling over
// the seven pairs; -1 for the folded small-files node, which is drawn in the
// line and soft colours.
[[nodiscard]] int pairIndex(const StorageNode *node, qsizetype position);

} // namespace Treemap

// What the treemap and the item list ask of the layout.
class TreemapLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static bool showsLabel(qreal width, qreal height) { return Treemap::showsLabel({width, height}); }
    Q_INVOKABLE static int pairIndex(StorageNode *node, int position) { return Treemap::pairIndex(node, position); }
};
