/*
 * An inline editor for a question: a growing text field above cancel and send buttons, drawn
 * inside a rounded outlined box. Each change to the field is copied into the message's `editText`,
 * so a cancelled edit comes back as it was left. The field is seeded from the message's text only
 * while `editText` is empty. Send passes the text to `onSend` only when it is non-empty; cancel
 * and Escape call `onCancel`, and either callback may be empty. The field takes the focus once the
 * editor is shown.
 */
#include "chat/view/chat_msg_editor.h"

#include "base/ui_feedback.h"
#include "model/chat/chat_msg_model.h"
#include "chat/view/growing_text_edit.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kFill(0xFF292929);
const QColor kOutline(0xFF0257F6);
constexpr int kButtonHeight = 36;
// The box starts where the assistant's bubbles do; its right edge is the question's.
constexpr int kBubbleInset = 15;
} // namespace

// The message must be non-null; the constructor dereferences it.
ChatMsgEditor::ChatMsgEditor(std::shared_ptr<ChatMsgModel> message, std::function<void()> onCancel,
                             std::function<void(const QString &)> onSend, QWidget *parent)
    : QWidget(parent), m_message(std::move(message)), m_onCancel(std::move(onCancel)), m_onSend(std::move(onSend))
{
    setMinimumHeight(40);
    // The left margin shifts `contentsRect`, so the painted box and the layout both start at the
    // bubble inset.
    setContentsMargins(kBubbleInset, 0, 0, 0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    m_field = new GrowingTextEdit(14, 200, this);
    m_field->setMaxLines(6);
    m_field->setPlaceholderText(QStringLiteral("请输入提问的内容"));
    m_field->setAccessibleName(QStringLiteral("修改问题"));
    // Keeps an earlier unsent edit instead of resetting it to the question.
    if (m_message->editText.isEmpty())
        m_message->editText = m_message->text;
    m_field->setPlainText(m_message->editText);
    m_field->moveCursor(QTextCursor::End);
    // Written on every keystroke, so the model holds the draft even if the editor is destroyed.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { m_message->editText = m_field->toPlainText(); });
    column->addWidget(m_field);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_cancel = new NewAiBtnView([this] { _cancel(); }, QStringLiteral("取消"), kButtonHeight,
                                NewAiBtnView::style(14, false), false, QColor(0xFF3A3A3D), this);
    m_send = new NewAiBtnView([this] { _send(); }, QStringLiteral("发送"), kButtonHeight, NewAiBtnView::style(14, false),
                              true, QColor(0xFF3A3A3D), this);
    m_cancel->setFixedWidth(76);
    m_send->setFixedWidth(76);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    column->addLayout(buttons);
}

void ChatMsgEditor::_send()
{
    // Any character counts, blanks included.
    const QString text = m_field->toPlainText();
    // Only an empty field is refused; text of spaces alone is sent.
    if (text.isEmpty()) {
        kavriCommonToast(QStringLiteral("请输入提问的内容"), 2);
        return;
    }
    if (m_onSend)
        m_onSend(text);
}

void ChatMsgEditor::_cancel()
{
    if (m_onCancel)
        m_onCancel();
}

void ChatMsgEditor::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the editor as "取消" does; the typed text stays for the next opening.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        _cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChatMsgEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Deferred to the event loop so the focus is set after the show completes. With `m_field` as
    // the context, the call is dropped if the field is gone.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}

void ChatMsgEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Inset by 1 px so the 2 px outline is not clipped at the widget's edges.
    box.addRoundedRect(QRectF(contentsRect()).adjusted(1, 1, -1, -1), 20, 20);
    p.fillPath(box, kFill);
    p.setPen(QPen(kOutline, 2));
    p.drawPath(box);
}
