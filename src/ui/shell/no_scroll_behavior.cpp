/*
 * Turns on QScroller kinetic scrolling for a scroll area's viewport with the chosen gesture and
 * adjusts that scroller's press delay and overshoot settings.
 */
#include "ui/shell/no_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScrollerProperties>

void NoScrollBehavior::apply(QAbstractScrollArea *area, QScroller::ScrollerGestureType gesture)
{
    QWidget *viewport = area->viewport();
    // The gesture is grabbed on the viewport, the widget that receives the area's input.
    QScroller::grabGesture(viewport, gesture);
    // A copy of the current properties is changed, so settings not touched below keep their
    // values.
    QScrollerProperties props = QScroller::scroller(viewport)->scrollerProperties();
    // Clicks on the list's items must arrive at once, and the list stops at its ends.
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    // The changes apply only once the copy is written back.
    QScroller::scroller(viewport)->setScrollerProperties(props);
}
