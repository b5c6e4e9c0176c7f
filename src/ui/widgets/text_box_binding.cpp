/*
 * Ties a QLineEdit or QPlainTextEdit to a TextBoxModel in both directions. Each box signal, and
 * focus-in through FocusCaret, reports text and selection to the model. The model's listener
 * writes its text back only when it differs, so a write from the box does not come back.
 */
#include "ui/widgets/text_box_binding.h"

#include "base/text_box_model.h"

#include <QEvent>
#include <functional>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// Reports the caret when the box takes the focus: the model's caret is nowhere until then.
class FocusCaret : public QObject
{
public:
    FocusCaret(QObject *box, std::function<void()> report) : QObject(box), m_report(std::move(report))
    {
        // Parented to the box, the filter is destroyed with it.
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_report();
        // Returning false lets the box still handle its focus event.
        return false;
    }

private:
    std::function<void()> m_report;
};
} // namespace

void bindTextBox(QLineEdit *box, TextBoxModel *model)
{
    if (!box || !model)
        return;
    box->setText(model->text());
    // The caret may move before the text change is reported: the text goes first, always.
    const auto reportCaret = [box, model] {
        model->setText(box->text());
        if (box->hasSelectedText())
            model->setSelection(box->selectionStart(), box->selectionEnd());
        else
            model->setSelection(box->cursorPosition(), box->cursorPosition());
    };
    // The box is the context object, so these connections end when it is destroyed.
    QObject::connect(box, &QLineEdit::textChanged, box, reportCaret);
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, reportCaret);
    QObject::connect(box, &QLineEdit::selectionChanged, box, reportCaret);
    new FocusCaret(box, reportCaret);
    model->listen(box, [box, model] {
        // Comparing first avoids a redundant setText, which would emit textChanged and report
        // again.
        if (box->text() != model->text())
            box->setText(model->text());
    });
}

void bindTextBox(QPlainTextEdit *box, TextBoxModel *model)
{
    if (!box || !model)
        return;
    box->setPlainText(model->text());
    const auto reportCaret = [box, model] {
        model->setText(box->toPlainText());
        const QTextCursor c = box->textCursor();
        // With no selection the cursor's start and end are both the caret.
        model->setSelection(c.selectionStart(), c.selectionEnd());
    };
    QObject::connect(box, &QPlainTextEdit::textChanged, box, reportCaret);
    QObject::connect(box, &QPlainTextEdit::cursorPositionChanged, box, reportCaret);
    new FocusCaret(box, reportCaret);
    model->listen(box, [box, model] {
        if (box->toPlainText() != model->text())
            box->setPlainText(model->text());
    });
}
