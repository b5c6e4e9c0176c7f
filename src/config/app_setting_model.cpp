/*
 * Holds the app-wide reactive state. clearAll resets the signed-in user's part and then announces
 * it.
 */
#include "config/app_setting_model.h"

#include "base/preference_store.h"
#include "base/registry.h"
#include "config/pref_keys.h"

AppSettingModel::AppSettingModel(QObject *parent) : QObject(parent) {}
AppSettingModel::~AppSettingModel() = default;

void AppSettingModel::clearAll()
{
    curAssistant.set(nullptr);
    curChat.set(nullptr);
    chatBeforePreview.set(nullptr);
    aiCache.clearAll();
    if (auto *prefs = PreferenceStore::current())
        prefs->setInt(PrefKeys::lastAiAssistantId, -1);
    // Emitted last, so listeners see the state already cleared.
    emit cleared();
}

AppSettingModel *AppSettingModel::current() { return Registry::find<AppSettingModel>(); }
