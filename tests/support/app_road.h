#pragma once

// The whole app in a real window over the local service, from the sign-in page on: what a
// test of the real pages starts from.

#include "account/user_utils.h"
#include "account/view/new_login_page.h"
#include "app/app_pages.h"
#include "base/durations.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "home/view/new_pc_home_page.h"
#include "support/fake_service.h"
#include "support/widget_steps.h"
#include "ui/shell/shell_window.h"

#include <QHash>
#include <QStandardPaths>

#include <memory>

struct AppRoad {
    std::unique_ptr<FakeService> fake;
    std::unique_ptr<ShellWindow> window;
    // The codes the service sent, by phone number.
    QHash<QString, QString> sentCodes;

    // Once per test program.
    static void prepare()
    {
        QStandardPaths::setTestModeEnabled(true);
        Durations::pageSlide = Durations::ms(0);
        AppPages::registerPageClasses();
    }
    // A fresh service, signed out, and the chat registered as start-up does before any page.
    void start()
    {
        UserUtils::resetCacheForTest();
        fake = std::make_unique<FakeService>(std::nullopt);
        sentCodes.clear();
        fake->service.businessModel.onSmsSent = [this](const QString &phone, const QString &code) {
            sentCodes[phone] = code;
        };
        auto *chat = Registry::put(new HomeChatController);
        chat->initSetting();
    }
    void stop()
    {
        window.reset();
        UserUtils::logout();
        Navigator::install(nullptr);
        fake.reset();
    }

    PageRouter *router() const { return window->router(); }
    template<typename Page>
    Page *page() const
    {
        return qobject_cast<Page *>(router()->currentPage());
    }
    // The window on the sign-in page, as start-up leaves a signed-out user.
    NewLoginPage *openSignIn()
    {
        window = widget_steps::openWindow(AppPages::newPcRoutes(), QStringLiteral("/login"));
        return page<NewLoginPage>();
    }
    // The window on the main page with a session stored, as start-up leaves a signed-in user.
    NewPcHomePage *openHomeSignedIn()
    {
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QString()});
        fake->service.data.sessions.insert(QStringLiteral("tok-1"), 1);
        openSignIn();
        nav().offAllNamed(QStringLiteral("/home"));
        return page<NewPcHomePage>();
    }
};
