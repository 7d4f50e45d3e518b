/*
 * Paints a dark pill with two white eyes and, while reading, a blinking light. Setting lendo,
 * reduce or t runs advance(), which finds the pointer, gets a gaze target from Creature and moves
 * the kept gaze m_olhar towards it before asking for a repaint; paint() only reads that state. The
 * easing goes by calls and not by elapsed time, so how often the view sets t decides how fast the
 * eyes follow.
 */
#include "CreatureItem.h"

#include "Creature.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>

CreatureItem::CreatureItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CreatureItem::setLendo(bool v)
{
    if (m_lendo == v)
        return;
    m_lendo = v;
    emit lendoChanged();
    advance();
}

void CreatureItem::setReduce(bool v)
{
    if (m_reduce == v)
        return;
    m_reduce = v;
    emit reduceChanged();
    advance();
}

void CreatureItem::setT(double v)
{
    // Setting the same t again must not ease the eyes by another step.
    if (m_t == v)
        return;
    m_t = v;
    emit tChanged();
    advance();
}

void CreatureItem::setAccent(const QColor &v)
{
    if (m_accent == v)
        return;
    m_accent = v;
    emit accentChanged();
    // A colour change needs a repaint only; advance() would also move the eyes.
    update();
}

// The pointer in the coordinates of the window under it, else of our own
// window; none when it lies outside that window's content.
std::optional<QPointF> CreatureItem::mouse() const
{
    const QPoint global = QCursor::pos();
    QWindow *target = nullptr;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible() && w->geometry().contains(global)) {
            target = w;
            break;
        }
    }
    if (!target)
        target = window();
    if (!target)
        return std::nullopt;
    const QPointF local = target->mapFromGlobal(global);
    if (!QRectF(-1, -1, target->width() + 2, target->height() + 2).contains(local))
        return std::nullopt;
    return local;
}

void CreatureItem::advance()
{
    // Without a window the frame stays empty, which gazeTarget() answers with the idle wandering.
    const QRectF quadro = window() ? mapRectToScene(QRectF(0, 0, width(), height())) : QRectF();
    const QPointF target = Creature::gazeTarget(m_lendo, mouse(), quadro, m_t);
    // Each eased step leaves 70% of the gap: 6 becomes 4.2, then 2.94.
    if (m_reduce)
        m_olhar = target;
    else
        m_olhar += (target - m_olhar) * 0.3;
    update();
}

void CreatureItem::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x141414));
    painter->drawRoundedRect(QRectF(0, 0, w, h), h * 0.5, h * 0.5);

    const QSizeF eye = Creature::eyeSize(m_lendo, Creature::eyesShut(m_t));
    // Half the shorter side rounds the ends fully: 2.5 for an open eye of 5 by 6, 0.6 for a shut
    // one.
    const double radius = std::min(eye.width(), eye.height()) / 2;
    painter->setBrush(Qt::white);
    for (const double side : {-9.0, 9.0}) {
        const QPointF centre(w / 2 + side + m_olhar.x(), h / 2 + m_olhar.y());
        painter->drawRoundedRect(QRectF(centre.x() - eye.width() / 2, centre.y() - eye.height() / 2, eye.width(),
                                        eye.height()),
                                 radius, radius);
    }
    if (Creature::lightOn(m_lendo, m_t)) {
        painter->setBrush(m_accent);
        painter->drawEllipse(QRectF(w - 9, h / 2 - 2, 4, 4));
    }
}
