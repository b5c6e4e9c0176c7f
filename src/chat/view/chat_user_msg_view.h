#pragma once

#include "chat/view/chat_msg_widget.h"

#include <QWidget>

#include <optional>

class ChatMsgEditor;
class InkWellIcon;
class QTextEdit;
class QVBoxLayout;

// A user question: the blue bubble or, while it is edited, the inline editor; its files
// (cards above pictures); the hover actions edit and copy.
class ChatUserMsgView : public QWidget
{
    Q_OBJECT
public:
    ChatUserMsgView(std::shared_ptr<ChatMsgModel> message, const ChatMsgCallbacks &callbacks, QWidget *parent);

    void render(const ChatMsgState &state);

    QTextEdit *bubbleText() const { return m_label; }
    QWidget *bubble() const { return m_bubble; }
    ChatMsgEditor *editor() const { return m_editor; }
    InkWellIcon *editIcon() const { return m_edit; }
    InkWellIcon *copyIcon() const { return m_copy; }
    // The tiles of the attached files, cards first.
    QList<QWidget *> fileTiles() const { return m_tiles; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _buildFiles();
    void _fitBubble();

    std::shared_ptr<ChatMsgModel> m_message;
    const ChatMsgCallbacks &m_callbacks;
    QVBoxLayout *m_column;
    QWidget *m_bubble;
    QTextEdit *m_label;
    ChatMsgEditor *m_editor = nullptr;
    QWidget *m_files;
    QList<QWidget *> m_tiles;
    size_t m_fileCount = size_t(-1);
    int m_fittedLimit = -1;                // the widest text the bubble was fitted to
    std::optional<bool> m_styledViolation; // the look the text has
    InkWellIcon *m_edit;
    InkWellIcon *m_copy;
    QWidget *m_actionStrip;
};
