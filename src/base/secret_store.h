#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

// Secrets (the session record) in the OS keychain, or, where no keychain answers, in an
// owner-only (0600) file in the app data folder. Reads are served from an in-memory
// mirror filled by load() at start-up; writes update the mirror at once and are stored
// without being awaited.
//
// A keychain entry is named "<service>/<key>": the Windows credential store takes the name
// alone and ignores the service, so a bare key would be a global entry anyone may overwrite.
// The file, present only while the newest write fell back to it, wins over the keychain.
class SecretStore : public QObject
{
    Q_OBJECT
public:
    explicit SecretStore(QString service, QString fallbackDir, QObject *parent = nullptr);

    // Before load(): an entry stored by an earlier version under its bare key with
    // `service` is taken over when the current name holds none (written anew, then deleted).
    void adoptBareEntriesOf(const QString &service);

    // Before load(): there is no keychain, whatever the platform offers; the secrets go to the
    // owner-only file alone.
    void assumeNoKeychain();

    // Reads `keys` from storage into the mirror, then calls `done`.
    void load(const QStringList &keys, std::function<void()> done);

    std::optional<QString> value(const QString &key) const;
    void write(const QString &key, const QString &value);
    void remove(const QString &key);

    // The store registered at start-up.
    static SecretStore *current();

signals:
    // A write, a removal or the taking over of a bare entry is done with storage; always
    // emitted after the call (or load) has returned.
    void stored(const QString &key);

private:
    void loadNext(QStringList keys, std::function<void()> done);
    void adoptBareEntry(const QString &key, std::function<void()> next);
    QString entryName(const QString &key) const;
    void deleteEntry(const QString &service, const QString &name, std::function<void()> finished);
    void announceStored(const QString &key);
    QString fallbackPath(const QString &key) const;
    std::optional<QString> readFallback(const QString &key) const;
    void writeFallback(const QString &key, const QString &value);
    void removeFallback(const QString &key);

    QString m_service;
    QString m_bareService;
    QString m_fallbackDir;
    QHash<QString, QString> m_mirror;
    bool m_keychainAvailable = true;
};
