/*
 * Moves a panel to the point that target returns, either animated or at once. While the panel lies
 * entirely outside its parent, it is hidden. m_parked records that this object did the hiding, so
 * only a panel it hid itself is shown again.
 */
#include "ui/widgets/panel_slide.h"

#include "base/durations.h"

#include <QPropertyAnimation>
#include <QWidget>

PanelSlide::PanelSlide(QWidget *panel, std::function<QPoint()> target)
    : QObject(panel), m_panel(panel), m_target(std::move(target)), m_animation(new QPropertyAnimation(panel, "pos", this))
{
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QAbstractAnimation::finished, this, &PanelSlide::park);
}

bool PanelSlide::inSight(QPoint at) const
{
    const QWidget *parent = m_panel->parentWidget();
    // A panel with no parent counts as always in sight.
    return !parent || QRect(at, m_panel->size()).intersects(parent->rect());
}

// Out of sight, hidden; back in sight, shown again (only if it was this that hid it).
void PanelSlide::park()
{
    const bool seen = inSight(m_panel->pos());
    if (!seen && !m_parked && !m_panel->isHidden()) {
        m_parked = true;
        m_panel->hide();
    } else if (seen && m_parked) {
        m_parked = false;
        m_panel->show();
    }
}

void PanelSlide::slide(bool animate)
{
    m_animation->stop();
    const QPoint target = m_target();
    // Shown before animating in; otherwise the visibility check below would skip the animation and
    // move the hidden panel straight to the target.
    if (m_parked && inSight(target)) {
        m_parked = false;
        m_panel->show();
    }
    if (!animate || Durations::drawerSlide.count() <= 0 || !m_panel->isVisible()) {
        m_panel->move(target);
        park();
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
        // Jumps to where target points now, which may differ from the animation's end value.
        m_panel->move(m_target());
        park();
    }
}

bool PanelSlide::isRunning() const { return m_animation->state() == QAbstractAnimation::Running; }
