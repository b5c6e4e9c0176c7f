#pragma once

#include <QPointer>
#include <QWidget>

class AppSettingModel;
class CommonRefreshLayout;
class DrawerConversationItem;
class DrawerConversationList;
class HomeChatController;
class InkWell;
class InkWellIconTextBtn;
class NewHomeChatDrawerController;
class PanelSlide;
class QVBoxLayout;
class SelectAiAssistantController;

// The conversation drawer at the left of the chat page: the assistant picker, "开启新对话",
// the conversations in date groups with rename and delete, "编辑" into the role settings
// and "收起". It slides in and out with `showLeftDrawer`.
class NewHomeChatDrawer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 361;

    explicit NewHomeChatDrawer(QWidget *parent = nullptr);

    InkWell *assistantButton() const { return m_assistantButton; }
    InkWellIconTextBtn *newChatButton() const { return m_newChat; }
    InkWellIconTextBtn *editButton() const { return m_edit; }
    InkWellIconTextBtn *collapseButton() const { return m_collapse; }
    CommonRefreshLayout *refreshLayout() const { return m_refresh; }
    // The conversations that are widgets now: those near the viewport.
    QList<DrawerConversationItem *> conversationItems() const;
    // Ends a running slide at once.
    void finishSlide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildHeader();
    void _scheduleListRebuild();
    void _rebuildList();
    void _syncHeader();
    void _syncButtons();
    int _openX() const;

    QPointer<HomeChatController> m_chat;
    QPointer<AppSettingModel> m_setting;
    QPointer<NewHomeChatDrawerController> m_drawer;
    QPointer<SelectAiAssistantController> m_select;

    InkWell *m_assistantButton = nullptr;
    QWidget *m_avatarHost = nullptr;
    InkWellIconTextBtn *m_newChat = nullptr;
    DrawerConversationList *m_scroll = nullptr;
    CommonRefreshLayout *m_refresh = nullptr;
    InkWellIconTextBtn *m_edit = nullptr;
    InkWellIconTextBtn *m_collapse = nullptr;
    PanelSlide *m_slide = nullptr;
    bool m_rebuildQueued = false;
};
