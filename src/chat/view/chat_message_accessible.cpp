/*
 * Gives screen readers the message list as a list of message items, through a factory that is
 * installed once and builds the list's and each item's accessible interface. The list's children
 * are exactly `items()` in order, oldest first, and the list marks its current item as focused
 * only while the list holds the focus. Each item's name is built from its model whenever it is
 * asked for, and items report the list, found by walking up their ancestors, as their parent.
 * `announceEnd` speaks a finished reply once; if the markdown view still has text to lay out, it
 * waits for that first.
 */
#include "chat/view/chat_message_accessible.h"

#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_reply_body.h"
#include "config/kavri_utils.h"
#include "ui/accessible_announcement.h"
#include "ui/markdown/markdown_reading_text.h"
#include "ui/markdown/markdown_view.h"

#include <QStringList>

#include <memory>

namespace {
// Qt asks each installed factory with a class name as the key. Returning nullptr lets Qt fall back
// to its other factories and its default interfaces.
QAccessibleInterface *chatMessageFactory(const QString &key, QObject *object)
{
    if (key == QLatin1String("ChatMsgWidget"))
        if (auto *item = qobject_cast<ChatMsgWidget *>(object))
            return new ChatMessageAccessible(item);
    if (key == QLatin1String("ChatMessageListView"))
        if (auto *list = qobject_cast<ChatMessageListView *>(object))
            return new ChatMessageListAccessible(list);
    return nullptr;
}

// Walks past the content widget and the viewport between an item and its list. Gives nullptr when
// the item sits in no list.
ChatMessageListView *listOf(const QWidget *item)
{
    for (QWidget *w = item->parentWidget(); w; w = w->parentWidget())
        if (auto *list = qobject_cast<ChatMessageListView *>(w))
            return list;
    return nullptr;
}

// A reply's answer as it reads: from its view, which parsed it already, or from the message
// when the item is parked.
QString answerText(const ChatMsgWidget &item)
{
    const ChatMsgModel &m = *item.chatMsgModel();
    // Questions and violating messages are read as their raw text, with no markdown pass.
    if (m.isMe || m.isViolation)
        return m.text;
    // While the generating animation shows, a fixed waiting text is read instead of the partial
    // content.
    if (m.isNeedShowGenerateAnimation)
        return QStringLiteral("内容生成中，请稍后");
    // A built reply reads through its answer view's accessible name, so the view's own parse is
    // reused. A parked item has no body and falls through to the model, with everything up to the
    // closing think tag cut off.
    if (const ChatAiMsgView *view = item.aiView(); view && view->body())
        if (QAccessibleInterface *answer = QAccessible::queryAccessibleInterface(view->body()->answerView()))
            return answer->text(QAccessible::Name);
    return markdownReadingText(KavriUtils::substringAfterCloseThink(m.text));
}
} // namespace

ChatMessageListAccessible::ChatMessageListAccessible(ChatMessageListView *list)
    : QAccessibleWidget(list, QAccessible::List)
{
}

