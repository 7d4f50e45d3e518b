/*
 * Turns a size, a list of slices and an animation state into the positions, radii and opacities of
 * a dotted phone, without painting anything. layout fixes the nested frames, stacks the slices
 * into running shares of the total, then walks the rows from the bottom, with highlightOpacity
 * giving a filled dot its base opacity and sweep a moving glow. No state survives a call.
 */
#include "PhoneDots.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace PhoneDots {

double sweep(double rowShare, double t)
{
    // Only the fraction of a 2.4 cycle counts: t = 3.0 gives phase 0.25, so a row at 0.25 gets 1,
    // one at 0.30 gets 0.4, and rows 1/12 or more away get 0.
    const double phase = t / 2.4 - std::floor(t / 2.4);
    return std::max(0.0, 1.0 - 12.0 * std::fabs(rowShare - phase));
}

double highlightOpacity(const QString &slice, const std::optional<QString> &destaque)
{
    return !destaque ? 0.5 : *destaque == slice ? 0.95 : 0.16;
}

Layout layout(const Input &in)
{
    Layout l;
    const double w = in.width;
    const double h = in.height;
    l.outer = QRectF(0, 0, w, h).adjusted(2, 2, -2, -2);
    l.outerRadius = w * 0.17;
    l.island = QRectF(w * 0.5 - 35, 16, 70, 28);
    l.screen = l.outer.adjusted(9, 9, -9, -9);
    l.screenRadius = std::max(l.outerRadius - 9, 4.0);
    l.grid = l.screen.adjusted(4, 4, -4, -4);
    l.gridRadius = std::max(l.outerRadius - 13, 4.0);
    // The insets add up to 15 on each side, so a width or height of 30 or less leaves no grid and
    // the frames go back without dots.
    if (l.grid.width() <= 0 || l.grid.height() <= 0)
        return l;
    l.cols = int(l.grid.width() / 5);
    l.rows = int(l.grid.height() / 4.35) + 1;

    QPainterPath gridShape;
    gridShape.addRoundedRect(l.grid, l.gridRadius, l.gridRadius);

    struct Edge {
        QString id;
        double upTo;
        int position;
    };
    const double capacity = double(std::max<qint64>(in.total, 1));
    QList<Edge> edges;
    double running = 0;
    for (const Slice &s : in.fatias) {
        running += double(s.valor) / capacity;
        int position = int(edges.size());
        // A repeated id takes the position of its first entry; the cap at 2 keeps the index inside
        // the three radii.
        for (qsizetype k = 0; k < edges.size(); ++k) {
            if (edges[k].id == s.id) {
                position = int(k);
                break;
            }
        }
        edges.append({s.id, running, std::min(position, 2)});
    }
    const double level = (edges.isEmpty() ? 0.0 : edges.last().upTo) * in.nivel;
    static constexpr double radii[] = {1.05, 1.35, 1.65};

    const double x0 = l.grid.left() + (l.grid.width() - 5.0 * l.cols) / 2 + 1.25;
    const double yBottom = l.grid.bottom() - (l.grid.height() - 4.35 * (l.rows - 1)) / 2;
    for (int r = 0; r < l.rows; ++r) {
        const double y = yBottom - 4.35 * r;
        const double rowShare = double(r) / double(std::max(l.rows - 1, 1));
        const double boost = in.sweeping ? sweep(rowShare, in.t) * 0.4 : 0.0;
        for (int c = 0; c < l.cols; ++c) {
            const double x = x0 + 5.0 * c + (r % 2 == 1 ? 2.5 : 0.0);
            const QPointF centre(x, y);
            if (l.island.contains(centre) || !gridShape.contains(centre))
                continue;
            if (edges.isEmpty() || rowShare > level) {
                l.dots.append({x, y, 0.9, std::min(0.14 + boost, 1.0), -1});
                continue;
            }
            const Edge *edge = &edges.last();
            // Shares ending at 0.2 and 0.5 shrink to 0.1 and 0.25 at nivel 0.5, so a row at 0.15
            // belongs to the second slice.
            for (const Edge &e : edges) {
                if (e.upTo * in.nivel >= rowShare) {
                    edge = &e;
                    break;
                }
            }
            const double t = std::clamp(in.transition, 0.0, 1.0);
            const double base = highlightOpacity(edge->id, in.destaque) * t
                + highlightOpacity(edge->id, in.previousHighlight) * (1 - t);
            l.dots.append({x, y, radii[edge->position] + boost, std::min(base + boost, 1.0), edge->position});
        }
    }
    return l;
}

} // namespace PhoneDots
