/*
 * Implements the shared request callbacks: showing and dismissing the loading overlay, error
 * toasts, error logging, and a wrapper that reduces the (code, msg) error shape to msg alone.
 */
#include "net/api_callbacks.h"

#include "base/my_log.h"
#include "base/ui_feedback.h"

void onStartShowLoading() { showLoading(); }
void onCompleteDismissLoading() { dismissLoading(); }

void OnErrorToastMsg::operator()(int, const QString &msg) const { kavriCommonToast(msg, 2); }
void OnErrorToastMsg::operator()(const QString &msg) const { kavriCommonToast(msg, 2); }

void LogErrorCallback::operator()(int code, const QString &msg) const
{
    MyLog::error(QStringLiteral("request error %1: %2").arg(code).arg(msg));
}
void LogErrorCallback::operator()(const QString &msg) const { MyLog::error(QStringLiteral("request error: ") + msg); }

std::function<void(int, const QString &)> onErrorForwardMsg(std::function<void(const QString &)> callback)
{
    // The moved-in callback is tested on each call, so an empty std::function is skipped instead
    // of invoked.
    return [callback = std::move(callback)](int, const QString &msg) {
        if (callback)
            callback(msg);
    };
}
