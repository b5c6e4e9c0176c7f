#include "ui/widgets/drag_edge_scroll.h"

#include "base/durations.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// A quarter of the distance beyond the edge each tick: a slow creep just past it, a page a
// second or so farther away.
int stepFor(int beyond)
{
    const int step = std::clamp(std::abs(beyond) / 4, 1, 40);
    return beyond < 0 ? -step : step;
}
} // namespace

DragEdgeScroll::DragEdgeScroll(QAbstractScrollArea *area) : QObject(area), m_area(area)
{
    connect(&m_timer, &QTimer::timeout, this, &DragEdgeScroll::_tick);
}

void DragEdgeScroll::enable(QAbstractScrollArea *area)
{
    if (!area->findChild<DragEdgeScroll *>(QString(), Qt::FindDirectChildrenOnly))
        new DragEdgeScroll(area);
}

DragEdgeScroll *DragEdgeScroll::_around(const QWidget *source)
{
    for (QWidget *w = source ? source->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            if (auto *scroll = area->findChild<DragEdgeScroll *>(QString(), Qt::FindDirectChildrenOnly))
                return scroll;
        }
    }
    return nullptr;
}

void DragEdgeScroll::dragged(QWidget *source, const QPoint &global)
{
    if (DragEdgeScroll *scroll = _around(source))
        scroll->_steer(source, global);
}

void DragEdgeScroll::released(QWidget *source)
{
    if (DragEdgeScroll *scroll = _around(source); scroll && scroll->m_source == source)
        scroll->_stop();
}

void DragEdgeScroll::_steer(QWidget *source, const QPoint &global)
{
    const QWidget *viewport = m_area->viewport();
    const int y = viewport->mapFromGlobal(global).y();
    m_beyond = y < 0 ? y : (y >= viewport->height() ? y - viewport->height() + 1 : 0);
    if (m_beyond == 0) {
        _stop();
        return;
    }
    m_source = source;
    m_global = global;
    if (!m_timer.isActive())
        m_timer.start(Durations::dragScrollTick);
}

void DragEdgeScroll::_stop()
{
    m_timer.stop();
    m_source = nullptr;
    m_beyond = 0;
}

void DragEdgeScroll::_tick()
{
    // The button let go where no release reached the source (another window took it).
    if (!m_source || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        _stop();
        return;
    }
    QScrollBar *bar = m_area->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + stepFor(m_beyond));
    if (bar->value() == before)
        return; // at the end; the pointer may still come back
    // Other text lies under the pointer now: the source goes on there.
    const QPointF local = m_source->mapFromGlobal(QPointF(m_global));
    QMouseEvent move(QEvent::MouseMove, local, QPointF(m_global), Qt::NoButton, Qt::LeftButton,
                     QApplication::keyboardModifiers());
    QApplication::sendEvent(m_source, &move);
}
