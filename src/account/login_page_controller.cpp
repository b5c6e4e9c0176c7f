/*
 * Drives an SMS-code sign-in. Both sendSmsCode and loign require the agreement checkbox and a
 * valid phone. A sent code disables sending and starts countdownTimer, whose ticks lower countdown
 * until a tick at zero re-enables sending. A successful login stores the phone for the next visit,
 * records the login and replaces the route with /home.
 */
#include "account/login_page_controller.h"

#include "model/account/login_info_model2.h"
#include "account/user_utils.h"
#include "base/durations.h"
#include "base/navigator.h"
#include "base/preference_store.h"
#include "base/ui_feedback.h"
#include "config/kavri_utils.h"
#include "config/pref_keys.h"

#include <QTimer>

namespace {
constexpr int kErrorToast = 2;
}

LoginPageController::LoginPageController(QObject *parent)
    : Controller(parent),
      preferenceStore(PreferenceStore::current()),
      countdown(Durations::smsCountdownSeconds),
      countdownTimer(new QTimer(this))
{
    connect(countdownTimer, &QTimer::timeout, this, &LoginPageController::_onCountdownTick);
}

void LoginPageController::onInit()
{
    // Without a store or a saved number, the field starts empty.
    const auto stored = preferenceStore ? preferenceStore->getString(PrefKeys::lastLoginPhoneNum) : std::nullopt;
    phoneController.set(stored.value_or(QString()));
}

bool LoginPageController::_checkAgreed()
{
    if (!agreed())
        kavriCommonToast(QStringLiteral("请同意用户服务条款"), kErrorToast);
    return agreed();
}

bool LoginPageController::_checkPhoneIsValid(const QString &phone)
{
    if (phone.isEmpty()) {
        kavriCommonToast(QStringLiteral("请先输入手机号"), kErrorToast);
        return false;
    }
    if (!KavriUtils::checkIsPhone(phone)) {
        kavriCommonToast(QStringLiteral("请先输入正确的手机号"), kErrorToast);
        return false;
    }
    return true;
}

void LoginPageController::sendSmsCode(const QString &phone)
{
    // The agreement toast comes first. A running countdown then blocks sending silently, and only
    // after that is the phone checked.
    if (!_checkAgreed() || !canSendCode() || !_checkPhoneIsValid(phone))
        return;
    userService.sendLoginSmsCode2(
        this, phone,
        [this] {
            // Resets countdown to its full length and restarts the timer from zero.
            countdownTimer->stop();
            countdown.set(Durations::smsCountdownSeconds);
            canSendCode.set(false);
            countdownTimer->start(Durations::smsCountdownTick);
        },
        [this] {
            // The service has already shown the error.
            countdownTimer->stop();
            countdown.set(Durations::smsCountdownSeconds);
            canSendCode.set(true);
        });
}

void LoginPageController::_onCountdownTick()
{
    // With a start of N, N ticks bring countdown to 0, and tick N+1 re-enables sending and stops
    // the timer.
    if (countdown() != 0) {
        countdown.set(countdown() - 1);
        return;
    }
    canSendCode.set(true);
    countdownTimer->stop();
}

void LoginPageController::loign(const QString &phone, const QString &code)
{
    if (!_checkAgreed() || !_checkPhoneIsValid(phone))
        return;
    if (code.isEmpty()) {
        kavriCommonToast(QStringLiteral("请先输入短信验证码"), kErrorToast);
        return;
    }
    userService.loginBySmsCode2(
        this, phone, code,
        [this, phone](const LoginInfoModel2 &reply) {
            // The phone is saved only after a successful login, so onInit prefills the last number
            // that worked.
            if (preferenceStore)
                preferenceStore->setString(PrefKeys::lastLoginPhoneNum, phone);
            UserUtils::loginSuccess2(reply);
            nav().offNamed(QStringLiteral("/home"));
        },
        [](int, const QString &msg) { kavriCommonToast(msg, kErrorToast); });
}
