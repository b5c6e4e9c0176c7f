/*
 * Each method wraps one server endpoint in a single call to a request helper (`postApi2`,
 * `getApi2`, `getApi`, `getPageResultApi` or `upload`), passing the path, the body or query, the
 * parser of the reply, and a set of callbacks given by field name. The methods differ mainly in
 * how they adapt the caller's callbacks. Some pass them on unchanged, some drop the reply data or
 * the error arguments, and two add a busy overlay through the start and complete hooks of
 * `callOverlay`. No state is kept between calls.
 */
#include "net/user_service.h"

#include "model/account/send_login_sms_result.h"
#include "base/my_log.h"
#include "net/home_service_support.h"

using namespace service_detail;

void UserService::sendLoginSmsCode2(QObject *context, const QString &phone, Done onSuccess, Done onError) const
{
    // Only `phone` comes from the caller; the other body fields are constant strings. The parsed
    // `SendLoginSmsResult` is thrown away on success.
    postApi2<SendLoginSmsResult>(
        context, QStringLiteral("/app/sms/sendSms"),
        Json{{"phone", text(phone)}, {"type", "2"}, {"region", "1"}, {"regionCode", "86"}, {"encryptionStatus", "0"}},
        Json::object(), &SendLoginSmsResult::fromJson,
        {.onError =
             [onError = std::move(onError)](int code, const QString &msg) {
                 // The server message goes to the toast, and the numeric code goes only to the
                 // log.
                 onErrorToastMsg(msg);
                 MyLog::error(QStringLiteral("sending the sign-in code failed: %1").arg(code));
                 // The callbacks are `std::function`s that the caller may leave empty, so each one
                 // is checked before it is run.
                 if (onError)
                     onError();
             },
         .onSuccess = [onSuccess = std::move(onSuccess)](const SendLoginSmsResult &) {
             if (onSuccess)
                 onSuccess();
         }});
}

void UserService::loginBySmsCode2(QObject *context, const QString &phone, const QString &verifyCode,
                                  Result<LoginInfoModel2> onSuccess, CodeMsgCallback onError) const
{
    // The overlay's `onStart` and `onComplete` are handed to the helper, so the overlay appears
    // and disappears with this request.
    const CallOverlay overlay = callOverlay(context, QStringLiteral("登录中"));
    postApi2<LoginInfoModel2>(context, QStringLiteral("/app/account/login/byCode"),
                              Json{{"phone", text(phone)}, {"verifyCode", text(verifyCode)}}, Json::object(),
                              &LoginInfoModel2::fromJson,
                              {.onStart = overlay.onStart,
                               .onError = std::move(onError),
                               .onSuccess = std::move(onSuccess),
                               .onComplete = overlay.onComplete});
}

void UserService::logout2(QObject *context, Done onError, Done onSuccess) const
{
    // An empty overlay text is passed here, while sign-in passes a label.
    const CallOverlay overlay = callOverlay(context, QString());
    // The reply body is accepted as raw `Json` and ignored through `ignoringData`, so only the
    // outcome reaches the caller.
    postApi2<Json>(context, QStringLiteral("/app/account/outLogin"), Json::object(), Json::object(), anyData(),
                   {.onStart = overlay.onStart,
                    .onError =
                        [onError = std::move(onError)](int, const QString &) {
                            // The error code and message are dropped; the caller only learns that
                            // sign-out failed.
                            if (onError)
                                onError();
                        },
                    .onSuccess = ignoringData(std::move(onSuccess)),
                    .onComplete = overlay.onComplete});
}

void UserService::getUserInfo2(QObject *context, Result<UserInfoModel2> onSuccess) const
{
    // This profile call uses the newer path and the `UserInfoModel2` parser. `getUserInfo` below
    // uses the `/v1` path and sends an empty query.
    getApi2<UserInfoModel2>(context, QStringLiteral("/app/user/getInfo"), &UserInfoModel2::fromJson,
                            {.onError = logErrorCallback, .onSuccess = std::move(onSuccess)});
}

void UserService::getUserInfo(QObject *context, Result<UserInfoModel> onSuccess) const
{
    getApi<UserInfoModel>(context, QStringLiteral("/v1/user/get-user-info/"), Json::object(), &UserInfoModel::fromJson,
                          {.onError = logErrorCallback, .onSuccess = std::move(onSuccess)});
}

void UserService::feedbackHelp(QObject *context, int type, const QString &content, const QString &imgPath,
                               const QString &contactTel, MsgCallback onError, Done onSuccess) const
{
    // `type` is sent as text, so a type of 3 goes out as "3".
    postApi2<Json>(context, QStringLiteral("/app/user/feedback/save"),
                   Json{{"content", text(content)},
                        {"imgPath", text(imgPath)},
                        {"contactTel", text(contactTel)},
                        {"type", text(QString::number(type))}},
                   Json::object(), anyData(),
                   {.onError = onErrorForwardMsg(std::move(onError)), .onSuccess = ignoringData(std::move(onSuccess))});
}

// The parameters are in a different order from the callback struct's fields, and they are matched
// to those fields by name.
void UserService::feedbackList(QObject *context, Done onComplete, MsgCallback onError, Done onStart,
                               PageResult<FeedbackModelEntity> onSuccess) const
{
    getPageResultApi<FeedbackModelEntity>(context, QStringLiteral("/app/user/feedback/userFeedbackList"),
                                          Json::object(), &FeedbackModelEntity::fromJson,
                                          {.onStart = std::move(onStart),
                                           .onError = std::move(onError),
                                           .onSuccess = std::move(onSuccess),
                                           .onComplete = std::move(onComplete)},
                                          1);
}

void UserService::problemList(QObject *context, MsgCallback onError, PageResult<ProblemModelEntity> onSuccess) const
{
    getPageResultApi<ProblemModelEntity>(context, QStringLiteral("/app/user/common/problem/list"), Json::object(),
                                         &ProblemModelEntity::fromJson,
                                         {.onError = std::move(onError), .onSuccess = std::move(onSuccess)}, 1);
}

void UserService::uploadFileNotLoading(QObject *context, const QString &file, Result<ChatFileUploadResult> onSuccess,
                                       Done onError) const
{
    upload<ChatFileUploadResult>(context, QStringLiteral("/app/common/upload"), UploadForm::file(file),
                                 &ChatFileUploadResult::fromJson,
                                 {.onError = ToastThen{std::move(onError)}, .onSuccess = std::move(onSuccess)}, 1);
}
