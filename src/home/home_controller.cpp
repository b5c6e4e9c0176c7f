/*
 * Controller of the home page: it switches the selected left-menu entry, loads two user profiles
 * into the shared app settings, and ends the session. Token-rejection and logout events, including
 * the one logout() fires itself, all end in _onTokenInvalid. That method signs out locally, clears
 * the settings and the paint controller, and replaces the navigation stack with the login route.
 */
#include "home/home_controller.h"

#include "model/account/user_info_model.h"
#include "account/user_utils.h"
#include "assistant/select_ai_assistant_controller.h"
#include "base/clock.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "base/my_log.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"
#include "config/app_setting_model.h"
#include "paint/home_paint_chat_controller.h"

// AppSettingModel::current() may be null; every use below checks it.
HomeController::HomeController(QObject *parent) : Controller(parent), appSettings(AppSettingModel::current()) {}

void HomeController::onInit()
{
    // The page registered one first; that one stays in force.
    Registry::put(new SelectAiAssistantController);
    // Listeners are registered with this as owner, so onClose removes them all with one unregister
    // call.
    EventManager::on<TokenInvalidEvent>([this](const TokenInvalidEvent &e) { _onTokenInvalidEvent(e); }, this);
    EventManager::on<LogoutEvent>([this](const LogoutEvent &) { _onTokenInvalid(); }, this);
    // Any chosen assistant brings the chat to the front.
    EventManager::on<SelectAiAssistantEvent>([this](const SelectAiAssistantEvent &) { onClickLeftMenu(kChat); },
                                             this);
    getUserInfo();
    getUserInfo2();
}

void HomeController::onClose()
{
    EventManager::unregister(this);
    MyLog::info(QStringLiteral("HomeController closed"));
}

void HomeController::onClickLeftMenu(int index) { menuIndex.set(index); }

void HomeController::getUserInfo()
{
    userService.getUserInfo(this, [this](const UserInfoModel &info) {
        if (appSettings)
            appSettings->userInfo.set(std::make_shared<UserInfoModel>(info));
    });
}

void HomeController::getUserInfo2()
{
    userService.getUserInfo2(this, [this](const UserInfoModel2 &info) {
        if (appSettings)
            appSettings->userInfo2.set(std::make_shared<UserInfoModel2>(info));
    });
}

// Both replies fire LogoutEvent, which this controller's own listener turns into _onTokenInvalid
// and the move to the login page.
void HomeController::logout()
{
    const auto signOut = [] {
        UserUtils::logout();
        EventManager::fireEvent(LogoutEvent{});
    };
    userService.logout2(this, signOut, signOut);
}

void HomeController::_onTokenInvalidEvent(const TokenInvalidEvent &event)
{
    if (!event.message.isEmpty())
        kavriCommonToast(event.message);
    _onTokenInvalid();
}

void HomeController::_onTokenInvalid()
{
    const qint64 now = Clock::monotonicMs();
    // The first event always passes, because 0 means never. After that, an event within
    // tokenInvalidGate of the last handled one, boundary included, is dropped, so a burst of
    // rejected requests leads to one teardown. The monotonic clock keeps wall-clock changes out of
    // the comparison.
    if (mCurTokenInvalidTime != 0 && now - mCurTokenInvalidTime <= Durations::tokenInvalidGate.count()) {
        MyLog::info(QStringLiteral("session already ended, event ignored"));
        return;
    }
    mCurTokenInvalidTime = now;
    UserUtils::logout();
    if (appSettings)
        appSettings->clearAll();
    if (auto *paint = Registry::find<HomePaintChatController>())
        paint->clearForSignOut();
    _goToLogin();
}

void HomeController::_goToLogin() { nav().offAllNamed(QStringLiteral("/login")); }
