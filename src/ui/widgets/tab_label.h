#pragma once

#include <QString>

// A category's name as the tabs of a category bar show it (17 px, bold when chosen): cut
// with an ellipsis past 240 px, room for some fourteen characters, so every real category
// shows whole and a name that never ends leaves other tabs in view. Only the first 200
// characters are measured: the tab bar measures its labels again on every layout and paint.
QString tabLabel(const QString &name);
