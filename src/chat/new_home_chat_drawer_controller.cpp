/*
 * Opens and closes the chat page's side panels by setting the reactive flags the views watch; role
 * settings live in the app setting model's showMoreSetting, and every step that touches it is
 * skipped when that model is null. Opening a panel through setShowLeftDrawer or setShowRightDrawer
 * first closes all three. showDocument records in returnTo which panel the reference panel
 * covered, and closeDocument reopens that panel and then clears returnTo.
 */
#include "chat/new_home_chat_drawer_controller.h"

#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "config/app_setting_model.h"

NewHomeChatDrawerController::NewHomeChatDrawerController(QObject *parent)
    : Controller(parent), m_appSetting(AppSettingModel::current()), m_chat(Registry::find<HomeChatController>())
{
}

void NewHomeChatDrawerController::init()
{
    returnTo = kReturnToNone; // the reference panel closes without giving its place back
    showRightDrawer.set(false);
    showLeftDrawer.set(true);
}

void NewHomeChatDrawerController::_closeAll()
{
    showLeftDrawer.set(false);
    showRightDrawer.set(false);
    if (m_appSetting)
        m_appSetting->showMoreSetting.set(false);
}

void NewHomeChatDrawerController::setShowLeftDrawer(bool open)
{
    // Only opening closes the others; passing false touches this one flag alone.
    if (open)
        _closeAll();
    showLeftDrawer.set(open);
}

void NewHomeChatDrawerController::setShowRightDrawer(bool open)
{
    if (open)
        _closeAll();
    showRightDrawer.set(open);
}

void NewHomeChatDrawerController::showMoreSettingView()
{
    showLeftDrawer.set(false);
    showRightDrawer.set(false);
    if (m_appSetting)
        m_appSetting->showMoreSetting.set(true);
}

void NewHomeChatDrawerController::hideMoreSettingView()
{
    showLeftDrawer.set(true);
    showRightDrawer.set(false);
    if (m_appSetting)
        m_appSetting->showMoreSetting.set(false);
}

void NewHomeChatDrawerController::showDocument(const QString &title, const QString &url, const QStringList &texts,
                                               int page)
{
    // Another reference of the open panel keeps the way back to what the first one covered.
    if (!showRightDrawer()) {
        if (showLeftDrawer())
            returnTo = kReturnToDrawer;
        else if (m_appSetting && m_appSetting->showMoreSetting())
            returnTo = kReturnToRoleSettings;
        else
            returnTo = kReturnToNone;
    }
    docTitle.set(title);
    docTexts = texts;
    docPage = page;
    // Another citation of the same document opens it again at its own page and passages.
    if (docUrl() == url)
        docUrl.refresh();
    else
        docUrl.set(url);
    setShowRightDrawer(true);
    // Passing false skips _closeAll, so this only sets the drawer flag again after
    // setShowRightDrawer has already cleared it.
    setShowLeftDrawer(false);
}

void NewHomeChatDrawerController::closeDocument()
{
    showRightDrawer.set(false);
    // setShowLeftDrawer(true) runs _closeAll, which also clears role settings, before it opens the
    // drawer.
    if (returnTo == kReturnToDrawer)
        setShowLeftDrawer(true);
    else if (returnTo == kReturnToRoleSettings)
        showMoreSettingView();
    returnTo = kReturnToNone; // given back
}
