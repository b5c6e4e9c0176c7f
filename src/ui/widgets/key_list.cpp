/*
 * Makes the item widgets under a container into one focus stop and moves the keyboard focus among
 * them with the arrow keys. attach keeps at most one KeyList per container, as the container's
 * direct child, and of finds that list from an item by walking up its parents. m_current is the
 * one item left reachable by Tab. sync chooses m_current and takes Tab focus away from every other
 * item; resync puts sync off to the next event-loop pass, so a burst of child or layout events
 * runs it once. Key presses reach the container's event filter, which hands them to move, which
 * scores candidates by geometry in neighbour.
 */
#include "ui/widgets/key_list.h"

#include "ui/widgets/control_access.h"
#include "ui/widgets/ink_well.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

KeyList *KeyList::attach(QWidget *container, QAccessible::Role itemRole)
{
    // A second attach returns the existing list, and its role argument is then ignored.
    if (KeyList *existing = container->findChild<KeyList *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new KeyList(container, itemRole);
}

KeyList *KeyList::of(const QWidget *item)
{
    // The search starts at the item's parent, and the nearest ancestor holding a KeyList wins.
    for (const QWidget *w = item ? item->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (KeyList *list = w->findChild<KeyList *>(QString(), Qt::FindDirectChildrenOnly))
            return list;
    }
    return nullptr;
}

KeyList::KeyList(QWidget *container, QAccessible::Role itemRole)
    : QObject(container), m_container(container), m_itemRole(itemRole)
{
    ControlAccess::setRole(container, itemRole == QAccessible::MenuItem ? QAccessible::PopupMenu : QAccessible::List);
    container->installEventFilter(this);
    // Focus that arrives on an item by mouse or any other way makes it current, so Tab returns to
    // it later.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        auto *well = qobject_cast<InkWell *>(now);
        if (well && well != m_current && well->accessibleRole() == m_itemRole && m_container->isAncestorOf(well)) {
            m_current = well;
            sync();
        }
    });
    // Deferred, so that items added right after attach are counted in the first sync.
    resync();
}

QList<InkWell *> KeyList::items() const
{
    QList<InkWell *> out;
    // findChildren searches recursively, so items nested in intermediate widgets count; only items
    // that are enabled and visible within the container become stops.
    for (InkWell *well : m_container->findChildren<InkWell *>()) {
        if (well->accessibleRole() == m_itemRole && well->isVisibleTo(m_container) && well->isEnabled())
            out << well;
    }
    return out;
}

void KeyList::resync()
{
    // m_pending folds any number of calls made before the timer fires into one sync.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        sync();
    });
}

void KeyList::sync()
{
    const QList<InkWell *> all = items();
    // A current item that was hidden, disabled or deleted (the QPointer turns null) is replaced by
    // the first selected item, or failing that by the first item in findChildren order.
    if (!m_current || !all.contains(m_current.data())) {
        m_current = nullptr;
        for (InkWell *well : all) {
            if (well->isSelected()) {
                m_current = well;
                break;
            }
        }
        if (!m_current && !all.isEmpty())
            m_current = all.first();
    }
    // The scroll area the list is the content of is no stop while it holds rows: they are.
    if (!m_area) {
        // Looked up once and cached. The area's original policy is kept so it can be given back
        // when the list has no items.
        for (QWidget *w = m_container->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (area && area->widget() && (area->widget() == m_container || area->widget()->isAncestorOf(m_container))) {
                m_area = area;
                m_areaPolicy = area->focusPolicy();
                break;
            }
        }
    }
    if (m_area)
        m_area->setFocusPolicy(all.isEmpty() ? m_areaPolicy : Qt::NoFocus);
    for (InkWell *well : all) {
        const int policy = well->focusPolicy();
        // Only the Tab bit is changed, so any click or wheel focus bits stay. For example, a
        // non-current item with StrongFocus becomes ClickFocus.
        const int wanted = well == m_current ? (policy | Qt::TabFocus) : (policy & ~Qt::TabFocus);
        if (wanted != policy)
            well->setFocusPolicy(Qt::FocusPolicy(wanted));
    }
}

