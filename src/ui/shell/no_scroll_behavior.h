#pragma once

class QAbstractScrollArea;

// Lets the mouse drag a list as a finger would (wheel and trackpad scroll as usual).
namespace NoScrollBehavior {
void apply(QAbstractScrollArea *area);
}
