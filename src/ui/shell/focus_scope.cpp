/*
 * Keeps keyboard focus inside one widget tree. It remembers which widget had focus when the scope
 * was made, and Tab cycles among that tree's own stops.
 */
#include "ui/shell/focus_scope.h"

#include <QApplication>

// This records the focus at construction, before the holder's content takes it.
FocusScope::FocusScope() : m_before(QApplication::focusWidget()) {}

bool FocusScope::cycle(QWidget *root, bool next)
{
    QList<QWidget *> stops;
    // Only descendants of root that take Tab focus, are visible within root, are enabled and have
    // no focus proxy count as stops.
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root) && w->isEnabled()
            && !w->focusProxy())
            stops << w;
    }
    // Returning true even with no stops keeps Qt from moving focus out of root.
    if (stops.isEmpty())
        return true; // the keys stay inside
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype to;
    // When focus is outside the stops, Tab goes to the first stop and Shift+Tab to the last.
    if (at < 0)
        to = next ? 0 : stops.size() - 1;
    else
        to = (at + (next ? 1 : -1) + stops.size()) % stops.size();
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void FocusScope::giveBack() const
{
    // The QPointer is null if the widget was destroyed, and hidden widgets are skipped.
    if (m_before && m_before->isVisible())
        m_before->setFocus(Qt::OtherFocusReason);
}
