// The request helpers against the local service: envelopes, failures, callbacks, queries
// and multipart uploads.
#include "support/call_log.h"
#include "support/fake_service.h"
#include "support/test_records.h"

#include "base/durations.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "net/home_service_support.h"
#include "net/http_client.h"
#include "net/http_clients.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

using devserver::FaultServer;
using devserver::Reply;
using devserver::StreamStep;
using namespace std::chrono_literals;

namespace {
// The helpers take kPath, and the server records the same request under kServed, with "/api" in
// front.
const QString kPath = QStringLiteral("/v1/chat/item/");
const QString kServed = QStringLiteral("/api/v1/chat/item/");
// kFail is how the log records the helpers' network error (code 502 and a fixed text). kFailMsg is
// the errorMsg form, which carries the text without a code.
const QString kFail = QStringLiteral("error 502 网络异常，请稍后再试");
const QString kFailMsg = QStringLiteral("error 网络异常，请稍后再试");
const QStringList kOk = {"start", "success", "complete"};
// 64 KiB, installed as maxReplyBytes only in bodiesPastTheLimit.
constexpr qint64 kLimit = 64 * 1024;

Reply jsonText(const QByteArray &body, int status = 200) { return Reply::raw(status, "application/json", body); }

// Every failure in these tests reads the same way: start, one error entry, complete.
QStringList failed(const QString &error) { return {"start", error, "complete"}; }

// Holds a worker inside a reader or a body maker until the test opens it.
struct Gate {
    std::atomic_bool entered = false;
    QSemaphore open;
};

} // namespace

// Registering Reply as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(Reply)

