/*
 * Tests LoginPageController against a FakeService that records toasts, loading indicators, stored
 * preferences and the requests sent to the business service, with a RecordingNavigator standing in
 * for navigation. Each test registers a fresh controller in the Registry, scripts replies for the
 * SMS and login paths, then checks which toasts, navigation calls, stored values and requests
 * follow. init saves the global countdown length, rebuilds the fake and the secret store, and
 * installs the navigator. cleanup signs out, uninstalls the navigator and puts the countdown
 * length back, so a test that shortens the countdown or signs in leaves nothing for the next one.
 */
#include "account/login_page_controller.h"
#include "account/user_utils.h"
#include "base/durations.h"
#include "base/preference_store.h"
#include "base/registry.h"
#include "base/secret_store.h"
#include "config/api_config.h"
#include "config/pref_keys.h"
#include "support/fake_service.h"

#include <QtTest>

#include <memory>

using devserver::Reply;

namespace {
const QString kSmsPath = QStringLiteral("/api/app/sms/sendSms");
const QString kLoginPath = QStringLiteral("/api/app/account/login/byCode");
const QString kPhone = QStringLiteral("13800138000");

// Builds the data part of a login reply for user 77. With withToken false the token is left out,
// which aFailedSignInStaysOnThePage uses to show that a 200 reply without a token still counts as
// a failure.
Json loginReply(bool withToken)
{
    Json data = {{"id", 77}, {"newRegist", 0}};
    if (withToken)
        data["token"] = "tok-77";
    return data;
}
} // namespace

class TestLoginPageController : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and reset in cleanup, so each test starts with empty request, toast and
    // preference records.
    std::unique_ptr<FakeService> m_fake;
    RecordingNavigator m_nav;
    // Points at the SecretStore that init places in the Registry over the fake's temporary
    // directory; the sign-in test reads the stored user record from it.
    SecretStore *m_secrets = nullptr;
    // Durations::smsCountdownSeconds is a global shared by every test, so init keeps its value
    // here and cleanup writes it back.
    int m_savedSeconds = 0;

    // Places a new controller in the Registry and returns it. Tests that need a second controller
    // first call Registry::remove, so the next call registers a fresh one.
    LoginPageController *newController() { return Registry::put(new LoginPageController); }

