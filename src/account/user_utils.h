#pragma once

#include "model/account/login_info_model.h"

struct LoginInfoModel2;

#include <optional>

// The session store: the record lives in the secret store under USER_INFO_MODEL, is
// cached in memory, and its token is mirrored into ApiConfig.
class UserUtils
{
public:
    static std::optional<LoginInfoModel> getUserInfo();
    static bool checkIsLogin() { return getUserInfo().has_value(); }
    static void logout();
    // Stores the session of a successful sign-in: user id and token of the reply.
    static void loginSuccess2(const LoginInfoModel2 &reply);

    // Stores `record` as the signed-in session (the shared tail of loginSuccess2).
    static void saveSession(const LoginInfoModel &record);
    // Forgets the in-memory cache (tests that restart the app).
    static void resetCacheForTest();
};
