#pragma once

#include "chat/view/chat_msg_widget.h"

#include "ui/widgets/reversed_scroll_area.h"

#include <QPointer>

#include <unordered_map>
#include <unordered_set>

class HomeChatController;
class QFocusEvent;
class QResizeEvent;
class QVBoxLayout;

// The conversation's messages, newest at the bottom. Offset 0 of the scroll controller is
// the bottom: the view keeps the distance from the bottom when content grows, so at the
// bottom a streamed reply stays in view and an older page loads above without a jump;
// scrolled away, what is read stays where it is as the reply grows below. Item widgets
// are kept per message object; a change redraws only the items whose message or state
// changed. Only items near the viewport draw their message; the others are parked at their
// measured height, except the reply being written, the question being edited and an item
// holding the focus (a selection). An item measuring itself anew below the view's top keeps
// the view where it is. From the keyboard the list is one stop: the arrows go from message to
// message (through a message taller than the view a line at a time), the current one ringed;
// a screen reader reads each message as an item, and hears a reply once when it ends.
class ChatMessageListView : public ReversedScrollArea
{
    Q_OBJECT
public:
    ChatMessageListView(HomeChatController *chat, ChatMsgCallbacks callbacks, QWidget *parent = nullptr);

    // Items top to bottom (oldest first).
    QList<ChatMsgWidget *> items() const;
    ChatMsgWidget *itemFor(const ChatMsgModel *message) const;
    // Runs a pending reconcile, and a pending pass over what is near the view, at once.
    void syncNow();
    // The message the arrows are on; it stays when the list is left and the keys come back.
    ChatMsgWidget *currentItem() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Runs `pass` once from the event loop, however often asked before it ran.
    void _queueOnce(bool &queued, void (ChatMessageListView::*pass)());
    void _scheduleSync();
    void _sync();
    ChatMsgState _stateFor(const ChatMsgModel &message, bool isNewest) const;
    void _hover(const ChatMsgWidget *item, bool inside);
    void _schedulePlace();
    // Builds the items near the view and parks those far from it.
    void _place();
    bool _isPinned(const ChatMsgWidget &item) const;
    void _itemResized(ChatMsgWidget *item, const QResizeEvent &event);
    // One arrow press while a message is current.
    void _step(bool down);
    void _setCurrent(ChatMsgWidget *item);
    void _placeRing();
    // Says the end of each reply that was seen streaming.
    void _announceEnds();

    QPointer<HomeChatController> m_chat;
    ChatMsgCallbacks m_callbacks;
    QWidget *m_content;
    QVBoxLayout *m_column;
    std::unordered_map<const ChatMsgModel *, ChatMsgWidget *> m_items;
    QList<ChatMsgWidget *> m_order;
    std::unordered_set<const ChatMsgWidget *> m_placed; // laid out once at least
    ChatMsgWidget *m_anchor = nullptr; // the first item in view at the last pass
    QPointer<ChatMsgWidget> m_current;
    QWidget *m_ring;
    bool m_ringShown = false; // the keys came from the keyboard
    std::unordered_set<const ChatMsgModel *> m_streaming; // replies seen while written
    bool m_syncQueued = false;
    bool m_placeQueued = false;
    int m_width = -1;
};