private slots:
    void init()
    {
        m_savedSeconds = Durations::smsCountdownSeconds;
        // Clears cached user state, so a sign-in from an earlier test does not show through.
        UserUtils::resetCacheForTest();
        m_fake = std::make_unique<FakeService>(std::nullopt);
        // The store name includes the process id, so each run of this binary has its own entries.
        m_secrets = Registry::put(new SecretStore(QStringLiteral("sorvel-test-login-%1").arg(QCoreApplication::applicationPid()),
                                                  m_fake->dir.path()));
        m_nav = RecordingNavigator();
        // The stack starts as if the login page were showing. Navigation calls then land in
        // m_nav.calls, which the tests inspect.
        m_nav.stack = QStringList{QStringLiteral("/login")};
        Navigator::install(&m_nav);
    }
    void cleanup()
    {
        // Signs out before the fake goes away, so a session written by a sign-in test is cleared
        // while its stores still exist.
        UserUtils::logout();
        Navigator::install(nullptr);
        m_fake.reset();
        Durations::smsCountdownSeconds = m_savedSeconds;
    }

    // Each row pairs an input the controller must refuse before sending anything with the single
    // toast it should show. The rows cover unchecked consent, an empty number, 10 and 12 digits,
    // 11 digits starting with 2, a trailing newline, full-width digits and, on sign-in, an empty
    // code.
    void refusedInputsNeverReachTheServer_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        const QString consent = QStringLiteral("请同意用户服务条款");
        const QString empty = QStringLiteral("请先输入手机号");
        const QString wrong = QStringLiteral("请先输入正确的手机号");
        QTest::newRow("code: consent off") << false << false << kPhone << "" << consent;
        QTest::newRow("code: empty number") << true << false << "" << "" << empty;
        QTest::newRow("code: 10 digits") << true << false << "1380013800" << "" << wrong;
        QTest::newRow("code: 11 digits from 2") << true << false << "23800138000" << "" << wrong;
        QTest::newRow("code: trailing newline") << true << false << "13800138000\n" << "" << wrong;
        QTest::newRow("code: full-width digits") << true << false << QString::fromUtf16(u"１３８００１３８０００") << ""
                                                << wrong;
        QTest::newRow("sign-in: consent off") << false << true << kPhone << "123456" << consent;
        QTest::newRow("sign-in: empty number") << true << true << "" << "123456" << empty;
        QTest::newRow("sign-in: 12 digits") << true << true << "138001380001" << "123456" << wrong;
        QTest::newRow("sign-in: empty code") << true << true << kPhone << "" << QStringLiteral("请先输入短信验证码");
    }
    void refusedInputsNeverReachTheServer()
    {
        QFETCH(bool, agreed);
        QFETCH(bool, signIn);
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, toast);
        LoginPageController *c = newController();
        c->agreed.set(agreed);
        if (signIn)
            c->loign(phone, code);
        else
            c->sendSmsCode(phone);
        // Exactly one toast, the expected text, with type 2 as for the other refusals in these
        // tests.
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        QCOMPARE(m_fake->feedback.toasts.front().type, 2);
        // No loading indicator appears, because the refusal happens before any request starts.
        QVERIFY(m_fake->feedback.loadingShown.isEmpty());
        // The request lists are read only after the fake has waited for sent requests, so an empty
        // list means nothing went out rather than nothing having arrived yet.
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(m_fake->business().requestsTo(kSmsPath).empty());
        QVERIFY(m_fake->business().requestsTo(kLoginPath).empty());
        // A refused send must not start the countdown.
        QVERIFY(c->canSendCode());
    }

    void theCountdownRunsDownThenAllowsAnotherCode()
    {
        // The tick drops to 5 ms and the length to 3, so the whole countdown runs in a few
        // milliseconds. ScopedDuration restores the tick, and cleanup restores the length.
        ScopedDuration tick(Durations::smsCountdownTick, std::chrono::milliseconds(5));
        Durations::smsCountdownSeconds = 3;
        m_fake->business().script(kSmsPath, Reply::envelope(200, "ok", Json{{"message", 1}}));
        LoginPageController *c = newController();
        // The short tick can run the whole countdown between two polls: watch the changes.
        QList<int> shown;
        bool tickingWhileShown = true;
        // The listener records only changes, so a 3 second countdown yields 2, 1, 0. Every change
        // must arrive while the timer runs and sending is blocked. The nested sendSmsCode must add
        // neither a request nor a toast, which the checks further down confirm.
        c->countdown.listen(c, [&] {
            shown << c->countdown();
            tickingWhileShown = tickingWhileShown && c->countdownTimer->isActive() && !c->canSendCode();
            c->sendSmsCode(kPhone); // ignored while it runs, silently
        });
        QList<bool> ready;
        // Records each change of canSendCode: false when the code goes out, then true once the
        // countdown ends.
        c->canSendCode.listen(c, [&] { ready << c->canSendCode(); });
        c->sendSmsCode(kPhone);
        QTRY_COMPARE(ready, (QList<bool>{false, true}));
        QCOMPARE(shown, (QList<int>{2, 1, 0}));
        QVERIFY(tickingWhileShown);
        QVERIFY(!c->countdownTimer->isActive());
        QCOMPARE(m_fake->business().requestsTo(kSmsPath).size(), size_t(1));
        QVERIFY(m_fake->feedback.toasts.empty());

        // The request body carries the number under "phone".
        const Json body = m_fake->business().requestsTo(kSmsPath).front().json().value();
        QCOMPARE(QString::fromStdString(body.at("phone").get<std::string>()), kPhone);
    }

    void aFailedCodeRequestResetsTheCountdownWithoutStartingIt()
    {
        ScopedDuration tick(Durations::smsCountdownTick, std::chrono::milliseconds(5));
        Durations::smsCountdownSeconds = 2;
        // A first, successful send runs a 2 second countdown to 0. scriptOnce leaves the next
        // request free for the failing reply scripted below.
        m_fake->business().scriptOnce(kSmsPath, Reply::envelope(200, "ok", Json{{"message", 1}}));
        LoginPageController *c = newController();
        QList<bool> ready;
        c->canSendCode.listen(c, [&] { ready << c->canSendCode(); });
        c->sendSmsCode(kPhone);
        QTRY_COMPARE(ready, (QList<bool>{false, true}));
        QCOMPARE(c->countdown(), 0);

        m_fake->business().scriptOnce(kSmsPath, Reply::envelope(500, QStringLiteral("发送过于频繁"), Json::object()));
        c->sendSmsCode(kPhone);
        // The failed reply sets the countdown back to the full length without starting the timer,
        // keeps sending allowed and shows the server's message as the toast.
        QTRY_COMPARE(c->countdown(), 2);
        QVERIFY(c->canSendCode());
        QVERIFY(!c->countdownTimer->isActive());
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("发送过于频繁")});
    }

    void aSignInStoresPhoneAndSessionAndReplacesThePage()
    {
        m_fake->business().script(kLoginPath, Reply::envelope(200, "ok", loginReply(true)));
        LoginPageController *c = newController();
        QCOMPARE(c->phoneController(), QString()); // first start
        c->loign(kPhone, QStringLiteral("123456"));
        // Exactly one navigation call, an "off" to "/home", which replaces the login page.
        QTRY_COMPARE(m_nav.calls.size(), size_t(1));
        QCOMPARE(m_nav.calls[0].op, QString("off"));
        QCOMPARE(m_nav.calls[0].target, QString("/home"));
        // The loading indicator is shown once during sign-in and hidden again afterwards.
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{QStringLiteral("登录中")});
        QVERIFY(!m_fake->feedback.loadingVisible);

        // On success the number goes to preferences and the token to ApiConfig. The secret store
        // gets a JSON record whose user_id comes from the reply's id, with the access token and an
        // empty refresh.
        QCOMPARE(m_fake->prefs->getString(PrefKeys::lastLoginPhoneNum), std::optional<QString>(kPhone));
        QCOMPARE(ApiConfig::getAccessToken(), std::optional<QString>("tok-77"));
        QCOMPARE(m_secrets->value(PrefKeys::userInfoModel),
                 std::optional<QString>(R"({"user_id":77,"access":"tok-77","refresh":""})"));
        const Json body = m_fake->business().requestsTo(kLoginPath).front().json().value();
        QCOMPARE(QString::fromStdString(body.at("verifyCode").get<std::string>()), QString("123456"));

        // After a later sign-out the page offers the number of that sign-in.
        UserUtils::logout();
        // The old controller leaves the Registry first, so newController builds one that reads the
        // stored number afresh.
        Registry::remove<LoginPageController>();
        QCOMPARE(newController()->phoneController(), kPhone);
    }

    void aFailedSignInStaysOnThePage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QString>("toast");
        // A 200 reply without a token shows the fixed network toast rather than the reply's
        // message. A 500 reply shows the server's message.
        QTest::newRow("reply without token") << 200 << false << QStringLiteral("网络异常，请稍后再试");
        QTest::newRow("server refuses") << 500 << true << QStringLiteral("验证码错误");
    }
    void aFailedSignInStaysOnThePage()
    {
        QFETCH(int, code);
        QFETCH(bool, withToken);
        QFETCH(QString, toast);
        m_fake->business().script(kLoginPath, Reply::envelope(code, QStringLiteral("验证码错误"), loginReply(withToken)));
        LoginPageController *c = newController();
        c->loign(kPhone, QStringLiteral("123456"));
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        QCOMPARE(m_fake->feedback.toasts.front().type, 2);
        // Neither failure may navigate, leave a session or store the number.
        QVERIFY(m_nav.calls.empty());
        QVERIFY(!UserUtils::checkIsLogin());
        QVERIFY(!m_fake->prefs->contains(PrefKeys::lastLoginPhoneNum));
    }

    void aReplyAfterThePageHasGoneRunsNothing()
    {
        // The reply is held back 50 ms, so the controller can be removed while the request is
        // still pending.
        m_fake->business().script(kLoginPath, Reply::envelope(200, "ok", loginReply(true)).after(std::chrono::milliseconds(50)));
        LoginPageController *c = newController();
        c->loign(kPhone, QStringLiteral("123456"));
        QTRY_COMPARE(m_fake->business().requestsTo(kLoginPath).size(), size_t(1));
        Registry::remove<LoginPageController>();
        // A pending count of 0 means the delayed login reply has been sent out.
        QTRY_COMPARE(m_fake->business().pendingCount(), 0);
        // A later reply delivered means the earlier one was too.
        m_fake->business().scriptOnce(kSmsPath, Reply::envelope(200, "ok", Json{{"message", 1}}));
        // A second controller's SMS request serves as a marker. Once its reply has switched
        // canSendCode off, the earlier login reply has been handled too, and it must not have
        // navigated or signed in.
        LoginPageController *marker = newController();
        marker->sendSmsCode(kPhone);
        QTRY_VERIFY(!marker->canSendCode());
        QVERIFY(m_nav.calls.empty());
        QVERIFY(!UserUtils::checkIsLogin());
    }
};

QTEST_MAIN(TestLoginPageController)
#include "tst_login_page_controller.moc"
