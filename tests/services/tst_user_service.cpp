/*
 * Checks UserService calls against the harness's fake business and AI servers, comparing the event
 * sequence each scripted reply produces. Rows in endpoints_data pair an Endpoint with a reply and
 * expected events, and checkRow runs each one on a harness reset before every row. The rows pin
 * down which failures show a toast, which only call back, and which are only logged and leave no
 * event. A separate test uploads a file that does not exist and expects it to fail locally, with
 * nothing sent to the server.
 */
#include "net/user_service.h"

#include "service_harness.h"

using namespace services_test;

namespace {
// Shared by every endpoint lambda, which use it without capturing it.
UserService user;

// A one-page envelope with fixed counts; only the length of records shows up in the events.
Json pageOf(const Json &records)
{
    return Json{{"current", 1}, {"pages", 1}, {"total", 1}, {"size", 10}, {"records", records}};
}

// Success callback for paged calls. It records the number of records, or "none" when the reply had
// no data, so pageOf with one empty object gives "onSuccess:1".
template <class T>
UserService::PageResult<T> paged(QStringList &ev)
{
    return [&ev](const std::optional<ApiPageResult<T>> &p) {
        ev << "onSuccess:" + (p ? QString::number(p->records.size()) : QStringLiteral("none"));
    };
}
} // namespace

class TestUserService : public QObject
{
    Q_OBJECT
    ServiceHarness h;

private slots:
    void initTestCase() { QVERIFY(h.start()); }
    void init() { h.reset(); }

    void endpoints_data();
    void endpoints() { h.checkRow(); }

    // The feedback form waits for one of the two callbacks for every image.
    void uploadOfAFileThatCannotBeRead()
    {
        QObject context;
        // gone.png is never created in the harness directory, so reading it fails.
        user.uploadFileNotLoading(&context, h.dir.filePath(QStringLiteral("gone.png")),
                                  [&](const ChatFileUploadResult &) { *h.events << "onSuccess"; },
                                  mark(*h.events, "onError"));
        // A failed read reports like a network failure: a type-2 network toast, then onError.
        QTRY_COMPARE(*h.events, (QStringList{"toast2:" + kNetwork, "onError"}));
        // Waits for requests in flight, so the empty check below cannot pass just because a
        // request has not been sent yet.
        QVERIFY(h.fake->awaitSentRequests());
        QVERIFY(h.fake->business().requests().empty());
    }
};

