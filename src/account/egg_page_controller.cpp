/*
 * Switches the running program between server environments. onInit restores the stored environment
 * name, with prod as the default, and preselects its button before it starts listening, so only
 * later taps reach _switchToIndex. updateCustomApi first checks two hand-typed origins. Both paths
 * store the environment name and then call _applyEnv. _applyEnv updates the settings, resyncs the
 * clients' base address, leaves the page and logs the user out.
 */
#include "account/egg_page_controller.h"

#include "account/user_utils.h"
#include "base/event_manager.h"
#include "base/navigator.h"
#include "base/preference_store.h"
#include "base/ui_feedback.h"
#include "config/app_events.h"
#include "config/app_setting_model.h"
#include "config/pref_keys.h"
#include "net/http_clients.h"

#include <QUrl>

EggPageController::EggPageController(QObject *parent)
    : Controller(parent), appSettings(AppSettingModel::current()), preferenceStore(PreferenceStore::current())
{
}

void EggPageController::onInit()
{
    const auto stored = preferenceStore ? preferenceStore->getString(PrefKeys::apiHostKey) : std::nullopt;
    chosenEnv = EnvType::getByName(stored.value_or(QStringLiteral("prod")));
    selectedIndex.set(chosenEnv.index());
    // Installed after the preselection, so only a later tap switches.
    selectedIndex.listen(this, [this] { _switchToIndex(selectedIndex()); });
}

void EggPageController::_switchToIndex(int index)
{
    // Any index other than dev, local and test falls back to prod, including custom's index.
    switch (index) {
    case EnvType::dev: chosenEnv = EnvType::dev; break;
    case EnvType::local: chosenEnv = EnvType::local; break;
    case EnvType::test: chosenEnv = EnvType::test; break;
    default: chosenEnv = EnvType::prod; break;
    }
    if (preferenceStore)
        preferenceStore->setString(PrefKeys::apiHostKey, chosenEnv.name());
    _applyEnv(chosenEnv);
}

std::optional<QString> EggPageController::normalizedOrigin(const QString &text)
{
    QString origin = text.trimmed();
    // Removes every trailing slash, so a host typed with "//" at its end still has an empty path
    // in the check below.
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    const QUrl url(origin, QUrl::StrictMode);
    const bool httpScheme = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    // Only a bare scheme and host, with an optional port, gets through. A path, query, fragment or
    // user info each cause a rejection.
    if (!url.isValid() || !httpScheme || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery()
        || url.hasFragment() || !url.userInfo().isEmpty())
        return std::nullopt;
    return origin;
}

void EggPageController::updateCustomApi(const QString &aiHost, const QString &businessHost)
{
    // Anything that is not an origin would only produce broken addresses later.
    const auto ai = normalizedOrigin(aiHost);
    if (!ai) {
        kavriCommonToast(QStringLiteral("请输入AI域名"), 2);
        return;
    }
    const auto business = normalizedOrigin(businessHost);
    if (!business) {
        kavriCommonToast(QStringLiteral("请输入Java域名"), 2);
        return;
    }
    // Reached only when both hosts pass. The environment name and both hosts are stored before
    // they are applied.
    chosenEnv = EnvType::custom;
    if (preferenceStore) {
        preferenceStore->setString(PrefKeys::apiHostKey, chosenEnv.name());
        preferenceStore->setString(PrefKeys::customEditApiHostKey, *ai);
        preferenceStore->setString(PrefKeys::customEditJavaApiHostKey, *business);
    }
    _applyEnv(chosenEnv);
}

void EggPageController::_applyEnv(EnvType env)
{
    // The custom hosts are read back from the store just written.
    if (appSettings)
        appSettings->envType = env;
    syncClientBaseUrl();
    nav().back();
    UserUtils::logout();
    EventManager::fireEvent(LogoutEvent{});
}
