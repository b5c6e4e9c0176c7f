/*
 * Frames dialog content on a dimmed barrier that centres the content, closes on a barrier press or
 * Esc, and keeps Tab inside, and provides the helpers that open and close such dialogs through the
 * current router. The frame owns the content and re-centres it on every resize and on every layout
 * request the content sends.
 */
#include "ui/shell/dialog_frame.h"

#include "base/my_log.h"
#include "ui/shell/page_router.h"
#include "ui/widgets/control_access.h"

#include <QKeyEvent>
#include <QPainter>

DialogFrame::DialogFrame(QWidget *content, DialogOptions options, QWidget *parent)
    : QWidget(parent), m_content(content), m_options(std::move(options)),
      m_fitHint(!content->testAttribute(Qt::WA_Resized))
{
    setFocusPolicy(Qt::StrongFocus);
    ControlAccess::setRole(this, QAccessible::Dialog);
    content->setParent(this);
    content->installEventFilter(this);
    content->show();
}

void DialogFrame::placeContent()
{
    // For example, a hint of 400x300 in a 300x600 frame is clipped to 300x300 and placed at
    // (0,150).
    const QSize size = m_fitHint ? m_content->sizeHint().boundedTo(this->size()) : m_content->size();
    m_content->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

bool DialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request means the content's hint may have changed, so it is re-centred. Returning
    // false still lets the content handle the event.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        placeContent();
    return false;
}

bool DialogFrame::focusNextPrevChild(bool next) { return FocusScope::cycle(this, next); }

void DialogFrame::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_options.barrierColor);
}

void DialogFrame::resizeEvent(QResizeEvent *) { placeContent(); }

void DialogFrame::mousePressEvent(QMouseEvent *event)
{
    // The press is always accepted, so clicks never reach the page under the barrier, even when
    // the barrier does not dismiss.
    event->accept();
    if (m_options.barrierDismissible && !m_content->geometry().contains(event->position().toPoint()))
        emit dismissRequested();
}

void DialogFrame::keyPressEvent(QKeyEvent *event)
{
    // All keys stop here, so the page below never receives them while the dialog is open.
    event->accept();
    if (event->key() == Qt::Key_Escape && m_options.barrierDismissible)
        emit dismissRequested();
}

void showAppDialog(QWidget *content, DialogOptions options)
{
    if (auto *router = PageRouter::current()) {
        router->showDialog(content, std::move(options));
        return;
    }
    // Without a window nothing would own the content, so it is deleted and options.onClosed never
    // runs.
    MyLog::error(QStringLiteral("no window to show a dialog in"));
    delete content;
}

void closeAppDialog(QWidget *widget)
{
    if (auto *router = PageRouter::current())
        router->closeDialog(widget);
}
