#pragma once

#include "model/chat/ai_assistant_chat_list_item.h"
#include "ui/widgets/ink_well.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class HomeChatController;
class ElidedLabel;
class InkWellIcon;
class NewHomeChatDrawerController;
class QLineEdit;

// One conversation of the drawer's list: a rounded row with its title, and on the current
// conversation the rename and delete icons. The hover and current highlights follow the
// chat controller without a rebuild. A list item named by its whole title, selected while
// current; Space or Return opens it as a click does.
class DrawerConversationItem : public InkWell
{
    Q_OBJECT
public:
    using ChatItem = std::shared_ptr<AiAssistantChatListItem>;

    DrawerConversationItem(ChatItem item, HomeChatController *chat, NewHomeChatDrawerController *drawer,
                           QWidget *parent = nullptr);

    const ChatItem &item() const { return m_item; }
    qint64 chatId() const { return m_item->id.value_or(0); }
    bool isCurrent() const;
    bool isEditing() const;
    QLineEdit *titleField() const { return m_field; }
    ElidedLabel *titleLabel() const { return m_title; }
    InkWellIcon *editIcon() const { return m_edit; }
    InkWellIcon *checkIcon() const { return m_check; }
    InkWellIcon *deleteIcon() const { return m_delete; }

    static QString shownTitle(const AiAssistantChatListItem &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _save();
    // Closes the field; `save` renames when its text differs from the title it started with.
    void _endEditing(bool save);
    void _confirmDelete();

    ChatItem m_item;
    QPointer<HomeChatController> m_chat;
    QPointer<NewHomeChatDrawerController> m_drawer;
    QLineEdit *m_field = nullptr;
    ElidedLabel *m_title = nullptr;
    InkWellIcon *m_edit = nullptr;
    InkWellIcon *m_check = nullptr;
    InkWellIcon *m_delete = nullptr;
    bool m_saved = false;
};
