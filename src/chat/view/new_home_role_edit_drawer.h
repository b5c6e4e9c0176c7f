#pragma once

#include "assistant/view/new_home_chat_drawer_role_setting_view.h"

#include <QPointer>
#include <QWidget>

class AppSettingModel;
class PanelSlide;

// The sliding container of the role settings over the left half of the chat page. It holds
// a new settings view each time the panel opens, and none while it is closed; the reference
// panel gives the settings back scrolled as they were.
class NewHomeRoleEditDrawer : public QWidget
{
    Q_OBJECT
public:
    explicit NewHomeRoleEditDrawer(QWidget *parent = nullptr);

    NewHomeChatDrawerRoleSettingView *settingView() const { return m_view; }
    // Ends a running slide at once.
    void finishSlide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _rebuild();
    int _targetX() const;
    bool _open() const;

    QPointer<AppSettingModel> m_setting;
    QPointer<NewHomeChatDrawerRoleSettingView> m_view;
    PanelSlide *m_slide;
    int m_keptScroll = -1; // the form's scroll while the reference panel covers it
};
