/*
 * Paints the dotted phone from the item's current properties. Each paint copies them into a fresh
 * PhoneDots::Input, has layout compute the geometry, then draws outline, gradient screen and dots
 * in that order, since later shapes cover earlier ones. The island is not drawn: it shows only as
 * a gap in the dots.
 */
#include "PhoneDotsItem.h"

#include <QLinearGradient>
#include <QPainter>

PhoneDotsItem::PhoneDotsItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PhoneDotsItem::paint(QPainter *painter)
{
    PhoneDots::Input in;
    in.width = width();
    in.height = height();
    for (const QVariant &v : m_fatias) {
        const QVariantMap m = v.toMap();
        // A missing key reads as an empty id or 0, and the cast drops any fraction of the value.
        in.fatias.append({m.value(QStringLiteral("id")).toString(), qint64(m.value(QStringLiteral("valor")).toDouble())});
    }
    in.total = qint64(m_total);
    in.nivel = m_nivel;
    in.sweeping = m_sweeping;
    in.t = m_t;
    if (!m_destaque.isEmpty())
        in.destaque = m_destaque;
    if (!m_previousHighlight.isEmpty())
        in.previousHighlight = m_previousHighlight;
    in.transition = m_transition;
    const PhoneDots::Layout l = PhoneDots::layout(in);

    painter->setRenderHint(QPainter::Antialiasing);
    QColor outline = m_tinta;
    outline.setAlphaF(0.7);
    painter->setPen(QPen(outline, 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(l.outer, l.outerRadius, l.outerRadius);

    QLinearGradient screen(QPointF(l.screen.center().x() - l.screen.width() * 0.08, l.screen.top()),
                           QPointF(l.screen.center().x() + l.screen.width() * 0.08, l.screen.bottom()));
    screen.setColorAt(0, QColor(0xFF6A00));
    screen.setColorAt(0.38, QColor(0xFF5000));
    screen.setColorAt(0.72, QColor(0xF04410));
    screen.setColorAt(1, QColor(0xE8320A));
    painter->setBrush(screen);
    painter->setPen(QPen(QColor(255, 255, 255, int(0.22 * 255)), 1));
    painter->drawRoundedRect(l.screen, l.screenRadius, l.screenRadius);

    // Without this the screen's white pen would also stroke each dot and make it larger than its
    // radius.
    painter->setPen(Qt::NoPen);
    for (const PhoneDots::Dot &d : l.dots) {
        // Adding 0.5 rounds instead of truncating: opacity 0.14 is 35.7 of 255 and becomes 36.
        painter->setBrush(QColor(255, 255, 255, int(d.opacity * 255 + 0.5)));
        painter->drawEllipse(QPointF(d.x, d.y), d.radius, d.radius);
    }
}
