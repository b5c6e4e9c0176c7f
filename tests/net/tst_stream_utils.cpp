// The streamed reply against the local service.
#include "support/fake_service.h"

#include "base/durations.h"
#include "config/app_setting_model.h"
#include "devserver/model_call.h"
#include "net/stream_utils.h"

#include <QScopeGuard>
#include <QtTest>

using devserver::FaultServer;
using devserver::Reply;
using devserver::StreamStep;
using devserver::streamLine;
using namespace std::chrono_literals;

namespace {
const QString kSend = QStringLiteral("/api/v1/chat/send-msg/");

QByteArray line(const Json &j) { return QByteArray::fromStdString(j.dump()) + '\n'; }

// What one getStream reported, in order.
struct StreamLog {
    QStringList calls;
    std::shared_ptr<ChatMsgModel> aiMsg;
    std::shared_ptr<ChatMsgModel> userMsg = std::make_shared<ChatMsgModel>(ChatMsgModel{.text = QStringLiteral("问题"), .isMe = true});

    void start(FakeService &f, int key, const QString &from = {})
    {
        StreamUtils::getStream(
            5, userMsg, key, [this](auto m, qint64 k) { aiMsg = m, calls << QStringLiteral("start %1").arg(k); },
            [this](auto, qint64 k) { calls << QStringLiteral("data %1").arg(k); },
            [this](qint64 k) { calls << QStringLiteral("error %1").arg(k); },
            [this](auto, qint64 k) { calls << QStringLiteral("done %1").arg(k); }, from);
    }
    bool done() const { return calls.filter(QStringLiteral("done")).size() > 0; }
};
} // namespace

