#pragma once

#include <QEasingCurve>
#include <QPointF>

// The standard media timing curves (cubic Béziers from (0, 0) to (1, 1)),
// which the design's plain "ease" animations mean.
namespace TimingCurve {

[[nodiscard]] QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2);
[[nodiscard]] const QEasingCurve &easeIn();
[[nodiscard]] const QEasingCurve &easeOut();
[[nodiscard]] const QEasingCurve &easeInOut();

} // namespace TimingCurve
