/*
 * Exercises the environment-switch controller against a fake service. Each test starts signed in
 * as user 9, with a recording navigator whose stack is /home over /egg. Choosing a different
 * preset environment, or entering valid custom hosts, rewrites the base URLs of the three selected
 * HTTP clients and the stream URL, stores the choice in preferences, pops the page and signs out.
 * Invalid custom hosts only raise a toast. baseUrls() and backCount() read the outcome from the
 * clients and from the navigator's recorded calls.
 */
#include "account/egg_page_controller.h"
#include "account/user_utils.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "config/pref_keys.h"
#include "home/home_controller.h"
#include "net/http_client.h"
#include "net/http_clients.h"
#include "net/stream_utils.h"
#include "support/fake_service.h"

#include <QtTest>

#include <memory>

class TestEggPageController : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init() and released in cleanup(), so each test gets its own preferences and app
    // settings.
    std::unique_ptr<FakeService> m_fake;
    RecordingNavigator m_nav;

    // The controller is handed to the registry, and the pointer returned is the one the tests
    // drive.
    EggPageController *newController() { return Registry::put(new EggPageController); }
    // The order is the default client, then the upload client, then the Java client. The expected
    // lists are written in the same order, for example 8000, 8000 and 8088 for local.
    QStringList baseUrls() const
    {
        return {selectClient({}).baseUrl(), selectClient({.isUpload = true}).baseUrl(),
                selectClient({.isJava = true}).baseUrl()};
    }
    // Turns the pointer from the global ::selectClient into a reference. The qualified name is
    // needed because this static member has the same name.
    static HttpClient &selectClient(ClientSelector s) { return *::selectClient(s); }
    // Counts only the navigator calls whose op is "back", which is how many times the page was
    // closed.
    int backCount() const
    {
        return int(std::count_if(m_nav.calls.begin(), m_nav.calls.end(), [](const auto &c) { return c.op == "back"; }));
    }