void TestUserService::endpoints_data()
{
    ServiceHarness::addColumns();
    const QString net = "toast2:" + kNetwork;
    const QString server = "toast2:" + kBusy;

    const Endpoint sms{[](QObject *c, QStringList &ev) {
                           user.sendLoginSmsCode2(c, "13800000000", mark(ev, "onSuccess"), mark(ev, "onError"));
                       },
                       Server::business, "POST", "/app/sms/sendSms",
                       Json{{"phone", "13800000000"}, {"type", "2"}, {"region", "1"}, {"regionCode", "86"},
                            {"encryptionStatus", "0"}}};
    QTest::newRow("sendLoginSmsCode2 ok") << sms << ok(Json{{"message", 1}}) << QStringList{"onSuccess"};
    // A success reply with null data is treated as a network failure.
    QTest::newRow("sendLoginSmsCode2 null data") << sms << ok(Json()) << QStringList{net, "onError"};
    QTest::newRow("sendLoginSmsCode2 error") << sms << busy() << QStringList{server, "onError"};

    const Endpoint login{[](QObject *c, QStringList &ev) {
                             user.loginBySmsCode2(
                                 c, "13800000000", "1234",
                                 [&ev](const LoginInfoModel2 &m) { ev << "onSuccess:" + QString::number(m.id); },
                                 [&ev](int code, const QString &msg) {
                                     ev << QStringLiteral("onError:%1:%2").arg(code).arg(msg);
                                 });
                         },
                         Server::business, "POST", "/app/account/login/byCode",
                         Json{{"phone", "13800000000"}, {"verifyCode", "1234"}}};
    // The loading event carries the login text, and the id 7 from the reply reaches onSuccess.
    QTest::newRow("loginBySmsCode2 ok") << login << ok(Json{{"id", 7}, {"newRegist", 0}, {"token", "T"}})
                                        << QStringList{"loading:登录中", "onSuccess:7", "dismiss"};
    QTest::newRow("loginBySmsCode2 error has no toast")
        << login << busy(4002) << QStringList{"loading:登录中", "onError:4002:" + kBusy, "dismiss"};

    const Endpoint logout{
        [](QObject *c, QStringList &ev) { user.logout2(c, mark(ev, "onError"), mark(ev, "onSuccess")); },
        Server::business, "POST", "/app/account/outLogin", Json::object()};
    // The bare value true counts as success. A reply with no data calls onError without a toast.
    QTest::newRow("logout2 ok") << logout << ok(true) << QStringList{"loading:", "onSuccess", "dismiss"};
    QTest::newRow("logout2 without data") << logout << noData() << QStringList{"loading:", "onError", "dismiss"};
    QTest::newRow("logout2 error has no toast") << logout << busy() << QStringList{"loading:", "onError", "dismiss"};

    const Endpoint info2{[](QObject *c, QStringList &ev) {
                             // getUserInfo2 has only a success callback, so its failures leave no
                             // event at all.
                             user.getUserInfo2(c, [&ev](const UserInfoModel2 &m) {
                                 ev << "onSuccess:" + m.nickname.value_or("-");
                             });
                         },
                         Server::business, "GET", "/app/user/getInfo"};
    QTest::newRow("getUserInfo2 ok") << info2 << ok(Json{{"nickname", "小明"}, {"userType", 1}})
                                     << QStringList{"onSuccess:小明"};
    QTest::newRow("getUserInfo2 error is only logged") << info2 << busy() << QStringList{};

    const Endpoint info{[](QObject *c, QStringList &ev) {
                            user.getUserInfo(c, [&ev](const UserInfoModel &m) { ev << "onSuccess:" + m.phone.value_or("-"); });
                        },
                        Server::ai, "GET", "/v1/user/get-user-info/"};
    QTest::newRow("getUserInfo ok") << info << ok(Json{{"phone", "138"}, {"gender", 1}}) << QStringList{"onSuccess:138"};
    // Gender sent as text instead of a number makes the reply unusable; nothing reaches the
    // callback.
    QTest::newRow("getUserInfo gender as text is only logged") << info << ok(Json{{"gender", "1"}}) << QStringList{};
    QTest::newRow("getUserInfo error is only logged") << info << down() << QStringList{};

    const Endpoint feedback{[](QObject *c, QStringList &ev) {
                                // The error callback comes first and records a message. type 2 is
                                // sent as "2", and imgPath is passed through as given.
                                user.feedbackHelp(c, 2, "内容", "a.png||b.png", "13800000000", markMsg(ev, "onError"),
                                                  mark(ev, "onSuccess"));
                            },
                            Server::business, "POST", "/app/user/feedback/save",
                            Json{{"content", "内容"}, {"imgPath", "a.png||b.png"}, {"contactTel", "13800000000"},
                                 {"type", "2"}}};
    QTest::newRow("feedbackHelp ok") << feedback << ok(Json::object()) << QStringList{"onSuccess"};
    // Missing data reaches onError with the network message, and no toast is shown.
    QTest::newRow("feedbackHelp without data") << feedback << noData() << QStringList{"onError:" + kNetwork};
    QTest::newRow("feedbackHelp error has no toast") << feedback << busy() << QStringList{"onError:" + kBusy};

    const Endpoint history{[](QObject *c, QStringList &ev) {
                               // The callbacks are passed as complete, error, start and page, but
                               // the events always run onStart, then the result, then onComplete.
                               user.feedbackList(c, mark(ev, "onComplete"), markMsg(ev, "onError"), mark(ev, "onStart"),
                                                 paged<FeedbackModelEntity>(ev));
                           },
                           Server::business, "GET", "/app/user/feedback/userFeedbackList"};
    QTest::newRow("feedbackList ok") << history << ok(pageOf(Json::array({Json::object()})))
                                     << QStringList{"onStart", "onSuccess:1", "onComplete"};
    // Missing data is a success with "none", not an error.
    QTest::newRow("feedbackList without data") << history << noData()
                                               << QStringList{"onStart", "onSuccess:none", "onComplete"};
    QTest::newRow("feedbackList error") << history << busy()
                                        << QStringList{"onStart", "onError:" + kBusy, "onComplete"};

    const Endpoint problems{[](QObject *c, QStringList &ev) {
                                // No start or complete callbacks here, so each case records a
                                // single event.
                                user.problemList(c, markMsg(ev, "onError"), paged<ProblemModelEntity>(ev));
                            },
                            Server::business, "GET", "/app/user/common/problem/list"};
    QTest::newRow("problemList ok") << problems << ok(pageOf(Json::array({Json{{"title", "怎么用"}}})))
                                    << QStringList{"onSuccess:1"};
    QTest::newRow("problemList error") << problems << busy() << QStringList{"onError:" + kBusy};

    const Endpoint upload{[](QObject *c, QStringList &ev) {
                              user.uploadFileNotLoading(
                                  c, uploadFilePath,
                                  [&ev](const ChatFileUploadResult &r) { ev << "onSuccess:" + r.url.value_or("-"); },
                                  mark(ev, "onError"));
                          },
                          Server::business, "POST", "/app/common/upload", Json(), {}, {}, true};
    QTest::newRow("uploadFileNotLoading ok") << upload << ok(Json{{"url", "https://x/a.png"}})
                                             << QStringList{"onSuccess:https://x/a.png"};
    // A network failure gives the type-2 network toast, and a server error gives the type-2 busy
    // toast.
    QTest::newRow("uploadFileNotLoading network failure") << upload << down() << QStringList{net, "onError"};
    QTest::newRow("uploadFileNotLoading error") << upload << busy() << QStringList{server, "onError"};
}

// A QCoreApplication is enough, since feedback goes to the harness's event list.
QTEST_GUILESS_MAIN(TestUserService)
#include "tst_user_service.moc"
