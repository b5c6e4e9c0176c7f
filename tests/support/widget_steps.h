#pragma once

// What a user does to real widgets in a test.

#include "base/navigator.h"
#include "ui/shell/shell_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <vector>

namespace widget_steps {

// A left click in the middle of `w`.
inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A turn of the wheel by `notches` over the middle of `w` (up a list when positive). Sent to
// `w` itself: a wheel event that no window delivered goes to no other widget.
inline void wheel(QWidget *w, int notches)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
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

// A shown main window on `initial` that is the app's navigator; toasts and the overlay
// stay with whatever feedback the test installed.
inline std::unique_ptr<ShellWindow> openWindow(std::vector<PageRouter::Route> routes, const QString &initial)
{
    auto window = std::make_unique<ShellWindow>(std::move(routes), initial);
    Navigator::install(window->router());
    window->resize(1280, 800);
    window->show();
    return window;
}

// A route whose page is an empty widget.
inline PageRouter::Route emptyRoute(const QString &name)
{
    return {name, [](const QVariant &) { return new QWidget; }, {}};
}

} // namespace widget_steps
