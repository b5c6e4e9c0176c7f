#pragma once

#include <QObject>
#include <QSettings>

#include <memory>
#include <optional>

// The persistent key-value store of plain preferences (never secrets: see SecretStore).
class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    // The per-user INI store of the application.
    explicit PreferenceStore(QObject *parent = nullptr);
    // A store in the given INI file (tests).
    explicit PreferenceStore(const QString &iniPath, QObject *parent = nullptr);

    std::optional<QString> getString(const QString &key) const;
    // Integers are 64-bit: ids do not fit in 32 bits.
    std::optional<qint64> getInt(const QString &key) const;
    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, qint64 value);
    void remove(const QString &key);
    bool contains(const QString &key) const;

    // The store registered at start-up.
    static PreferenceStore *current();

private:
    std::unique_ptr<QSettings> m_settings;
};
