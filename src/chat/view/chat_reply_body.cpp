#include "chat/view/chat_reply_body.h"

#include "chat/chat_msg_model.h"
#include "config/kavri_utils.h"

#include <QLabel>
#include <QVBoxLayout>

ChatReplyBody::ChatReplyBody(std::shared_ptr<ChatMsgModel> message, Options options, QWidget *parent)
    : QWidget(parent), m_message(std::move(message)), m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *answer = new QLabel(this);
    answer->setWordWrap(true);
    answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    answer->setStyleSheet(QStringLiteral("color: white; font-size: 16px; background: transparent;"));
    m_answer = answer;
    column->addWidget(m_answer);
    sync();
}

void ChatReplyBody::sync()
{
    const QString answer = answerText();
    static_cast<QLabel *>(m_answer)->setText(answer);
    m_answer->setVisible(!answer.isEmpty());
}

void ChatReplyBody::setButtonRedirectUrl(const std::optional<QString> &buttonRedirectUrl)
{
    m_options.buttonRedirectUrl = buttonRedirectUrl;
}

QString ChatReplyBody::answerText() const { return KavriUtils::substringAfterCloseThink(m_message->text); }
