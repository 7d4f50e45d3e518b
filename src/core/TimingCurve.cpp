/*
 * Builds cubic easing curves: bezier takes the two control points and fixes the end at (1, 1), and
 * each named curve is built on its first call and then returned by reference.
 */
#include "TimingCurve.h"

namespace TimingCurve {

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

const QEasingCurve &easeIn()
{
    static const QEasingCurve c = bezier(0.42, 0, 1, 1);
    return c;
}

const QEasingCurve &easeOut()
{
    static const QEasingCurve c = bezier(0, 0, 0.58, 1);
    return c;
}

const QEasingCurve &easeInOut()
{
    static const QEasingCurve c = bezier(0.42, 0, 0.58, 1);
    return c;
}

} // namespace TimingCurve
