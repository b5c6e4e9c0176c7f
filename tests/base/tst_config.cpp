/*
 * Tests configuration code against a fresh registry that holds a PreferenceStore backed by an ini
 * file in a temporary directory. It covers environment lookup by name, the API hosts of each
 * environment, the fixed agreement-page URLs, AppSettingModel::clearAll and the console log line.
 * QtTest runs init before each test function and cleanup after it. init resets the registry before
 * registering the store, so each test finds only its own store. cleanup deletes the ini file and
 * resets the registry and the clock, so stored hosts, ids or a faked time do not reach the next
 * test.
 */
#include "base/clock.h"
#include "base/my_log.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "config/env_type.h"
#include "config/pref_keys.h"

#include <QtTest>

class TestConfig : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    PreferenceStore *m_prefs = nullptr;

private slots:
    void init()
    {
        Registry::instance().resetForTest();
        // Registry::put keeps the first registration of a type, so this store is only accepted
        // because the reset above removed the previous test's store.
        m_prefs = Registry::put(new PreferenceStore(m_dir.filePath(QStringLiteral("prefs.ini"))));
    }
    void cleanup()
    {
        // The temporary directory lives as long as the test object, so every test uses the same
        // file path; removing the file keeps custom hosts set by one data row from being read by
        // the next row.
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.ini")));
        Registry::instance().resetForTest();
        Clock::resetForTest();
    }

    void getByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("prod") << "prod" << 0;
        QTest::newRow("dev") << "dev" << 1;
        QTest::newRow("local") << "local" << 2;
        QTest::newRow("custom") << "custom" << 3;
        QTest::newRow("test") << "test" << 4;
        QTest::newRow("upper case") << "PROD" << 0;
        // Names match case-sensitively, and any name that matches nothing falls back to index 0,
        // as the empty and unknown rows show.
        QTest::newRow("Local is not local") << "Local" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("unknown") << "staging" << 0;
    }
    void getByName()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        const EnvType env = EnvType::getByName(name);
        QCOMPARE(env.index(), index);
        // Fallback rows return prod, whose name differs from the input, so the name is checked
        // only for rows that really matched.
        if (index != 0)
            QCOMPARE(env.name(), name); // what the environment page stores reads back
    }

    void hosts_data()
    {
        QTest::addColumn<int>("env");
        QTest::addColumn<QString>("ai");
        QTest::addColumn<QString>("business");
        // prod, dev and test all expect the default hosts; only local and custom expect different
        // hosts.
        const QString ai = EnvType::defaultApiHost(), biz = EnvType::defaultApiHost2();
        QTest::newRow("prod") << 0 << ai << biz;
        QTest::newRow("dev") << 1 << ai << biz;
        QTest::newRow("local") << 2 << "http://127.0.0.1:8000" << "http://127.0.0.1:8088";
        QTest::newRow("custom") << 3 << "https://ai.example" << "https://biz.example";
        QTest::newRow("test") << 4 << ai << biz;
    }
    void hosts()
    {
        QFETCH(int, env);
        QFETCH(QString, ai);
        QFETCH(QString, business);
        // The custom hosts are set for every row, so the other rows also show that only the custom
        // environment reads them.
        m_prefs->setString(PrefKeys::customEditApiHostKey, QStringLiteral("https://ai.example"));
        m_prefs->setString(PrefKeys::customEditJavaApiHostKey, QStringLiteral("https://biz.example"));
        // The cast assumes the enum values follow the same 0 to 4 order used for the indices in
        // getByName_data.
        const EnvType type(static_cast<EnvType::Value>(env));
        QCOMPARE(type.getApiHost(), ai);
        QCOMPARE(type.getApiHost2(), business);
    }

    void customHostsAreReadAtEachCallAndEmptyWhenUnset()
    {
        const EnvType custom = EnvType::custom;
        QCOMPARE(custom.getApiHost(), QString());
        QCOMPARE(custom.getApiHost2(), QString());
        m_prefs->setString(PrefKeys::customEditApiHostKey, QStringLiteral("http://10.0.0.2:9000"));
        // The preference is set after custom was constructed and is still seen, so the host is
        // read at each call and not kept from construction.
        QCOMPARE(custom.getApiHost(), QString("http://10.0.0.2:9000"));
    }

    void agreementPagesStayOnTheDefaultBusinessHost()
    {
        // Both URLs are built from the default business host plus a fixed h5 path, with titleType
        // 1 for the privacy page and 2 for the user protocol.
        QCOMPARE(AppH5UrlConfig::getPrivateUrl(), EnvType::defaultApiHost2() + "/h5/#/content?titleType=1");
        QCOMPARE(AppH5UrlConfig::getUserProtocolUrl(), EnvType::defaultApiHost2() + "/h5/#/content?titleType=2");
    }

    void clearAllResetsTheSessionStateAndTheLastAssistantOnly()
    {
        auto *app = Registry::put(new AppSettingModel);
        m_prefs->setInt(PrefKeys::lastAiAssistantId, 12);
        m_prefs->setInt(PrefKeys::lastAiConversationId, 34);
        app->showMoreSetting.set(true);
        app->curDraftId = 5;
        int assistantChanges = 0;
        // The listener counts change notifications of curAssistant, so a notification sent by
        // clearAll would show up in the count.
        app->curAssistant.listen(this, [&] { ++assistantChanges; });

        app->clearAll();
        // clearAll writes -1 for the last assistant but keeps the conversation id at 34 and the
        // draft id at 5, while curChat ends as nullptr.
        QCOMPARE(m_prefs->getInt(PrefKeys::lastAiAssistantId), std::optional<int>(-1));
        QCOMPARE(m_prefs->getInt(PrefKeys::lastAiConversationId), std::optional<int>(34));
        QCOMPARE(app->curDraftId, 5);
        QCOMPARE(app->curChat.value(), nullptr);
        QCOMPARE(assistantChanges, 0); // none was current, so nothing changed
    }

    void consolePrintAlwaysPrintsTheTimeAndTheText()
    {
        // A fixed clock makes the prefix predictable: 42 ms is padded to three digits, giving
        // 14:03:07.042.
        Clock::setNowForTest([] { return QDateTime(QDate(2026, 1, 2), QTime(14, 3, 7, 42)); });
        // With logging disabled, consoleLine still formats the line; logging is turned back on
        // afterwards for the tests that follow.
        MyLog::setEnabled(false);
        QCOMPARE(MyLog::consoleLine(QStringLiteral("abc")), QString("14:03:07.042 -- abc"));
        MyLog::setEnabled(true);
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
