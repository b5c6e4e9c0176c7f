// The three clients and the streamed reply: where their requests go and the headers they carry.
#include "support/call_log.h"
#include "support/fake_service.h"

#include "base/durations.h"
#include "base/registry.h"
#include "config/api_config.h"
#include "config/app_setting_model.h"
#include "net/http_client.h"
#include "net/http_clients.h"
#include "net/stream_utils.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using devserver::Reply;

namespace {
// Paths are relative to the clients' base: a server records each of them under "/api", which is
// why every script and count below prefixes it.
const QString kAiPath = QStringLiteral("/v1/chat/get-datasets/");
const QString kUploadPath = QStringLiteral("/v1/chat/upload/");
const QString kBusinessPath = QStringLiteral("/app/user/getInfo");
const QString kSendPath = QStringLiteral("/v1/chat/send-msg/");

// The data tables store a Which as an int, and each test casts it back with Which(which); stream
// stands for the streamed chat reply rather than a helper family.
enum class Which { defaultClient, uploadClient, businessClient, stream };

// The business client is the only one aimed at the business server; the default client, the upload
// client and the streamed reply all reach the AI server.
devserver::DevServer &serverOf(FakeService &f, Which which)
{
    return which == Which::businessClient ? f.business() : f.ai();
}

// Each target has its own path, so a request to one server can be told apart from the others by
// its path alone.
QString pathOf(Which which)
{
    switch (which) {
    case Which::defaultClient:
        return kAiPath;
    case Which::uploadClient:
        return kUploadPath;
    case Which::businessClient:
        return kBusinessPath;
    case Which::stream:
        return kSendPath;
    }
    // Reached only for a value outside the four enumerators; an empty path then matches no
    // scripted reply.
    return {};
}

// Starts one request through the helper family that uses `which`, or a streamed reply
// (logged as "start", "data", "error", "complete").
void start(FakeService &f, Which which, CallLog<Json> &log)
{
    // The same path is passed to the helper here and scripted with "/api" in front by the callers,
    // so both sides must come from pathOf.
    const QString path = pathOf(which);
    switch (which) {
    case Which::defaultClient:
        getApi<Json>(f.context.get(), path, Json::object(), anyObject, log.callbacks());
        break;
    case Which::uploadClient: {
        // The upload needs a readable file, so three bytes are written into the fixture's
        // directory before the form names it.
        QFile file(f.dir.filePath(QStringLiteral("a.txt")));
        file.open(QIODevice::WriteOnly);
        file.write("abc");
        file.close();
        upload<Json>(f.context.get(), path, UploadForm::file(file.fileName()), anyObject, log.callbacks());
        break;
    }
    case Which::businessClient:
        // getApi2 takes no query argument, unlike getApi, which is given an empty object.
        getApi2<Json>(f.context.get(), path, anyObject, log.callbacks());
        break;
    case Which::stream:
        // The stream callbacks only record their names, so a streamed failure logs a bare "error"
        // while the helper families log a code and message.
        StreamUtils::getStream(
            5, std::make_shared<ChatMsgModel>(ChatMsgModel{.text = QStringLiteral("问题"), .isMe = true}), 1,
            [&log](auto, qint64) { log.calls << QStringLiteral("start"); },
            [&log](auto, qint64) { log.calls << QStringLiteral("data"); },
            [&log](qint64) { log.calls << QStringLiteral("error"); },
            [&log](auto, qint64) { log.calls << QStringLiteral("complete"); }, {});
        break;
    }
}

// Sends one request through `which`; waits for its end.
devserver::DevRequest sendWith(FakeService &f, Which which)
{
    // A fresh log per call keeps one request's callbacks from completing another's wait.
    CallLog<Json> log;
    devserver::DevServer &server = serverOf(f, which);
    // Every client is given the same success envelope, so only the request itself differs between
    // targets.
    server.script(QStringLiteral("/api") + pathOf(which), Reply::envelope(200, QStringLiteral("ok"), Json::object()));
    // Counting before the call lets the check below tell this request from earlier ones on the
    // same server.
    const auto before = server.requests().size();
    start(f, which, log);
    // qFatal is used because this helper returns a value, and the QVERIFY family only works in
    // void functions; it ends the whole run instead of one row.
    if (!QTest::qWaitFor([&] { return log.done(); }, 10'000))
        qFatal("request did not complete");
    // Exactly one new request means back() is the one just sent, not one left over from earlier.
    if (server.requests().size() != before + 1)
        qFatal("the request did not reach its server");
    return server.requests().back();
}
} // namespace

class TestHttpClients : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after every test function, so a streamed reply left open by one test
    // cannot deliver into the next.
    void cleanup() { StreamUtils::closeStream(); }

    // When signed in, the default and upload clients send the "Bearer" scheme and the business
    // client sends the bare token. When signed out, all three send an empty header.
    void headersPerClient_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("authorization");
        QTest::newRow("default signed in") << int(Which::defaultClient) << true << "Bearer tok-1";
        QTest::newRow("upload signed in") << int(Which::uploadClient) << true << "Bearer tok-1";
        QTest::newRow("business signed in") << int(Which::businessClient) << true << "tok-1";
        QTest::newRow("default signed out") << int(Which::defaultClient) << false << "";
        QTest::newRow("upload signed out") << int(Which::uploadClient) << false << "";
        QTest::newRow("business signed out") << int(Which::businessClient) << false << "";
    }
    void headersPerClient()
    {
        QFETCH(int, which);
        QFETCH(bool, signedIn);
        QFETCH(QString, authorization);
        // The fixture takes the optional session token; "tok-1" is the one the signed-in rows
        // expect.
        FakeService f(signedIn ? std::optional<QString>(QStringLiteral("tok-1")) : std::nullopt);

        const auto request = sendWith(f, Which(which));

        // header() returns an optional, so comparing with an engaged optional requires the header
        // to be present, even when its value is empty.
        QCOMPARE(request.header("authorization"), std::optional<QByteArray>(authorization.toUtf8()));
        // These device headers are expected from every client, signed in or not. Several of them
        // travel with empty values, while channel, systemtype, platform and appName carry fixed
        // ones.
        const QList<QPair<QByteArray, QByteArray>> device = {
            {"deviceid", ""}, {"phonemodel", ""}, {"phonesystemversion", ""}, {"channel", "official"},
            {"systemtype", "1"}, {"version", ""}, {"platform", "mac"}, {"appName", "sorvel"},
        };
        for (const auto &[name, value] : device)
            QCOMPARE(request.header(name), std::optional<QByteArray>(value));
    }

