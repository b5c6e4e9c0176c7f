#pragma once

#include "model/chat/chat_msg_model.h"
#include "model/chat/chat_refer_model.h"
#include "model/chat/chat_status_type.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// What the pane hands to every message item besides the message.
struct ChatMsgState {
    bool isNewest = false;
    qint64 editingMsgId = 0;
    qint64 hoverMsgId = 0;
    ChatStatusType chatStatus = ChatStatusType::IDLE;
    std::optional<QString> buttonRedirectUrl{};
    bool operator==(const ChatMsgState &) const = default;
};

struct ChatMsgCallbacks {
    std::function<void()> onCancelEdit;
    std::function<void(const std::shared_ptr<ChatMsgModel> &, const QString &)> onResend;
    std::function<void(const QString &)> onTagTap;
    std::function<void(const QString &)> onLinkTap;
    std::function<void(qint64)> onEdit;
    std::function<void(const ChatReferModel &)> onReferenceTap;
    std::function<void()> onRegenerate;
};

// What of a message an item shows; an item is redrawn only when this or its state changed.
struct ChatMsgSnapshot {
    qint64 msgId = -1;
    QString text;
    bool isViolation = false;
    bool isNeedShowGenerateAnimation = false;
    bool isFinishGenerateMsg = true;
    bool isError = false;
    QString errorText;
    bool stopByUser = false;
    Json references; // their content, so a changed name or address redraws too
    size_t fileCount = 0;
    static ChatMsgSnapshot of(const ChatMsgModel &m);
    // The references as one JSON array, to see any change of their content.
    static Json referencesOf(const ChatMsgModel &m);
    bool operator==(const ChatMsgSnapshot &) const = default;
};

class ChatAiMsgView;
class ChatUserMsgView;

// One entry of the message list: an assistant reply or a user question. The pane keeps one
// item per message object and calls `sync` after every change; only what changed is redrawn.
class ChatMsgWidget : public QWidget
{
    Q_OBJECT
public:
    ChatMsgWidget(std::shared_ptr<ChatMsgModel> chatMsgModel, ChatMsgState state, ChatMsgCallbacks callbacks,
                  QWidget *parent = nullptr);
    ~ChatMsgWidget() override;

    const std::shared_ptr<ChatMsgModel> &chatMsgModel() const { return _chatMsgModel; }
    const ChatMsgState &state() const { return m_state; }
    // Redraws when the message or the state differs from what is shown; true when it did.
    bool sync(const ChatMsgState &state);
    // How often the item has drawn its message (construction included).
    int renderCount() const { return m_renderCount; }

    ChatAiMsgView *aiView() const { return m_ai; }
    ChatUserMsgView *userView() const { return m_user; }

private:
    void _render();

    std::shared_ptr<ChatMsgModel> _chatMsgModel;
    ChatMsgState m_state;
    ChatMsgCallbacks m_callbacks;
    ChatMsgSnapshot m_shown;
    ChatAiMsgView *m_ai = nullptr;
    ChatUserMsgView *m_user = nullptr;
    int m_renderCount = 0;
};