class TestStreamUtils : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { StreamUtils::closeStream(); }

    void tokensJoinAndIdsAreTaken()
    {
        FakeService f;
        f.ai().script(kSend, Reply::lines({streamLine(200, "ok", Json{{"token", "Hel"}, {"user_msg_id", 3}}),
                                           streamLine(200, "ok", Json{{"token", "lo"}, {"ai_msg_id", 7}})}));
        StreamLog log;
        log.start(f, 1);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, (QStringList{"start 1", "data 1", "data 1", "done 1"}));
        QCOMPARE(log.aiMsg->text, QStringLiteral("Hello"));
        QCOMPARE(log.aiMsg->msgId, 7);
        QCOMPARE(log.userMsg->msgId, 3);
        QVERIFY(log.aiMsg->isFinishGenerateMsg);
        QVERIFY(!log.aiMsg->isNeedShowGenerateAnimation);

        const auto &r = f.ai().requests().back();
        QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(r.header("appName"), QByteArray("sorvel"));
        QCOMPARE(r.json(), std::optional<Json>(Json{{"message", "问题"}, {"chat_id", 5}}));
    }

    // Every header goes out, empty ones as "": signed out, and before the version is known.
    void everyHeaderGoesOut_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("version");
        QTest::newRow("signed in") << true << "1.0.0";
        QTest::newRow("signed out, no version yet") << false << QString();
    }
    void everyHeaderGoesOut()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, version);
        FakeService f(signedIn ? std::optional<QString>(QStringLiteral("tok-1")) : std::nullopt);
        f.appSetting->deviceInfo.version = version;
        f.ai().script(kSend, Reply::lines({streamLine(200, "ok", Json{{"token", "好"}})}));
        StreamLog log;
        log.start(f, 1);
        QTRY_VERIFY(log.done());
        const auto &r = f.ai().requests().back();
        for (const QByteArray &name : devserver::kDeviceHeaders)
            QVERIFY2(r.header(name).has_value(), name.constData());
        QCOMPARE(r.header("version"), std::optional<QByteArray>(version.toUtf8()));
        QCOMPARE(r.header("phonesystemversion"), std::optional<QByteArray>(QByteArray()));
        QCOMPARE(r.header("authorization"), std::optional<QByteArray>(signedIn ? "Bearer tok-1" : ""));
    }

    void linesAcrossChunksAndLineBreaks()
    {
        FakeService f;
        const QByteArray a = line(streamLine(200, "ok", Json{{"token", "中文"}}));
        const QByteArray b = line(streamLine(200, "ok", Json{{"token", "字"}}));
        const qsizetype cut = a.indexOf("中") + 1; // inside the first character
        f.ai().script(kSend, Reply::stream({{a.left(cut)}, {a.mid(cut, a.size() - cut - 1)}, {"\r"}, {"\n\r\n\n"},
                                            {b.left(b.size() - 1) + "\r"}, {"\r\n"}}));
        StreamLog log;
        log.start(f, 2);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.aiMsg->text, QStringLiteral("中文字"));
        QCOMPARE(log.calls, (QStringList{"start 2", "data 2", "data 2", "done 2"}));
    }

    void serverErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<int>("tokenEvents");
        QTest::newRow("code 500 busy") << line(streamLine(500, "busy", Json::object())) << "busy" << 0;
        QTest::newRow("4001 without data") << line(streamLine(4001, "x", std::nullopt)) << "x" << 1;
        // The local service's refusal of an empty question, one line without its break.
        QTest::newRow("refused without data") << line(streamLine(400, "消息不能为空", std::nullopt)).chopped(1)
                                              << "消息不能为空" << 0;
        QTest::newRow("200 without data") << line(streamLine(200, "ok", std::nullopt)) << "网络异常，请检查网络。" << 0;
        // No event at all is no answer: the reply fails with the default text.
        QTest::newRow("html page") << QByteArray("<html>\n<body>502</body>\n</html>\n") << "网络异常，请检查网络。" << 0;
        QTest::newRow("blank lines only") << QByteArray("\n\r\n  \n") << "网络异常，请检查网络。" << 0;
        QTest::newRow("only dropped lines") << QByteArray("[1]\n{\"msg\":\"x\"}\n") << "网络异常，请检查网络。" << 0;
        QTest::newRow("bad utf-8") << QByteArray("{\"code\":200,\"msg\":\"\xff\",\"data\":{}}\n") << "网络异常，请检查网络。" << 0;
    }
    void serverErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, errorText);
        QFETCH(int, tokenEvents);
        FakeService f;
        f.ai().script(kSend, Reply::stream({{body}}));
        StreamLog log;
        log.start(f, 3);
        QTRY_VERIFY(log.done());
        QTRY_COMPARE(int(f.tokenInvalidEvents.size()), tokenEvents);
        if (errorText.isEmpty()) {
            QCOMPARE(log.calls, (QStringList{"start 3", "done 3"}));
            QVERIFY(!log.aiMsg->isError);
        } else {
            QCOMPARE(log.calls, (QStringList{"start 3", "error 3", "done 3"}));
            QCOMPARE(log.aiMsg->errorText, errorText);
            QVERIFY(log.aiMsg->isError);
        }
        QVERIFY(log.aiMsg->isFinishGenerateMsg);
    }

    // How a reply ends: a stream cut inside a line is broken, a whole last line without its
    // break still counts, and nothing after a stop or a violation joins the answer.
    void howTheReplyEnds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stopped");
        const QByteArray a = line(streamLine(200, "ok", Json{{"type", "text"}, {"token", "a"}}));
        const QByteArray c = line(streamLine(200, "ok", Json{{"type", "text"}, {"token", "c"}}));
        const QByteArray busy = line(streamLine(500, "busy", Json::object()));
        const QStringList fine{"start 7", "data 7", "data 7", "done 7"};
        QTest::newRow("cut inside a line") << a + "{\"code\":200,\"msg\":\"ok\",\"data\":{\"token\":\"b"
                                           << QStringList{"start 7", "data 7", "error 7", "done 7"} << "a" << false;
        QTest::newRow("last line without its break") << a + c.chopped(1) << fine << "ac" << false;
        QTest::newRow("tokens after a stop")
            << a + line(streamLine(200, "ok", Json{{"type", "stop"}, {"token", ""}})) + c + busy << fine << "a" << true;
        QTest::newRow("tokens after a violation")
            << a + line(streamLine(200, "ok", Json{{"type", "violation"}, {"content", "违规"}})) + c + busy << fine
            << "违规" << false;
        // A line long enough to be read on a worker keeps its place among the others.
        const QString longText(100'000, QLatin1Char('b'));
        const QByteArray longLine = line(streamLine(200, "ok", Json{{"type", "text"}, {"token", longText.toStdString()}}));
        QTest::newRow("a long line between short ones")
            << a + longLine + c << QStringList{"start 7", "data 7", "data 7", "data 7", "done 7"} << "a" + longText + "c"
            << false;
        QTest::newRow("a long line after a stop")
            << a + line(streamLine(200, "ok", Json{{"type", "stop"}, {"token", ""}})) + longLine + c << fine << "a" << true;
        QTest::newRow("a long last line without its break") << a + longLine.chopped(1) << fine << "a" + longText << false;
        QTest::newRow("a long line that is no envelope") << a + longLine.chopped(4) + '\n' + c
                                                << QStringList{"start 7", "data 7", "data 7", "done 7"} << "ac" << false;
        QTest::newRow("cut inside a long last line")
            << a + longLine.chopped(4) << QStringList{"start 7", "data 7", "error 7", "done 7"} << "a" << false;
    }
    void howTheReplyEnds()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, calls);
        QFETCH(QString, text);
        QFETCH(bool, stopped);
        FakeService f;
        f.ai().script(kSend, Reply::stream({{body}}));
        StreamLog log;
        log.start(f, 7);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, calls);
        QCOMPARE(log.aiMsg->text, text);
        QCOMPARE(log.aiMsg->stopByUser, stopped);
        QCOMPARE(log.aiMsg->isError, calls.contains("error 7"));
        QVERIFY(log.aiMsg->isFinishGenerateMsg);
    }

    // A chunked body that breaks after a few lines, cut before its last chunk or with a
    // chunk size that is no number, is a broken stream: its lines stay, then the error.
    void aBrokenChunkedBodyIsAnError_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("cut before the last chunk") << int(FaultServer::Fault::cutChunked);
        QTest::newRow("a chunk size that is no number") << int(FaultServer::Fault::badChunk);
    }
    void aBrokenChunkedBodyIsAnError()
    {
        QFETCH(int, fault);
        FakeService f;
        FaultServer server{FaultServer::Fault(fault)};
        QByteArray lines;
        for (const char *token : {"a", "b", "c"})
            lines += line(streamLine(200, "ok", Json{{"token", token}}));
        server.setPartialBody(lines);
        server.listenLocal();
        f.pointAiAt(server.origin());
        StreamLog log;
        log.start(f, 10);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, (QStringList{"start 10", "data 10", "data 10", "data 10", "error 10", "done 10"}));
        QCOMPARE(log.aiMsg->text, QStringLiteral("abc"));
        QVERIFY(log.aiMsg->isError);
        QCOMPARE(log.aiMsg->errorText, QStringLiteral("网络异常，请检查网络。"));
    }

    // A line that never ends: bytes without a break are silence to the line time-out, and
    // past the longest line the reply ends as a broken stream, keeping what it had.
    void endlessLine()
    {
        ScopedDuration silence(Durations::streamLineTimeout, 200ms);
        const qsizetype savedLimit = StreamUtils::maxLineBytes;
        StreamUtils::maxLineBytes = 64 * 1024;
        const auto restore = qScopeGuard([savedLimit] { StreamUtils::maxLineBytes = savedLimit; });
        FakeService f;
        Reply endless = Reply::stream({{line(streamLine(200, "ok", Json{{"token", "a"}}))},
                                       {"{\"code\":200,\"msg\":\"ok\",\"data\":{\"token\":\""}});
        endless.more = [] { return std::optional<StreamStep>(StreamStep{QByteArray(1024, 'x'), 20ms}); };
        f.ai().script(kSend, endless);
        StreamLog log;
        log.start(f, 8);
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 20'000);
        QCOMPARE(log.calls, (QStringList{"start 8", "data 8", "error 8", "error 8", "done 8"}));
        QCOMPARE(log.aiMsg->text, QStringLiteral("a"));
        QCOMPARE(log.aiMsg->errorText, QStringLiteral("网络异常，请检查网络。"));
        QTRY_COMPARE(f.ai().pendingCount(), 0); // the connection was dropped
    }

    void fromMsgId()
    {
        FakeService f;
        f.ai().script(kSend, Reply::lines({}));
        StreamLog a, b;
        a.start(f, 1);
        QTRY_VERIFY(a.done());
        b.start(f, 2, QStringLiteral("42"));
        QTRY_VERIFY(b.done());
        QVERIFY(!f.ai().requests()[0].json()->contains("start_from_msg_id"));
        QCOMPARE((*f.ai().requests()[1].json())["start_from_msg_id"], Json(42));
    }

    void aNewerRequestClosesTheOlderOne()
    {
        FakeService f;
        f.ai().scriptOnce(kSend, Reply::lines({streamLine(200, "ok", Json{{"token", "old"}})}).open());
        f.ai().script(kSend, Reply::lines({streamLine(200, "ok", Json{{"token", "new"}})}, 20ms));
        StreamLog first, second;
        first.start(f, 1);
        QTRY_COMPARE(first.calls.size(), 2); // its one line arrived
        second.start(f, 2);
        QTRY_VERIFY(second.done());
        QCOMPARE(first.calls, (QStringList{"start 1", "data 1", "done 1"}));
        QCOMPARE(second.calls, (QStringList{"start 2", "data 2", "done 2"}));
        QCOMPARE(second.aiMsg->text, QStringLiteral("new"));
    }

    // A held reply takes nothing of what arrives; released it goes on with all of it, closed
    // it ends with what it had.
    void aHeldReplyWaits_data()
    {
        QTest::addColumn<bool>("release");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("text");
        QTest::newRow("released") << true << QStringList{"start 9", "data 9", "data 9", "data 9", "done 9"} << "abc";
        QTest::newRow("closed") << false << QStringList{"start 9", "data 9", "done 9"} << "a";
    }
    void aHeldReplyWaits()
    {
        QFETCH(bool, release);
        QFETCH(QStringList, calls);
        QFETCH(QString, text);
        FakeService f;
        f.ai().script(kSend, Reply::stream({{line(streamLine(200, "ok", Json{{"token", "a"}}))},
                                            {line(streamLine(200, "ok", Json{{"token", "b"}})), 50ms},
                                            {line(streamLine(200, "ok", Json{{"token", "c"}})), 50ms}}));
        StreamLog log;
        log.start(f, 9);
        QTRY_COMPARE(log.calls.size(), 2);
        StreamUtils::holdStream();
        QTRY_COMPARE(f.ai().pendingCount(), 0); // the whole body has gone out
        QVERIFY(f.awaitSentRequests());
        QCOMPARE(log.calls, (QStringList{"start 9", "data 9"}));
        QCOMPARE(log.aiMsg->text, QStringLiteral("a"));
        if (release)
            StreamUtils::releaseStream();
        else
            StreamUtils::closeStream();
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, calls);
        QCOMPARE(log.aiMsg->text, text);
        QVERIFY(!log.aiMsg->isError);
    }

    void stopEndsOnceAfterTheCallerReturns()
    {
        FakeService f;
        f.ai().script(kSend, Reply::never());
        StreamLog log;
        log.start(f, 4);
        QTRY_COMPARE(f.ai().requests().size(), size_t(1));
        StreamUtils::closeStream();
        log.calls << "stop returned";
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, (QStringList{"start 4", "stop returned", "done 4"}));
    }

    void silenceGivesOneTimeoutPerGap()
    {
        ScopedDuration limit(Durations::streamLineTimeout, 150ms);
        FakeService f;
        f.ai().script(kSend, Reply::stream({{line(streamLine(200, "ok", Json{{"token", "a"}}))},
                                            {line(streamLine(200, "ok", Json{{"token", "b"}})), 400ms}}));
        StreamLog log;
        log.start(f, 5);
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 10'000);
        QCOMPARE(log.calls, (QStringList{"start 5", "data 5", "error 5", "data 5", "done 5"}));
        QCOMPARE(log.aiMsg->text, QStringLiteral("ab"));
    }

    void headThatNeverComes()
    {
        ScopedDuration limit(Durations::streamHeadTimeout, 100ms);
        FakeService f;
        f.ai().script(kSend, Reply::never());
        StreamLog log;
        log.start(f, 6);
        QTRY_COMPARE(log.calls, (QStringList{"start 6", "error 6"}));
        QCOMPARE(log.aiMsg->errorText, QStringLiteral("网络异常，请检查网络。"));
    }
};

QTEST_MAIN(TestStreamUtils)
#include "tst_stream_utils.moc"
