#include "chat/view/chat_message_list_view.h"

#include "base/freed_memory.h"
#include "chat/home_chat_controller.h"
#include "chat/view/chat_message_accessible.h"
#include "config/app_setting_model.h"
#include "model/assistant/available_ai_assistants.h"
#include "ui/shell/no_scroll_behavior.h"
#include "ui/widgets/drag_edge_scroll.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kTopSpace = 8;
constexpr int kBottomSpace = 40;
// Items are built within a viewport's height above and below the view (at least this
// many pixels, before the list has its size) and parked past three.
constexpr int kLeastWindow = 800;

// A parked item's height before it was ever built: a line of 16 px glyphs per 26 px. It
// only sizes the scroll range until the item comes near and measures itself.
int estimatedHeight(const ChatMsgModel &message, int width)
{
    const qsizetype perLine = std::max(10, (width - 100) / 16);
    const qsizetype lines = message.text.size() / perLine + message.text.count(QLatin1Char('\n')) + 1;
    return 20 + (message.isMe ? 50 : 70) + int(std::min<qsizetype>(lines, 4000)) * 26;
}

// The column sizes the content it lays out to its height for the width (at least the
// viewport's) at once. Left to the scroll area, the content grows only when the layout
// request it posts arrives: meanwhile the column would squeeze every item and the scroll
// range would lag behind the content, and the list, which keeps its place by the items'
// resizes and the range, would take that for items measuring themselves anew.
class ContentColumn final : public QVBoxLayout
{
public:
    using QVBoxLayout::QVBoxLayout;
    void setGeometry(const QRect &rect) override
    {
        QWidget *content = parentWidget();
        const QWidget *viewport = content->parentWidget();
        // As the scroll area sizes it, which it still does once its request arrives.
        const int needed = hasHeightForWidth() ? heightForWidth(rect.width()) : minimumSize().height();
        const QSize size(rect.width(), std::max(needed, viewport ? viewport->height() : 0));
        if (size != content->size())
            content->resize(size); // lays the column out again, and the scroll range follows
        QVBoxLayout::setGeometry(QRect(rect.topLeft(), size));
    }
};

// Drawn round the message the arrows are on.
class FocusRing final : public QWidget
{
public:
    explicit FocusRing(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF98B9F9), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
};

bool byKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// A reply still being written grows at the bottom as the reply is read there.
bool isStreaming(const ChatMsgModel &message)
{
    return !message.isFinishGenerateMsg || message.isNeedShowGenerateAnimation;
}
} // namespace

ChatMessageListView::ChatMessageListView(HomeChatController *chat, ChatMsgCallbacks callbacks, QWidget *parent)
    : ReversedScrollArea(chat ? &chat->scrollController : nullptr, parent), m_chat(chat),
      m_callbacks(std::move(callbacks)), m_content(new QWidget)
{
    ChatMessageListAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_content->setStyleSheet(QStringLiteral("background: transparent;"));
    m_column = new ContentColumn(m_content);
    m_column->setContentsMargins(0, kTopSpace, 0, kBottomSpace);
    m_column->setSpacing(0);
    m_column->addStretch(1); // a short conversation stands at the top
    m_ring = new FocusRing(m_content);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    // The mouse selects in the messages; a finger, the wheel and the keys scroll.
    NoScrollBehavior::apply(this, QScroller::TouchGesture);
    DragEdgeScroll::enable(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ChatMessageListView::_schedulePlace);
    // A range that shrinks under the view's top changes the distance from the bottom, not the value.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ChatMessageListView::_schedulePlace);

    if (m_chat) {
        m_chat->scrollController.setTrailingSpace(kBottomSpace);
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
    if (m_placeQueued)
        _place();
}

void ChatMessageListView::_queueOnce(bool &queued, void (ChatMessageListView::*pass)())
{
    if (std::exchange(queued, true))
        return;
    QMetaObject::invokeMethod(this, [this, &queued, pass] {
        if (queued)
            (this->*pass)();
    }, Qt::QueuedConnection);
}

void ChatMessageListView::_schedulePlace() { _queueOnce(m_placeQueued, &ChatMessageListView::_place); }

void ChatMessageListView::_place()
{
    m_placeQueued = false;
    const int width = m_content->width();
    const bool newWidth = std::exchange(m_width, width) != width;
    // Distances from the content's bottom, as the scroll controller counts.
    const int view = std::max(viewport()->height(), kLeastWindow);
    const double from = pixelsFromBottom();
    double bottom = kBottomSpace;
    m_anchor = nullptr;
    bool built = false;
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        ChatMsgWidget *item = *it;
        if (newWidth)
            item->fitParked(width);
        const double top = bottom + item->height();
        if (m_placed.count(item) && top <= from + viewport()->height())
            m_anchor = item;
        if (top >= from - view && bottom <= from + 2.0 * view) {
            built = built || !item->isBuilt();
            item->build();
        } else if ((top < from - 3.0 * view || bottom > from + 4.0 * view) && !_isPinned(*item)) {
            item->park();
        }
        bottom = top;
    }
    // Laid out now: the first frame of an item just built shows its own height, not the
    // one it stood in at.
    if (built)
        m_column->activate();
}