bool KeyList::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    // LayoutRequest and Show catch items that move, appear or change visibility without being
    // added or removed.
    case QEvent::LayoutRequest:
    case QEvent::Show:
        resync();
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *focus = qobject_cast<InkWell *>(QApplication::focusWidget());
        // Only presses that reach the container itself are handled, while an item holds the focus,
        // and only with no modifier other than the keypad flag.
        if (watched == m_container && focus && focus->accessibleRole() == m_itemRole
            && m_container->isAncestorOf(focus) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && move(key->key()))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyList::move(int key)
{
    static const QList<int> keys{Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
    if (!keys.contains(key))
        return false;
    auto *from = qobject_cast<InkWell *>(QApplication::focusWidget());
    QList<InkWell *> all = items();
    InkWell *to = neighbour(all, from, key);
    if (!to && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // A list that makes only the rows in view: scroll a row's height on and look again.
        for (QWidget *w = m_container; w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                QScrollBar *bar = area->verticalScrollBar();
                const int before = bar->value();
                // Scrolls by the focused item's height. If the bar is already at its limit, its
                // value does not change and no second lookup is made; only the nearest scroll area
                // is tried.
                bar->setValue(before + (key == Qt::Key_Down ? 1 : -1) * from->height());
                if (bar->value() != before)
                    to = neighbour(items(), from, key);
                break;
            }
        }
    }
    // m_current is set before setFocus, so when focusChanged fires the handler sees the item is
    // already current and does not run sync again.
    if (to) {
        m_current = to;
        sync();
        to->setFocus(Qt::OtherFocusReason);
    }
    return true; // at the list's end the focus stays
}

InkWell *KeyList::neighbour(const QList<InkWell *> &all, InkWell *from, int key) const
{
    if (all.isEmpty())
        return nullptr;
    // Rectangles in the container's coordinates, so items under different parents compare on one
    // grid.
    const auto place = [this](const QWidget *w) { return QRect(w->mapTo(m_container, QPoint()), w->size()); };
    const auto earlier = [&place](const QWidget *a, const QWidget *b) {
        const QRect ra = place(a), rb = place(b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    };
    // Home picks the top-most item (then the left-most), End the bottom-most (then the
    // right-most); nothing is returned if that item already has the focus.
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        InkWell *best = all.first();
        for (InkWell *w : all) {
            if (key == Qt::Key_Home ? earlier(w, best) : earlier(best, w))
                best = w;
        }
        return best == from ? nullptr : best;
    }
    const QRect origin = place(from);
    InkWell *best = nullptr;
    qint64 bestScore = 0;
    for (InkWell *w : all) {
        if (w == from)
            continue;
        const QRect r = place(w);
        const int dx = r.center().x() - origin.center().x();
        const int dy = r.center().y() - origin.center().y();
        qint64 along = 0;
        qint64 across = 0;
        switch (key) {
        case Qt::Key_Down: along = dy; across = dx; break;
        case Qt::Key_Up: along = -dy; across = dx; break;
        case Qt::Key_Right: along = dx; across = dy; break;
        case Qt::Key_Left: along = -dx; across = dy; break;
        default: break;
        }
        // Only what lies that way (left and right: in the same row), the nearest row or column
        // first, then the closest in it.
        const bool sideways = key == Qt::Key_Left || key == Qt::Key_Right;
        // The two items share a row when their vertical spans overlap.
        const bool sameRow = r.top() < origin.bottom() && r.bottom() > origin.top();
        if (along <= 0 || (sideways && !sameRow))
            continue;
        // Distance along the key's direction outweighs sideways distance. Pressing Down from a
        // centre at (50, 20), an item centred at (300, 60) scores 40*100000+250 = 4000250 and one
        // at (50, 80) scores 6000000, so the nearer row wins even though it lies far to the side.
        const qint64 score = along * 100000 + qAbs(across);
        if (!best || score < bestScore) {
            best = w;
            bestScore = score;
        }
    }
    return best;
}
