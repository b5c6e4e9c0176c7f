#include "chat/view/chat_message_list_view.h"

#include "chat/home_chat_controller.h"
#include "config/app_setting_model.h"
#include "model/assistant/available_ai_assistants.h"
#include "ui/shell/no_scroll_behavior.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {
constexpr int kTopSpace = 8;
constexpr int kBottomSpace = 40;
} // namespace

ChatMessageListView::ChatMessageListView(HomeChatController *chat, ChatMsgCallbacks callbacks, QWidget *parent)
    : ReversedScrollArea(chat ? &chat->scrollController : nullptr, parent), m_chat(chat),
      m_callbacks(std::move(callbacks)), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_content->setStyleSheet(QStringLiteral("background: transparent;"));
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, kTopSpace, 0, kBottomSpace);
    m_column->setSpacing(0);
    m_column->addStretch(1); // a short conversation stands at the top
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    NoScrollBehavior::apply(this);

    if (m_chat) {
        m_chat->msgList.listen(this, [this] { _scheduleSync(); });
        m_chat->msgEditing.listen(this, [this] { _scheduleSync(); });
        m_chat->msgIsHover.listen(this, [this] { _scheduleSync(); });
        m_chat->chatStatus.listen(this, [this] { _scheduleSync(); });
        if (AppSettingModel *app = AppSettingModel::current())
            app->curAssistant.listen(this, [this] { _scheduleSync(); });
    }
    _sync();
}

QList<ChatMsgWidget *> ChatMessageListView::items() const { return m_order; }

ChatMsgWidget *ChatMessageListView::itemFor(const ChatMsgModel *message) const
{
    const auto it = m_items.find(message);
    return it == m_items.end() ? nullptr : it->second;
}

void ChatMessageListView::syncNow()
{
    if (m_syncQueued)
        _sync();
}

void ChatMessageListView::_scheduleSync()
{
    // A burst of changes (a token, the hover id, the status) costs one pass.
    if (std::exchange(m_syncQueued, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        if (m_syncQueued)
            _sync();
    }, Qt::QueuedConnection);
}

ChatMsgState ChatMessageListView::_stateFor(const ChatMsgModel &message, bool isNewest) const
{
    ChatMsgState state;
    state.isNewest = isNewest;
    if (!m_chat)
        return state;
    // An item compares these ids with its own only: handing it 0 for another message's
    // id keeps a change of hover or editor from redrawing every item.
    state.editingMsgId = m_chat->msgEditing() == message.msgId ? message.msgId : 0;
    state.hoverMsgId = m_chat->msgIsHover() == message.msgId ? message.msgId : 0;
    state.chatStatus = m_chat->chatStatus();
    const AppSettingModel *app = AppSettingModel::current();
    const auto assistant = app ? app->curAssistant() : nullptr;
    if (assistant && !assistant->button_redirect_url.isEmpty())
        state.buttonRedirectUrl = assistant->button_redirect_url;
    return state;
}

void ChatMessageListView::_sync()
{
    m_syncQueued = false;
    const ChatMsgListPtr list = m_chat ? m_chat->msgList() : nullptr;
    QList<ChatMsgWidget *> order;
    std::unordered_map<const ChatMsgModel *, ChatMsgWidget *> kept;
    if (list) {
        // The list is newest first; it is drawn oldest at the top.
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            const std::shared_ptr<ChatMsgModel> &message = *it;
            if (!message || kept.count(message.get()))
                continue;
            const ChatMsgState state = _stateFor(*message, message == list->front());
            ChatMsgWidget *item = itemFor(message.get());
            if (item) {
                item->sync(state);
            } else {
                item = new ChatMsgWidget(message, state, m_callbacks, m_content);
                item->installEventFilter(this);
            }
            kept.emplace(message.get(), item);
            order << item;
        }
    }
    for (const auto &[message, item] : m_items) {
        if (!kept.count(message)) {
            item->hide();
            item->deleteLater();
        }
    }
    if (order != m_order) {
        for (ChatMsgWidget *item : std::as_const(m_order))
            m_column->removeWidget(item);
        for (qsizetype i = 0; i < order.size(); ++i)
            m_column->insertWidget(int(i), order[i]);
        for (ChatMsgWidget *item : std::as_const(order))
            item->show();
    }
    m_items = std::move(kept);
    m_order = std::move(order);
}

void ChatMessageListView::_hover(const ChatMsgWidget *item, bool inside)
{
    // The hover id stays put while a question is being edited.
    if (!m_chat || m_chat->msgEditing() != 0)
        return;
    m_chat->setMsgIsHover(inside ? item->chatMsgModel()->msgId : 0);
}

bool ChatMessageListView::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *item = qobject_cast<ChatMsgWidget *>(watched)) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverMove:
            _hover(item, true);
            break;
        case QEvent::Leave:
            _hover(item, false);
            break;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
