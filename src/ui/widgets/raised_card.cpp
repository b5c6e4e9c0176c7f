/*
 * Paints the hover look of grid cards and check marks, and eases a 0-to-1 hover value that a card
 * reads through value() while repainting from onStep. HoverProgress caches each animation step in
 * m_value, so paintRaisedCard can take that number straight as its progress.
 */
#include "ui/widgets/raised_card.h"

#include "ui/material_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>

namespace {
// Blends channel by channel; alpha is left out, so the result is opaque. At t 0.5, reds of 0.2 and
// 0.4 give 0.3.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}
} // namespace

HoverProgress::HoverProgress(std::function<void()> onStep, QObject *parent, bool hovered)
    : QObject(parent), m_animation(new QVariantAnimation(this)), m_value(hovered ? 1 : 0)
{
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this, onStep = std::move(onStep)](const QVariant &v) {
        m_value = v.toReal();
        onStep();
    });
}

void HoverProgress::animateTo(bool hovered)
{
    m_animation->stop();
    // Starts from the value reached so far, so a reversal halfway runs back from there instead of
    // jumping, still over the full 200 ms.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}

void paintRaisedCard(QPainter &p, const QRectF &card, qreal radius, qreal progress, const QColor &ground,
                     const QColor &hoverGround)
{
    if (progress > 0) {
        // A few widening translucent layers.
        for (int i = 5; i >= 1; --i) {
            QPainterPath layer;
            const qreal grow = 2 + i * 0.6;
            layer.addRoundedRect(card.translated(0, 3).adjusted(-grow, -grow, grow, grow), radius + i, radius + i);
            p.fillPath(layer, QColor(0, 0, 0, int(18 * progress)));
        }
    }
    QPainterPath box;
    box.addRoundedRect(card, radius, radius);
    p.fillPath(box, mix(ground, hoverGround, progress));
}

void paintCheckMark(QPainter &p, const QRectF &box, bool checked)
{
    QPainterPath mark;
    mark.addRoundedRect(box, 6, 6);
    if (checked) {
        p.fillPath(mark, QColor(0x02, 0x57, 0xF6));
        // Inset by 3 px so the tick sits inside the filled square.
        MaterialIcons::draw(p, box.adjusted(3, 3, -3, -3), MaterialIcons::check, Qt::white);
    } else {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
    }
}

QScrollArea *transparentScroll(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the content widget it holds must both be transparent, or they paint their
    // own ground.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);
    return scroll;
}
