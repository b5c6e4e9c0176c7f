/*
 * Keeps the role settings view in a half-width panel that slides in from the left edge of its
 * parent while showMoreSetting is true and out past the window's left edge while it is false. Each
 * change of that flag throws away the current settings view, builds a new one when the flag is
 * true, and then starts a slide toward _targetX. A parent event filter keeps the size in step with
 * the parent. The form's scroll position is carried across a close made while the drawer
 * controller's returnTo names the role settings.
 */
#include "chat/view/new_home_role_edit_drawer.h"

#include "assistant/new_home_chat_drawer_role_setting_controller.h"
#include "assistant/view/new_home_chat_drawer_role_setting_view.h"
#include "base/registry.h"
#include "chat/chat_role_settings_host.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/new_pc_chat_view.h"
#include "config/app_setting_model.h"
#include "ui/widgets/panel_slide.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

NewHomeRoleEditDrawer::NewHomeRoleEditDrawer(QWidget *parent)
    : QWidget(parent), m_setting(AppSettingModel::current()),
      m_slide(new PanelSlide(this, [this] { return QPoint(_targetX(), 0); }))
{
    // The role settings reach this chat through their host, there before them.
    Registry::put<RoleSettingsHost>(new ChatRoleSettingsHost);
    // The controller lives from here on, so every change of assistant reaches it.
    Registry::put(new NewHomeChatDrawerRoleSettingController);
    if (m_setting) {
        // Rebuild first, so the slide moves the new view, or none, toward the new target.
        m_setting->showMoreSetting.listen(this, [this] {
            _rebuild();
            m_slide->slide(true);
        });
    }
    if (parent) {
        parent->installEventFilter(this);
        // Half the area right of the left menu, at full parent height; for example, a 1284-wide
        // window gives 600.
        resize(NewPcChatView::halfWidthOf(this), parent->height());
    }
    _rebuild();
    m_slide->slide(false);
}

bool NewHomeRoleEditDrawer::_open() const { return m_setting && m_setting->showMoreSetting(); }

void NewHomeRoleEditDrawer::_rebuild()
{
    // Covered by the reference panel and given back by it, the settings come back scrolled
    // where the user left them.
    const auto *drawer = Registry::find<NewHomeChatDrawerController>();
    const bool covered = drawer && drawer->returnTo == NewHomeChatDrawerController::kReturnToRoleSettings;
    if (m_view) {
        // Only a close made while covered keeps the scroll, and -1 means nothing is kept. On a
        // close, the method returns before the reset below, so the value waits for the next open.
        m_keptScroll = covered ? m_view->formScroll()->verticalScrollBar()->value() : -1;
        m_view->hide();
        // Hidden at once but deleted later, so it leaves the screen now while any of its own calls
        // still on the stack can finish.
        m_view->deleteLater();
    }
    m_view = nullptr;
    if (!_open())
        return;
    m_view = new NewHomeChatDrawerRoleSettingView(this);
    m_view->setGeometry(rect());
    // A new view already starts at the top, so only a positive value is restored.
    if (covered && m_keptScroll > 0)
        m_view->restoreScroll(m_keptScroll);
    m_keptScroll = -1;
    m_view->show();
}

// When closed, the drawer sits a whole window width left of its parent's origin, so none of it
// shows.
int NewHomeRoleEditDrawer::_targetX() const { return _open() ? 0 : -window()->width(); }

void NewHomeRoleEditDrawer::finishSlide() { m_slide->finish(); }

bool NewHomeRoleEditDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        resize(NewPcChatView::halfWidthOf(this), parentWidget()->height());
        // A running slide reads _targetX through its lambda, so only a drawer at rest is moved
        // here.
        if (!m_slide->isRunning())
            move(_targetX(), 0);
    }
    return QWidget::eventFilter(watched, event);
}

void NewHomeRoleEditDrawer::resizeEvent(QResizeEvent *)
{
    if (m_view)
        m_view->setGeometry(rect());
}
