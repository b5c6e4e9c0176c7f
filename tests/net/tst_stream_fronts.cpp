// The chat reply behind what stands before real services: nginx speaking HTTP/2 in front of
// the local and the fault service, and a flooding server sharing its origin with the local
// service.
#include "chat/chat_world.h"
#include "support/fault_thread.h"
#include "support/nginx_front.h"
#include "support/rss_peak.h"

#include <atomic>
#include <thread>

using devserver::FaultServer;
using namespace std::chrono_literals;

// The resident memory is the figure asked of the app; the sanitizer's quarantine of freed
// blocks would hide it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ADDRESS_SANITIZED)
extern "C" const char *__asan_default_options() { return "quarantine_size_mb=0"; }
#endif

namespace {
QByteArray line(const Json &j) { return QByteArray::fromStdString(j.dump()) + '\n'; }

// An answer whose first line names the message the service keeps, then lines without end;
// while `flood` is off, a keep-alive blank line a millisecond.
std::function<QByteArray()> endlessAnswer(qint64 aiMsgId, std::shared_ptr<std::atomic<bool>> flood = {})
{
    return [aiMsgId, flood, first = true]() mutable {
        if (std::exchange(first, false))
            return line(tokenLine("开头", {{"ai_msg_id", aiMsgId}}));
        if (flood && !*flood) {
            std::this_thread::sleep_for(1ms);
            return QByteArray("\n");
        }
        return line(tokenLine("x")).repeated(1000);
    };
}

// The chat against the local service, its reply from a fast endless server, both behind
// nginx. The server floods once `flood` is set.
struct FastReplyBehindNginx {
    std::shared_ptr<std::atomic<bool>> flood;
    ChatWorld w;
    FaultThread server{FaultServer::Fault::paced, [this](FaultServer &s) { s.setPaced(endlessAnswer(950, flood)); }};
    NginxFront front{w.ai().port(), {{"/api/v1/chat/send-msg/", server.port()}}};

    explicit FastReplyBehindNginx(bool floodAtOnce) : flood(std::make_shared<std::atomic<bool>>(floodAtOnce))
    {
        w.scriptDefaults();
        if (front.started())
            w.fs.pointAiAt(front.origin());
    }
};

// How long the service takes to answer a stop: a slow one. The reply is held all that time.
constexpr auto kHeldStop = 10s;
} // namespace

class TestStreamFronts : public QObject
{
    Q_OBJECT
private slots:
    // The chat POST and an API call go out as HTTP/2 through the front end, answered.
    void throughNginxEverythingIsHttp2()
    {
        ChatWorld w;
        w.scriptDefaults();
        NginxFront front(w.ai().port());
        if (!front.started())
            QSKIP(qPrintable(front.error()));
        w.fs.pointAiAt(front.origin());
        w.ai().script(chat_paths::send, Reply::lines({tokenLine("二"), tokenLine("号")}));
        QVERIFY(w.open());
        w.chat->sendRequestMsg(QStringLiteral("问题"));
        QVERIFY(w.idle());
        QCOMPARE(w.msgs()[0]->text, QStringLiteral("二号"));
        QTRY_VERIFY(front.accessLog().contains(QStringLiteral("HTTP/2.0 POST /api/v1/chat/send-msg/")));
        QVERIFY2(front.accessLog().contains(QStringLiteral("HTTP/2.0 GET /api/v1/chat/get-msgs-by-chat/")),
                 qPrintable(front.accessLog().join(QLatin1Char('\n'))));
    }

