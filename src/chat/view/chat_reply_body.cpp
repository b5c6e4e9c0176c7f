#include "chat/view/chat_reply_body.h"

#include "model/chat/chat_msg_model.h"
#include "chat/view/ai_think_view.h"
#include "chat/view/code_wrapper_widget.h"
#include "config/kavri_utils.h"
#include "ui/markdown/markdown_view.h"
#include "ui/widgets/layout_now.h"

#include <QVBoxLayout>

ChatReplyBody::ChatReplyBody(std::shared_ptr<ChatMsgModel> message, Options options, QWidget *parent)
    : QWidget(parent), m_message(std::move(message)), m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_think = new AiThinkView(m_message, this);
    column->addWidget(m_think);

    MarkDownOptions markdown;
    markdown.buttonRedirectUrl = m_options.buttonRedirectUrl;
    markdown.onLinkTap = m_options.onLinkTap;
    markdown.onTagTap = m_options.onTagTap;
    markdown.codeFrameBuilder = CodeWrapperWidget::frameBuilder();
    // A reply that streams shows only what its next tokens cannot turn into something else.
    m_answer = new MarkDownView(QString(), std::move(markdown), this);
    column->addWidget(m_answer);
    // Every frame whole: the thinking text, the answer and the bubble around them take their
    // new places before the next paint, so no frame draws the answer's first line over the
    // thinking text or clips a new row at the bubble's edge.
    connect(m_answer, &MarkDownView::rendered, this, [this] { layOutNow(m_answer); });
    sync();
    m_answer->flush();
}

void ChatReplyBody::sync()
{
    m_think->rebuild();
    const QString answer = answerText();
    // A reply that ended unfinished (stopped, cut, failed) keeps to what had settled: the
    // marks of a construct it never closed are not drawn.
    const ChatMsgModel &m = *m_message;
    m_answer->setGrowing(m.isGenerating() || m.stopByUser || m.isError);
    m_answer->setText(answer);
    m_answer->setVisible(!answer.isEmpty());
    layOutNow(m_think);
    layOutNow(m_answer);
}

void ChatReplyBody::setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl)
{
    m_options.buttonRedirectUrl = buttonRedirectUrl;
    m_answer->setButtonRedirectUrl(buttonRedirectUrl);
}

QString ChatReplyBody::answerText() const { return KavriUtils::substringAfterCloseThink(m_message->text); }
