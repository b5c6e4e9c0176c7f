/*
 * Exercises HomeService's drawing-task calls against the harness's fake AI server. For each
 * scripted reply it checks the exact sequence of recorded UI events: loading text, toasts, success
 * or error callbacks, and dismissal. Most cases are rows of endpoints_data that pair an Endpoint
 * (call, server, method, path, expected body) with a reply and an expected event list, all checked
 * by ServiceHarness::checkRow. Separate slots cover the two-step action-then-modal flow, where the
 * modal request must carry the task id returned by the action, and how fetch paths encode a task
 * id.
 */
#include "net/home_service.h"

#include "service_harness.h"

using namespace services_test;

namespace {
// Shared by every Endpoint lambda below. They use it without capturing it, so rows built in
// endpoints_data can run later in endpoints.
HomeService home;

// Whole event string, prefix included, expected when an action or modal step ends in code 500, a
// network failure or a reply the service cannot use.
const QString kExpired = QStringLiteral("toast0:任务已过期，请重新输入提示词生成");
// Put before each raw base64 image in the expected bodies, so an input "QUFB" must be sent as
// kPrefix + "QUFB".
const QString kPrefix = QStringLiteral("data:image/png;base64,");

// Success callback for the commit-style calls. It records "onSuccess:" plus the reply's result, or
// "-" when there is none, so {"result":"t3"} gives "onSuccess:t3". It holds ev by reference, so
// the list must outlive the request.
HomeService::Result<MidjourneyCommitData> committed(QStringList &ev)
{
    return [&ev](const MidjourneyCommitData &d) { ev << "onSuccess:" + d.result.value_or("-"); };
}

// The same paintImageActionPay call serves the single-step rows (needModal false) and the modal
// tests (true). The expected action body omits the modal prompt "改成狗", which only appears in the
// later modal request.
Endpoint action(bool needModal)
{
    return {[needModal](QObject *c, QStringList &ev) {
                home.paintImageActionPay(c, "猫", "--ar 16:9", "MJ::JOB::upsample::1", needModal, "改成狗", "t1",
                                         committed(ev), mark(ev, "onError"));
            },
            Server::ai, "POST", "/v1/chat/mj/submit/action",
            Json{{"customId", "MJ::JOB::upsample::1"}, {"taskId", "t1"}, {"textPrompt", "猫"}, {"parameters", "--ar 16:9"}}};
}
} // namespace

// Each test function and each data row starts from a reset harness, so scripted replies, recorded
// requests and events never carry over.
class TestHomeServicePaint : public QObject
{
    Q_OBJECT
    ServiceHarness h;

private slots:
    // Fails the whole run if the fake servers cannot start.
    void initTestCase() { QVERIFY(h.start()); }
    void init() { h.reset(); }

    void endpoints_data();
    // checkRow reads the columns that ServiceHarness::addColumns declared in endpoints_data.
    void endpoints() { h.checkRow(); }

    // The action's reply names the new task; the modal step refers to it, under the overlay.
    void modalStep_data()
    {
        QTest::addColumn<Reply>("modalReply");
        QTest::addColumn<QStringList>("expected");
        // Unlike the single-step action rows, every list here starts with loading and ends with
        // dismiss, so the overlay belongs to the modal step only.
        QTest::newRow("ok") << ok(Json{{"result", "t3"}})
                            << QStringList{"loading:加载中", "onSuccess:t3", "dismiss"};
        // Code 1001 gives the same type-0 busy toast as the single-step action rows for busy
        // codes.
        QTest::newRow("code 1001") << busy(1001) << QStringList{"loading:加载中", "toast0:" + kBusy, "onError", "dismiss"};
        // Code 500 and a reply without data both end in kExpired, matching the action rows for 500
        // and network failure.
        QTest::newRow("code 500") << busy(500) << QStringList{"loading:加载中", kExpired, "onError", "dismiss"};
        QTest::newRow("without data") << noData() << QStringList{"loading:加载中", kExpired, "onError", "dismiss"};
    }
    void modalStep()
    {
        QFETCH(Reply, modalReply);
        QFETCH(QStringList, expected);
        const QString modalPath = QStringLiteral("/api/v1/chat/mj/submit/modal");
        // The action answers with t2, so the modal body checked below must carry taskId t2, not
        // the t1 the action was called with.
        h.fake->ai().script(QStringLiteral("/api/v1/chat/mj/submit/action"), ok(Json{{"result", "t2"}}));
        h.fake->ai().script(modalPath, modalReply);
        QObject context;
        action(true).invoke(&context, *h.events);
        // QTRY waits for the list to match. settle and the second comparison then show that no
        // later event, such as a second dismiss, arrives.
        QTRY_COMPARE(*h.events, expected);
        h.settle();
        QCOMPARE(*h.events, expected);
        // Exactly one modal request, carrying the prompt given to the action and the task id from
        // the action's reply.
        const auto modal = h.fake->ai().requestsTo(modalPath);
        QCOMPARE(int(modal.size()), 1);
        // value_or(Json()) turns a missing body into a failed comparison rather than an exception.
        QVERIFY(sameJson(modal.front().json().value_or(Json()), Json{{"prompt", "改成狗"}, {"taskId", "t2"}}));
    }

