#include "chat/view/chat_reply_body.h"

#include "model/chat/chat_msg_model.h"
#include "chat/view/ai_think_view.h"
#include "chat/view/code_wrapper_widget.h"
#include "config/kavri_utils.h"
#include "ui/markdown/markdown_view.h"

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
    sync();
    m_answer->flush();
}

void ChatReplyBody::sync()
{
    m_think->rebuild();
    const QString answer = answerText();
    m_answer->setGrowing(m_message->isGenerating());
    m_answer->setText(answer);
    m_answer->setVisible(!answer.isEmpty());
}

void ChatReplyBody::setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl)
{
    m_options.buttonRedirectUrl = buttonRedirectUrl;
    m_answer->setButtonRedirectUrl(buttonRedirectUrl);
}

QString ChatReplyBody::answerText() const { return KavriUtils::substringAfterCloseThink(m_message->text); }
