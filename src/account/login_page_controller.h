#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "net/user_service.h"

#include <QString>

class PreferenceStore;
class QTimer;

// The page controller of "/login": SMS code with its countdown, then the sign-in.
class LoginPageController : public Controller
{
    Q_OBJECT
public:
    explicit LoginPageController(QObject *parent = nullptr);

    UserService userService;
    // The texts of the number box and the code box.
    Rx<QString> phoneController;
    Rx<QString> codeController;
    PreferenceStore *preferenceStore;
    // Seconds left before another code may be requested.
    Rx<int> countdown;
    Rx<bool> canSendCode{true};
    Rx<bool> agreed{true};
    // A child of the controller, so no tick outlives the page.
    QTimer *countdownTimer;

    void onInit() override;
    void sendSmsCode(const QString &phone);
    void loign(const QString &phone, const QString &code);

private:
    bool _checkPhoneIsValid(const QString &phone);
    bool _checkAgreed();
    void _onCountdownTick();
};