    void modalStepNeedsTheNewTaskId()
    {
        // The action reply has no result, so there is no task id for the modal step.
        h.fake->ai().script(QStringLiteral("/api/v1/chat/mj/submit/action"), ok(Json{{"code", 1}}));
        QObject context;
        action(true).invoke(&context, *h.events);
        // No loading or dismiss appears, because the failure happens before any modal request.
        QTRY_COMPARE(*h.events, (QStringList{kExpired, "onError"}));
        // Lets pending work run, so a late modal request would be caught by the check below.
        h.settle();
        QVERIFY(h.fake->ai().requestsTo(QStringLiteral("/api/v1/chat/mj/submit/modal")).empty());
    }

    // A task id from the server is sent percent-encoded, whatever it holds.
    void fetchEncodesTheTaskIdAsOneSegment()
    {
        QObject context;
        bool failed = false;
        // The id holds '/', '?', '#' and '%', all of which have a meaning in a URL.
        home.paintImageFetch(&context, QStringLiteral("a/b?c#d%"), [](const MidjourneyData &) {}, [&] { failed = true; });
        QTRY_VERIFY(failed); // nothing is scripted: the service answers 404
        const auto &requests = h.fake->ai().requests();
        // One request only: the id did not split or redirect the call.
        QCOMPARE(int(requests.size()), 1);
        // The service decodes the path; "?" and "#" unencoded would have cut it short.
        QCOMPARE(requests.front().path, QStringLiteral("/api/v1/chat/mj/task/a/b?c#d%/fetch"));
        // An empty query shows the '?' did not start a query string.
        QVERIFY(requests.front().query.isEmpty());
    }
};