private slots:
    void init()
    {
        // The cache is reset before the session is saved, so that no login state from an earlier
        // test reaches checkIsLogin().
        UserUtils::resetCacheForTest();
        m_fake = std::make_unique<FakeService>();
        m_nav = RecordingNavigator();
        m_nav.stack = QStringList{QStringLiteral("/home"), QStringLiteral("/egg")};
        Navigator::install(&m_nav);
        UserUtils::saveSession(LoginInfoModel{9, QStringLiteral("tok-9"), QString()});
    }
    // Undoes init() in reverse order: logs out, removes the navigator, then drops the fake.
    void cleanup()
    {
        UserUtils::logout();
        Navigator::install(nullptr);
        m_fake.reset();
    }

    void localPointsEverythingAtTheLoopbackAndSignsOut()
    {
        Registry::put(new HomeController); // the main window beneath the page
        EggPageController *c = newController();
        QCOMPARE(c->selectedIndex(), 0);
        // The controller starts at index 0, so choosing local is a real change and is applied. The
        // default and upload clients move to port 8000 and the Java client to 8088.
        c->selectEnv(EnvType::local);

        QCOMPARE(baseUrls(), (QStringList{"http://127.0.0.1:8000/api", "http://127.0.0.1:8000/api",
                                          "http://127.0.0.1:8088/api"}));
        // The stream URL follows the default client's host with the chat send path appended.
        QCOMPARE(StreamUtils::buildUrl(), QString("http://127.0.0.1:8000/api/v1/chat/send-msg/"));
        QCOMPARE(m_fake->appSetting->envType, EnvType(EnvType::local));
        QCOMPARE(m_fake->prefs->getString(PrefKeys::apiHostKey), std::optional<QString>("local"));
        // One back pops /egg. The move to the login route comes afterwards, which is why the stack
        // is checked with QTRY rather than at once.
        QCOMPARE(backCount(), 1);
        QVERIFY(!UserUtils::checkIsLogin());
        // Signing out clears the access token as well as the login flag.
        QCOMPARE(ApiConfig::getAccessToken(), std::nullopt);
        QTRY_COMPARE(m_nav.stack, QStringList{"/login"});
    }

    void theStoredChoiceOnlyPreselects()
    {
        // Only the preference is seeded. The app settings still say custom, which shows that the
        // stored host preselects a button without applying anything.
        m_fake->prefs->setString(PrefKeys::apiHostKey, QStringLiteral("dev"));
        EggPageController *c = newController();
        QCOMPARE(c->selectedIndex(), int(EnvType::dev));
        c->selectEnv(EnvType::dev); // already highlighted: nothing happens
        QCOMPARE(backCount(), 0);
        QVERIFY(UserUtils::checkIsLogin());
        QCOMPARE(m_fake->appSetting->envType, EnvType(EnvType::custom));

        // Switching away and back counts as two real changes, and each one pops the page. The Java
        // client ends on the default dev host.
        c->selectEnv(EnvType::test);
        c->selectEnv(EnvType::dev);
        QCOMPARE(backCount(), 2);
        QCOMPARE(m_fake->appSetting->envType, EnvType(EnvType::dev));
        QCOMPARE(m_fake->prefs->getString(PrefKeys::apiHostKey), std::optional<QString>("dev"));
        QCOMPARE(baseUrls()[2], EnvType::defaultApiHost2() + "/api");
    }

    void customHosts_data()
    {
        QTest::addColumn<QString>("ai");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("toast"); // empty: accepted
        QTest::addColumn<QString>("storedAi");
        QTest::addColumn<QString>("storedBusiness");
        QTest::newRow("origins") << "https://ai.test.example" << "http://10.0.0.1:8088" << ""
                                 << "https://ai.test.example" << "http://10.0.0.1:8088";
        QTest::newRow("blanks and trailing slash") << "  https://ai.test.example/ " << "http://biz.example:81//" << ""
                                                   << "https://ai.test.example" << "http://biz.example:81";
        QTest::newRow("business empty") << "https://ai.test.example" << "" << "请输入Java域名" << "" << "";
        QTest::newRow("ai empty") << "" << "https://biz.example" << "请输入AI域名" << "" << "";
        QTest::newRow("ai blank") << "   " << "https://biz.example" << "请输入AI域名" << "" << "";
        QTest::newRow("no scheme") << "ai.example.com" << "https://biz.example" << "请输入AI域名" << "" << "";
        QTest::newRow("other scheme") << "ftp://ai.example.com" << "https://biz.example" << "请输入AI域名" << "" << "";
        QTest::newRow("with a path") << "https://ai.example.com" << "https://biz.example/api" << "请输入Java域名" << ""
                                     << "";
        QTest::newRow("with a query") << "https://ai.example.com?x=1" << "https://biz.example" << "请输入AI域名" << ""
                                      << "";
    }
    void customHosts()
    {
        QFETCH(QString, ai);
        QFETCH(QString, business);
        QFETCH(QString, toast);
        QFETCH(QString, storedAi);
        QFETCH(QString, storedBusiness);
        // Both custom-host keys are removed first, so the contains checks for rejected rows depend
        // only on this call.
        m_fake->prefs->remove(PrefKeys::customEditApiHostKey);
        m_fake->prefs->remove(PrefKeys::customEditJavaApiHostKey);
        // A snapshot of the three base URLs, used to show that a rejected input leaves every
        // client as it was.
        const QStringList before = baseUrls();
        EggPageController *c = newController();
        c->updateCustomApi(ai, business);
        if (!toast.isEmpty()) {
            QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
            QCOMPARE(m_fake->feedback.toasts.front().type, 2);
            QVERIFY(!m_fake->prefs->contains(PrefKeys::apiHostKey));
            QVERIFY(!m_fake->prefs->contains(PrefKeys::customEditApiHostKey));
            QVERIFY(!m_fake->prefs->contains(PrefKeys::customEditJavaApiHostKey));
            QCOMPARE(baseUrls(), before);
            QCOMPARE(backCount(), 0);
            QVERIFY(UserUtils::checkIsLogin());
            return;
        }
        QVERIFY(m_fake->feedback.toasts.empty());
        QCOMPARE(m_fake->prefs->getString(PrefKeys::apiHostKey), std::optional<QString>("custom"));
        QCOMPARE(m_fake->prefs->getString(PrefKeys::customEditApiHostKey), std::optional<QString>(storedAi));
        QCOMPARE(m_fake->prefs->getString(PrefKeys::customEditJavaApiHostKey), std::optional<QString>(storedBusiness));
        // The default and upload clients both take the AI origin plus /api; the Java client takes
        // the business origin plus /api.
        QCOMPARE(baseUrls(), (QStringList{storedAi + "/api", storedAi + "/api", storedBusiness + "/api"}));
        QCOMPARE(backCount(), 1);
        QVERIFY(!UserUtils::checkIsLogin());

        // As after a restart: no button is highlighted.
        Registry::remove<EggPageController>();
        // The new instance reads the stored custom choice, and its index equals EnvType::custom.
        QCOMPARE(newController()->selectedIndex(), int(EnvType::custom));
    }
};

QTEST_MAIN(TestEggPageController)
#include "tst_egg_page_controller.moc"
