#pragma once

class QWidget;

// The focus drawn where the keyboard put it: a ring over the control that took the focus
// from Tab, an arrow or any focus move while the user works with keys, never after a click;
// a control taking the focus that way is scrolled into view. Text fields show their caret
// instead. One ring for the whole app, installed by the first InkWell (or by the window).
namespace FocusRing {

void install();
// The widget the ring is drawn on now, if any.
QWidget *target();
// Whether the user's last press was a key's (not the mouse's).
bool keysLast();
// `control` (a button, a check box, a tab bar) becomes a Tab stop that a click does not
// focus, its ring drawn; a push button acts on Return as on Space.
void makeTabStop(QWidget *control);

} // namespace FocusRing
