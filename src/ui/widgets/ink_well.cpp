#include "ui/widgets/ink_well.h"

#include <QKeyEvent>
#include <QMouseEvent>

InkWell::InkWell(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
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

void InkWell::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InkWell::tap()
{
    emit tapped();
    if (m_onTap)
        m_onTap();
}
