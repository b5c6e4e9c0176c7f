/*
 * Activates every layout from a visible widget up through its window, so geometry settles at once.
 */
#include "ui/widgets/layout_now.h"

#include <QLayout>
#include <QWidget>

void layOutNow(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return;
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (QLayout *layout = w->layout())
            layout->activate();
    }
}
