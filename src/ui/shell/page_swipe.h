#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

// Turns a sideways swipe over `area` into a step to the neighbouring page: a drag with the
// left button (a finger's touch arrives as one) that moves mostly sideways, or a sideways
// wheel swipe (trackpad) that nothing inside the area took. `onStep` gets +1 for the next
// page (the content moved to the left), -1 for the previous one. A drag that turned into
// a swipe is no click: its release does not reach the widget under the pointer.
class PageSwipe : public QObject
{
    Q_OBJECT
public:
    PageSwipe(QWidget *area, std::function<void(int step)> onStep);
    ~PageSwipe() override;

    // How far a drag must move sideways to turn the page.
    static constexpr int kDragDistance = 60;
    // The wheel's sideways travel that turns one page (one notch of a wheel).
    static constexpr int kWheelStep = 120;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _onMouse(QWidget *target, QEvent *event);

    QPointer<QWidget> m_area;
    std::function<void(int)> m_onStep;
    enum class Drag { none, pressed, swiping } m_drag = Drag::none;
    QPointF m_pressAt;
    int m_wheel = 0;
};
