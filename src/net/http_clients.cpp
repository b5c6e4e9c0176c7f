/*
 * Creates the app's three HttpClient instances and puts them in the Registry: the untagged
 * default, the upload client and the business client. It keeps their base URLs, device headers and
 * authorization headers in step with the current environment, device info and access tokens.
 * selectClient maps a ClientSelector to one of them. The init functions must run before the sync
 * functions can find anything; a client that is missing is skipped.
 */
#include "net/http_clients.h"

#include "base/durations.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "net/http_client.h"
#include "net/stream_utils.h"


namespace {
EnvType currentEnv()
{
    // Falls back to the prod environment when no settings model is current.
    auto *app = AppSettingModel::current();
    return app ? app->envType : EnvType(EnvType::prod);
}

QString apiBase(const QString &host) { return host + QStringLiteral("/api"); }

void registerClient(std::chrono::milliseconds connect, std::chrono::milliseconds receive, const QString &host,
                    const QString &tag)
{
    // Made with no Qt parent and handed to the Registry under `tag`.
    auto *client = new HttpClient(connect, receive);
    client->setBaseUrl(apiBase(host));
    Registry::put<HttpClient>(client, tag);
}
} // namespace

void initClient()
{
    // The empty tag is the one selectClient looks up when neither flag is set.
    registerClient(Durations::connectTimeout, Durations::receiveTimeout, currentEnv().getApiHost(), {});
}

void initUploadClient()
{
    registerClient(Durations::uploadConnectTimeout, Durations::uploadReceiveTimeout, currentEnv().getApiHost(),
                   HttpClientTags::uploadClient);
}

void initBusinessClient()
{
    registerClient(Durations::connectTimeout, Durations::receiveTimeout, currentEnv().getApiHost2(),
                   HttpClientTags::businessClient);
}

void initAppInfoAfterProtocl()
{
    // Device info is reloaded first, so the header sync below sends the new values to all three
    // clients.
    if (auto *app = AppSettingModel::current())
        app->deviceInfo = DeviceInfoModel::loadDeviceInfo();
    for (ClientSelector selector : {ClientSelector{}, ClientSelector{false, true}, ClientSelector{true, false}}) {
        syncClientHeader(selector);
        syncClientAuthorizationHeader(selector);
    }
}

HttpClient *selectClient(ClientSelector selector)
{
    // isJava is checked first, so a selector with both flags set picks the business client; a
    // client that is not registered gives null.
    if (selector.isJava)
        return Registry::find<HttpClient>(HttpClientTags::businessClient);
    if (selector.isUpload)
        return Registry::find<HttpClient>(HttpClientTags::uploadClient);
    return Registry::find<HttpClient>();
}

void syncClientHeader(ClientSelector selector)
{
    auto *client = selectClient(selector);
    auto *app = AppSettingModel::current();
    if (!client || !app)
        return;
    const DeviceInfoModel &info = app->deviceInfo;
    // These three headers are sent as empty text; headerValue keeps an empty value, so they still
    // go out.
    client->setHeader("deviceid", QString());
    client->setHeader("phonemodel", QString());
    client->setHeader("phonesystemversion", QString());
    client->setHeader("channel", info.channel);
    client->setHeader("systemtype", info.systemtype);
    client->setHeader("version", info.version);
    client->setHeader("platform", info.platform);
    client->setHeader("appName", info.appName);
}

void syncClientAuthorizationHeader(ClientSelector selector)
{
    if (auto *client = selectClient(selector)) {
        // The business client takes its token from _getAuthorization2, the others from
        // StreamUtils. No token leaves the header present but empty.
        const auto value = selector.isJava ? _getAuthorization2() : StreamUtils::_getAuthorization();
        client->setHeader("authorization", value.value_or(QString()));
    }
}

void syncClientBaseUrl()
{
    // The default and upload clients share getApiHost; only the business client uses getApiHost2.
    const EnvType env = currentEnv();
    if (auto *c = selectClient({}))
        c->setBaseUrl(apiBase(env.getApiHost()));
    if (auto *c = selectClient({false, true}))
        c->setBaseUrl(apiBase(env.getApiHost()));
    if (auto *c = selectClient({true, false}))
        c->setBaseUrl(apiBase(env.getApiHost2()));
}

std::optional<QString> _getAuthorization2()
{
    auto token = ApiConfig::getAccessToken();
    // An empty token counts as no token, so no authorization value is produced.
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

std::optional<Json> _parseAndDecode(const QByteArray &body)
{
    // Replacing malformed sequences keeps a reply with one bad byte in a text readable; a
    // valid body, nearly every one, is parsed without the two copies that costs.
    return StrictJson::parseObject(body.isValidUtf8() ? body : QString::fromUtf8(body).toUtf8());
}

