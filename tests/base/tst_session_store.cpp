#include "account/user_utils.h"
#include "base/registry.h"
#include "base/secret_store.h"
#include "config/api_config.h"
#include "config/pref_keys.h"

#include <QtTest>

// Runs against the real keychain (scripts/test provides one on a private D-Bus session);
// where none answers the store falls back to its owner-only file, as the app does.
class TestSessionStore : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    const QString m_service = QStringLiteral("sorvel-test-%1").arg(QCoreApplication::applicationPid());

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
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QTemporaryDir dir;
        {
            SecretStore store(m_service, dir.path());
            QSignalSpy stored(&store, &SecretStore::stored);
            store.write(PrefKeys::userInfoModel, QStringLiteral("secret"));
            QVERIFY(stored.wait(5000));
        }
        const QString file = dir.filePath(PrefKeys::userInfoModel + QStringLiteral(".secret"));
        const QFile::Permissions perms = QFile::permissions(file);
        QVERIFY(perms.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(int(perms & 0x00ff), 0); // nothing for group or others
        SecretStore again(m_service, dir.path());
        bool done = false;
        again.load({PrefKeys::userInfoModel}, [&] { done = true; });
        QVERIFY(done);
        QCOMPARE(again.value(PrefKeys::userInfoModel), std::optional<QString>("secret"));
        if (!bus.isNull())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }

    // Once the keychain takes the record, the file of a run without a keychain goes.
    void aKeychainWriteRemovesTheOldFile()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the keychain on a D-Bus session (scripts/test)");
        QTemporaryDir dir;
        const QString file = dir.filePath(PrefKeys::userInfoModel + QStringLiteral(".secret"));
        {
            const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            SecretStore offline(m_service, dir.path());
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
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
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
