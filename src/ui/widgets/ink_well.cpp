#include "ui/widgets/ink_well.h"

#include <QMouseEvent>

InkWell::InkWell(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Drawn without a focus mark: a click or Tab leaves the keyboard where it was, so no key
    // press can fire a button the user does not see is focused.
    setFocusPolicy(Qt::NoFocus);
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
        tap();
        return;
    }
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void InkWell::tap()
{
    emit tapped();
    if (m_onTap)
        m_onTap();
}
