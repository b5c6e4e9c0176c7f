/*
 * Corrects where the input method puts its candidate window, through one event filter installed on
 * the whole application. For a caret query on a QTextEdit or QPlainTextEdit, the filter lets the
 * editor fill in the answer first and then shifts the cursor and anchor rectangles by where the
 * viewport sits inside the editor. When a widget that contains the focused input field moves,
 * resizes or is shown, the filter sends the field's window position and rectangle to QInputMethod
 * again. install creates the filter only once, as a child of qApp.
 */
#include "ui/widgets/input_method_placement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {
class Placement final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::InputMethodQuery:
            return answerCaret(watched, static_cast<QInputMethodQueryEvent *>(event));
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            if (watched->isWidgetType())
                followField(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        // Moves, resizes and shows are only watched, never consumed, so the widgets still get
        // them.
        return false;
    }

private:
    static constexpr Qt::InputMethodQueries kRects = Qt::ImCursorRectangle | Qt::ImAnchorRectangle;

    bool answerCaret(QObject *watched, QInputMethodQueryEvent *query)
    {
        // The editor is sent the same query again below, and that event passes through this filter
        // again; m_answering stops that second pass from recursing.
        if (m_answering || !(query->queries() & kRects))
            return false;
        auto *editor = qobject_cast<QAbstractScrollArea *>(watched);
        if (!editor || !(qobject_cast<QTextEdit *>(editor) || qobject_cast<QPlainTextEdit *>(editor)))
            return false;
        // The editor answers as ever; its rectangles move by where its viewport stands in it.
        m_answering = true;
        QCoreApplication::sendEvent(editor, query);
        m_answering = false;
        // The viewport's position in the editor is the offset. A viewport at (5, 5) turns a caret
        // rectangle at (20, 0, 1, 16) into (25, 5, 1, 16).
        const QPointF offset = editor->viewport()->pos();
        for (const Qt::InputMethodQuery rect : {Qt::ImCursorRectangle, Qt::ImAnchorRectangle}) {
            if (!(query->queries() & rect))
                continue;
            const QVariant value = query->value(rect);
            if (value.canConvert<QRectF>())
                query->setValue(rect, value.toRectF().translated(offset));
        }
        // Consumed, because the editor has already answered; letting the event through would have
        // the editor overwrite the shifted rectangles.
        return true;
    }

    static void followField(QWidget *moved)
    {
        QWidget *field = QApplication::focusWidget();
        // Only acts when the moved widget is a proper ancestor of a focused field that accepts
        // input method input; the field's own moves are left to Qt.
        if (!field || field == moved || !field->testAttribute(Qt::WA_InputMethodEnabled) || !moved->isAncestorOf(field))
            return;
        // As Qt tells it when the field itself moves.
        QInputMethod *method = QGuiApplication::inputMethod();
        // The field's top-left corner in its window's coordinates; the transform places the item
        // rectangle there.
        const QPoint at = field->mapTo(field->window(), QPoint());
        method->setInputItemTransform(QTransform::fromTranslate(at.x(), at.y()));
        method->setInputItemRectangle(field->rect());
        method->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle | Qt::ImInputItemClipRectangle);
    }

    bool m_answering = false;
};
} // namespace

void InputMethodPlacement::install()
{
    static QPointer<Placement> placement;
    if (placement)
        return;
    placement = new Placement(qApp);
    qApp->installEventFilter(placement);
}
