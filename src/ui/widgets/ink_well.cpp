#include "ui/widgets/ink_well.h"

#include "ui/widgets/control_access.h"
#include "ui/widgets/focus_ring.h"

#include <QKeyEvent>
#include <QMouseEvent>

InkWell::InkWell(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
{
    ControlAccess::install();
    FocusRing::install();
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it, a click does not: a click leaves the keys where they were.
    setFocusPolicy(Qt::TabFocus);
}

void InkWell::setLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void InkWell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    changed.selected = true;
    notifyState(changed);
}

void InkWell::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    QAccessible::State changed;
    changed.disabled = true;
    notifyState(changed);
}

void InkWell::setChecked(std::optional<bool> checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    update();
    QAccessible::State changed;
    changed.checked = true;
    notifyState(changed);
}

void InkWell::notifyState(QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void InkWell::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void InkWell::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_pressed = false;
    update();
}

void InkWell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void InkWell::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_pressed && inside) {
        m_pressed = false;
        event->accept();
        activate();
        return;
    }
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

// As a push button: Return acts at once, Space when it is let go, but only while the focus is
// drawn on it (a row a click focused does not act on a key). Arrows go on to the list or menu
// the control sits in (key_list.h).
void InkWell::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && FocusRing::target() == this;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        if (!event->isAutoRepeat())
            activate();
        return;
    }
    if (plain && event->key() == Qt::Key_Space) {
        event->accept();
        m_spaceDown = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void InkWell::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && m_spaceDown) {
        event->accept();
        if (event->isAutoRepeat())
            return;
        m_spaceDown = false;
        activate();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void InkWell::activate()
{
    if (!isEnabled())
        return;
    emit tapped();
    if (m_onTap)
        m_onTap();
}
