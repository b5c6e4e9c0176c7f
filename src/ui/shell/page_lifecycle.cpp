/*
 * PageLifecycle puts the child in a layout without margins and watches the child and every
 * ancestor for show, hide, move, resize and reparent events. Each such event recomputes the share
 * of the child's area that lies inside all its ancestors' rectangles, and onChange runs only when
 * that share crosses between zero and non-zero. PageLifeCyclePage builds its content through the
 * virtual buildRealContent in build(), which must run after construction, as makePage does. Its
 * destructor stops the reports.
 */
#include "ui/shell/page_lifecycle.h"

#include "base/error_zone.h"

#include <QEvent>
#include <QVBoxLayout>

PageLifecycle::PageLifecycle(QWidget *content, std::function<void(bool)> change, QWidget *parent)
    : QWidget(parent), onChange(std::move(change)), child(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->installEventFilter(this);
    watchAncestors();
}

void PageLifecycle::watchAncestors()
{
    // Filters on former ancestors are removed first, so events from widgets that are no longer
    // above this one stop counting; deleted ones are skipped.
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    // Starts at the parent, since this widget's own events arrive through event().
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched << w;
    }
}

namespace {
bool movesOrShows(QEvent::Type type)
{
    return type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize;
}
} // namespace

bool PageLifecycle::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange)
        watchAncestors();
    if (e->type() == QEvent::ParentChange || movesOrShows(e->type()))
        recompute();
    return QWidget::event(e);
}

bool PageLifecycle::eventFilter(QObject *watched, QEvent *e)
{
    // A reparented child leaves this widget's ancestors unchanged, so only an ancestor's reparent
    // calls for rewatching.
    if (e->type() == QEvent::ParentChange && watched != child)
        watchAncestors();
    if (e->type() == QEvent::ParentChange || movesOrShows(e->type()))
        recompute();
    return false;
}

qreal PageLifecycle::computeFraction() const
{
    const QRect full = child->rect();
    if (!child->isVisible() || full.isEmpty())
        return 0;
    // The child's rectangle, clipped by every ancestor up to the window.
    QRect visible = full;
    // Example: a 100×100 child at (0,0) inside a parent whose rect is 100×50 is clipped to 100×50,
    // a fraction of 0.5. If any step leaves nothing, the result is 0.
    for (const QWidget *w = child; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        visible.translate(w->pos());
        visible &= w->parentWidget()->rect();
        if (visible.isEmpty())
            return 0;
    }
    return qreal(visible.width()) * visible.height() / (qreal(full.width()) * full.height());
}

void PageLifecycle::recompute()
{
    m_fraction = computeFraction();
    // Only zero versus non-zero matters; a change from 0.5 to 0.8 is stored but calls nothing.
    const bool now = m_fraction != 0;
    if (now == m_appeared)
        return;
    m_appeared = now;
    if (onChange)
        ErrorZone::run([this, now] { onChange(now); });
}

PageLifeCyclePage::PageLifeCyclePage(QWidget *parent) : QWidget(parent) {}

PageLifeCyclePage::~PageLifeCyclePage()
{
    // Without this, hide events during teardown would call onPageVisibilityChanged on a page that
    // is being destroyed.
    if (m_lifecycle)
        m_lifecycle->stopReporting();
}

void PageLifeCyclePage::build()
{
    // A second call leaves the existing content in place.
    if (m_lifecycle)
        return;
    m_lifecycle = new PageLifecycle(buildRealContent(), [this](bool appeared) { onPageVisibilityChanged(appeared); },
                                    this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lifecycle);
}