bool ChatMessageListView::_isPinned(const ChatMsgWidget &item) const
{
    const ChatMsgModel &message = *item.chatMsgModel();
    if (isStreaming(message))
        return true;
    if (m_chat && m_chat->msgEditing() != 0 && m_chat->msgEditing() == message.msgId)
        return true;
    // A selection, or the editor's text field, lives as long as its focus.
    const QWidget *focus = window()->focusWidget();
    return focus && item.isAncestorOf(focus);
}

void ChatMessageListView::_itemResized(ChatMsgWidget *item, const QResizeEvent &event)
{
    // Away from the newest message, a message from the first one in view down that measures
    // itself anew (built, parked at another width, laid out at a new width) must not move what
    // is read, nor must the newest one as its reply grows at its end, wherever its top lies.
    // At the newest message the list follows the reply. Positions are not to be trusted in the
    // middle of a layout pass, so the order tells what lies below.
    const bool first = m_placed.insert(item).second;
    const int grown = event.size().height() - event.oldSize().height();
    const bool below = (!m_order.isEmpty() && item == m_order.last())
                       || (m_anchor && m_order.indexOf(item) >= m_order.indexOf(m_anchor));
    if (!first && grown != 0 && event.oldSize().isValid() && pixelsFromBottom() > 0 && below)
        keepViewOver(grown);
    _schedulePlace();
}

void ChatMessageListView::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (arrow && hasFocus() && !m_order.isEmpty() && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        m_ringShown = true;
        _step(event->key() == Qt::Key_Down);
        return;
    }
    // End goes to the newest message, Home to the oldest one loaded; with Ctrl as well, as
    // in a document.
    const bool end = event->key() == Qt::Key_End;
    if ((end || event->key() == Qt::Key_Home)
        && !(event->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier))) {
        event->accept();
        userScrollTo(end ? verticalScrollBar()->maximum() : 0);
        return;
    }
    ReversedScrollArea::keyPressEvent(event);
}

void ChatMessageListView::focusInEvent(QFocusEvent *event)
{
    ReversedScrollArea::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_ringShown = byKeyboard(event->reason());
    ChatMsgWidget *current = m_current;
    if (!current || !m_order.contains(current)) {
        // The lowest message in view.
        const int bottom = verticalScrollBar()->value() + viewport()->height();
        current = nullptr;
        for (ChatMsgWidget *item : std::as_const(m_order))
            if (!current || item->y() < bottom)
                current = item;
    }
    _setCurrent(current);
}

void ChatMessageListView::focusOutEvent(QFocusEvent *event)
{
    ReversedScrollArea::focusOutEvent(event);
    _placeRing();
}

