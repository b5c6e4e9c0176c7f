/*
 * Keeps a scroll area measured from the bottom: m_pixels holds the distance as max minus the
 * scroll bar's value. Range changes re-apply that distance, value changes recompute it and report
 * it to the controller, and the controller's animation requests run as a QVariantAnimation over
 * distances that is turned back into scroll values.
 */
#include "ui/widgets/reversed_scroll_area.h"

#include "base/list_scroll_controller.h"

#include <QScrollBar>
#include <QVariantAnimation>

ReversedScrollArea::ReversedScrollArea(ListScrollController *controller, QWidget *parent)
    : QScrollArea(parent), m_scrollController(controller), m_scroll(new QVariantAnimation(this))
{
    m_scroll->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { verticalScrollBar()->setValue(verticalScrollBar()->maximum() - v.toInt()); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ReversedScrollArea::_onRangeChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ReversedScrollArea::_onValueChanged);
    if (controller)
        connect(controller, &ListScrollController::animateToRequested, this, &ReversedScrollArea::_animateTo);
}

// The QPointer makes this a no-op once the controller is gone.
ReversedScrollArea::~ReversedScrollArea()
{
    if (m_scrollController)
        m_scrollController->setHasClients(false);
}

void ReversedScrollArea::keepViewOver(int pixels)
{
    // During an animation the animation's own value decides the distance, so this growth is not
    // added.
    if (m_scroll->state() != QAbstractAnimation::Running)
        m_pixels = std::max(0.0, m_pixels + pixels);
}

void ReversedScrollArea::_onRangeChanged(int, int max)
{
    // Keep the distance from the bottom (the animation's, while one runs).
    const bool animating = m_scroll->state() == QAbstractAnimation::Running;
    const int pixels = animating ? m_scroll->currentValue().toInt() : int(m_pixels);
    // With distance 200 and max growing from 1000 to 1300, the value goes from 800 to 1100. A
    // distance past max clamps to the top at 0.
    const int target = std::max(0, max - pixels);
    if (verticalScrollBar()->value() != target)
        verticalScrollBar()->setValue(target);
    else
        _onValueChanged(target); // at the top a range shorter than the distance moves no value
}

void ReversedScrollArea::_onValueChanged(int value)
{
    const int max = verticalScrollBar()->maximum();
    m_pixels = max - value;
    if (m_scrollController)
        m_scrollController->updatePosition(m_pixels, max);
}

void ReversedScrollArea::_animateTo(double offset, int durationMs)
{
    // A hidden view does not animate.
    if (!isVisible())
        return;
    m_scroll->stop();
    // A zero duration is raised to 1 ms.
    m_scroll->setDuration(std::max(1, durationMs));
    m_scroll->setStartValue(int(m_pixels));
    m_scroll->setEndValue(int(offset));
    m_scroll->start();
}

void ReversedScrollArea::userScrollTo(int value)
{
    m_scroll->stop();
    verticalScrollBar()->setValue(value);
}

void ReversedScrollArea::wheelEvent(QWheelEvent *event)
{
    const int before = verticalScrollBar()->value();
    QScrollArea::wheelEvent(event);
    // Only a scroll that actually moved the bar ends the animation, so a wheel turn at the end of
    // the range leaves it running.
    if (verticalScrollBar()->value() != before)
        m_scroll->stop();
}

void ReversedScrollArea::keyPressEvent(QKeyEvent *event)
{
    const int before = verticalScrollBar()->value();
    QScrollArea::keyPressEvent(event);
    if (verticalScrollBar()->value() != before)
        m_scroll->stop();
}

void ReversedScrollArea::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Shown and hidden states tell the controller whether any view is listening.
    if (m_scrollController)
        m_scrollController->setHasClients(true);
}

void ReversedScrollArea::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    if (m_scrollController)
        m_scrollController->setHasClients(false);
}
