#pragma once

// The endpoints of the business server (sign-in, sign-out, profile, feedback, help list,
// image upload) and the AI side's profile. Each method calls one request helper and
// returns at once; callbacks are dropped, unrun, once `context` (the caller) is destroyed.
// No state: each controller keeps its own instance.

#include "net/api_response.h"

#include "model/account/chat_file_upload_result.h"
#include "model/account/feedback_model_entity.h"
#include "model/account/login_info_model2.h"
#include "model/account/problem_model_entity.h"
#include "model/account/user_info_model.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class UserService
{
public:
    using Done = std::function<void()>;
    using MsgCallback = std::function<void(const QString &msg)>;
    using CodeMsgCallback = std::function<void(int code, const QString &msg)>;
    template <class T>
    using Result = std::function<void(const T &)>;
    template <class T>
    using PageResult = std::function<void(const std::optional<ApiPageResult<T>> &)>;

    // Error: the error toast, a log line, then onError.
    void sendLoginSmsCode2(QObject *context, const QString &phone, Done onSuccess, Done onError) const;
    // No toast: the caller's onError gets the code and msg.
    void loginBySmsCode2(QObject *context, const QString &phone, const QString &verifyCode,
                         Result<LoginInfoModel2> onSuccess, CodeMsgCallback onError) const;
    // No toast on error.
    void logout2(QObject *context, Done onError, Done onSuccess) const;
    // Failures are only logged.
    void getUserInfo2(QObject *context, Result<UserInfoModel2> onSuccess) const;
    void getUserInfo(QObject *context, Result<UserInfoModel> onSuccess) const;
    // `imgPath` holds the image addresses already joined; no toast on error.
    void feedbackHelp(QObject *context, int type, const QString &content, const QString &imgPath,
                      const QString &contactTel, MsgCallback onError, Done onSuccess) const;
    // The caller's callbacks, unchanged.
    void feedbackList(QObject *context, Done onComplete, MsgCallback onError, Done onStart,
                      PageResult<FeedbackModelEntity> onSuccess) const;
    void problemList(QObject *context, MsgCallback onError, PageResult<ProblemModelEntity> onSuccess) const;
    // Every failure, a file that cannot be read included, ends in the toast and onError.
    void uploadFileNotLoading(QObject *context, const QString &file, Result<ChatFileUploadResult> onSuccess,
                              Done onError) const;
};
