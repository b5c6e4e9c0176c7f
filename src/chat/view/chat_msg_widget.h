#pragma once

#include "model/chat/chat_msg_model.h"
#include "model/chat/chat_refer_model.h"
#include "model/chat/chat_status_type.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
    ChatReferList references; // the same list: a replaced one redraws
    size_t fileCount = 0;
    static ChatMsgSnapshot of(const ChatMsgModel &m);
    bool operator==(const ChatMsgSnapshot &) const = default;
};

class ChatAiMsgView;
class ChatUserMsgView;

// One entry of the message list: an assistant reply or a user question. The pane keeps one
// item per message object and calls `sync` after every change; only what changed is redrawn.
// Far from the viewport an item is parked: it drops the widgets that draw its message and
// stands in at the height it had at the list's width (heights are kept per width), so a long
// history costs its models, not its widgets.
class ChatMsgWidget : public QWidget
{
    Q_OBJECT
public:
    // With `parkedHeight` the item starts parked at that height.
    ChatMsgWidget(std::shared_ptr<ChatMsgModel> chatMsgModel, ChatMsgState state, ChatMsgCallbacks callbacks,
                  QWidget *parent = nullptr, std::optional<int> parkedHeight = {});
    ~ChatMsgWidget() override;

    const std::shared_ptr<ChatMsgModel> &chatMsgModel() const { return _chatMsgModel; }
    const ChatMsgState &state() const { return m_state; }
    // Redraws when the message or the state differs from what is shown; true when it did.
    bool sync(const ChatMsgState &state);
    // How often the item has drawn its message (construction included).
    int renderCount() const { return m_renderCount; }

    // The message is drawn (not parked).
    bool isBuilt() const { return m_ai || m_user; }
    // Drops the message's widgets, keeping the item's height; a parked item is built again
    // from the message and its latest state.
    void park();
    void build();
    // Takes the height last measured at `width`, when one was; a parked item only.
    void fitParked(int width);

    ChatAiMsgView *aiView() const { return m_ai; }
    ChatUserMsgView *userView() const { return m_user; }

private:
    void _makeView();
    void _render();

    std::shared_ptr<ChatMsgModel> _chatMsgModel;
    ChatMsgState m_state;
    ChatMsgCallbacks m_callbacks;
    ChatMsgSnapshot m_shown;
    ChatAiMsgView *m_ai = nullptr;
    ChatUserMsgView *m_user = nullptr;
    int m_renderCount = 0;
    std::vector<std::pair<int, int>> m_heights; // (width, height) as measured when parked, newest last
};