    // A stop the service answers late, over HTTP/2, where nothing holds a fast server back:
    // the reply ends as the stop ends it once what waits unread passes its bound, memory
    // stays flat, and the stop's answer, accepted or refused, brings the service's copy.
    void aHeldStopOverHttp2IsBounded_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("stop accepted") << true;
        QTest::newRow("stop refused") << false;
    }
    void aHeldStopOverHttp2IsBounded()
    {
        QFETCH(bool, accepted);
        // A sixth of the bound: the sanitized build's own costs (its shadow of every block,
        // Qt's copies in its network thread) come on top of what waits unread, and a slow
        // machine fills it well before the held stop is answered.
        ScopedValue<qint64> bound(StreamUtils::maxUnreadBytes, 4 * 1024 * 1024);
        FastReplyBehindNginx f(false);
        if (!f.front.started())
            QSKIP(qPrintable(f.front.error()));
        ChatWorld &w = f.w;
        QVERIFY(w.open());
        w.ai().script(chat_paths::msgs, msgsReply(2, 1, 1, 950)); // the service keeps "m950"
        w.ai().script(chat_paths::stop, (accepted ? envelope(Json::object()) : Reply::envelope(500, "busy")).after(kHeldStop));
        rss::Peak rss;
        w.chat->sendRequestMsg(QStringLiteral("问题"));
        QTRY_VERIFY(w.msgs().size() > 2 && !w.msgs()[0]->text.isEmpty());
        const auto answer = w.msgs()[0];
        w.chat->stopRequestMsg(true);
        *f.flood = true; // the server writes on as fast as it can, while the stop waits
        QTRY_VERIFY_WITH_TIMEOUT(answer->stopByUser, 20'000);
        QVERIFY(w.chat->isStopping); // ended before the stop's answer came
        QVERIFY(answer->isFinishGenerateMsg);
        QTRY_VERIFY_WITH_TIMEOUT(!w.chat->isStopping, 2 * kHeldStop.count() * 1000);
        QTRY_COMPARE(answer->text, QStringLiteral("m950"));
        QVERIFY(answer->stopByUser && !answer->isError);
        QCOMPARE(w.chat->chatStatus(), ChatStatusType::IDLE);
        QVERIFY2(rss.aboveBase() <= 32, qPrintable(QStringLiteral("RSS +%1 MB").arg(rss.aboveBase())));
    }

    // Read as fast as it can be shown, a reply that falls far behind a faster server fails,
    // keeping what it showed, rather than piling up what it has not read.
    void aReplyFarBehindItsServerFails()
    {
        ScopedValue<qint64> bound(StreamUtils::maxUnreadBytes, 4 * 1024 * 1024);
        FastReplyBehindNginx f(false);
        if (!f.front.started())
            QSKIP(qPrintable(f.front.error()));
        ChatWorld &w = f.w;
        QVERIFY(w.open());
        w.chat->sendRequestMsg(QStringLiteral("问题"));
        QTRY_VERIFY(w.msgs().size() > 2 && !w.msgs()[0]->text.isEmpty());
        const auto answer = w.msgs()[0];
        *f.flood = true; // once the answer has begun: the server then writes as fast as it can
        QTRY_VERIFY_WITH_TIMEOUT(w.chat->chatStatus() == ChatStatusType::IDLE, 30'000);
        QVERIFY(answer->isError && answer->isFinishGenerateMsg && !answer->stopByUser);
        QVERIFY(answer->text.startsWith(QStringLiteral("开头")));
    }

    // A server flooding one-byte chunks on the reply's origin leaves every other request
    // free: a new conversation asked for meanwhile stops the reply, and its list loads.
    void aFloodOfTinyChunksLeavesTheOtherRequestsFree()
    {
        ChatWorld w;
        w.scriptDefaults();
        FaultThread server(FaultServer::Fault::paced, [&](FaultServer &s) {
            s.setPaced(endlessAnswer(950), 1);
            s.setRelay("/api/v1/chat/send-msg/", w.ai().port());
        });
        w.fs.pointAiAt(server.origin());
        QVERIFY(w.open());
        w.chat->sendRequestMsg(QStringLiteral("问题"));
        QTRY_VERIFY(w.msgs().size() > 2 && w.msgs()[0]->text.size() > 100);
        const auto answer = w.msgs()[0];
        w.ai().script(chat_paths::create, envelope({{"id", 20}, {"title", nullptr}}));
        w.ai().script(chat_paths::chats, chatListReply({{"今天", {20, 13, 12}}, {"昨天", {11}}}, 4));
        w.ai().script(chat_paths::msgs, msgsReply(1));
        w.chat->creatNewConversation();
        QTRY_COMPARE_WITH_TIMEOUT(w.curChatId(), 20, 20'000);
        QCOMPARE(w.sent(chat_paths::stop).size(), size_t(1));
        QTRY_VERIFY_WITH_TIMEOUT(!w.chat->isLoading(), 20'000);
        QCOMPARE(w.chat->chatListModel()->records[0].list.size(), size_t(3));
        QVERIFY(answer->isFinishGenerateMsg);
    }
};

QTEST_MAIN(TestStreamFronts)
#include "tst_stream_fronts.moc"
