#pragma once

#include "base/controller.h"
#include "base/rx.h"
#include "net/user_service.h"

class AppSettingModel;
struct TokenInvalidEvent;

// The page controller of "/home": the selected left-menu entry, the two user profiles,
// and the end of the signed-in state (sign-out, a rejected session).
class HomeController : public Controller
{
    Q_OBJECT
public:
    // The left-menu entries' values of menuIndex.
    static constexpr int kSquare = 0;
    static constexpr int kChat = 1;
    static constexpr int kPaint = 6;
    static constexpr int kMine = 7;

    explicit HomeController(QObject *parent = nullptr);

    AppSettingModel *appSettings;
    UserService userService;
    // Monotonic milliseconds of the last handled end of session; 0 for never.
    qint64 mCurTokenInvalidTime = 0;
    Rx<int> menuIndex{kSquare};

    void onInit() override;
    void onClose() override;

    void onClickLeftMenu(int index);
    void getUserInfo();
    void getUserInfo2();
    // Server sign-out; the client side signs out whatever the server answers.
    void logout();

private:
    void _onTokenInvalidEvent(const TokenInvalidEvent &event);
    void _onTokenInvalid();
    void _goToLogin();
};
