#pragma once

class QWidget;

// Lays out `widget` and its ancestors up to its window now, as the layout requests their
// changes posted would over the next passes of the event loop: a frame painted meanwhile
// shows a child grown past its parent (clipped) or shown where a sibling stands. Each layout
// on the way is activated from the widget up, so a parent that resizes a child lays the
// child out again at once; a layout that is valid costs nothing.
void layOutNow(QWidget *widget);
