#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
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

// Whether a block of this size (after its inset) has room for its label.
[[nodiscard]] bool showsLabel(const QSizeF &size);

// The colour pair of `node` among `siblings`: its sibling position (0 when
// it is not among them), cycling over the seven pairs; -1 for the folded
// small-files node, which is drawn in the line and soft colours.
[[nodiscard]] int pairIndex(const StorageNode *node, const QList<StorageNode *> &siblings);

} // namespace Treemap

// What the treemap view asks of the layout.
class TreemapLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The blocks of `nodes` in a w × h area, each inset by 1 point (never
    // below 0 × 0), as rects in the nodes' order.
    Q_INVOKABLE static QVariantList blocks(const QList<StorageNode *> &nodes, qreal width, qreal height);
    Q_INVOKABLE static bool showsLabel(qreal width, qreal height) { return Treemap::showsLabel({width, height}); }
    Q_INVOKABLE static int pairIndex(StorageNode *node, const QList<StorageNode *> &siblings)
    {
        return Treemap::pairIndex(node, siblings);
    }
};
