/*
 * Builds the streamed chat request's bearer value, header list and endpoint URL from the current
 * token and app settings.
 */
#include "net/stream_utils.h"

#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "net/http_client.h"

// A missing or empty token gives none, so callers send no credential.
std::optional<QString> StreamUtils::_getAuthorization()
{
    const auto token = ApiConfig::getAccessToken();
    if (!token || token->isEmpty())
        return std::nullopt;
    return QStringLiteral("Bearer ") + *token;
}

QList<QPair<QByteArray, QByteArray>> StreamUtils::getHeaderbuild()
{
    // Without current settings, default device info is used.
    const DeviceInfoModel info = AppSettingModel::current() ? AppSettingModel::current()->deviceInfo : DeviceInfoModel{};
    return {
        {"Content-Type", "application/json"},
        {"authorization", headerValue(_getAuthorization().value_or(QString()))},
        {"deviceid", ""},
        {"phonemodel", ""},
        {"phonesystemversion", ""},
        {"channel", headerValue(info.channel)},
        {"systemtype", headerValue(info.systemtype)},
        {"version", headerValue(info.version)},
        {"appName", headerValue(info.appName)},
        {"platform", headerValue(info.platform)},
    };
}

QString StreamUtils::buildUrl()
{
    // Without current settings, the prod environment's host is used.
    const EnvType env = AppSettingModel::current() ? AppSettingModel::current()->envType : EnvType(EnvType::prod);
    return env.getApiHost() + QStringLiteral("/api/v1/chat/send-msg/");
}
