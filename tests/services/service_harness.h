#pragma once

// Runs endpoint wrappers against the local service on loopback (a FakeService per test):
// every request is recorded by the service, and everything the user would see goes to the
// RecordingFeedback, whose event list also takes the callbacks' marks, so their order shows.

#include "net/http_utils.h"
#include "support/fake_service.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace services_test {

using devserver::Reply;

enum class Server { ai, business };

// One endpoint: how to call it and the request it must send.
struct Endpoint {
    // Calls the wrapper; its callbacks append their marks to `events`.
    std::function<void(QObject *context, QStringList &events)> invoke;
    Server server = Server::ai;
    QByteArray method = "GET";
    QString path;          // below "/api", as the service sees it
    Json body;             // POST: the JSON body, key types included; null for a GET
    QStringList query;     // "key=value"; the order counts only among repeats of a key
    QStringList textParts; // multipart: "name=value" of the text parts
    bool upload = false;   // multipart with one file part "file" holding uploadFilePath
};

} // namespace services_test

// Declared before the first QFETCH below uses them.
Q_DECLARE_METATYPE(services_test::Endpoint)
Q_DECLARE_METATYPE(devserver::Reply)

namespace services_test {

// A readable file for the upload endpoints, made by ServiceHarness::start.
inline QString uploadFilePath;
inline const QByteArray uploadBytes = "第一行\nline two\n";

inline const QString kBusy = QStringLiteral("服务繁忙");
inline const QString kNetwork = QStringLiteral("网络异常，请稍后再试");

inline Reply ok(const Json &data) { return Reply::envelope(200, QStringLiteral("成功"), data); }
inline Reply noData() { return Reply::envelope(200, QStringLiteral("成功")); }
inline Reply busy(qint64 code = 500) { return Reply::envelope(code, kBusy); }
// A failure below the envelope: a gateway's error page.
inline Reply down() { return Reply::raw(502, "text/html", "<html>bad gateway</html>"); }

inline std::function<void()> mark(QStringList &events, const QString &name)
{
    return [&events, name] { events << name; };
}
inline std::function<void(const QString &)> markMsg(QStringList &events, const QString &name)
{
    return [&events, name](const QString &msg) { events << name + QLatin1Char(':') + msg; };
}

// Same JSON with the same value types: 1, 1.0 and "1" all differ; key order is free.
inline bool sameJson(const Json &a, const Json &b)
{
    const auto kind = [](const Json &j) { return j.is_number_integer() ? -1 : int(j.type()); };
    if (kind(a) != kind(b))
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !sameJson(it.value(), *other))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameJson(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

// Sorted by key only, so repeated keys keep their order.
inline QStringList byKey(QStringList pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const QString &a, const QString &b) { return a.section('=', 0, 0) < b.section('=', 0, 0); });
    return pairs;
}

class ServiceHarness
{
public:
    std::unique_ptr<FakeService> fake;
    QStringList *events = nullptr;
    QTemporaryDir dir;

    bool start()
    {
        if (!dir.isValid())
            return false;
        uploadFilePath = dir.filePath(QStringLiteral("报告 v1.txt"));
        QFile f(uploadFilePath);
        return f.open(QIODevice::WriteOnly) && f.write(uploadBytes) == uploadBytes.size();
    }

    // Before every test: a fresh world, nothing scripted or recorded.
    void reset()
    {
        fake.reset();
        fake = std::make_unique<FakeService>(QStringLiteral("tok"));
        events = &fake->feedback.events;
    }

    devserver::DevServer &server(Server s) { return s == Server::ai ? fake->ai() : fake->business(); }

    // Scripts `reply` for the endpoint, calls it and checks the request and that `expected`
    // (toasts, overlay, callback marks, in order) is all that happened.
    void check(const Endpoint &e, const Reply &reply, const QStringList &expected)
    {
        devserver::DevServer &srv = server(e.server);
        const QString wirePath = QStringLiteral("/api") + e.path;
        srv.script(wirePath, reply);
        {
            QObject context;
            e.invoke(&context, *events);
            QTRY_COMPARE(*events, expected);
            QTRY_VERIFY(!srv.requestsTo(wirePath).empty() && srv.pendingCount() == 0);
            settle();
            QCOMPARE(*events, expected);
        }
        const auto requests = srv.requestsTo(wirePath);
        QCOMPARE(int(requests.size()), 1);
        checkRequest(e, requests.front());
    }

    // The columns of an endpoint table, and the check of its current row.
    static void addColumns()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("expected");
    }
    void checkRow()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(Reply, reply);
        QFETCH(QStringList, expected);
        check(endpoint, reply, expected);
    }

    void checkRequest(const Endpoint &e, const devserver::DevRequest &r)
    {
        QCOMPARE(r.method, e.method);
        const QByteArray token = e.server == Server::ai ? "Bearer tok" : "tok";
        QCOMPARE(r.header("authorization").value_or("<none>"), token);
        QStringList query;
        for (const auto &[key, value] : r.query)
            query << key + QLatin1Char('=') + value;
        QCOMPARE(byKey(query), byKey(e.query));
        if (e.upload) {
            QStringList texts;
            QStringList files;
            for (const devserver::FormPart &part : r.parts) {
                if (part.fileName.isEmpty()) {
                    texts << QString::fromUtf8(part.name + '=' + part.data);
                } else {
                    files << QString::fromUtf8(part.name) + QLatin1Char('=') + part.fileName;
                    QCOMPARE(part.contentType, QByteArray("application/octet-stream"));
                    QCOMPARE(part.data, uploadBytes);
                }
            }
            QCOMPARE(texts, e.textParts);
            QCOMPARE(files, QStringList{QStringLiteral("file=报告 v1.txt")});
            return;
        }
        if (e.method == "GET") {
            QVERIFY(r.body.isEmpty());
            return;
        }
        const auto body = r.json();
        QVERIFY2(body, "the body is not JSON");
        QVERIFY2(sameJson(*body, e.body), (QByteArray("sent ") + StrictJson::dump(*body)).constData());
    }

    // Returns once the answers already written have been handled: this request is sent only
    // now, and its round trip through the service outlasts the decoding of any earlier one.
    void settle()
    {
        const QString path = QStringLiteral("/api/settle");
        fake->ai().script(path, ok(Json::object()));
        QObject context;
        bool done = false;
        getApi<Json>(&context, QStringLiteral("/settle"), Json::object(), {}, {.onComplete = [&done] { done = true; }});
        QTRY_VERIFY(done);
    }
};

} // namespace services_test