// Each row pairs an Endpoint with the reply the fake server sends and the exact event list it must
// produce.
void TestHomeServicePaint::endpoints_data()
{
    ServiceHarness::addColumns();
    // Toasts of type 2 with the network and busy texts, plus the loading event these calls record.
    const QString net = "toast2:" + kNetwork;
    const QString server = "toast2:" + kBusy;
    const QString loading = "loading:加载中";

    const Endpoint tasks{[](QObject *c, QStringList &ev) {
                             home.getPaintConversationChatList(
                                 c,
                                 [&ev](const std::optional<std::vector<HomeService::TaskCard>> &l) {
                                     // An absent list is still a success, recorded as "none".
                                     ev << "onSuccess:" + (l ? QString::number(l->size()) : QStringLiteral("none"));
                                 },
                                 mark(ev, "onError"));
                         },
                         Server::ai, "GET", "/v1/chat/ai-drawing-tasks/"};
    QTest::newRow("getPaintConversationChatList ok")
        << tasks << ok(Json::array({Json{{"id", 1}}})) << QStringList{loading, "onSuccess:1", "dismiss"};
    // Missing data counts as success here, unlike getPaintRecommendColumnDetail and
    // deletePaintMsg, where it becomes a network error.
    QTest::newRow("getPaintConversationChatList without data")
        << tasks << noData() << QStringList{loading, "onSuccess:none", "dismiss"};
    QTest::newRow("getPaintConversationChatList error")
        << tasks << busy() << QStringList{loading, server, "onError", "dismiss"};

    const Endpoint fetch{[](QObject *c, QStringList &ev) {
                             home.paintImageFetch(
                                 c, "t1", [&ev](const MidjourneyData &d) { ev << "onSuccess:" + d.status.value_or("-"); },
                                 mark(ev, "onError"));
                         },
                         Server::ai, "GET", "/v1/chat/mj/task/t1/fetch"};
    // Fetch shows no loading and no dismiss, and an error produces only onError with no toast.
    QTest::newRow("paintImageFetch ok") << fetch << ok(Json{{"status", "SUCCESS"}}) << QStringList{"onSuccess:SUCCESS"};
    QTest::newRow("paintImageFetch error has no toast") << fetch << busy() << QStringList{"onError"};

    // notifyHook and state are always sent as empty strings. base64Array holds each image with
    // kPrefix added, in input order, or an empty array when there are none.
    const auto imagine = [&](QStringList images, Json sent) {
        return Endpoint{[images](QObject *c, QStringList &ev) {
                            home.paintImage(c, "猫", "--ar 16:9", images, committed(ev), mark(ev, "onError"));
                        },
                        Server::ai, "POST", "/v1/chat/mj/submit/imagine",
                        Json{{"textPrompt", "猫"},
                             {"parameters", "--ar 16:9"},
                             {"notifyHook", ""},
                             {"state", ""},
                             {"botType", "MID_JOURNEY"},
                             {"base64Array", sent}}};
    };
    QTest::newRow("paintImage with images")
        << imagine({"QUFB", "QkJC"}, Json::array({(kPrefix + "QUFB").toStdString(), (kPrefix + "QkJC").toStdString()}))
        << ok(Json{{"result", "t1"}}) << QStringList{"onSuccess:t1"};
    QTest::newRow("paintImage without images") << imagine({}, Json::array()) << ok(Json{{"result", "t1"}})
                                               << QStringList{"onSuccess:t1"};
    // paintImage fails with a type-2 toast and no loading, while the action rows below use type 0.
    QTest::newRow("paintImage error") << imagine({}, Json::array()) << busy() << QStringList{server, "onError"};

    QTest::newRow("paintImageActionPay ok") << action(false) << ok(Json{{"result", "t2"}}) << QStringList{"onSuccess:t2"};
    // Codes 400, 1001, 1002 and 1003 all give the type-0 busy toast. 500 and network failure give
    // kExpired instead (next rows).
    for (int code : {400, 1001, 1002, 1003})
        QTest::addRow("paintImageActionPay code %d", code) << action(false) << busy(code)
                                                           << QStringList{"toast0:" + kBusy, "onError"};
    QTest::newRow("paintImageActionPay code 500") << action(false) << busy(500) << QStringList{kExpired, "onError"};
    QTest::newRow("paintImageActionPay network failure") << action(false) << down() << QStringList{kExpired, "onError"};

    const auto modal = [](QString prompt, Json sent) {
        return Endpoint{[prompt](QObject *c, QStringList &ev) {
                            // This error callback receives the code and message, recorded as
                            // "onError:code:message".
                            home.paintImageModal(c, prompt, "t1", committed(ev), [&ev](int code, const QString &msg) {
                                ev << QStringLiteral("onError:%1:%2").arg(code).arg(msg);
                            });
                        },
                        Server::ai, "POST", "/v1/chat/mj/submit/modal", sent};
    };
    QTest::newRow("paintImageModal with a prompt") << modal("狗", Json{{"prompt", "狗"}, {"taskId", "t1"}})
                                                   << ok(Json{{"result", "t3"}})
                                                   << QStringList{loading, "onSuccess:t3", "dismiss"};
    // An empty prompt removes the prompt key from the body. The 1002 code and busy text go to the
    // callback without a toast.
    QTest::newRow("paintImageModal empty prompt") << modal("", Json{{"taskId", "t1"}}) << busy(1002)
                                                  << QStringList{loading, "onError:1002:" + kBusy, "dismiss"};

    const Endpoint remove{
        [](QObject *c, QStringList &ev) { home.deletePaintMsg(c, "77", mark(ev, "onSuccess"), mark(ev, "onError")); },
        Server::ai, "POST", "/v1/chat/delete-ai-drawing-task/", Json{{"id", "77"}}};
    QTest::newRow("deletePaintMsg ok") << remove << ok(Json::object()) << QStringList{loading, "onSuccess", "dismiss"};
    // A reply without data counts as failure: a network toast and then onError.
    QTest::newRow("deletePaintMsg without data") << remove << noData()
                                                 << QStringList{loading, net, "onError", "dismiss"};

    const Endpoint describe{
        [](QObject *c, QStringList &ev) { home.paintDescribe(c, "QUFB", committed(ev), mark(ev, "onError")); },
        Server::ai, "POST", "/v1/chat/mj/submit/describe",
        Json{{"botType", "MID_JOURNEY"}, {"base64", (kPrefix + "QUFB").toStdString()}}};
    QTest::newRow("paintDescribe ok") << describe << ok(Json{{"result", "t4"}})
                                      << QStringList{loading, "onSuccess:t4", "dismiss"};
    QTest::newRow("paintDescribe error") << describe << busy() << QStringList{loading, server, "onError", "dismiss"};

    const Endpoint blend{[](QObject *c, QStringList &ev) {
                             // "SQUARE" is passed through unchanged as dimensions, and each image
                             // gets the prefix.
                             home.blendImage(c, "SQUARE", {"QUFB", "QkJC"}, committed(ev), mark(ev, "onError"));
                         },
                         Server::ai, "POST", "/v1/chat/mj/submit/blend",
                         Json{{"dimensions", "SQUARE"},
                              {"botType", "MID_JOURNEY"},
                              {"base64Array", Json::array({(kPrefix + "QUFB").toStdString(), (kPrefix + "QkJC").toStdString()})}}};
    QTest::newRow("blendImage ok") << blend << ok(Json{{"result", "t5"}}) << QStringList{loading, "onSuccess:t5", "dismiss"};
    QTest::newRow("blendImage error") << blend << busy() << QStringList{loading, server, "onError", "dismiss"};

    const Endpoint shorten{
        [](QObject *c, QStringList &ev) { home.paintShorten(c, "猫", "--v 6", committed(ev), mark(ev, "onError")); },
        Server::ai, "POST", "/v1/chat/mj/submit/shorten",
        Json{{"textPrompt", "猫"}, {"parameters", "--v 6"}, {"botType", "MID_JOURNEY"}}};
    QTest::newRow("paintShorten ok") << shorten << ok(Json{{"result", "t6"}})
                                     << QStringList{loading, "onSuccess:t6", "dismiss"};
    QTest::newRow("paintShorten error") << shorten << busy() << QStringList{loading, server, "onError", "dismiss"};

    const Endpoint recommended{[](QObject *c, QStringList &ev) {
                                   home.getPaintRecommendColumnDetail(
                                       c,
                                       [&ev](const std::vector<PaintRecommendListItem> &l) {
                                           // The success callback takes a plain vector, so a
                                           // missing list cannot reach it; row 211 shows it
                                           // becomes a network error.
                                           ev << "onSuccess:" + QString::number(l.size());
                                       },
                                       mark(ev, "onError"));
                               },
                               Server::ai, "GET", "/v1/chat/get-categories-with-drawings/"};
    QTest::newRow("getPaintRecommendColumnDetail ok")
        << recommended << ok(Json::array({Json{{"name", "风景"}}})) << QStringList{loading, "onSuccess:1", "dismiss"};
    QTest::newRow("getPaintRecommendColumnDetail without data")
        << recommended << noData() << QStringList{loading, net, "onError", "dismiss"};
    QTest::newRow("getPaintRecommendColumnDetail error")
        << recommended << busy() << QStringList{loading, server, "onError", "dismiss"};
}

// Runs with a QCoreApplication only, since events are recorded by the harness rather than drawn.
QTEST_GUILESS_MAIN(TestHomeServicePaint)
#include "tst_home_service_paint.moc"
