/*
 * Drives HomeController against a FakeService, with each test starting from a saved session, a
 * fake monotonic clock and a RecordingNavigator that init installs and cleanup undoes. Events
 * fired through EventManager stand in for what the app sends. The checks then read the navigator's
 * calls, the fake's toasts and loading overlay, the stored preferences and the app state. Token
 * rejections 200 ms or less apart end the session once, signing out reaches the login page whether
 * or not the server answers, and a removed controller reacts to nothing.
 */
#include "model/account/user_info_model.h"
#include "account/user_utils.h"
#include "base/clock.h"
#include "model/chat/ai_assistant_chat_list_item.h"
#include "base/event_manager.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "config/app_events.h"
#include "config/app_setting_model.h"
#include "config/pref_keys.h"
#include "home/home_controller.h"
#include "support/fake_service.h"

#include <QTcpServer>
#include <QtTest>

#include <memory>

using devserver::Reply;

namespace {
// Paths the fake service is scripted on and whose requests are counted; kUserInfoPath is served by
// ai(), the other two by business().
const QString kOutLoginPath = QStringLiteral("/api/app/account/outLogin");
const QString kUserInfoPath = QStringLiteral("/api/v1/user/get-user-info/");
const QString kUserInfo2Path = QStringLiteral("/api/app/user/getInfo");

// An origin where nothing listens.
QString deadOrigin()
{
    // Listening with no port lets the system pick a free one; closing the probe leaves that port
    // with no listener, so requests sent there fail to connect.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
} // namespace

class TestHomeController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    RecordingNavigator m_nav;
    // Milliseconds read by the fake monotonic clock that init installs; tests add to it to space
    // events apart.
    qint64 m_monotonic = 5'000'000;

    HomeController *newController() { return Registry::put(new HomeController); }
    int loginCount() const
    {
        // Counts only offAll calls to "/login", so any other navigation the controller does is
        // left out.
        return int(std::count_if(m_nav.calls.begin(), m_nav.calls.end(),
                                 [](const auto &c) { return c.op == "offAll" && c.target == "/login"; }));
    }
    // The session the local service knows, so the window's own loads are not rejected.
    void signIn() { UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QString()}); }