    // The token is changed only after the fixture built the clients, so each request must read it
    // from the current session. The final pointer comparison proves the registered default client
    // is still the same object.
    void tokenChangeReachesEveryClientWithoutRecreatingThem()
    {
        FakeService f(std::nullopt);
        const auto *client = Registry::find<HttpClient>();

        ApiConfig::setAccessToken(QStringLiteral("tok-2"));
        QCOMPARE(sendWith(f, Which::defaultClient).header("authorization"), QByteArray("Bearer tok-2"));
        QCOMPARE(sendWith(f, Which::uploadClient).header("authorization"), QByteArray("Bearer tok-2"));
        QCOMPARE(sendWith(f, Which::businessClient).header("authorization"), QByteArray("tok-2"));

        ApiConfig::setAccessToken(std::nullopt);
        // Clearing the session blanks the header under both schemes rather than leaving the old
        // token behind.
        QCOMPARE(sendWith(f, Which::defaultClient).header("authorization"), QByteArray(""));
        QCOMPARE(sendWith(f, Which::businessClient).header("authorization"), QByteArray(""));
        QCOMPARE(Registry::find<HttpClient>(), client);
    }

    // A redirect to another server is a failed request: the token never travels there.
    void redirectsAreNotFollowed_data()
    {
        // The three helper families report the refused redirect as the generic 502 network error;
        // the stream records only that an error occurred.
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("calls");
        const QStringList failed{"start", "error 502 网络异常，请稍后再试", "complete"};
        QTest::newRow("default client") << int(Which::defaultClient) << failed;
        QTest::newRow("upload client") << int(Which::uploadClient) << failed;
        QTest::newRow("business client") << int(Which::businessClient) << failed;
        QTest::newRow("streamed reply") << int(Which::stream) << QStringList{"start", "error", "complete"};
    }
    void redirectsAreNotFollowed()
    {
        QFETCH(int, which);
        QFETCH(QStringList, calls);
        FakeService f;
        // A second local server stands in for the redirect target; it must record nothing but the
        // marker request.
        devserver::DevServer other;
        QVERIFY(other.listenLocal());
        const QString served = QStringLiteral("/api") + pathOf(Which(which));
        Reply moved = Reply::raw(302, "text/html", "<html>moved</html>\n");
        // The 302 points at the same path on the other server, so following it would repeat the
        // request, token included.
        moved.headers = {{"Location", (other.origin() + served).toUtf8()}};
        serverOf(f, Which(which)).script(served, moved);
        const QString marker = QStringLiteral("/marker");
        // The marker has its own scripted reply so that the plain request below completes
        // normally.
        other.script(marker, Reply::raw(200, "text/plain", "ok"));

        CallLog<Json> log;
        start(f, Which(which), log);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, calls);
        // One request at the first server also shows the failure was not retried there.
        QCOMPARE(serverOf(f, Which(which)).requestsTo(served).size(), size_t(1));

