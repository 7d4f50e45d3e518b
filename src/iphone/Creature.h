#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The creature in the dotted phone's island, as pure functions of time,
// the reading flag and the pointer.
namespace Creature {

// Shut for 0.12 s of every 3.7 s cycle, and again from 0.22 to 0.32 s in
// every third cycle (a double blink).
bool eyesShut(double t);

// Where the eyes want to be, from their rest position: darting while
// reading, wandering without a pointer (or before the creature knows its
// frame), else pulled towards the pointer, fully at 120 points.
QPointF gazeTarget(bool lendo, std::optional<QPointF> mouse, const QRectF &quadro, double t);

QSizeF eyeSize(bool lendo, bool shut);

// The orange reading light: on during even half-seconds while reading.
bool lightOn(bool lendo, double t);

} // namespace Creature
