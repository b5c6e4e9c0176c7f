/*
 * Draws a fixed-size spinner. A looping animation from 0 to 1 over each second asks for a repaint
 * on every step, and each paint turns a rounded arc by that fraction of a full turn. The animation
 * starts on show and stops on hide, so isSpinning is true only between the two.
 */
#include "ui/markdown/circular_progress_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

CircularProgressIndicator::CircularProgressIndicator(int side, qreal strokeWidth, QColor color, QWidget *parent)
    : QWidget(parent), m_side(side), m_stroke(strokeWidth), m_color(color), m_animation(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1000);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

bool CircularProgressIndicator::isSpinning() const { return m_animation->state() == QAbstractAnimation::Running; }

void CircularProgressIndicator::showEvent(QShowEvent *) { m_animation->start(); }

void CircularProgressIndicator::hideEvent(QHideEvent *) { m_animation->stop(); }

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Half the stroke plus one pixel keeps the round caps inside the widget; for a 3 px stroke the
    // arc's box is inset 2.5 px on each side.
    const qreal inset = m_stroke / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // drawArc takes sixteenths of a degree counted counter-clockwise, so negating the phase turns
    // the arc clockwise; at phase 0.25 the arc starts at -90 degrees.
    const qreal phase = m_animation->currentValue().toReal();
    // A 270 degree arc turning once a second.
    p.drawArc(box, int(-phase * 360 * 16), 270 * 16);
}
