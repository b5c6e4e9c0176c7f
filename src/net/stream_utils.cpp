#include "net/stream_utils.h"

#include "config/api_config.h"
#include "config/app_setting_model.h"

std::optional<QString> StreamUtils::_getAuthorization()
{
    const auto token = ApiConfig::getAccessToken();
    if (!token || token->isEmpty())
        return std::nullopt;
    return QStringLiteral("Bearer ") + *token;
}

QList<QPair<QByteArray, QByteArray>> StreamUtils::getHeaderbuild()
{
    const DeviceInfoModel info = AppSettingModel::current() ? AppSettingModel::current()->deviceInfo : DeviceInfoModel{};
    return {
        {"Content-Type", "application/json"},
        {"authorization", _getAuthorization().value_or(QString()).toUtf8()},
        {"deviceid", ""},
        {"phonemodel", ""},
        {"phonesystemversion", ""},
        {"channel", info.channel.toUtf8()},
        {"systemtype", info.systemtype.toUtf8()},
        {"version", info.version.toUtf8()},
        {"appName", info.appName.toUtf8()},
        {"platform", info.platform.toUtf8()},
    };
}

QString StreamUtils::buildUrl()
{
    const EnvType env = AppSettingModel::current() ? AppSettingModel::current()->envType : EnvType(EnvType::prod);
    return env.getApiHost() + QStringLiteral("/api/v1/chat/send-msg/");
}
