#pragma once

#include "chat/view/chat_msg_widget.h"

#include <QWidget>

class ChatReferenceList;
class ChatReplyBody;
class EllipsisLoading;
class InkWell;
class InkWellIcon;
class MarkdownTextBlock;
class QLabel;
class QVBoxLayout;

// An assistant reply: the bubble with the waiting text, a violation note or the thinking
// block and answer; references, the stop and error notes, the action row; "问题反馈"
// under a failed reply. Its parts are kept and updated in place, so a streamed reply
// only feeds the answer its new text.
class ChatAiMsgView : public QWidget
{
    Q_OBJECT
public:
    ChatAiMsgView(std::shared_ptr<ChatMsgModel> message, const ChatMsgCallbacks &callbacks, QWidget *parent);

    void render(const ChatMsgState &state);

    EllipsisLoading *loading() const { return m_loading; }
    MarkdownTextBlock *violationText() const { return m_violation; }
    ChatReplyBody *body() const { return m_body; }
    QList<InkWell *> referenceRows() const;
    ChatReferenceList *referenceList() const { return m_references; }
    QLabel *stopLabel() const { return m_stop; }
    QLabel *errorLabel() const { return m_error; }
    InkWellIcon *regenerateIcon() const { return m_regenerate; }
    InkWellIcon *copyIcon() const { return m_copy; }
    QWidget *actionRow() const { return m_actions; }
    InkWell *feedbackLink() const { return m_feedback; }
    bool hasErrorOutline() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<ChatMsgModel> m_message;
    const ChatMsgCallbacks &m_callbacks;
    QWidget *m_bubble;
    QVBoxLayout *m_bubbleColumn;
    EllipsisLoading *m_loading;
    MarkdownTextBlock *m_violation;
    QString m_violationText; // what m_violation shows
    ChatReplyBody *m_body = nullptr;
    ChatReferenceList *m_references;
    QLabel *m_stop;
    QLabel *m_error;
    QWidget *m_actions;
    InkWellIcon *m_regenerate;
    InkWellIcon *m_copy;
    InkWell *m_feedback;
    bool m_outlined = false; // the bubble was last drawn with the error outline
};
