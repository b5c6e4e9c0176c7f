#include "ui/shell/window_popup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

WindowPopup *WindowPopup::open(QWidget *anchor, QWidget *panel, QPoint topLeft)
{
    return new WindowPopup(anchor->window(), panel, topLeft);
}

WindowPopup *WindowPopup::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *popup = qobject_cast<WindowPopup *>(w))
            return popup;
    }
    return nullptr;
}

WindowPopup::WindowPopup(QWidget *window, QWidget *panel, QPoint topLeft) : QWidget(window), m_panel(panel)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    panel->setParent(this);
    panel->adjustSize();
    // Inside the window, as a popup stays on screen.
    topLeft.setX(qBound(0, topLeft.x(), qMax(0, width() - panel->width())));
    topLeft.setY(qBound(0, topLeft.y(), qMax(0, height() - panel->height())));
    panel->move(topLeft);
    panel->show();
    show();
    raise();
    setFocus();
}

void WindowPopup::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void WindowPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool WindowPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        close(); // as a popup menu closes when its window changes
    return QWidget::eventFilter(watched, event);
}
