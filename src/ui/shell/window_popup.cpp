/*
 * Puts a panel on a layer that covers the anchor's window. The constructor makes the layer a child
 * of that window, moves the panel into it and clamps the panel inside. The layer filters the
 * window for resizes and the anchor for hiding, and it closes on either of these, on Escape or on
 * a press outside the panel; WA_DeleteOnClose turns every close into a deletion. m_focus gives the
 * focus back on close when the focus was inside the popup, and of() lets a widget inside a panel
 * find its popup by walking up its parents.
 */
#include "ui/shell/window_popup.h"

#include "ui/widgets/control_access.h"
#include "ui/widgets/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

WindowPopup *WindowPopup::open(QWidget *anchor, QWidget *panel, QPoint topLeft)
{
    return new WindowPopup(anchor, panel, topLeft);
}

WindowPopup *WindowPopup::of(const QWidget *widget)
{
    // Starts from the parent, so passing a popup itself finds only a popup that encloses it.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *popup = qobject_cast<WindowPopup *>(w))
            return popup;
    }
    return nullptr;
}

WindowPopup::WindowPopup(QWidget *anchor, QWidget *panel, QPoint topLeft)
    : QWidget(anchor->window()), m_panel(panel), m_anchor(anchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Covers the whole window, so presses anywhere outside the panel land on this layer.
    setGeometry(parentWidget()->rect());
    parentWidget()->installEventFilter(this);
    // When the anchor is the window itself, the window's filter already watches it, and deleting
    // it deletes this child popup too.
    if (anchor != parentWidget()) {
        anchor->installEventFilter(this);
        // Closing hides the popup at once; it is deleted from the event loop, never under a
        // callback of its own entries that is still running.
        connect(anchor, &QObject::destroyed, this, &QWidget::close);
    }
    panel->setParent(this);
    panel->adjustSize();
    // Inside the window, as a popup stays on screen.
    topLeft.setX(qBound(0, topLeft.x(), qMax(0, width() - panel->width())));
    topLeft.setY(qBound(0, topLeft.y(), qMax(0, height() - panel->height())));
    panel->move(topLeft);
    panel->show();
    show();
    raise();
    // Gives the layer the Dialog role only when the panel has no role of its own.
    if (ControlAccess::roleOf(panel) == QAccessible::NoRole)
        ControlAccess::setRole(this, QAccessible::Dialog);
    // The layer takes the focus so that its keyPressEvent sees the keys; when the keyboard was
    // used last, the focus moves on to the panel's first entry.
    setFocus();
    if (FocusRing::keysLast())
        FocusScope::cycle(m_panel, true);
}

void WindowPopup::mousePressEvent(QMouseEvent *event)
{
    // The panel's geometry and the press position are both in this layer's coordinates.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void WindowPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (hasFocus() && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))
        FocusScope::cycle(m_panel, event->key() == Qt::Key_Down);
    else
        QWidget::keyPressEvent(event);
}

void WindowPopup::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Gives the focus back only when it sat in the panel or on the layer, so a focus that moved
    // elsewhere stays there.
    if (m_panel->isAncestorOf(QApplication::focusWidget()) || hasFocus())
        m_focus.giveBack();
}

// Keeps Tab and Backtab going round the panel's entries.
bool WindowPopup::focusNextPrevChild(bool next) { return FocusScope::cycle(m_panel, next); }

void WindowPopup::track(Rx<bool> &open)
{
    open.set(true);
    // Bound to open.notifier(), so the reset no longer runs once the flag's notifier is gone.
    connect(this, &QObject::destroyed, open.notifier(), [&open] { open.set(false); });
}

bool WindowPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        close(); // as a popup menu closes when its window changes
    else if (watched == m_anchor.data() && watched != parentWidget() && event->type() == QEvent::Hide)
        close();
    // Nothing is swallowed: the window and the anchor still receive every event they are sent.
    return QWidget::eventFilter(watched, event);
}