class TestHttpUtils : public QObject
{
    Q_OBJECT
private slots:
    // Every way a single-object call can end, by the reply the server gives.
    void singleObjectReplies_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("tokenEvents");
        // The envelope's data {"id":7} is what the success rows check against log.data afterwards.
        const QByteArray ok = R"({"code":200,"msg":"ok","data":{"id":7}})";
        QTest::newRow("200 with data") << jsonText(ok) << kOk << 0;
        // A JSON content type is recognised with parameters and with a "+json" suffix, but
        // text/plain is refused even with a valid JSON body.
        QTest::newRow("json with charset") << Reply::raw(200, "application/json; charset=utf-8", ok) << kOk << 0;
        QTest::newRow("vendor json type") << Reply::raw(200, "application/problem+json", ok) << kOk << 0;
        // Any HTTP status other than 200, including 204, ends in the generic network error
        // whatever the body holds.
        QTest::newRow("status 500") << jsonText(ok, 500) << failed(kFail) << 0;
        QTest::newRow("status 404") << jsonText(ok, 404) << failed(kFail) << 0;
        QTest::newRow("status 204") << Reply::raw(204, "application/json", "") << failed(kFail) << 0;
        QTest::newRow("json as text/plain") << Reply::raw(200, "text/plain", ok) << failed(kFail) << 0;
        QTest::newRow("html page") << Reply::raw(200, "text/html", "<html></html>") << failed(kFail) << 0;
        QTest::newRow("empty json body") << jsonText("") << failed(kFail) << 0;
        QTest::newRow("not json") << jsonText("{oops") << failed(kFail) << 0;
        QTest::newRow("array body") << jsonText("[1,2]") << failed(kFail) << 0;
        QTest::newRow("missing code") << jsonText(R"({"msg":"ok","data":{"id":1}})") << failed(kFail) << 0;
        // The code must be an integer (a string or 200.0 fails), the msg must be a string, and a
        // 200 needs non-null object data that the reader accepts.
        QTest::newRow("code as text") << jsonText(R"({"code":"200","msg":"ok","data":{"id":1}})") << failed(kFail) << 0;
        QTest::newRow("code as real") << jsonText(R"({"code":200.0,"msg":"ok","data":{"id":1}})") << failed(kFail) << 0;
        QTest::newRow("missing msg") << jsonText(R"({"code":200,"data":{"id":1}})") << failed(kFail) << 0;
        QTest::newRow("msg null") << jsonText(R"({"code":200,"msg":null,"data":{"id":1}})") << failed(kFail) << 0;
        QTest::newRow("msg a number") << jsonText(R"({"code":200,"msg":1,"data":{"id":1}})") << failed(kFail) << 0;
        QTest::newRow("200 without data") << jsonText(R"({"code":200,"msg":"ok"})") << failed(kFail) << 0;
        QTest::newRow("200 data null") << jsonText(R"({"code":200,"msg":"ok","data":null})") << failed(kFail) << 0;
        QTest::newRow("200 data a list") << jsonText(R"({"code":200,"msg":"ok","data":[{"id":1}]})") << failed(kFail) << 0;
        QTest::newRow("200 data refused") << jsonText(R"({"code":200,"msg":"ok","data":{"id":"1"}})") << failed(kFail) << 0;
        // A non-200 code reports its own code and message, even when the data would not parse.
        QTest::newRow("code 500 busy") << jsonText(R"({"code":500,"msg":"busy"})") << failed("error 500 busy") << 0;
        QTest::newRow("code 500 with bad data")
            << jsonText(R"({"code":500,"msg":"busy","data":{"id":"x"}})") << failed("error 500 busy") << 0;
        // These three codes also raise one token-invalid event, which carries the message.
        QTest::newRow("4024 ends the session")
            << jsonText(R"({"code":4024,"msg":"登录已失效"})") << failed("error 4024 登录已失效") << 1;
        QTest::newRow("4001 ends the session") << jsonText(R"({"code":4001,"msg":"x"})") << failed("error 4001 x") << 1;
        QTest::newRow("401 ends the session") << jsonText(R"({"code":401,"msg":"y"})") << failed("error 401 y") << 1;
        QTest::newRow("slow but in time") << jsonText(ok).after(50ms) << kOk << 0;
    }
    void singleObjectReplies()
    {
        QFETCH(Reply, reply);
        QFETCH(QStringList, calls);
        QFETCH(int, tokenEvents);
        FakeService f;
        f.ai().script(kServed, reply);
        CallLog<TestItem> log;

        postApi<TestItem>(f.context.get(), kPath, {{"a", 1}}, &TestItem::fromJson, log.callbacks());

        // Only start runs before the call returns; everything else arrives through the event loop.
        QCOMPARE(log.calls, QStringList{"start"}); // synchronously, nothing else yet
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, calls);
        // QTRY because the token event may be delivered after the callbacks have finished.
        QTRY_COMPARE(int(f.tokenInvalidEvents.size()), tokenEvents);
        if (tokenEvents)
            QCOMPARE(f.tokenInvalidEvents[0].message, calls[1].section(' ', 2));
        if (calls == kOk)
            QCOMPARE(log.data->id, 7);
    }

    // A call without a result takes any data as the proof of success, but not none.
    void resultlessReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("200 with an object") << QByteArray(R"({"code":200,"msg":"ok","data":{}})") << kOk;
        // anyData accepts any present, non-null data, so even a bare number counts as success.
        QTest::newRow("200 with a number") << QByteArray(R"({"code":200,"msg":"ok","data":1})") << kOk;
        QTest::newRow("200 without data") << QByteArray(R"({"code":200,"msg":"ok"})") << failed(kFail);
        QTest::newRow("200 data null") << QByteArray(R"({"code":200,"msg":"ok","data":null})") << failed(kFail);
        QTest::newRow("code 500") << QByteArray(R"({"code":500,"msg":"busy","data":{}})") << failed("error 500 busy");
    }
    void resultlessReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, calls);
        FakeService f;
        f.ai().script(kServed, jsonText(body));
        CallLog<Json> log;
        postApi<Json>(f.context.get(), kPath, Json::object(), service_detail::anyData(), log.callbacks());
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, calls);
    }

    // Transport failures: each ends in the one network error, then complete.
    void transportFailures_data()
    {
        QTest::addColumn<int>("fault");
        // -1 means no server at all. std::max gives the unused FaultServer a valid fault in that
        // row, and it is never started.
        QTest::newRow("connection refused") << -1;
        QTest::newRow("dropped mid-body") << int(FaultServer::Fault::dropMidBody);
        QTest::newRow("garbage instead of http") << int(FaultServer::Fault::garbage);
        QTest::newRow("closed at once") << int(FaultServer::Fault::closeAtOnce);
        QTest::newRow("never answers: receive time-out") << int(FaultServer::Fault::neverAnswer);
    }
    void transportFailures()
    {
        QFETCH(int, fault);
        // The receive time-out is cut to 300 ms for this test so that the never-answering server
        // fails quickly.
        ScopedDuration receive(Durations::receiveTimeout, 300ms);
        FakeService f;
        FaultServer server(FaultServer::Fault(std::max(fault, 0)));
        if (fault < 0) {
            f.pointAiAt(QStringLiteral("http://127.0.0.1:%1").arg(FaultServer::refusedPort()));
        } else {
            server.listenLocal();
            f.pointAiAt(server.origin());
        }
        CallLog<TestItem> single;
        CallLog<std::optional<std::vector<TestItem>>> list;

        // A single-object call and a list call meet the same failure. The list helper reports it
        // through errorMsg, hence kFailMsg instead of kFail.
        getApi<TestItem>(f.context.get(), kPath, Json::object(), &TestItem::fromJson, single.callbacks());
        getListApi<TestItem>(f.context.get(), kPath, Json::object(), &TestItem::fromJson,
                             {list.start(), list.errorMsg(), list.success<std::optional<std::vector<TestItem>>>(),
                              list.complete()});

        QTRY_VERIFY_WITH_TIMEOUT(single.done() && list.done(), 10'000);
        QCOMPARE(single.calls, failed(kFail));
        QCOMPARE(list.calls, failed(kFailMsg));
    }

    // A body past the longest reply read ends in the one network error, with its connection
    // dropped, whether its length is announced, streamed or it never ends.
    void bodiesPastTheLimit_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("calls");
        // An envelope whose data ends in one long text.
        const QByteArray head = "{\"code\":200,\"msg\":\"ok\",\"data\":{\"id\":7,\"pad\":\"";
        // padded(size) returns a body of exactly size bytes: the head, then x's, then the 3
        // closing bytes. For size 65536 that is 65536 - head.size() - 3 x's.
        const auto padded = [head](qint64 size) {
            QByteArray body = head;
            body += QByteArray(size - body.size() - 3, 'x') + "\"}}";
            return body;
        };
        // The body goes out in two steps, so its length is only known by reading it through.
        const auto chunked = [](const QByteArray &body) {
            Reply r = Reply::stream({{body.left(body.size() / 2)}, {body.mid(body.size() / 2)}});
            r.contentType = "application/json";
            return r;
        };
        // After the given start, more yields another 16 KiB of fill every 5 ms without end, so
        // only the read limit can stop the reply.
        const auto endless = [&chunked](const QByteArray &start, char fill) {
            Reply r = chunked(start);
            r.more = [fill] { return std::optional<StreamStep>(StreamStep{QByteArray(16 * 1024, fill), 5ms}); };
            return r;
        };
        // A body of exactly kLimit bytes is accepted and one byte more is refused, so the limit
        // includes its own value.
        QTest::newRow("announced, within") << jsonText(padded(kLimit)) << kOk;
        QTest::newRow("announced, past") << jsonText(padded(kLimit + 1)) << failed(kFail);
        QTest::newRow("streamed, within") << chunked(padded(kLimit)) << kOk;
        QTest::newRow("streamed, past") << chunked(padded(2 * kLimit)) << failed(kFail);
        QTest::newRow("never ends") << endless(head, 'x') << failed(kFail);
        // What arrived before the cut would read as a whole reply.
        QTest::newRow("an object, then blanks without end")
            << endless(R"({"code":200,"msg":"ok","data":{"id":7}})", ' ') << failed(kFail);
    }
    void bodiesPastTheLimit()
    {
        QFETCH(Reply, reply);
        QFETCH(QStringList, calls);
        // The limit is lowered to 64 KiB for this test only, so the bodies stay small.
        ScopedValue<qint64> limit(maxReplyBytes, kLimit);
        FakeService f;
        f.ai().script(kServed, reply);
        CallLog<TestItem> log;

        getApi<TestItem>(f.context.get(), kPath, Json::object(), &TestItem::fromJson, log.callbacks());

        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, calls);
        // No pending reply left at the server shows that the endless and oversized replies were
        // cut off, not left running.
        QTRY_COMPARE(f.ai().pendingCount(), 0);
    }

    void connectTimeoutAbortsTheRequest()
    {
        // The connect limit is 200 ms against a server that never completes the connection.
        ScopedDuration connect(Durations::connectTimeout, 200ms);
        FakeService f;
        FaultServer server(FaultServer::Fault::neverConnect);
        server.listenLocal();
        f.pointAiAt(server.origin());
        CallLog<TestItem> log;
        getApi<TestItem>(f.context.get(), kPath, Json::object(), &TestItem::fromJson, log.callbacks());
        // Well within the 30 s receive time-out: only the connect limit can end it.
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 10'000);
        QCOMPARE(log.calls, failed(kFail));
    }

    void listReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("calls");
        // Besides -1, size holds the expected item count.
        QTest::addColumn<int>("size"); // -1: success with none
        QTest::newRow("two items") << QByteArray(R"({"code":200,"msg":"ok","data":[{"id":1},{"id":2}]})") << kOk << 2;
        QTest::newRow("empty list") << QByteArray(R"({"code":200,"msg":"ok","data":[]})") << kOk << 0;
        // The list helper treats missing data, a bad or non-object element, or object data as
        // success with no list rather than as an error.
        QTest::newRow("200 without data") << QByteArray(R"({"code":200,"msg":"ok"})") << kOk << -1;
        QTest::newRow("one bad element")
            << QByteArray(R"({"code":200,"msg":"ok","data":[{"id":1},{"id":"2"}]})") << kOk << -1;
        QTest::newRow("element not an object") << QByteArray(R"({"code":200,"msg":"ok","data":[{"id":1},3]})") << kOk << -1;
        QTest::newRow("data an object") << QByteArray(R"({"code":200,"msg":"ok","data":{"id":1}})") << kOk << -1;
        // List errors carry only the message, with no code; a missing msg falls back to the
        // generic text.
        QTest::newRow("code 500") << QByteArray(R"({"code":500,"msg":"busy","data":[]})") << failed("error busy") << 0;
        QTest::newRow("4024") << QByteArray(R"({"code":4024,"msg":"expired"})") << failed("error expired") << 0;
        QTest::newRow("missing msg") << QByteArray(R"({"code":200,"data":[]})") << failed(kFailMsg) << 0;
    }
    void listReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, calls);
        QFETCH(int, size);
        FakeService f;
        f.ai().script(kServed, jsonText(body));
        CallLog<std::optional<std::vector<TestItem>>> log;

        getListApi<TestItem>(f.context.get(), kPath, Json::object(), &TestItem::fromJson,
                             {log.start(), log.errorMsg(), log.success<std::optional<std::vector<TestItem>>>(),
                              log.complete()});

        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, calls);
        if (calls == kOk) {
            QVERIFY(log.data);
            // log.data wraps the helper's own optional: the outer one is set by any success, the
            // inner one is empty for "success with none".
            QCOMPARE(log.data->has_value() ? int((*log.data)->size()) : -1, size);
        }
    }

    void pageReplies_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("pages"); // -1: success with none
        QTest::addColumn<int>("records");
        // A missing records key still yields a page with no records, while a missing total, a text
        // size, a bad record or non-list records yield no page at all.
        QTest::newRow("full page") << QByteArray(R"({"current":1,"pages":3,"total":5,"size":2,"records":[{"id":1},{"id":2}]})") << 3 << 2;
        QTest::newRow("no records key") << QByteArray(R"({"current":1,"pages":0,"total":0,"size":2})") << 0 << 0;
        QTest::newRow("no total") << QByteArray(R"({"current":1,"pages":3,"size":2,"records":[]})") << -1 << 0;
        QTest::newRow("size as text") << QByteArray(R"({"current":1,"pages":3,"total":5,"size":"2"})") << -1 << 0;
        QTest::newRow("bad record") << QByteArray(R"({"current":1,"pages":3,"total":5,"size":2,"records":[{}]})") << -1 << 0;
        QTest::newRow("records not a list") << QByteArray(R"({"current":1,"pages":3,"total":5,"size":2,"records":{}})") << -1 << 0;
        QTest::newRow("no data") << QByteArray() << -1 << 0;
    }
    void pageReplies()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, pages);
        QFETCH(int, records);
        FakeService f;
        // An empty data column means the envelope has no data key at all, not "data":null.
        const QByteArray body = data.isEmpty() ? QByteArray(R"({"code":200,"msg":"ok"})")
                                               : R"({"code":200,"msg":"ok","data":)" + data + "}";
        f.business().script(QStringLiteral("/api/app/page"), jsonText(body));
        CallLog<std::optional<ApiPageResult<TestItem>>> log;

        // The trailing 1 sends this call to the business server, which is where the reply is
        // scripted.
        getPageResultApi<TestItem>(f.context.get(), QStringLiteral("/app/page"), {{"current", 1}},
                                   &TestItem::fromJson,
                                   {log.start(), log.errorMsg(),
                                    log.success<std::optional<ApiPageResult<TestItem>>>(), log.complete()},
                                   1);

        QTRY_VERIFY(log.done());
        // Every row ends in success; the bad rows only show up as an empty result.
        QCOMPARE(log.calls, kOk);
        QCOMPARE(log.data->has_value() ? int((*log.data)->pages) : -1, pages);
        if (pages >= 0)
            QCOMPARE(int((*log.data)->records.size()), records);
    }

    void throwingSuccessCallbackBecomesTheNetworkError()
    {
        FakeService f;
        f.ai().script(kServed, jsonText(R"({"code":200,"msg":"ok","data":{"id":7}})"));
        CallLog<TestItem> log;
        auto callbacks = log.callbacks();
        // The callback records its name before throwing, so the log shows success first.
        callbacks.onSuccess = [&](const TestItem &) {
            log.calls << "success";
            throw std::runtime_error("boom");
        };
        getApi<TestItem>(f.context.get(), kPath, Json::object(), &TestItem::fromJson, callbacks);
        QTRY_VERIFY(log.done());
        // The exception is caught and turned into the network error, and complete still follows.
        QCOMPARE(log.calls, (QStringList{"start", "success", kFail, "complete"}));
    }

    void missingClientStillEndsWithErrorAndComplete()
    {
        FakeService f;
        // With the business client gone from the registry there is nothing to send through, yet
        // the call still fails asynchronously rather than inside the call.
        Registry::remove<HttpClient>(QStringLiteral("businessClient"));
        CallLog<Json> log;
        postApi2<Json>(f.context.get(), QStringLiteral("/app/x"), Json::object(), Json::object(), anyObject,
                       log.callbacks());
        QCOMPARE(log.calls, QStringList{"start"});
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, failed(kFail));
    }

    void postApi2WithoutErrorCallback()
    {
        FakeService f;
        CallLog<Json> log;
        auto callbacks = log.callbacks();
        // Without an error callback, the code 500 reply leaves only start and complete in the log.
        callbacks.onError = nullptr;
        f.business().script(QStringLiteral("/api/app/x"), jsonText(R"({"code":500,"msg":"no"})"));
        postApi2<Json>(f.context.get(), QStringLiteral("/app/x"), Json::object(), Json::object(), anyObject, callbacks);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, (QStringList{"start", "complete"}));
    }

    void replyAfterItsContextDiedRunsNothing()
    {
        FakeService f;
        // The 4024 reply would normally raise a token-invalid event; the 50 ms delay leaves time
        // to destroy the context first.
        f.ai().script(kServed, jsonText(R"({"code":4024,"msg":"late"})").after(50ms));
        CallLog<TestItem> log;
        getApi<TestItem>(f.context.get(), kPath, Json::object(), &TestItem::fromJson, log.callbacks());
        QTRY_COMPARE(f.ai().requests().size(), size_t(1));
        f.context.reset();
        // The server no longer holds the reply, so it has been sent to a client whose context is
        // gone.
        QTRY_COMPARE(f.ai().pendingCount(), 0);

        // A later call on a live context finishes after the dead one's reply arrived.
        QObject live;
        CallLog<TestItem> after;
        f.ai().script(kServed, jsonText(R"({"code":200,"msg":"ok","data":{"id":7}})"));
        // A plain QObject serves as the live context.
        getApi<TestItem>(&live, kPath, Json::object(), &TestItem::fromJson, after.callbacks());
        QTRY_VERIFY(after.done());
        // These checks come after the later call finished, so anything queued by the dead reply
        // has had its turn: neither callbacks nor a token event ran.
        QCOMPARE(log.calls, QStringList{"start"});
        QVERIFY(f.tokenInvalidEvents.empty());
    }

    // The records are read on a worker; a context that goes while they are read hears nothing.
    void contextThatDiesWhileItsReplyIsReadRunsNothing()
    {
        FakeService f;
        const Reply reply = jsonText(R"({"code":200,"msg":"ok","data":[{"id":1}]})");
        f.ai().script(kServed, reply);
        auto gate = std::make_shared<Gate>();
        // The reader blocks on the gate, holding the list parse on a worker thread until the test
        // opens it.
        const FromJson<TestItem> heldReader = [gate](const Json &json) {
            gate->entered = true;
            gate->open.acquire();
            return TestItem::fromJson(json);
        };
        using List = std::optional<std::vector<TestItem>>;
        CallLog<List> log;
        getListApi<TestItem>(f.context.get(), kPath, Json::object(), heldReader,
                             {log.start(), log.errorMsg(), log.success<List>(), log.complete()});
        QTRY_VERIFY(gate->entered);
        // The context dies while the worker is still inside the reader.
        f.context.reset();
        gate->open.release();
        // waitForDone lets the released worker finish and post whatever it posts before the live
        // call below starts.
        QThreadPool::globalInstance()->waitForDone();

        // A later call on a live context finishes after whatever the dead one's reading posted.
        QObject live;
        CallLog<List> after;
        f.ai().script(kServed, reply);
        getListApi<TestItem>(&live, kPath, Json::object(), &TestItem::fromJson,
                             {after.start(), after.errorMsg(), after.success<List>(), after.complete()});
        QTRY_VERIFY(after.done());
        QCOMPARE(after.calls, kOk);
        QCOMPARE(log.calls, QStringList{"start"});
    }

    void bodiesAndQueries()
    {
        FakeService f;
        f.business().script(QStringLiteral("/api/app/x"), jsonText(R"({"code":200,"msg":"ok","data":{}})"));
        CallLog<Json> log;
        const Json body = {{"name", "名字"}, {"ids", {1, 2}}, {"on", true}};
        // An array query value becomes one pair per element in the given order (3, 1, 2), and
        // reserved characters round-trip unchanged.
        postApi2<Json>(f.context.get(), QStringLiteral("/app/x"), body,
                       {{"keyword", "C++"}, {"dataset_ids", {3, 1, 2}}, {"page", 2}, {"q", "a b&c=d/é"}},
                       anyObject, log.callbacks());
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, kOk);

        const auto &r = f.business().requests().back();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The server parses the body back, so names, nested arrays and booleans must survive as
        // sent.
        QCOMPARE(r.json(), std::optional<Json>(body));
        const QList<QPair<QString, QString>> query = {{"keyword", "C++"}, {"dataset_ids", "3"}, {"dataset_ids", "1"},
                                                      {"dataset_ids", "2"}, {"page", "2"}, {"q", "a b&c=d/é"}};
        QCOMPARE(r.query, query);
    }

    // A long body is serialised on a worker and arrives byte for byte as the short path
    // writes it: escapes, Chinese and a surrogate pair included.
    void longBodiesArriveIntact_data()
    {
        QTest::addColumn<bool>("made");
        QTest::addColumn<bool>("business");
        QTest::newRow("value, AI side") << false << false;
        QTest::newRow("made from texts, AI side") << true << false;
        QTest::newRow("value, business side with a query") << false << true;
    }
    void longBodiesArriveIntact()
    {
        QFETCH(bool, made);
        QFETCH(bool, business);
        FakeService f;
        const QString path = business ? QStringLiteral("/app/x") : kPath;
        devserver::DevServer &server = business ? f.business() : f.ai();
        server.script(QStringLiteral("/api") + path, jsonText(R"({"code":200,"msg":"ok","data":{}})"));
        // The piece holds a quote, a backslash, a newline, a control character, a Chinese
        // character and an emoji (two QChars).
        const QString piece = QStringLiteral("a\"\\\n\x01名😀");
        const QString text = piece.repeated(200'000);
        const QByteArray wire = "{\"text\":\"" + QByteArray("a\\\"\\\\\\n\\u0001名😀").repeated(200'000) + "\"}";

        // The made body records the thread that produced it, so the test can check it ran off the
        // test thread.
        QThread *maker = nullptr;
        // The size-and-maker form announces a length and builds the value later; the Json form is
        // already built.
        const JsonBody body = made ? JsonBody(text.size(),
                                              [text, &maker] {
                                                  maker = QThread::currentThread();
                                                  return Json{{"text", text.toStdString()}};
                                              })
                                   : JsonBody(Json{{"text", text.toStdString()}});
        CallLog<Json> log;
        if (business)
            postApi2<Json>(f.context.get(), path, body, {{"page", 2}}, anyObject, log.callbacks());
        else
            postApi<Json>(f.context.get(), path, body, anyObject, log.callbacks());
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, kOk);

        const auto &r = server.requests().back();
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // Each server gets its own authorization scheme even on the long-body path.
        QCOMPARE(r.header("authorization"), QByteArray(business ? "tok-1" : "Bearer tok-1"));
        using Query = QList<QPair<QString, QString>>;
        const Query query = business ? Query{{"page", "2"}} : Query{};
        QCOMPARE(r.query, query);
        // Byte equality checks that the worker-side serialisation matches the escapes the short
        // path produces.
        QVERIFY(r.body == wire);
        if (made)
            QVERIFY(maker && maker != QThread::currentThread());
    }

    // While a long body is made the caller may go (nothing is sent, nothing runs) or the
    // session may change (the request goes out as it was at the call).
    void longBodyBeingMade_data()
    {
        QTest::addColumn<bool>("contextDies");
        QTest::newRow("context destroyed") << true;
        QTest::newRow("signed out meanwhile") << false;
    }
    // In both rows the gate holds the maker; only what happens while it is held differs.
    void longBodyBeingMade()
    {
        QFETCH(bool, contextDies);
        FakeService f;
        f.ai().script(kServed, jsonText(R"({"code":200,"msg":"ok","data":{}})"));
        auto gate = std::make_shared<Gate>();
        // Announced long, made short: a short request sent before the markers arrives before them.
        const JsonBody held(kLongBodyBytes + 1, [gate] {
            gate->entered = true;
            // Bounded, so that a body wrongly made on the UI thread fails the test instead of hanging it.
            gate->open.tryAcquire(1, 10'000);
            return Json{{"text", "held"}};
        });
        CallLog<Json> log;
        postApi<Json>(f.context.get(), kPath, held, anyObject, log.callbacks());
        QTRY_VERIFY(gate->entered);
        if (contextDies) {
            f.context.reset();
        } else {
            ApiConfig::setAccessToken(std::nullopt);
            syncClientAuthorizationHeader(); // as the next request does
        }
        gate->open.release();
        // waitForDone makes sure the maker returned and its follow-up was posted before the checks
        // below.
        QThreadPool::globalInstance()->waitForDone();

        if (contextDies) {
            QVERIFY(f.awaitSentRequests());
            QVERIFY(f.ai().requestsTo(kServed).empty());
            QCOMPARE(log.calls, QStringList{"start"});
        } else {
            QTRY_VERIFY(log.done());
            QCOMPARE(log.calls, kOk);
            // The request carries "Bearer tok-1", the token at the time of the call, even though
            // the session was cleared before the body was done.
            QCOMPARE(f.ai().requestsTo(kServed).back().header("authorization"), QByteArray("Bearer tok-1"));
        }
    }

    void emptyQuerySendsNoQuestionMark()
    {
        FakeService f;
        CallLog<Json> log;
        getApi<Json>(f.context.get(), kPath, Json::object(), anyObject, log.callbacks());
        QTRY_VERIFY(log.done());
        // Encoding an empty object gives an empty query, and urlFor then returns the bare URL with
        // no trailing "?".
        QCOMPARE(Registry::find<HttpClient>()->urlFor(kPath, encodeQuery(Json::object())).toString(),
                 f.ai().origin() + kServed);
        QVERIFY(f.ai().requests().back().query.isEmpty());
    }

    void uploadSendsTextPartsThenTheStreamedFile()
    {
        FakeService f;
        f.ai().script(QStringLiteral("/api/v1/chat/create-document/"),
                      jsonText(R"({"code":200,"msg":"ok","data":{"id":9}})"));
        // The file name mixes a space, double quotes and Chinese, to exercise the multipart
        // filename encoding.
        const QString path = f.dir.filePath(QStringLiteral("笔记 \"1\".txt"));
        QByteArray content(300'000, 'x');
        content.replace(0, 4, "abcd");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        CallLog<TestItem> log;
        std::vector<std::pair<qint64, qint64>> progress;
        auto callbacks = log.callbacks();
        callbacks.onSendProgress = [&](qint64 sent, qint64 total) { progress.emplace_back(sent, total); };
        UploadForm form = UploadForm::file(path);
        // Text parts go first, in the given order: the number 5 is sent as "5", and null as an
        // empty part.
        form.fields = {{"dataset_id", 5}, {"note", nullptr}};
        upload<TestItem>(f.context.get(), QStringLiteral("/v1/chat/create-document/"), form, &TestItem::fromJson,
                         callbacks);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, kOk);

        const auto &r = f.ai().requests().back();
        QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(int(r.parts.size()), 3);
        QCOMPARE(r.parts[0].name, QByteArray("dataset_id"));
        QCOMPARE(r.parts[0].data, QByteArray("5"));
        QCOMPARE(r.parts[1].name, QByteArray("note"));
        QCOMPARE(r.parts[1].data, QByteArray(""));
        QCOMPARE(r.parts[2].name, QByteArray("file"));
        // The quotes in the filename arrive percent-encoded as %22.
        QCOMPARE(r.parts[2].fileName, QStringLiteral("笔记 %221%22.txt"));
        QCOMPARE(r.parts[2].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(r.parts[2].data, content);
        QVERIFY(!progress.empty());
        QCOMPARE(progress.back().first, progress.back().second);
        // The last progress report has sent equal to total. The total exceeds the 300,000 file
        // bytes because the text parts and multipart framing are counted too.
        QVERIFY(progress.back().second > content.size());
    }

    void uploadToTheBusinessServer()
    {
        FakeService f;
        f.business().script(QStringLiteral("/api/app/common/upload"), jsonText(R"({"code":200,"msg":"ok","data":{"id":1}})"));
        QFile file(f.dir.filePath(QStringLiteral("p.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        CallLog<TestItem> log;
        // The trailing 1 sends the upload to the business server, which gets the bare token.
        upload<TestItem>(f.context.get(), QStringLiteral("/app/common/upload"), UploadForm::file(file.fileName()),
                         &TestItem::fromJson, log.callbacks(), 1);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, kOk);
        QCOMPARE(f.business().requests().back().header("authorization"), QByteArray("tok-1"));
    }

    void unreadableFileFailsWithoutSending_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("nope.bin");
        // An empty name makes the path the fixture's directory itself, which cannot be read as a
        // file.
        QTest::newRow("a folder") << QString();
    }
    void unreadableFileFailsWithoutSending()
    {
        QFETCH(QString, name);
        FakeService f;
        CallLog<TestItem> log;
        upload<TestItem>(f.context.get(), QStringLiteral("/v1/chat/upload/"), UploadForm::file(f.dir.filePath(name)),
                         &TestItem::fromJson, log.callbacks());
        // Only start runs before the call returns, so the failure is reported asynchronously.
        QCOMPARE(log.calls, QStringList{"start"});
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, failed(kFail));
        QVERIFY(f.awaitSentRequests());
        // The unreadable file stops the upload before anything reaches the AI server.
        QVERIFY(f.ai().requests().empty());
    }
};

// QTEST_MAIN creates the application object and runs the private slots as test functions.
QTEST_MAIN(TestHttpUtils)
#include "tst_http_utils.moc"
