/*
 * Keeps the signed-in session record in one process-wide cache backed by the secret store. Reads
 * fill the cache lazily. Saving and logging out update the store, the cache and the API token
 * together, so the three agree after either call.
 */
#include "account/user_utils.h"

#include "model/account/login_info_model2.h"
#include "base/my_log.h"
#include "base/secret_store.h"
#include "config/api_config.h"
#include "config/pref_keys.h"

namespace {
std::optional<LoginInfoModel> &cached()
{
    static std::optional<LoginInfoModel> record;
    return record;
}
} // namespace

// A cached record is returned at once. Otherwise the stored text is read and parsed, and cached
// only when parsing succeeds. A missing store, a missing key or unreadable text gives nullopt, and
// the next call tries the store again.
std::optional<LoginInfoModel> UserUtils::getUserInfo()
{
    if (cached())
        return cached();
    auto *store = SecretStore::current();
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->value(PrefKeys::userInfoModel);
    if (!text)
        return std::nullopt;
    auto json = StrictJson::parse(text->toUtf8());
    auto record = json ? LoginInfoModel::fromJson(*json) : std::nullopt;
    if (!record) {
        // Never the text itself: it carries the token.
        MyLog::error(QStringLiteral("stored session record is unreadable"));
        return std::nullopt;
    }
    cached() = record;
    return record;
}

void UserUtils::saveSession(const LoginInfoModel &record)
{
    if (auto *store = SecretStore::current())
        store->write(PrefKeys::userInfoModel, QString::fromUtf8(StrictJson::dump(record.toJson())));
    ApiConfig::setAccessToken(record.access);
    cached() = record;
}

void UserUtils::loginSuccess2(const LoginInfoModel2 &reply)
{
    // The reply supplies only id and token, so the record's third field is left empty.
    saveSession(LoginInfoModel{reply.id, reply.token, QString()});
}

void UserUtils::logout()
{
    if (auto *store = SecretStore::current())
        store->remove(PrefKeys::userInfoModel);
    cached().reset();
    ApiConfig::setAccessToken(std::nullopt);
}

void UserUtils::resetCacheForTest() { cached().reset(); }
