/*
 * Maps environment values to and from names and picks each environment's two hosts: loopback ports
 * for local, stored preferences for custom, and the build defaults otherwise.
 */
#include "config/env_type.h"

#include "base/preference_store.h"
#include "config/pref_keys.h"

namespace {
QString storedHost(const QString &key)
{
    auto *prefs = PreferenceStore::current();
    // Empty when no preference store is registered or the key holds no value, so a custom
    // environment without saved hosts yields an empty host.
    return prefs ? prefs->getString(key).value_or(QString()) : QString();
}
} // namespace

QString EnvType::name() const
{
    switch (m_value) {
    case prod: return QStringLiteral("prod");
    case dev: return QStringLiteral("dev");
    case local: return QStringLiteral("local");
    case custom: return QStringLiteral("custom");
    case test: return QStringLiteral("test");
    }
    // Reached only for a value outside the enum, for example one cast from an int.
    return QStringLiteral("prod");
}

EnvType EnvType::getByName(const QString &name)
{
    if (name == QLatin1String("dev"))
        return dev;
    if (name == QLatin1String("local"))
        return local;
    if (name == QLatin1String("custom"))
        return custom;
    if (name == QLatin1String("test"))
        return test;
    // Matching is exact and case-sensitive, so "Dev" or an empty name gives prod.
    return prod;
}

QString EnvType::defaultApiHost() { return QStringLiteral(SORVEL_AI_HOST); }
QString EnvType::defaultApiHost2() { return QStringLiteral(SORVEL_BUSINESS_HOST); }

QString EnvType::getApiHost() const
{
    switch (m_value) {
    case local: return QStringLiteral("http://127.0.0.1:8000");
    case custom: return storedHost(PrefKeys::customEditApiHostKey);
    default: return defaultApiHost();
    }
}

QString EnvType::getApiHost2() const
{
    switch (m_value) {
    case local: return QStringLiteral("http://127.0.0.1:8088");
    case custom: return storedHost(PrefKeys::customEditJavaApiHostKey);
    default: return defaultApiHost2();
    }
}
