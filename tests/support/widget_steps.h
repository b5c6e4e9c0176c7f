#pragma once

// What a user does to real widgets in a test.

#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace widget_steps {

// A left click in the middle of `w`.
inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The visible button labelled `text` under `root`, if any.
inline QPushButton *button(QWidget *root, const QString &text)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

} // namespace widget_steps