private slots:
    // Runs before each test: a fresh user cache and service, the fake clock, a navigator whose
    // stack holds only "/home", then a saved session.
    void init()
    {
        UserUtils::resetCacheForTest();
        m_fake = std::make_unique<FakeService>();
        Clock::setMonotonicForTest([this] { return m_monotonic; });
        m_nav = RecordingNavigator();
        m_nav.stack = QStringList{QStringLiteral("/home")};
        Navigator::install(&m_nav);
        signIn();
    }
    // Undoes init after each test: ends the session, detaches the navigator, drops the service and
    // restores the real clock.
    void cleanup()
    {
        UserUtils::logout();
        Navigator::install(nullptr);
        m_fake.reset();
        Clock::resetForTest();
    }

    void aBurstOfRejectionsEndsTheSessionOnce_data()
    {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<int>("logins");
        // The rows make the window 200 ms inclusive: a second rejection 50 or 200 ms after the
        // first adds no login, while one at 201 ms does.
        QTest::newRow("50 ms apart") << qint64(50) << QStringLiteral("登录已过期") << 1;
        QTest::newRow("exactly 200 ms") << qint64(200) << QStringLiteral("登录已过期") << 1;
        QTest::newRow("201 ms apart") << qint64(201) << QStringLiteral("登录已过期") << 2;
        QTest::newRow("second without text") << qint64(50) << QString() << 1;
    }
    void aBurstOfRejectionsEndsTheSessionOnce()
    {
        QFETCH(qint64, gap);
        QFETCH(QString, secondText);
        QFETCH(int, logins);
        newController();
        // A current chat is set so the test can see the rejection clear it.
        m_fake->appSetting->curChat.set(std::make_shared<AiAssistantChatListItem>());
        EventManager::fireEvent(TokenInvalidEvent{QStringLiteral("请重新登录")});
        QTRY_COMPARE(loginCount(), 1);
        QVERIFY(!UserUtils::checkIsLogin());
        QVERIFY(!m_fake->appSetting->curChat());
        QCOMPARE(m_fake->prefs->getInt(PrefKeys::lastAiAssistantId), std::optional<int>(-1));

        m_monotonic += gap;
        // A new session is saved so the second rejection has one to end.
        signIn();
        EventManager::fireEvent(TokenInvalidEvent{secondText});
        QVERIFY(m_fake->awaitSentRequests()); // the event is delivered, and what it sends has arrived
        // Both texts are expected as toasts even when the second rejection is ignored; an empty
        // text adds no toast.
        QStringList toasts{QStringLiteral("请重新登录")};
        if (!secondText.isEmpty())
            toasts << secondText;
        QTRY_COMPARE(m_fake->feedback.toastTexts(), toasts);
        QTRY_COMPARE(loginCount(), logins);
        for (const auto &t : m_fake->feedback.toasts)
            QCOMPARE(t.type, 0);
        QCOMPARE(UserUtils::checkIsLogin(), logins == 1); // an ignored event leaves the new session
    }

    void signOutLandsOnLoginWhateverTheServerSays_data()
    {
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("server up") << true;
        QTest::newRow("server unreachable") << false;
    }
    void signOutLandsOnLoginWhateverTheServerSays()
    {
        QFETCH(bool, serverUp);
        // Scripted in both rows; once the business origin points at a dead port, no request
        // reaches it, so the count below is 0.
        m_fake->business().script(kOutLoginPath, Reply::envelope(200, "ok", Json::object()));
        if (!serverUp)
            m_fake->pointBusinessAt(deadOrigin());
        HomeController *c = newController();
        c->logout();
        // The loading overlay is shown with an empty text.
        QCOMPARE(m_fake->feedback.loadingShown.last(), QString());
        QTRY_COMPARE(loginCount(), 1);
        QVERIFY(!m_fake->feedback.loadingVisible);
        QVERIFY(!UserUtils::checkIsLogin());
        QCOMPARE(ApiConfig::getAccessToken(), std::nullopt);
        QCOMPARE(m_fake->business().requestsTo(kOutLoginPath).size(), size_t(serverUp ? 1 : 0));
    }

    void choosingAnAssistantBringsTheChatToTheFront()
    {
        HomeController *c = newController();
        // The controller opens on kSquare; the test moves to kMine first so that the switch to
        // kChat can only come from the event.
        QCOMPARE(c->menuIndex(), HomeController::kSquare);
        c->onClickLeftMenu(HomeController::kMine);
        EventManager::fireEvent(SelectAiAssistantEvent{});
        QTRY_COMPARE(c->menuIndex(), HomeController::kChat);
    }

    void theProfilesAreFetchedIntoTheAppState()
    {
        m_fake->ai().script(kUserInfoPath, Reply::envelope(200, "ok", Json{{"phone", "13800138000"}, {"gender", 1}}));
        m_fake->business().script(kUserInfo2Path, Reply::envelope(200, "ok", Json{{"nickname", "小明"}, {"userType", 2}}));
        newController();
        QTRY_VERIFY(m_fake->appSetting->userInfo());
        QTRY_VERIFY(m_fake->appSetting->userInfo2());
        QCOMPARE(m_fake->appSetting->userInfo()->phone, std::optional<QString>("13800138000"));
        QCOMPARE(m_fake->appSetting->userInfo2()->nickname, std::optional<QString>(QStringLiteral("小明")));
    }

    void aClosedWindowHearsNoMoreEvents()
    {
        newController();
        // After removal from the registry, the two events that follow must change nothing.
        Registry::remove<HomeController>();
        EventManager::fireEvent(LogoutEvent{});
        EventManager::fireEvent(TokenInvalidEvent{QStringLiteral("请重新登录")});
        // A later post delivered means the earlier ones were.
        QObject owner;
        bool delivered = false;
        EventManager::on<LogoutEvent>([&](const LogoutEvent &) { delivered = true; }, &owner);
        EventManager::fireEvent(LogoutEvent{});
        QTRY_VERIFY(delivered);
        // No login navigation, no toast and a session still held together show that neither event
        // reached a controller.
        QCOMPARE(loginCount(), 0);
        QVERIFY(m_fake->feedback.toasts.empty());
        QVERIFY(UserUtils::checkIsLogin());
    }
};

// QTEST_MAIN builds the application object and runs each test slot, with init before it and
// cleanup after it.
QTEST_MAIN(TestHomeController)
#include "tst_home_controller.moc"
