#pragma once

#include <QPointer>
#include <QWidget>

// How a dialog or a popup holds the keys: Tab and Shift+Tab go round its own stops, and
// when it goes the focus goes back to what had it when it came.
class FocusScope
{
public:
    // Remembers the focus now.
    FocusScope();

    // For the holder's focusNextPrevChild: moves the focus to the next (or previous) Tab
    // stop inside `root`, round from the last to the first.
    static bool cycle(QWidget *root, bool next);

    QWidget *before() const { return m_before; }
    // Gives the focus back, if what had it is still shown.
    void giveBack() const;

private:
    QPointer<QWidget> m_before;
};
