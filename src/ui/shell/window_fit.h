#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a main window opens on a screen whose available area (taskbar excluded) is
// `available`, its frame being `frame`: at `preferred` when the area holds it, frame
// included, else at the largest size the area holds, never below `minimum`; centred in
// the area, its frame within it wherever the size allows. The result is the geometry of
// the window's contents, as QWidget::setGeometry takes it.
QRect fittedWindowGeometry(QSize preferred, QSize minimum, QRect available, QMargins frame);
