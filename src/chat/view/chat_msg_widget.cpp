/*
 * Implements one message-list item that either draws its message through a user or assistant view
 * or stands parked at a fixed height with no view. `sync` compares the pane's state and a snapshot
 * of the message with what was last shown, and it redraws only on a difference. `park` records the
 * built height for the current width in a small per-width cache and deletes the view. `build`
 * recreates the view and lifts the fixed height. `fitParked` resizes a parked item from that cache
 * when the list's width changes.
 */
#include "chat/view/chat_msg_widget.h"

#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_user_msg_view.h"

#include <QVBoxLayout>

// The file list enters only as its size, so adding or removing an attachment counts as a change
// without comparing the files themselves.
ChatMsgSnapshot ChatMsgSnapshot::of(const ChatMsgModel &m)
{
    return {m.msgId,        m.text,      m.isViolation, m.isNeedShowGenerateAnimation, m.isFinishGenerateMsg,
            m.isError,      m.errorText, m.stopByUser,  m.references,              m.uploadFileList.size()};
}

namespace {
// At most four widths are remembered per item; parking at a fifth width evicts the oldest entry.
constexpr size_t kKeptWidths = 4;
}

ChatMsgWidget::ChatMsgWidget(std::shared_ptr<ChatMsgModel> chatMsgModel, ChatMsgState state,
                             ChatMsgCallbacks callbacks, QWidget *parent, std::optional<int> parkedHeight)
    : QWidget(parent), _chatMsgModel(std::move(chatMsgModel)), m_state(std::move(state)),
      m_callbacks(std::move(callbacks))
{
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    // The snapshot is taken now, so a later `sync` with an unchanged message is not a change. No
    // view is built, and `renderCount` stays 0 until `build`.
    if (parkedHeight) {
        m_shown = ChatMsgSnapshot::of(*_chatMsgModel);
        setFixedHeight(*parkedHeight);
    } else {
        _makeView();
    }
}

ChatMsgWidget::~ChatMsgWidget() = default;

bool ChatMsgWidget::sync(const ChatMsgState &state)
{
    const ChatMsgSnapshot now = ChatMsgSnapshot::of(*_chatMsgModel);
    if (state == m_state && now == m_shown)
        return false;
    m_state = state;
    // A parked item only records the new state and snapshot. It returns false even when something
    // changed, because nothing was drawn.
    if (!isBuilt()) {
        // Drawn from the message when built; what was measured no longer holds.
        if (now != m_shown)
            m_heights.clear();
        m_shown = now;
        return false;
    }
    _render();
    return true;
}

void ChatMsgWidget::park()
{
    if (!isBuilt())
        return;
    const int measured = height();
    // A width measured again replaces its old entry, so each width appears once. With 400, 500,
    // 600 and 700 kept, parking at 800 appends it and the front entry, 400, is dropped.
    std::erase_if(m_heights, [this](const auto &entry) { return entry.first == width(); });
    m_heights.emplace_back(width(), measured);
    if (m_heights.size() > kKeptWidths)
        m_heights.erase(m_heights.begin());
    // The fixed height keeps the item's space in the list once the view is gone.
    setFixedHeight(measured);
    QWidget *view = m_ai ? static_cast<QWidget *>(m_ai) : static_cast<QWidget *>(m_user);
    m_ai = nullptr;
    m_user = nullptr;
    layout()->removeWidget(view);
    view->hide();
    view->deleteLater();
}

void ChatMsgWidget::build()
{
    if (isBuilt())
        return;
    _makeView();
    // Undoes the fixed height set by `park` or by a parked construction, so the new view sizes the
    // item.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void ChatMsgWidget::fitParked(int width)
{
    if (isBuilt())
        return;
    for (const auto &[w, h] : m_heights) {
        if (w == width && h != height())
            setFixedHeight(h);
    }
}

void ChatMsgWidget::_makeView()
{
    QWidget *view = nullptr;
    // The user view draws the user's own messages and the assistant view draws every other
    // message.
    if (_chatMsgModel->isMe)
        view = m_user = new ChatUserMsgView(_chatMsgModel, m_callbacks, this);
    else
        view = m_ai = new ChatAiMsgView(_chatMsgModel, m_callbacks, this);
    layout()->addWidget(view);
    // Drawn at the item's width from the start: what it measures there is its height.
    view->resize(width(), view->height());
    _render();
    // A child added to an already visible parent stays hidden until it is shown explicitly.
    if (isVisible())
        view->show();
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
