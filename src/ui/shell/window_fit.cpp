#include "ui/shell/window_fit.h"

#include <QtGlobal>

QRect fittedWindowGeometry(QSize preferred, QSize minimum, QRect available, QMargins frame)
{
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = preferred.boundedTo(room).expandedTo(minimum);
    const QSize outer = size.grownBy(frame);
    // Centred; a window larger than the area keeps its top left corner (and title bar) on it.
    const int left = available.left() + qMax(0, (available.width() - outer.width()) / 2);
    const int top = available.top() + qMax(0, (available.height() - outer.height()) / 2);
    return {QPoint(left + frame.left(), top + frame.top()), size};
}
