#pragma once

#include "chat/view/chat_msg_widget.h"

#include "ui/widgets/reversed_scroll_area.h"

#include <QPointer>

#include <unordered_map>

class HomeChatController;
class QVBoxLayout;

// The conversation's messages, newest at the bottom. Offset 0 of the scroll controller is
// the bottom: the view keeps the distance from the bottom when content grows, so a
// streamed reply stays in view and an older page loads above without a jump. Item widgets
// are kept per message object; a change redraws only the items whose message or state
// changed.
class ChatMessageListView : public ReversedScrollArea
{
    Q_OBJECT
public:
    ChatMessageListView(HomeChatController *chat, ChatMsgCallbacks callbacks, QWidget *parent = nullptr);

    // Items top to bottom (oldest first).
    QList<ChatMsgWidget *> items() const;
    ChatMsgWidget *itemFor(const ChatMsgModel *message) const;
    // Runs a pending reconcile at once.
    void syncNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _scheduleSync();
    void _sync();
    ChatMsgState _stateFor(const ChatMsgModel &message, bool isNewest) const;
    void _hover(const ChatMsgWidget *item, bool inside);

    QPointer<HomeChatController> m_chat;
    ChatMsgCallbacks m_callbacks;
    QWidget *m_content;
    QVBoxLayout *m_column;
    std::unordered_map<const ChatMsgModel *, ChatMsgWidget *> m_items;
    QList<ChatMsgWidget *> m_order;
    bool m_syncQueued = false;
};
