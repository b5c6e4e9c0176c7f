#pragma once

#include <QPointer>
#include <QWidget>

class AppSettingModel;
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The reference panel's and the role settings' layers: each half of the area right of
    // the left menu. Their views are added here when they exist.
    void _addReferencePanelLayer();
    void _addRoleSettingsLayer();
    int _halfWidth() const;
    void _layout();

    QPointer<NewHomeChatDrawerController> m_drawer;
    QPointer<AppSettingModel> m_setting;
    NewHomeConversationListView *m_pane;
    NewHomeChatDrawer *m_drawerView;
};
