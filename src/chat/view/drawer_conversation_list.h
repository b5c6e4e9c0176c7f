#pragma once

#include "model/chat/ai_assistant_chat_list_item.h"

#include <QPointer>
#include <QScrollArea>

#include <map>
#include <memory>
#include <vector>

class DrawerConversationItem;
class HomeChatController;
class NewHomeChatDrawerController;

// The drawer's conversations in their date groups. Every heading and conversation has a
// place, but only those near the viewport (and the one whose title is being edited) are
// widgets, so a page of thousands of conversations costs what fits on the screen.
class DrawerConversationList : public QScrollArea
{
    Q_OBJECT
public:
    DrawerConversationList(HomeChatController *chat, NewHomeChatDrawerController *drawer, QWidget *parent = nullptr);

    // The conversation widgets made now, top to bottom.
    QList<DrawerConversationItem *> items() const;
    // Places the rows of the chat controller's list anew; widgets follow for those in view.
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row {
        int y = 0;
        int height = 0;
        QString heading;                                  // a group's date, or
        std::shared_ptr<AiAssistantChatListItem> item;    // one of its conversations
    };
    void _place();
    QWidget *_make(const Row &row);
    void _drop(QWidget *widget);
    int _headingHeight() const;

    QPointer<HomeChatController> m_chat;
    QPointer<NewHomeChatDrawerController> m_drawer;
    QWidget *m_content;
    std::vector<Row> m_rows;
    std::map<size_t, QWidget *> m_shown; // row index → its widget
};
