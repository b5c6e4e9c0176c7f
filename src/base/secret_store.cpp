#include "base/secret_store.h"

#include "base/my_log.h"
#include "base/registry.h"

#include <QDir>
#include <QFile>

#include <qt6keychain/keychain.h>

namespace {
bool keychainMissing(QKeychain::Error e)
{
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented || e == QKeychain::OtherError
        || e == QKeychain::AccessDenied || e == QKeychain::AccessDeniedByUser;
}
} // namespace

SecretStore::SecretStore(QString service, QString fallbackDir, QObject *parent)
    : QObject(parent), m_service(std::move(service)), m_fallbackDir(std::move(fallbackDir))
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Without a session bus the Secret Service cannot answer; asking would only stall.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        m_keychainAvailable = false;
#endif
}

// Jobs have no parent: a keychain call in flight must finish even when the store goes
// first (they delete themselves; the store's context drops their callbacks).

SecretStore *SecretStore::current() { return Registry::find<SecretStore>(); }

void SecretStore::adoptBareEntriesOf(const QString &service) { m_bareService = service; }

void SecretStore::assumeNoKeychain() { m_keychainAvailable = false; }

void SecretStore::load(const QStringList &keys, std::function<void()> done) { loadNext(keys, std::move(done)); }

QString SecretStore::entryName(const QString &key) const { return m_service + QLatin1Char('/') + key; }

void SecretStore::loadNext(QStringList keys, std::function<void()> done)
{
    if (keys.isEmpty()) {
        done();
        return;
    }
    const QString key = keys.takeFirst();
    auto next = [this, keys = std::move(keys), done = std::move(done)]() mutable {
        loadNext(std::move(keys), std::move(done));
    };
    // A file is left only by a write that the keychain refused: it is newer than any entry.
    if (auto v = readFallback(key)) {
        m_mirror.insert(key, *v);
        next();
        return;
    }
    if (!m_keychainAvailable) {
        next();
        return;
    }
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(entryName(key));
    connect(job, &QKeychain::Job::finished, this, [this, job, key, next = std::move(next)]() mutable {
        if (job->error() == QKeychain::NoError) {
            m_mirror.insert(key, job->textData());
        } else if (job->error() == QKeychain::EntryNotFound && !m_bareService.isEmpty()) {
            adoptBareEntry(key, std::move(next));
            return;
        } else if (keychainMissing(job->error())) {
            m_keychainAvailable = false;
        }
        next();
    });
    job->start();
}

void SecretStore::adoptBareEntry(const QString &key, std::function<void()> next)
{
    auto *job = new QKeychain::ReadPasswordJob(m_bareService);
    job->setAutoDelete(true);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [this, job, key, next = std::move(next)] {
        if (job->error() == QKeychain::NoError) {
            m_mirror.insert(key, job->textData());
            // The old entry goes once the new one holds the value; until then the next start
            // takes it over again. Keychain jobs run in order, so a later write lands after this.
            auto *move = new QKeychain::WritePasswordJob(m_service);
            move->setAutoDelete(true);
            move->setKey(entryName(key));
            move->setTextData(job->textData());
            connect(move, &QKeychain::Job::finished, this, [this, move, key] {
                if (move->error() == QKeychain::NoError)
                    deleteEntry(m_bareService, key, [this, key] { emit stored(key); });
                else
                    emit stored(key);
            });
            move->start();
        }
        next();
    });
    job->start();
}

void SecretStore::deleteEntry(const QString &service, const QString &name, std::function<void()> finished)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setAutoDelete(true);
    job->setKey(name);
    connect(job, &QKeychain::Job::finished, this, std::move(finished));
    job->start();
}

std::optional<QString> SecretStore::value(const QString &key) const
{
    auto it = m_mirror.constFind(key);
    if (it == m_mirror.constEnd())
        return std::nullopt;
    return *it;
}

void SecretStore::write(const QString &key, const QString &value)
{
    m_mirror.insert(key, value);
    if (!m_keychainAvailable) {
        writeFallback(key, value);
        announceStored(key);
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setAutoDelete(true);
    job->setKey(entryName(key));
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [this, job, key, value] {
        if (job->error() == QKeychain::NoError) {
            removeFallback(key);
            emit stored(key);
            return;
        }
        MyLog::error(QStringLiteral("keychain write failed, using the owner-only file"));
        m_keychainAvailable = false;
        writeFallback(key, value);
        // The file holds the session now; no older one stays behind in the keychain.
        deleteEntry(m_service, entryName(key), [this, key] { emit stored(key); });
    });
    job->start();
}

void SecretStore::remove(const QString &key)
{
    m_mirror.remove(key);
    removeFallback(key);
    if (!m_keychainAvailable) {
        announceStored(key);
        return;
    }
    deleteEntry(m_service, entryName(key), [this, key] { emit stored(key); });
}

void SecretStore::announceStored(const QString &key)
{
    // Always after the caller returns, as when the keychain answers.
    QMetaObject::invokeMethod(this, [this, key] { emit stored(key); }, Qt::QueuedConnection);
}

QString SecretStore::fallbackPath(const QString &key) const
{
    // Keys are our own constants; keep only safe characters all the same.
    QString name;
    for (QChar c : key)
        name += (c.isLetterOrNumber() || c == QLatin1Char('_')) ? c : QLatin1Char('_');
    return QDir(m_fallbackDir).filePath(name + QStringLiteral(".secret"));
}

std::optional<QString> SecretStore::readFallback(const QString &key) const
{
    QFile f(fallbackPath(key));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

void SecretStore::writeFallback(const QString &key, const QString &value)
{
    QDir().mkpath(m_fallbackDir);
    QFile::setPermissions(m_fallbackDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString target = fallbackPath(key);
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    QFile f(temp);
    // Created owner-only from the first byte on.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || f.write(value.toUtf8()) < 0 || !f.flush()) {
        MyLog::error(QStringLiteral("cannot write the secret file"));
        f.remove();
        return;
    }
    f.close();
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        MyLog::error(QStringLiteral("cannot write the secret file"));
}

void SecretStore::removeFallback(const QString &key) { QFile::remove(fallbackPath(key)); }
