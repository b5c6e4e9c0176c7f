#pragma once

#include <QPointer>
#include <QWidget>

class AppSettingModel;
class ChatDocPreviewWidget;
class NewHomeRoleEditDrawer;
class NewHomeChatDrawer;
class NewHomeChatDrawerController;
class NewHomeConversationListView;

// The chat page: the conversation pane, inset so that an open side panel never covers it,
// under the conversation drawer (left), the reference panel (right) and the role settings
// (left), at most one of them open.
class NewPcChatView : public QWidget
{
    Q_OBJECT
public:
    // The main window's left menu.
    static constexpr int kLeftMenuWidth = 84;

    explicit NewPcChatView(QWidget *parent = nullptr);

    NewHomeConversationListView *pane() const { return m_pane; }
    NewHomeChatDrawer *drawer() const { return m_drawerView; }
    // The pane's margins for the panels open now.
    int leftMargin() const;
    int rightMargin() const;
    // Half the area right of the left menu in the window of `w`: the width of the
    // reference panel and of the role settings.
    static int halfWidthOf(const QWidget *w);
    ChatDocPreviewWidget *referencePanel() const { return m_referencePanel; }
    NewHomeRoleEditDrawer *roleSettings() const { return m_roleSettings; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _layout();

    QPointer<NewHomeChatDrawerController> m_drawer;
    QPointer<AppSettingModel> m_setting;
    NewHomeConversationListView *m_pane;
    NewHomeChatDrawer *m_drawerView;
    ChatDocPreviewWidget *m_referencePanel;
    NewHomeRoleEditDrawer *m_roleSettings;
};
