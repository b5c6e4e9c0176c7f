#include "ui/widgets/panel_slide.h"

#include "base/durations.h"

#include <QPropertyAnimation>
#include <QWidget>

PanelSlide::PanelSlide(QWidget *panel, std::function<QPoint()> target)
    : QObject(panel), m_panel(panel), m_target(std::move(target)), m_animation(new QPropertyAnimation(panel, "pos", this))
{
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
}

void PanelSlide::slide(bool animate)
{
    m_animation->stop();
    const QPoint target = m_target();
    if (!animate || Durations::drawerSlide.count() <= 0 || !m_panel->isVisible()) {
        m_panel->move(target);
        return;
    }
    m_animation->setDuration(int(Durations::drawerSlide.count()));
    m_animation->setStartValue(m_panel->pos());
    m_animation->setEndValue(target);
    m_animation->start();
}

void PanelSlide::finish()
{
    if (isRunning()) {
        m_animation->stop();
        m_panel->move(m_target());
    }
}

bool PanelSlide::isRunning() const { return m_animation->state() == QAbstractAnimation::Running; }
