/*
 * Holds the access token for this process only and builds the two agreement page addresses on the
 * default business host.
 */
#include "config/api_config.h"

#include "config/env_type.h"

namespace {
std::optional<QString> &token()
{
    // Built on first use, so static initialisation order across files does not matter.
    static std::optional<QString> t;
    return t;
}
} // namespace

std::optional<QString> ApiConfig::getAccessToken() { return token(); }
void ApiConfig::setAccessToken(std::optional<QString> t) { token() = std::move(t); }

QString AppH5UrlConfig::getPrivateUrl() { return EnvType::defaultApiHost2() + QStringLiteral("/h5/#/content?titleType=1"); }
QString AppH5UrlConfig::getUserProtocolUrl()
{
    return EnvType::defaultApiHost2() + QStringLiteral("/h5/#/content?titleType=2");
}
