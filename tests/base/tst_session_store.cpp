#include "account/user_utils.h"
#include "base/registry.h"
#include "base/secret_store.h"
#include "config/api_config.h"
#include "config/pref_keys.h"

#include <QFile>
#include <QtTest>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {
// On Linux the keychain answers on a D-Bus session only (scripts/test gives one).
bool keychainUnreachable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
#else
    return false;
#endif
}

// The keychain as another program (or an earlier version) sees it, past the store.
struct Entry {
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

bool run(QKeychain::Job &job, const QString &name)
{
    job.setAutoDelete(false);
    job.setKey(name);
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    return finished.wait(20000);
}

Entry readEntry(const QString &service, const QString &name)
{
    QKeychain::ReadPasswordJob job(service);
    return run(job, name) ? Entry{job.error(), job.textData()} : Entry{};
}

bool writeEntry(const QString &service, const QString &name, const QString &text)
{
    QKeychain::WritePasswordJob job(service);
    job.setTextData(text);
    return run(job, name) && job.error() == QKeychain::NoError;
}

void deleteEntry(const QString &service, const QString &name)
{
    QKeychain::DeletePasswordJob job(service);
    run(job, name);
}

// A store opened on `dir` as the app opens it at start-up, with what it stored from then on;
// `keychain` false: without a keychain.
struct OpenedStore {
    std::unique_ptr<SecretStore> store;
    std::unique_ptr<QSignalSpy> stored;
    SecretStore *operator->() const { return store.get(); }
};

OpenedStore openStore(const QString &service, const QString &dir, const QString &key, bool adoptBare = false,
                      bool keychain = true)
{
    OpenedStore opened{std::make_unique<SecretStore>(service, dir), nullptr};
    if (!keychain)
        opened->assumeNoKeychain();
    opened.stored = std::make_unique<QSignalSpy>(opened.store.get(), &SecretStore::stored);
    if (adoptBare)
        opened->adoptBareEntriesOf(service);
    bool done = false;
    opened->load({key}, [&] { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        opened.store.reset();
    return opened;
}
} // namespace

// Runs against the real keychain (scripts/test provides one on a private D-Bus session);
// where none answers the store falls back to its owner-only file, as the app does.
class TestSessionStore : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    const QString m_service = QStringLiteral("sorvel-test-%1").arg(QCoreApplication::applicationPid());
    // A key of the test's own where the bare key is read: on Windows a bare key is a global
    // entry, the user's own session among them.
    const QString m_ownKey = QStringLiteral("SORVEL_TEST_%1").arg(QCoreApplication::applicationPid());

    SecretStore *freshStore()
    {
        Registry::instance().resetForTest();
        UserUtils::resetCacheForTest();
        ApiConfig::setAccessToken(std::nullopt);
        auto *store = Registry::put(new SecretStore(m_service, m_dir.path()));
        bool done = false;
        store->load({PrefKeys::userInfoModel}, [&] { done = true; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 20000); }();
        return store;
    }
    void store(const QString &text)
    {
        SecretStore *s = freshStore();
        QSignalSpy stored(s, &SecretStore::stored);
        s->write(PrefKeys::userInfoModel, text);
        QVERIFY(stored.wait(20000));
    }

private slots:
    void cleanupTestCase()
    {
        SecretStore *s = freshStore();
        QSignalSpy stored(s, &SecretStore::stored);
        s->remove(PrefKeys::userInfoModel);
        stored.wait(20000);
        Registry::instance().resetForTest();
        QTemporaryDir dir;
        if (OpenedStore own = openStore(m_service, dir.path(), m_ownKey); own.store) {
            own->remove(m_ownKey);
            own.stored->wait(20000);
        }
    }

    void readingRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("valid") << R"({"user_id":7,"access":"T","refresh":""})" << true;
        QTest::newRow("key order free") << R"({"refresh":"","access":"T","user_id":7})" << true;
        QTest::newRow("not json") << "{user_id:7" << false;
        QTest::newRow("not an object") << R"([7,"T",""])" << false;
        QTest::newRow("user_id as text") << R"({"user_id":"7","access":"T","refresh":""})" << false;
        QTest::newRow("user_id real") << R"({"user_id":7.0,"access":"T","refresh":""})" << false;
        QTest::newRow("refresh missing") << R"({"user_id":7,"access":"T"})" << false;
        QTest::newRow("access null") << R"({"user_id":7,"access":null,"refresh":""})" << false;
    }
    void readingRules()
    {
        QFETCH(QString, stored);
        QFETCH(bool, signedIn);
        store(stored);
        freshStore(); // as after a restart: read back from storage
        QCOMPARE(UserUtils::checkIsLogin(), signedIn);
        if (signedIn) {
            QCOMPARE(UserUtils::getUserInfo()->user_id, 7);
            QCOMPARE(UserUtils::getUserInfo()->access, QString("T"));
        }
    }

