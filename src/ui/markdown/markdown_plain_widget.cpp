/*
 * Swallows every Polish event, so these widgets are never style-polished.
 */
#include "ui/markdown/markdown_plain_widget.h"

#include <QEvent>

bool MarkdownPlainWidget::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        return true;
    return QWidget::event(event);
}
