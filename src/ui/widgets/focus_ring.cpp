#include "ui/widgets/focus_ring.h"

#include "ui/widgets/control_access.h"
#include "ui/widgets/reversed_scroll_area.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace {
const QColor kRingColor(0x4D, 0x8D, 0xFF);
constexpr qreal kRingWidth = 2;

// A focus frame is what Qt leaves out of the accessibility tree; this one is drawn as a
// child over the whole control, so it moves, clips and hides with it.
class Ring : public QFocusFrame
{
public:
    Ring() { hide(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kRingColor, kRingWidth));
        p.setBrush(Qt::NoBrush);
        const qreal inset = kRingWidth / 2;
        const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const qreal radius = qMin<qreal>(8, qMin(r.width(), r.height()) / 2);
        p.drawRoundedRect(r, radius, radius);
    }
};

bool takesText(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

bool drawsRing(const QWidget *w)
{
    // A layer over the whole window (a popup's, a dialog's) is no control to ring.
    if (w->isWindow() || takesText(w) || w->size() == w->window()->size())
        return false;
    const QAccessible::Role role = ControlAccess::roleOf(w);
    return role != QAccessible::Dialog && role != QAccessible::PopupMenu;
}

bool isStop(const QWidget *c)
{
    return (c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled() && !c->focusProxy();
}

// A scroll area is a stop only for scrolling what has no stop of its own: one whose content
// holds stops hands a Tab on, into its content (its first stop, or its last going back) or,
// when the keys come from inside, on past it; one with nothing to scroll, past it. The
// message lists are stops of their own: their messages are read from there.
bool passesTabOn(QWidget *w, Qt::FocusReason reason, const QWidget *previous)
{
    auto *area = qobject_cast<QScrollArea *>(w);
    if (!area || qobject_cast<ReversedScrollArea *>(area) || !area->widget()
        || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason))
        return false;
    const bool forward = reason == Qt::TabFocusReason;
    const auto step = [forward](QWidget *c) { return forward ? c->nextInFocusChain() : c->previousInFocusChain(); };
    QWidget *content = area->widget();
    QWidget *inside = nullptr;
    QWidget *past = nullptr;
    for (QWidget *c = step(w); c && c != w; c = step(c)) {
        if (!isStop(c) || c->window() != w->window())
            continue;
        if (content->isAncestorOf(c)) {
            if (!inside)
                inside = c;
        } else if (!past) {
            past = c;
        }
    }
    const bool scrolls = area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
    if (!inside && scrolls)
        return false;
    QWidget *to = !inside || (previous && content->isAncestorOf(previous)) ? past : inside;
    if (to)
        to->setFocus(reason);
    return to != nullptr;
}

void scrollIntoView(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w, 8, 8);
    }
}

class Tracker : public QObject
{
public:
    explicit Tracker(QObject *parent) : QObject(parent)
    {
        // The focus is followed by widget, the reason taken from the event just sent: the
        // filter sees focus events of every kind of object, some half made or half gone.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            m_previous = old;
            if (now)
                focusIn(now, m_reason);
            else
                follow(nullptr);
        });
    }

    QWidget *target() const { return m_target; }
    bool keysLast() const { return m_keysLast; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_keysLast = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_keysLast = false;
            break;
        case QEvent::FocusIn:
            m_reason = static_cast<QFocusEvent *>(event)->reason();
            break;
        case QEvent::Resize:
            if (watched == m_target.data() && m_ring)
                m_ring->setGeometry(m_target->rect());
            break;
        default:
            break;
        }
        return false;
    }

private:
    void focusIn(QWidget *w, Qt::FocusReason reason)
    {
        if (passesTabOn(w, reason, m_previous))
            return;
        const bool byKeys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                            || reason == Qt::ShortcutFocusReason || (reason != Qt::MouseFocusReason && m_keysLast);
        if (!byKeys || !drawsRing(w)) {
            follow(nullptr);
            return;
        }
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            scrollIntoView(w);
        follow(w);
    }

    void follow(QWidget *w)
    {
        m_target = w;
        if (!w) {
            if (m_ring)
                m_ring->hide();
            return;
        }
        if (!m_ring)
            m_ring = new Ring;
        m_ring->setParent(w);
        m_ring->setGeometry(w->rect());
        m_ring->raise();
        m_ring->show();
    }

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_previous; // what had the focus before
    Qt::FocusReason m_reason = Qt::OtherFocusReason;
    // A child of the control it rings: it goes with a control that is deleted.
    QPointer<Ring> m_ring;
    bool m_keysLast = false;
};

Tracker *tracker = nullptr;
} // namespace

namespace FocusRing {

void install()
{
    if (tracker || !qApp)
        return;
    tracker = new Tracker(qApp);
    qApp->installEventFilter(tracker);
}

QWidget *target()
{
    return tracker ? tracker->target() : nullptr;
}

bool keysLast()
{
    return tracker && tracker->keysLast();
}

void makeTabStop(QWidget *control)
{
    install();
    control->setFocusPolicy(Qt::TabFocus);
    if (auto *button = qobject_cast<QPushButton *>(control))
        button->setAutoDefault(true);
}

} // namespace FocusRing