    void aSavedSessionSurvivesARestartInItsExactForm()
    {
        SecretStore *s = freshStore();
        QSignalSpy stored(s, &SecretStore::stored);
        UserUtils::saveSession(LoginInfoModel{42, QStringLiteral("tok"), QString()});
        QCOMPARE(ApiConfig::getAccessToken(), std::optional<QString>("tok")); // before the write lands
        QVERIFY(stored.wait(20000));

        s = freshStore();
        QCOMPARE(s->value(PrefKeys::userInfoModel),
                 std::optional<QString>(R"({"user_id":42,"access":"tok","refresh":""})"));
        QCOMPARE(UserUtils::getUserInfo()->user_id, 42);
    }

    void logoutForgetsTheSessionEverywhere()
    {
        SecretStore *s = freshStore();
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok"), QString()});
        QSignalSpy stored(s, &SecretStore::stored);
        UserUtils::logout();
        QVERIFY(!UserUtils::checkIsLogin());
        QCOMPARE(ApiConfig::getAccessToken(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(stored.size() >= 1, 20000);
        freshStore();
        QVERIFY(!UserUtils::checkIsLogin());
    }

    void withoutAKeychainTheRecordGoesToAnOwnerOnlyFile()
    {
        QTemporaryDir dir;
        {
            SecretStore store(m_service, dir.path());
            store.assumeNoKeychain();
            QSignalSpy stored(&store, &SecretStore::stored);
            store.write(PrefKeys::userInfoModel, QStringLiteral("secret"));
            QVERIFY(stored.wait(5000));
        }
        const QString file = dir.filePath(PrefKeys::userInfoModel + QStringLiteral(".secret"));
#ifdef Q_OS_WIN
        // Qt reads a file's ACL into its permissions only when asked; else group and others
        // show the owner's bits.
        const QNtfsPermissionCheckGuard readTheAcl;
#endif
        const QFile::Permissions perms = QFile::permissions(file);
        QVERIFY(perms.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(int(perms & 0x00ff), 0); // nothing for group or others
        SecretStore again(m_service, dir.path());
        again.assumeNoKeychain();
        bool done = false;
        again.load({PrefKeys::userInfoModel}, [&] { done = true; });
        QVERIFY(done);
        QCOMPARE(again.value(PrefKeys::userInfoModel), std::optional<QString>("secret"));
    }

    // Once the keychain takes the record, the file of a run without a keychain goes.
    void aKeychainWriteRemovesTheOldFile()
    {
        if (keychainUnreachable())
            QSKIP("needs the keychain on a D-Bus session (scripts/test)");
        QTemporaryDir dir;
        const QString file = dir.filePath(PrefKeys::userInfoModel + QStringLiteral(".secret"));
        {
            SecretStore offline(m_service, dir.path());
            offline.assumeNoKeychain();
            QSignalSpy stored(&offline, &SecretStore::stored);
            offline.write(PrefKeys::userInfoModel, QStringLiteral("old"));
            QVERIFY(stored.wait(5000));
        }
        QVERIFY(QFile::exists(file));

        SecretStore store(m_service, dir.path());
        QSignalSpy stored(&store, &SecretStore::stored);
        store.write(PrefKeys::userInfoModel, QStringLiteral("new"));
        QVERIFY(stored.wait(20000));
        QVERIFY(!QFile::exists(file));
        SecretStore again(m_service, dir.path());
        bool done = false;
        again.load({PrefKeys::userInfoModel}, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(again.value(PrefKeys::userInfoModel), std::optional<QString>("new")); // from the keychain
    }

    // Another program sees the entry under a name that carries the service, never the bare key.
    void theEntryIsNamedAfterTheService()
    {
        if (keychainUnreachable())
            QSKIP("needs the keychain on a D-Bus session (scripts/test)");
        QTemporaryDir dir;
        OpenedStore store = openStore(m_service, dir.path(), m_ownKey);
        QVERIFY(store.store);
        store->write(m_ownKey, QStringLiteral("named"));
        QVERIFY(store.stored->wait(20000));
        const Entry named = readEntry(m_service, m_service + QStringLiteral("/") + m_ownKey);
        QCOMPARE(named.error, QKeychain::NoError);
        QCOMPARE(named.text, QStringLiteral("named"));
        QCOMPARE(readEntry(m_service, m_ownKey).error, QKeychain::EntryNotFound);
        store->remove(m_ownKey);
        QVERIFY(store.stored->wait(20000));
    }

    // A session stored by an earlier version survives the update, moved to its new name.
    void aBareEntryOfAnEarlierVersionIsTakenOver()
    {
        if (keychainUnreachable())
            QSKIP("needs the keychain on a D-Bus session (scripts/test)");
        QTemporaryDir dir;
        QVERIFY(writeEntry(m_service, m_ownKey, QStringLiteral("earlier")));
        {
            OpenedStore store = openStore(m_service, dir.path(), m_ownKey, true);
            QVERIFY(store.store);
            QCOMPARE(store->value(m_ownKey), std::optional<QString>("earlier"));
            QVERIFY(!store.stored->isEmpty() || store.stored->wait(20000));
        }
        QCOMPARE(readEntry(m_service, m_ownKey).error, QKeychain::EntryNotFound);
        const Entry moved = readEntry(m_service, m_service + QStringLiteral("/") + m_ownKey);
        QCOMPARE(moved.error, QKeychain::NoError);
        QCOMPARE(moved.text, QStringLiteral("earlier"));
        // A store that takes over nothing (a test's) never reads the bare key.
        deleteEntry(m_service, m_service + QStringLiteral("/") + m_ownKey);
        QVERIFY(writeEntry(m_service, m_ownKey, QStringLiteral("earlier")));
        OpenedStore plain = openStore(m_service, dir.path(), m_ownKey);
        QVERIFY(plain.store);
        QCOMPARE(plain->value(m_ownKey), std::nullopt);
        QCOMPARE(readEntry(m_service, m_ownKey).error, QKeychain::NoError);
        deleteEntry(m_service, m_ownKey);
    }

    // A session written to the file while the keychain did not answer is the newest one:
    // the keychain's older entry does not win at the next start.
    void theFileOfAFallbackWinsOverAnOlderEntry()
    {
        if (keychainUnreachable())
            QSKIP("needs the keychain on a D-Bus session (scripts/test)");
        QTemporaryDir dir;
        for (const auto &[session, keychain] : {std::pair{"older", true}, std::pair{"newer", false}}) {
            OpenedStore store = openStore(m_service, dir.path(), m_ownKey, false, keychain);
            QVERIFY(store.store);
            store->write(m_ownKey, QString::fromLatin1(session));
            QVERIFY(store.stored->wait(20000));
        }
        OpenedStore next = openStore(m_service, dir.path(), m_ownKey);
        QVERIFY(next.store);
        QCOMPARE(next->value(m_ownKey), std::optional<QString>("newer"));
    }
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
