/*
 * Lays out the chat page's conversation pane and its three side panels, all children of one
 * widget, and keeps the pane beside whichever panel is open. The pane's geometry is worked out
 * again from the drawer controller's two show flags and from showMoreSetting whenever any of them
 * changes or the page resizes. While the reference panel is open, printable keys that reach the
 * page are passed to the composer.
 */
#include "chat/view/new_pc_chat_view.h"

#include "base/registry.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_doc_preview_widget.h"
#include "chat/view/new_home_chat_drawer.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "chat/view/new_home_role_edit_drawer.h"
#include "chat/view/chat_composer.h"
#include "chat/view/growing_text_edit.h"
#include "config/app_setting_model.h"

#include <QCoreApplication>
#include <QKeyEvent>

NewPcChatView::NewPcChatView(QWidget *parent)
    : QWidget(parent), m_drawer(Registry::find<NewHomeChatDrawerController>()), m_setting(AppSettingModel::current())
{
    // The drawer first: Tab reads the page as it is seen, the drawer's list before the chat.
    m_drawerView = new NewHomeChatDrawer(this);
    m_pane = new NewHomeConversationListView(this);
    // Later children lie above earlier ones. stackUnder also puts the pane below the drawer, and
    // the reference panel and role settings, created afterwards, sit above both.
    m_pane->stackUnder(m_drawerView);
    m_referencePanel = new ChatDocPreviewWidget(this);
    m_roleSettings = new NewHomeRoleEditDrawer(this);

    if (m_drawer) {
        m_drawer->showLeftDrawer.listen(this, [this] { _layout(); });
        m_drawer->showRightDrawer.listen(this, [this] { _layout(); });
    }
    if (m_setting)
        m_setting->showMoreSetting.listen(this, [this] { _layout(); });
    _layout();
}

int NewPcChatView::halfWidthOf(const QWidget *w)
{
    // For example, a 1284-wide window gives (1284 - 84) / 2 = 600. A window narrower than the menu
    // gives 0.
    return std::max(0, (w->window()->width() - kLeftMenuWidth) / 2);
}

int NewPcChatView::leftMargin() const
{
    // The drawer takes precedence over the role settings when both flags are set.
    if (m_drawer && m_drawer->showLeftDrawer())
        return NewHomeChatDrawer::kWidth;
    if (m_setting && m_setting->showMoreSetting())
        return halfWidthOf(this);
    return 0;
}

int NewPcChatView::rightMargin() const { return m_drawer && m_drawer->showRightDrawer() ? halfWidthOf(this) : 0; }

void NewPcChatView::_layout()
{
    const int left = leftMargin();
    // The width is clamped at 0, so margins wider than the page give an empty pane rather than a
    // negative size.
    m_pane->setGeometry(left, 0, std::max(0, width() - left - rightMargin()), height());
}

void NewPcChatView::resizeEvent(QResizeEvent *) { _layout(); }

void NewPcChatView::keyPressEvent(QKeyEvent *event)
{
    // While the reference panel is open beside it, text typed where nothing takes it (the
    // document, a reply's text) is for the composer.
    QWidget *field = m_pane->composer()->textField();
    // Shift is allowed, so capitals and shifted symbols count. Shortcuts using Ctrl, Alt or Meta
    // pass on.
    const bool typed = !event->text().isEmpty() && event->text().front().isPrint()
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed && m_drawer && m_drawer->showRightDrawer() && field->isVisible() && field->isEnabled()
        && !field->hasFocus()) {
        field->setFocus(Qt::OtherFocusReason);
        // The same event is sent again after the focus moves, so the first character lands in the
        // field and is not lost.
        QCoreApplication::sendEvent(field, event);
        return;
    }
    QWidget::keyPressEvent(event);
}
