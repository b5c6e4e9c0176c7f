#include "chat/view/new_pc_chat_view.h"

#include "base/registry.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/new_home_chat_drawer.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "config/app_setting_model.h"

NewPcChatView::NewPcChatView(QWidget *parent)
    : QWidget(parent), m_drawer(Registry::find<NewHomeChatDrawerController>()), m_setting(AppSettingModel::current())
{
    m_pane = new NewHomeConversationListView(this);
    m_drawerView = new NewHomeChatDrawer(this);
    _addReferencePanelLayer();
    _addRoleSettingsLayer();

    if (m_drawer) {
        m_drawer->showLeftDrawer.listen(this, [this] { _layout(); });
        m_drawer->showRightDrawer.listen(this, [this] { _layout(); });
    }
    if (m_setting)
        m_setting->showMoreSetting.listen(this, [this] { _layout(); });
    _layout();
}

void NewPcChatView::_addReferencePanelLayer() {}

void NewPcChatView::_addRoleSettingsLayer() {}

int NewPcChatView::_halfWidth() const
{
    const int windowWidth = window() ? window()->width() : width() + kLeftMenuWidth;
    return std::max(0, (windowWidth - kLeftMenuWidth) / 2);
}

int NewPcChatView::leftMargin() const
{
    if (m_drawer && m_drawer->showLeftDrawer())
        return NewHomeChatDrawer::kWidth;
    if (m_setting && m_setting->showMoreSetting())
        return _halfWidth();
    return 0;
}

int NewPcChatView::rightMargin() const { return m_drawer && m_drawer->showRightDrawer() ? _halfWidth() : 0; }

void NewPcChatView::_layout()
{
    const int left = leftMargin();
    m_pane->setGeometry(left, 0, std::max(0, width() - left - rightMargin()), height());
}

void NewPcChatView::resizeEvent(QResizeEvent *) { _layout(); }
