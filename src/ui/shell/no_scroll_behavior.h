#pragma once

#include <QScroller>

class QAbstractScrollArea;

// Lets the mouse drag a list as a finger would (wheel and trackpad scroll as usual); with
// the touch gesture only a finger drags it, and the mouse is left to what lies in the list.
namespace NoScrollBehavior {
void apply(QAbstractScrollArea *area, QScroller::ScrollerGestureType gesture = QScroller::LeftMouseButtonGesture);
}
