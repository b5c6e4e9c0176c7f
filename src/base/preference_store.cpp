/*
 * Wraps a QSettings INI file. Each setter and remove syncs to disk at once, and getters return
 * nullopt for a missing key instead of a default value.
 */
#include "base/preference_store.h"

#include "base/registry.h"

// Uses the per-user QSettings location for the organization and application names given here, in
// INI format on every platform.
PreferenceStore::PreferenceStore(QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Sorvel"), QStringLiteral("sorvel")))
{
}

PreferenceStore::PreferenceStore(const QString &iniPath, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    // An invalid variant means the key is absent, which is told apart from a stored empty text.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    bool ok = false;
    // A stored value that does not parse as an integer, such as "abc", also gives nullopt.
    const qint64 n = v.toLongLong(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return n;
}

void PreferenceStore::setString(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
    // Synced after each write, so the value reaches the file without waiting for QSettings to
    // flush later.
    m_settings->sync();
}

void PreferenceStore::setInt(const QString &key, qint64 value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void PreferenceStore::remove(const QString &key)
{
    m_settings->remove(key);
    m_settings->sync();
}

bool PreferenceStore::contains(const QString &key) const { return m_settings->contains(key); }

// Null when start-up registered no store.
PreferenceStore *PreferenceStore::current() { return Registry::find<PreferenceStore>(); }