void ChatMessageListAccessible::install()
{
    // The function-local static runs the lambda once per process, so every list construction may
    // call this.
    static const bool installed = [] {
        QAccessible::installFactory(&chatMessageFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ChatMessageListView *ChatMessageListAccessible::list() const { return static_cast<ChatMessageListView *>(widget()); }

QString ChatMessageListAccessible::text(QAccessible::Text type) const
{
    // A name set on the widget takes precedence over the fixed list name.
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
        return QStringLiteral("对话消息");
    return QAccessibleWidget::text(type);
}

// Children are the message items only, not the focus ring or the content widget.
int ChatMessageListAccessible::childCount() const { return int(list()->items().size()); }

QAccessibleInterface *ChatMessageListAccessible::child(int index) const
{
    const QList<ChatMsgWidget *> items = list()->items();
    return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items[index]) : nullptr;
}

int ChatMessageListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // A child that is not among the items gives -1.
    return int(list()->items().indexOf(qobject_cast<ChatMsgWidget *>(child->object())));
}

QAccessibleInterface *ChatMessageListAccessible::focusChild() const
{
    // The same rule as `state()`: the current item counts as focused only while the list itself
    // has the focus.
    if (ChatMsgWidget *current = list()->currentItem(); current && list()->hasFocus())
        return QAccessible::queryAccessibleInterface(current);
    return QAccessibleWidget::focusChild();
}

ChatMessageAccessible::ChatMessageAccessible(ChatMsgWidget *item) : QAccessibleWidget(item, QAccessible::ListItem) {}

ChatMsgWidget *ChatMessageAccessible::item() const { return static_cast<ChatMsgWidget *>(widget()); }

QString ChatMessageAccessible::readingText(const ChatMsgWidget &item)
{
    const ChatMsgModel &m = *item.chatMsgModel();
    // Example: answer "Hi", stopped by the user, error "timeout" gives "Hi", then the stop note,
    // then "timeout", one per line. Empty parts are removed so they leave no blank lines.
    QStringList parts{answerText(item)};
    if (!m.isMe && m.stopByUser)
        parts << QStringLiteral("（用户停止）");
    if (!m.isMe && m.isError)
        parts << m.errorText;
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\n'));
}

QString ChatMessageAccessible::endingText(const ChatMsgWidget &item)
{
    const ChatMsgModel &m = *item.chatMsgModel();
    // A failure is reported before a stop, and only the failure is said. The text after the colon
    // is added only when there is error text.
    if (m.isError)
        return m.errorText.isEmpty() ? QStringLiteral("回复失败") : QStringLiteral("回复失败：") + m.errorText;
    const QString answer = answerText(item);
    if (m.stopByUser)
        return answer.isEmpty() ? QStringLiteral("回复已停止") : QStringLiteral("回复已停止：") + answer;
    return answer;
}

void ChatMessageAccessible::announceEnd(ChatMsgWidget *item)
{
    // Nobody listens: the reply's text is not made.
    if (!QAccessible::isActive())
        return;
    // Only a built reply has an answer view. Without one, the ending is spoken at once from the
    // model.
    MarkDownView *answer = item->aiView() && item->aiView()->body() ? item->aiView()->body()->answerView() : nullptr;
    if (!answer || !answer->hasPendingText()) {
        announceAccessibly(item, endingText(*item));
        return;
    }
    // The view lays out the rest of the text over the next frames.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(answer, &MarkDownView::rendered, item, [item, answer, once] {
        // Runs on every `rendered` signal until nothing is pending, then disconnects through the
        // shared handle, so it speaks once. With the item as the context object, the connection
        // also ends if the item is destroyed first.
        if (answer->hasPendingText())
            return;
        QObject::disconnect(*once);
        announceAccessibly(item, endingText(*item));
    });
}

QString ChatMessageAccessible::text(QAccessible::Text type) const
{
    // Built fresh on each query, so a streaming reply reads as it is at that moment.
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
        return readingText(*item());
    return QAccessibleWidget::text(type);
}

QAccessible::State ChatMessageAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    state.selectable = true;
    if (const ChatMessageListView *list = listOf(item())) {
        const bool current = list->currentItem() == item();
        state.focused = current && list->hasFocus();
        state.selected = current;
        // Parked far from the view, or scrolled out of it.
        const QRect shown(item()->mapTo(list->viewport(), QPoint()), item()->size());
        // Example: viewport 600 px high, item mapped to y = -900 and 300 px tall, so its rect
        // covers -900..-601. That misses 0..599, so the item is offscreen.
        state.offscreen = !shown.intersects(list->viewport()->rect());
    }
    return state;
}

QAccessibleInterface *ChatMessageAccessible::parent() const
{
    // Reports the list rather than the content widget, so the parent matches the list's `child()`
    // indexing.
    if (ChatMessageListView *list = listOf(item()))
        return QAccessible::queryAccessibleInterface(list);
    return QAccessibleWidget::parent();
}
