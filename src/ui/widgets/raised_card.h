#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>

#include <functional>

class QPainter;
class QVariantAnimation;

// A card's hover progress, 0 to 1, eased over 200 ms; `onStep` runs on every step.
class HoverProgress : public QObject
{
public:
    HoverProgress(std::function<void()> onStep, QObject *parent, bool hovered = false);

    qreal value() const { return m_value; }
    void animateTo(bool hovered);

private:
    QVariantAnimation *m_animation;
    qreal m_value;
};

// The hover look of the grid cards: a soft shadow 3 px down that fades in with `progress`
// (0 to 1) and a rounded ground blended from `ground` to `hoverGround`.
void paintRaisedCard(QPainter &painter, const QRectF &card, qreal radius, qreal progress, const QColor &ground,
                     const QColor &hoverGround);

// A 24 × 24 style check mark in `box`: blue with a white tick when `checked`, else a
// white-edged empty square.
void paintCheckMark(QPainter &painter, const QRectF &box, bool checked);

// Scrolls `content` vertically on a transparent ground, without a frame or a horizontal bar.
class QScrollArea;
class QWidget;
QScrollArea *transparentScroll(QWidget *content);
