#include "chat/view/chat_msg_widget.h"

#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_user_msg_view.h"

#include <QVBoxLayout>

ChatMsgSnapshot ChatMsgSnapshot::of(const ChatMsgModel &m)
{
    return {m.msgId,        m.text,      m.isViolation, m.isNeedShowGenerateAnimation, m.isFinishGenerateMsg,
            m.isError,      m.errorText, m.stopByUser,  referencesOf(m),           m.uploadFileList.size()};
}

Json ChatMsgSnapshot::referencesOf(const ChatMsgModel &m)
{
    Json list = Json::array();
    for (const ChatReferModel &reference : m.references)
        list.push_back(reference.toJson());
    return list;
}

ChatMsgWidget::ChatMsgWidget(std::shared_ptr<ChatMsgModel> chatMsgModel, ChatMsgState state,
                             ChatMsgCallbacks callbacks, QWidget *parent)
    : QWidget(parent), _chatMsgModel(std::move(chatMsgModel)), m_state(std::move(state)),
      m_callbacks(std::move(callbacks))
{
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    if (_chatMsgModel->isMe)
        column->addWidget(m_user = new ChatUserMsgView(_chatMsgModel, m_callbacks, this));
    else
        column->addWidget(m_ai = new ChatAiMsgView(_chatMsgModel, m_callbacks, this));
    _render();
}

ChatMsgWidget::~ChatMsgWidget() = default;

bool ChatMsgWidget::sync(const ChatMsgState &state)
{
    const ChatMsgSnapshot now = ChatMsgSnapshot::of(*_chatMsgModel);
    if (state == m_state && now == m_shown)
        return false;
    m_state = state;
    _render();
    return true;
}

void ChatMsgWidget::_render()
{
    m_shown = ChatMsgSnapshot::of(*_chatMsgModel);
    ++m_renderCount;
    if (m_user)
        m_user->render(m_state);
    else
        m_ai->render(m_state);
}
