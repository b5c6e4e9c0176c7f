/*
 * Fills the page with the background colour and asks the registered controller to replace it,
 * after the splash delay, with the home route when a login is stored, else the login route.
 */
#include "app/splash_page.h"

#include "account/user_utils.h"
#include "base/durations.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "ui/shell/ex_theme.h"

#include <QTimer>

void SplashController::goToApp()
{
    // The timer is tied to the controller, so nothing navigates if the controller is destroyed
    // first.
    QTimer::singleShot(Durations::splashDelay, this, [] {
        nav().offNamed(UserUtils::checkIsLogin() ? QStringLiteral("/home") : QStringLiteral("/login"));
    });
}

SplashPage::SplashPage(QWidget *parent) : QWidget(parent)
{
    ExTheme::fill(this, ExTheme::pcHomeDefaultBgColor());
    if (auto *controller = Registry::find<SplashController>())
        controller->goToApp();
}
