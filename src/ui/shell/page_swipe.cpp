#include "ui/shell/page_swipe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

PageSwipe::PageSwipe(QWidget *area, std::function<void(int)> onStep)
    : QObject(area), m_area(area), m_onStep(std::move(onStep))
{
    area->installEventFilter(this);
    // Presses land on the widgets inside the area (cells, images), which take the clicks;
    // only an application filter sees them all before those widgets do.
    qApp->installEventFilter(this);
}

PageSwipe::~PageSwipe() { qApp->removeEventFilter(this); }

bool PageSwipe::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The input itself, once: a mouse event the area's children leave unaccepted goes
        // on to each parent as a fresh copy that is not spontaneous.
        if (event->spontaneous() && watched->isWidgetType())
            return _onMouse(static_cast<QWidget *>(watched), event);
        return false;
    case QEvent::Wheel: {
        // Here only after every widget inside passed it on (the area's own filter).
        if (watched != m_area)
            return false;
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        if (std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        m_wheel += delta.x();
        if (std::abs(m_wheel) >= kWheelStep) {
            const int step = m_wheel < 0 ? 1 : -1;
            m_wheel = 0;
            m_onStep(step);
        }
        return true;
    }
    default:
        return false;
    }
}

bool PageSwipe::_onMouse(QWidget *target, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool inside = m_area && m_area->isVisible() && (target == m_area || m_area->isAncestorOf(target));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_drag = inside && mouse->button() == Qt::LeftButton ? Drag::pressed : Drag::none;
        m_pressAt = mouse->globalPosition();
        return false;
    case QEvent::MouseMove: {
        if (m_drag == Drag::none || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF moved = mouse->globalPosition() - m_pressAt;
        if (m_drag == Drag::pressed && std::abs(moved.x()) > QApplication::startDragDistance()
            && std::abs(moved.x()) > 2 * std::abs(moved.y()))
            m_drag = Drag::swiping;
        return m_drag == Drag::swiping;
    }
    case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool swiping = m_drag == Drag::swiping;
        m_drag = Drag::none;
        if (!swiping)
            return false;
        const double moved = mouse->globalPosition().x() - m_pressAt.x();
        if (std::abs(moved) >= kDragDistance)
            m_onStep(moved < 0 ? 1 : -1);
        return true;
    }
    default:
        return false;
    }
}
