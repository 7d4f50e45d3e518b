#pragma once

#include <QEasingCurve>
#include <QPointF>

// The standard media timing curves (cubic Béziers from (0, 0) to (1, 1)):
// what a plain "ease" animation means wherever the views ask for one.
namespace TimingCurve {

[[nodiscard]] QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2);
[[nodiscard]] const QEasingCurve &easeIn();
[[nodiscard]] const QEasingCurve &easeOut();
[[nodiscard]] const QEasingCurve &easeInOut();

} // namespace TimingCurve