void ChatMessageListView::_step(bool down)
{
    ChatMsgWidget *current = m_current && m_order.contains(m_current.data()) ? m_current.data() : m_order.last();
    const QScrollBar *bar = verticalScrollBar();
    const int top = bar->value();
    const int height = viewport()->height();
    const QRect shown = current->geometry();
    if (down ? shown.bottom() + 1 > top + height : shown.top() < top) {
        // The message goes on past the view's edge: on through it, a line at a time.
        const int step = bar->singleStep();
        userScrollTo(down ? std::min(top + step, shown.bottom() + 1 - height) : std::max(top - step, shown.top()));
        _setCurrent(current);
        return;
    }
    const qsizetype at = m_order.indexOf(current) + (down ? 1 : -1);
    if (at < 0 || at >= m_order.size()) {
        // Past the oldest message loaded the next page loads; past the newest, the list's end.
        userScrollTo(down ? bar->maximum() : bar->minimum());
        _setCurrent(current);
        return;
    }
    ChatMsgWidget *next = m_order[at];
    const QRect to = next->geometry();
    if (to.height() > height)
        userScrollTo(down ? to.top() : to.bottom() + 1 - height); // entered at the edge it was reached from
    else if (to.top() < top)
        userScrollTo(to.top());
    else if (to.bottom() + 1 > top + height)
        userScrollTo(to.bottom() + 1 - height);
    _setCurrent(next);
}

void ChatMessageListView::_setCurrent(ChatMsgWidget *item)
{
    const bool moved = m_current != item;
    m_current = item;
    _placeRing();
    if (item && hasFocus() && moved) {
        QAccessibleEvent focus(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void ChatMessageListView::_placeRing()
{
    const bool shown = m_current && m_ringShown && hasFocus();
    if (shown) {
        m_ring->setGeometry(m_current->geometry().adjusted(6, 2, -6, -2));
        m_ring->raise();
    }
    m_ring->setVisible(shown);
}

void ChatMessageListView::resizeEvent(QResizeEvent *event)
{
    ReversedScrollArea::resizeEvent(event);
    _schedulePlace();
}

void ChatMessageListView::_scheduleSync()
{
    // A burst of changes (a token, the hover id, the status) costs one pass.
    _queueOnce(m_syncQueued, &ChatMessageListView::_sync);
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
                // Parked first; the pass below builds those near the view.
                item = new ChatMsgWidget(message, state, m_callbacks, m_content,
                                         estimatedHeight(*message, m_content->width()));
                item->installEventFilter(this);
            }
            kept.emplace(message.get(), item);
            order << item;
        }
    }
    bool dropped = false;
    for (const auto &[message, item] : m_items) {
        if (!kept.count(message)) {
            m_placed.erase(item);
            if (m_anchor == item)
                m_anchor = nullptr;
            item->hide();
            item->deleteLater();
            dropped = true;
        }
    }
    // What the dropped messages' views held (layouts, parse trees) goes back to the system.
    if (dropped)
        FreedMemory::releaseSoon();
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
    _place();
    _announceEnds();
    _placeRing();
}

void ChatMessageListView::_announceEnds()
{
    std::erase_if(m_streaming, [this](const ChatMsgModel *message) { return !m_items.count(message); });
    for (ChatMsgWidget *item : std::as_const(m_order)) {
        const ChatMsgModel *message = item->chatMsgModel().get();
        if (message->isMe)
            continue;
        if (isStreaming(*message))
            m_streaming.insert(message);
        else if (m_streaming.erase(message))
            ChatMessageAccessible::announceEnd(item);
    }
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
        case QEvent::Resize:
            _itemResized(item, *static_cast<QResizeEvent *>(event));
            if (item == m_current)
                _placeRing();
            break;
        case QEvent::Move:
            if (item == m_current)
                _placeRing();
            break;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
