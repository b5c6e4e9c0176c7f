#pragma once

#include <QAccessibleWidget>
#include <QString>

class ChatMessageListView;
class ChatMsgWidget;

// The message list as a screen reader reads it: a list whose items are the messages, oldest
// first, each named by its plain text (a reply's markdown as the view reads it, parked or
// not; its stop and error notes after it). The texts are made when asked.
class ChatMessageListAccessible : public QAccessibleWidget
{
public:
    explicit ChatMessageListAccessible(ChatMessageListView *list);
    // Makes the list and its items answer with these; once is enough.
    static void install();

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;

private:
    ChatMessageListView *list() const;
};

class ChatMessageAccessible : public QAccessibleWidget
{
public:
    explicit ChatMessageAccessible(ChatMsgWidget *item);

    // What the item reads as: its answer and then its notes.
    static QString readingText(const ChatMsgWidget &item);
    // What is said once a reply ends: its text, or that it was stopped or failed.
    static QString endingText(const ChatMsgWidget &item);
    // Says endingText once, when the answer's view has laid out the whole text.
    static void announceEnd(ChatMsgWidget *item);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QAccessibleInterface *parent() const override;

private:
    ChatMsgWidget *item() const;
};
