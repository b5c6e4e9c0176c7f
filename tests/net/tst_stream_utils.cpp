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
    std::function<void()> afterData; // runs after each data call is logged

    void start(FakeService &f, int key, const QString &from = {})
    {
        StreamUtils::getStream(
            5, userMsg, key, [this](auto m, qint64 k) { aiMsg = m, calls << QStringLiteral("start %1").arg(k); },
            [this](auto, qint64 k) {
                calls << QStringLiteral("data %1").arg(k);
                if (afterData)
                    afterData();
            },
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
        QTest::newRow("blanks after the last break") << a + c + " \t " << fine << "ac" << false;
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
        const QString hugeText(1'500'000, QLatin1Char('h'));
        QTest::newRow("a line of over a megabyte")
            << a + line(streamLine(200, "ok", Json{{"type", "text"}, {"token", hugeText.toStdString()}})) + c
            << QStringList{"start 7", "data 7", "data 7", "data 7", "done 7"} << "a" + hugeText + "c" << false;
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

    // How the transport ends a reply, as the user sees it: the lines that came, then an
    // error or the end. A cut inside a line is an error whichever way the access manager
    // takes the close.
    void howTheTransportEnds_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("cutInALine");
        QTest::addColumn<bool>("late"); // the answer comes a model's moment after the question
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isError");
        using F = FaultServer::Fault;
        QTest::newRow("chunked, cut before the last chunk") << int(F::cutChunked) << true << false << "ab" << true;
        QTest::newRow("chunked, cut after a whole chunk") << int(F::cutChunked) << false << true << "abc" << true;
        QTest::newRow("chunked, cut inside a chunk") << int(F::cutInsideChunk) << false << false << "abc" << true;
        QTest::newRow("a length, cut before it") << int(F::dropMidBody) << true << false << "ab" << true;
        QTest::newRow("a length, cut after a whole line") << int(F::dropMidBody) << false << false << "abc" << true;
        QTest::newRow("neither length nor chunks, ended by the close") << int(F::untilClose) << false << false << "abc" << false;
        QTest::newRow("1xx heads before the answer") << int(F::interimHead) << false << false << "abc" << false;
        // Qt before 6.8 takes a 103 head for the answer: the reply fails rather than show nothing.
        QTest::newRow("early hints before the answer") << int(F::earlyHints) << false << false
                                                        << (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? "abc" : "")
                                                        << (QT_VERSION < QT_VERSION_CHECK(6, 8, 0));
        QTest::newRow("each chunk's \\r and \\n in reads of their own") << int(F::splitChunkEnds) << false << false << "abc" << false;
        QTest::newRow("chunk extensions") << int(F::chunkExtensions) << false << false << "abc" << false;
        // A known gap of Qt's: the chunk size that is no number ends the body.
        QTest::newRow("a chunk size that is no number") << int(F::badChunk) << false << false << "abc" << false;
        QTest::newRow("no HTTP") << int(F::garbage) << false << false << "" << true;
        // The request was read and no answer came: the question is not asked twice.
        QTest::newRow("closed at once") << int(F::closeAtOnce) << false << false << "" << true;
    }
    void howTheTransportEnds()
    {
        QFETCH(int, fault);
        QFETCH(bool, cutInALine);
        QFETCH(bool, late);
        QFETCH(QString, text);
        QFETCH(bool, isError);
        FakeService f;
        FaultServer server{FaultServer::Fault(fault)};
        QByteArray lines;
        for (const char *token : {"a", "b", "c"})
            lines += line(streamLine(200, "ok", Json{{"token", token}}));
        server.setPartialBody(cutInALine ? lines.chopped(20) : lines);
        server.setAnswerDelay(late ? 20ms : 0ms);
        server.listenLocal();
        f.pointAiAt(server.origin());
        StreamLog log;
        log.start(f, 10);
        QTRY_VERIFY(log.done());
        QStringList calls{"start 10"};
        for (qsizetype i = 0; i < text.size(); ++i)
            calls << "data 10";
        if (isError)
            calls << "error 10";
        QCOMPARE(log.calls, calls + QStringList{"done 10"});
        QCOMPARE(log.aiMsg->text, text);
        QCOMPARE(log.aiMsg->isError, isError);
        QCOMPARE(log.aiMsg->errorText, QStringLiteral("网络异常，请检查网络。"));
        QCOMPARE(server.requestCount(), 1);
    }

    // The status is not the verdict, the lines are: a 4xx or 5xx whose body is an answer
    // shows the answer; a redirect is not followed and brings no answer, whatever its body.
    void statusesWithAnAnswerLine_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("answered");
        for (const int status : {401, 403, 404, 500})
            QTest::addRow("%d", status) << status << true;
        QTest::newRow("307") << 307 << false;
    }
    void statusesWithAnAnswerLine()
    {
        QFETCH(int, status);
        QFETCH(bool, answered);
        FakeService f;
        f.ai().script(kSend, Reply::raw(status, "application/json", line(streamLine(200, "ok", Json{{"token", "答"}}))));
        StreamLog log;
        log.start(f, 17);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, (answered ? QStringList{"start 17", "data 17", "done 17"} : QStringList{"start 17", "error 17", "done 17"}));
        QCOMPARE(log.aiMsg->text, answered ? QStringLiteral("答") : QString());
        QCOMPARE(log.aiMsg->isError, !answered);
    }

    // A connection that is refused fails at once, not at the head's time-out.
    void aRefusedConnectionFailsAtOnce()
    {
        FakeService f;
        f.pointAiAt(QStringLiteral("http://127.0.0.1:%1").arg(FaultServer::refusedPort()));
        StreamLog log;
        log.start(f, 11);
        QTRY_VERIFY(log.done());
        QCOMPARE(log.calls, (QStringList{"start 11", "error 11", "done 11"}));
    }

    // Whatever the server sends, the reply ends as the user expects it: the bounds of the
    // line layer do not change what is shown.
    void repliesAtTheBounds_data()
    {
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QByteArray>("closing");
        QTest::addColumn<int>("chunkBytes");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("textSize");
        const QByteArray a = line(streamLine(200, "ok", Json{{"token", "a"}}));
        const QByteArray open = "{\"code\":200,\"msg\":\"ok\",\"data\":{\"token\":\"";
        // The limit is 96 KB here.
        QTest::newRow("the line limit reached in one-byte chunks")
            << a + open << QByteArray(1024, 'x') << 120 << QByteArray("\"}}\n") << 1
            << QStringList{"start 12", "data 12", "error 12", "done 12"} << 1;
        QTest::newRow("a line just under the limit in one-byte chunks")
            << a + open << QByteArray(1024, 'x') << 90 << QByteArray("\"}}\n") << 1
            << QStringList{"start 12", "data 12", "data 12", "done 12"} << 1 + 90 * 1024;
        const QByteArray many = line(streamLine(200, "ok", Json{{"token", "字"}})).repeated(100);
        QTest::newRow("many lines in one-byte chunks") << many << many << 19 << QByteArray() << 1
                                                       << QStringList{"start 12"} + QStringList(2000, "data 12") + QStringList{"done 12"} << 2000;
        const QByteArray longLine = line(streamLine(200, "ok", Json{{"token", std::string(70 * 1024, 'y')}}));
        QTest::newRow("lines of 70 KB, read on the worker") << a << longLine << 40 << QByteArray() << 64 * 1024
                                                    << QStringList{"start 12"} + QStringList(41, "data 12") + QStringList{"done 12"}
                                                    << 1 + 40 * 70 * 1024;
    }
    void repliesAtTheBounds()
    {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, piece);
        QFETCH(int, pieces);
        QFETCH(QByteArray, closing);
        QFETCH(int, chunkBytes);
        QFETCH(QStringList, calls);
        QFETCH(int, textSize);
        const qsizetype savedLimit = StreamUtils::maxLineBytes;
        StreamUtils::maxLineBytes = 96 * 1024;
        const auto restore = qScopeGuard([savedLimit] { StreamUtils::maxLineBytes = savedLimit; });
        FakeService f;
        FaultServer server{FaultServer::Fault::paced};
        int sent = -1;
        server.setPaced([&]() -> QByteArray {
            ++sent;
            return sent == 0 ? opening : sent <= pieces ? piece : sent == pieces + 1 ? closing : QByteArray();
        }, chunkBytes);
        server.listenLocal();
        f.pointAiAt(server.origin());
        StreamLog log;
        log.start(f, 12);
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 30'000);
        QCOMPARE(log.calls, calls);
        QCOMPARE(int(log.aiMsg->text.size()), textSize);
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

    // Released, a held backlog is applied a turn's budget at a time: the event loop gets its
    // turn while lines remain.
    void aReleasedBacklogLetsTheLoopTurn()
    {
        FakeService f;
        const QByteArray x = line(streamLine(200, "ok", Json{{"token", "x"}}));
        const int backlog = int(40 * 1024 / x.size()); // within one read of the socket
        f.ai().script(kSend, Reply::stream({{line(streamLine(200, "ok", Json{{"token", "a"}}))}, {x.repeated(backlog), 50ms}}));
        StreamLog log;
        log.start(f, 18);
        QTRY_COMPARE(log.calls.size(), 2);
        StreamUtils::holdStream();
        QTRY_COMPARE(f.ai().pendingCount(), 0); // the whole body has gone out
        QVERIFY(f.awaitSentRequests());
        // Queued as the first line of the backlog is applied, it runs at the next turn. (Qt
        // 6.8 hands the backlog over in pieces, so there the turn comes between them too.)
        // Each line costs the app a little, as a view's update does, so the backlog outlasts a
        // turn's budget in every build.
        qsizetype atTheTurn = -1;
        log.afterData = [&] {
            if (log.calls.size() == 3)
                QTimer::singleShot(0, this, [&] { atTheTurn = log.calls.size(); });
            QElapsedTimer cost;
            cost.start();
            while (cost.nsecsElapsed() < 50'000) {
            }
        };
        StreamUtils::releaseStream();
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 30'000);
        QCOMPARE(log.calls.size(), backlog + 3);
        QVERIFY2(atTheTurn > 2 && atTheTurn < backlog + 2, QByteArray::number(atTheTurn));
    }

    // A held reply reads nothing, so the sender is held back, and no time-out counts; once
    // released it goes on where it was.
    void aHeldReplyHoldsTheSenderBack()
    {
        ScopedDuration silence(Durations::streamLineTimeout, 200ms);
        FakeService f;
        FaultServer server{FaultServer::Fault::paced};
        const QByteArray lines = line(streamLine(200, "ok", Json{{"token", "x"}})).repeated(1000);
        server.setPaced([lines] { return lines; });
        server.listenLocal();
        f.pointAiAt(server.origin());
        StreamLog log;
        log.start(f, 13);
        QTRY_VERIFY(log.calls.size() > 1);
        StreamUtils::holdStream();
        const QStringList held = log.calls;
        const qint64 sentAtHold = server.sentBytes();
        QTest::qWait(3 * int(Durations::streamLineTimeout.count())); // three silences of the time-out
        QCOMPARE(log.calls, held);
        QVERIFY2(server.sentBytes() - sentAtHold < 16 * 1024 * 1024, QByteArray::number(server.sentBytes()));
        StreamUtils::releaseStream();
        QTRY_VERIFY(log.calls.size() > held.size() + 1000);
        QVERIFY(!log.calls.contains("error 13"));
        QVERIFY(log.aiMsg->text.startsWith(QString(held.size() - 1, QLatin1Char('x'))));
        StreamUtils::closeStream();
        QTRY_VERIFY(log.done());
    }

    // After a refused stop the silence counts from the release, not from the last line: a
    // hold longer than the time-out gives none, a silence after it one.
    void theSilenceCountsFromTheRelease()
    {
        ScopedDuration silence(Durations::streamLineTimeout, 200ms);
        FakeService f;
        f.ai().script(kSend, Reply::stream({{line(streamLine(200, "ok", Json{{"token", "a"}}))},
                                            {line(streamLine(200, "ok", Json{{"token", "b"}})), 1000ms}}));
        StreamLog log;
        log.start(f, 14);
        QTRY_COMPARE(log.calls.size(), 2);
        StreamUtils::holdStream();
        QTest::qWait(400); // two silences of the time-out, held
        QCOMPARE(log.calls, (QStringList{"start 14", "data 14"}));
        StreamUtils::releaseStream();
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 10'000);
        QCOMPARE(log.calls, (QStringList{"start 14", "data 14", "error 14", "data 14", "done 14"}));
    }

    // Blank keep-alive lines are life: a reply that sends them while the model thinks gets
    // no time-out.
    void blankLinesAreLife()
    {
        ScopedDuration silence(Durations::streamLineTimeout, 200ms);
        FakeService f;
        std::vector<StreamStep> steps(12, StreamStep{"\r\n", 60ms});
        steps.push_back({line(streamLine(200, "ok", Json{{"token", "好"}}))});
        f.ai().script(kSend, Reply::stream(std::move(steps)));
        StreamLog log;
        log.start(f, 15);
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 10'000);
        QCOMPARE(log.calls, (QStringList{"start 15", "data 15", "done 15"}));
    }

    // A long line is read on the worker while the reply is held: its event waits for the
    // release, in its place.
    void aLongLineReadWhileHeld()
    {
        FakeService f;
        const QByteArray a = line(streamLine(200, "ok", Json{{"token", "a"}}));
        const QString longText(4'000'000, QLatin1Char('b'));
        const QByteArray longLine = line(streamLine(200, "ok", Json{{"token", longText.toStdString()}}));
        const QByteArray c = line(streamLine(200, "ok", Json{{"token", "c"}}));
        f.ai().script(kSend, Reply::stream({{a + longLine + c}}));
        StreamLog log;
        log.start(f, 16);
        QTRY_COMPARE(log.calls.size(), 2);
        StreamUtils::holdStream();
        QVERIFY(f.awaitSentRequests());
        QTest::qWait(200); // the worker is done with the line
        QCOMPARE(log.calls, (QStringList{"start 16", "data 16"}));
        StreamUtils::releaseStream();
        // Four megabytes through a sanitized build on a busy machine take their time.
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 30'000);
        QCOMPARE(log.calls, (QStringList{"start 16", "data 16", "data 16", "data 16", "done 16"}));
        QCOMPARE(log.aiMsg->text, "a" + longText + "c");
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

    // A silence after the head or between lines; a pause past the receive time-out of
    // ordinary calls is no silence of the stream's.
    void silenceGivesOneTimeoutPerGap_data()
    {
        QTest::addColumn<int>("firstPause");
        QTest::addColumn<int>("secondPause");
        QTest::addColumn<bool>("shortReceive");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("between lines") << 0 << 400 << false << QStringList{"start 5", "data 5", "error 5", "data 5", "done 5"};
        QTest::newRow("after the head") << 400 << 0 << false << QStringList{"start 5", "error 5", "data 5", "data 5", "done 5"};
        QTest::newRow("past the receive time-out") << 0 << 400 << true << QStringList{"start 5", "data 5", "data 5", "done 5"};
    }
    void silenceGivesOneTimeoutPerGap()
    {
        QFETCH(int, firstPause);
        QFETCH(int, secondPause);
        QFETCH(bool, shortReceive);
        QFETCH(QStringList, calls);
        ScopedDuration limit(Durations::streamLineTimeout, shortReceive ? Durations::streamLineTimeout : 150ms);
        ScopedDuration receive(Durations::receiveTimeout, shortReceive ? 150ms : Durations::receiveTimeout);
        FakeService f;
        f.ai().script(kSend, Reply::stream({{line(streamLine(200, "ok", Json{{"token", "a"}})), std::chrono::milliseconds(firstPause)},
                                            {line(streamLine(200, "ok", Json{{"token", "b"}})), std::chrono::milliseconds(secondPause)}}));
        StreamLog log;
        log.start(f, 5);
        QTRY_VERIFY_WITH_TIMEOUT(log.done(), 10'000);
        QCOMPARE(log.calls, calls);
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
