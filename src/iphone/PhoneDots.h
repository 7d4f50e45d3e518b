#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// The dotted phone's drawing as plain geometry: the outline, the orange
// screen and a staggered grid of dots filling the screen from the bottom up
// to the used share of the capacity, one dot size per slice.
namespace PhoneDots {

struct Slice {
    QString id;
    qint64 valor = 0;
};

struct Dot {
    double x = 0;
    double y = 0;
    double radius = 0;
    double opacity = 0;
    // The index of its slice in the list (capped at 2), or -1 for an empty dot.
    int slice = -1;
};

struct Layout {
    QRectF outer;
    double outerRadius = 0;
    QRectF island;
    QRectF screen;
    double screenRadius = 0;
    QRectF grid;
    double gridRadius = 0;
    int cols = 0;
    int rows = 0;
    QList<Dot> dots;
};

struct Input {
    double width = 0;
    double height = 0;
    QList<Slice> fatias;
    qint64 total = 0;
    double nivel = 1;
    // The sweep runs: a reading and motion not reduced.
    bool sweeping = false;
    double t = 0;
    std::optional<QString> destaque;
    // While the highlight changes: the previous one and how far the change
    // has gone (1 = done), so the dots fade from one to the other.
    std::optional<QString> previousHighlight;
    double transition = 1;
};

// A filled dot's base opacity for its slice under a highlight.
double highlightOpacity(const QString &slice, const std::optional<QString> &destaque);

Layout layout(const Input &input);

// The band's brightness over a row at `rowShare` (0 bottom, 1 top) at time t.
double sweep(double rowShare, double t);

} // namespace PhoneDots