        // Anything sent to the other server would be recorded before this marker.
        QNetworkAccessManager plain;
        // A bare QNetworkAccessManager sends the marker without any client headers; the unique_ptr
        // frees the reply when the test ends.
        std::unique_ptr<QNetworkReply> reply(plain.get(QNetworkRequest(QUrl(other.origin() + marker))));
        QTRY_COMPARE(other.requestsTo(marker).size(), size_t(1));
        // The marker alone: no redirected request reached this server.
        QCOMPARE(other.requests().size(), size_t(1));
    }

    void versionHeaderKeepsItsStartUpValue()
    {
        FakeService f;
        // The version is changed after the clients were built, and the header still carries the
        // empty value it had at start-up.
        f.appSetting->deviceInfo.version = QStringLiteral("1.0.0");
        QCOMPARE(sendWith(f, Which::defaultClient).header("version"), QByteArray(""));
    }

    void pathsJoinBelowApiAsText()
    {
        FakeService f;
        CallLog<Json> log;
        // A path QUrl::resolved would climb out of "/api" with.
        const QString path = QStringLiteral("/v1/chat/../chat/x/");
        getApi<Json>(f.context.get(), path, Json::object(), anyObject, log.callbacks());
        QTRY_VERIFY(log.done());
        // urlFor joins the base and path as text, so ".." stays in the URL and the path cannot
        // leave "/api". The same string reaches the server without being collapsed.
        QCOMPARE(Registry::find<HttpClient>()->urlFor(path).toString(QUrl::FullyEncoded),
                 f.ai().origin() + QStringLiteral("/api/v1/chat/../chat/x/"));
        // One request at the original AI server: the odd path did not land anywhere else.
        QCOMPARE(f.ai().requests().size(), size_t(1));
    }

    void environmentSwitchMovesAllThreeClients()
    {
        FakeService f;
        devserver::DevService other;
        QVERIFY(other.listen());
        // The clients built by the fixture are re-pointed in place; no client is created for the
        // other service.
        f.pointAiAt(other.ai.origin());
        f.pointBusinessAt(other.business.origin());
        // Both AI-side paths are scripted on the other service, since the default and upload
        // clients must now land there.
        for (const Which which : {Which::defaultClient, Which::uploadClient}) {
            other.ai.script(QStringLiteral("/api") + (which == Which::uploadClient ? kUploadPath : kAiPath),
                            Reply::envelope(200, QStringLiteral("ok"), Json::object()));
        }
        other.business.script(QStringLiteral("/api") + kBusinessPath,
                              Reply::envelope(200, QStringLiteral("ok"), Json::object()));

        CallLog<Json> a, u, b;
        QFile file(f.dir.filePath(QStringLiteral("b.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        getApi<Json>(f.context.get(), kAiPath, Json::object(), anyObject, a.callbacks());
        upload<Json>(f.context.get(), kUploadPath, UploadForm::file(file.fileName()), anyObject, u.callbacks());
        getApi2<Json>(f.context.get(), kBusinessPath, anyObject, b.callbacks());
        // All three calls run concurrently and the test waits for every log.
        QTRY_VERIFY(a.done() && u.done() && b.done());

        // Two requests (default and upload) at the new AI server, one at the new business server,
        // and none at the old ones.
        QCOMPARE(other.ai.requests().size(), size_t(2));
        QCOMPARE(other.business.requests().size(), size_t(1));
        QVERIFY(f.ai().requests().empty());
        QVERIFY(f.business().requests().empty());
    }

    void clientsHaveTheirTimeouts()
    {
        FakeService f;
        using namespace std::chrono_literals;
        // find without a name gives the default client; the upload client gets 60 s for both
        // connecting and receiving.
        QCOMPARE(Registry::find<HttpClient>()->receiveTimeout(), 30s);
        QCOMPARE(Registry::find<HttpClient>(QStringLiteral("uploadClient"))->connectTimeout(), 60s);
        QCOMPARE(Registry::find<HttpClient>(QStringLiteral("uploadClient"))->receiveTimeout(), 60s);
        QCOMPARE(Registry::find<HttpClient>(QStringLiteral("businessClient"))->connectTimeout(), 30s);
    }

    // Only a top-level JSON object is accepted. A byte that is not valid UTF-8 inside a string
    // still leaves the object accepted.
    void parseJsonAcceptsOnlyObjects_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("object") << QByteArray(R"({"a":1})") << true;
        QTest::newRow("array") << QByteArray("[1,2]") << false;
        QTest::newRow("number") << QByteArray("42") << false;
        QTest::newRow("text") << QByteArray(R"("x")") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not json") << QByteArray("<html>") << false;
        QTest::newRow("malformed utf-8 in a text") << QByteArray("{\"a\":\"\xff\"}") << true;
    }
    void parseJsonAcceptsOnlyObjects()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        // Only whether a value came back is checked, not what it holds.
        QCOMPARE(_parseAndDecode(body).has_value(), accepted);
    }
};

// A Q_OBJECT class defined in a .cpp needs the generated .moc included here for its slots to be
// found.
QTEST_MAIN(TestHttpClients)
#include "tst_http_clients.moc"
