// The streamed reply against a lying local server (in a thread of its own, written as fast
// as the client reads): the longest stretch the UI thread went without its event loop, the
// peak of the resident memory above its level before the question, and how the reply ended.
//   held stop:      endless short lines; the reply held 10 s (a slow stop), then released for 3 s
//   open line:      one line in 16-byte chunks until it passes the 16 MiB line limit (in
//                   one-byte chunks Qt's HTTP thread takes minutes to bring that much; the line
//                   layer gets the same small reads either way)
//   long lines:     70 KB lines for 10 s
//   one-byte chunks: a 2.2 MB reply in one-byte chunks, then the same in one chunk
//   blank lines:    blank keep-alive lines every 100 ms for 1.5 s, the line time-out 300 ms
//   http/2 held:    endless short lines through nginx over HTTP/2, the reply held 20 s (a
//                   slow stop); skipped where nginx cannot start
//   flood stop:     an endless reply in one-byte chunks from a server that relays every other
//                   path to the local service: a stop request and a list call sent meanwhile,
//                   timed until the service has them and the list has loaded
// Goals: no stall over 50 ms; held +32 MB, open line +48 MB, long lines +64 MB at most; no
// time-out on blank lines; http/2 held +32 MB at most; flood stop at the service within 1 s,
// +64 MB at most. One-byte chunks take Qt's HTTP thread hundreds of times as long as
// one chunk (Qt alone does); the window stays free meanwhile.
#include "bench_probes.h"
#include "support/fake_service.h"
#include "support/fault_thread.h"
#include "support/nginx_front.h"

#include "base/durations.h"
#include "devserver/model_call.h"
#include "net/http_utils.h"
#include "net/stream_utils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <thread>

using devserver::FaultServer;
using devserver::streamLine;
using namespace std::chrono_literals;

namespace {
QByteArray envelopeLine(const std::string &token)
{
    return QByteArray::fromStdString(streamLine(200, "ok", Json{{"token", token}}).dump()) + '\n';
}

using RssPeak = rss::Peak;

// The paced fault server in a thread of its own.
class PacedServer : public FaultThread
{
public:
    PacedServer(std::function<QByteArray()> next, qsizetype chunkBytes)
        : FaultThread(FaultServer::Fault::paced, [&](FaultServer &server) { server.setPaced(std::move(next), chunkBytes); })
    {
    }
};

// The reply's text is taken as it comes, so the figures are the transport's and the line
// layer's, not those of a reply hundreds of megabytes long.
struct Run {
    int events = 0;
    int errors = 0;
    qint64 characters = 0;
    bool done = false;

    void start()
    {
        auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.text = QStringLiteral("问题"), .isMe = true});
        const auto take = [this](const std::shared_ptr<ChatMsgModel> &m) {
            characters += m->text.size();
            m->text.clear();
        };
        StreamUtils::getStream(
            1, question, 1, [](const auto &, qint64) {},
            [this, take](const auto &m, qint64) {
                ++events;
                take(m);
            },
            [this](qint64) { ++errors; },
            [this, take](const auto &m, qint64) {
                take(m);
                done = true;
            },
            QString());
    }
    const char *end() const { return !done ? "still open" : errors ? "error" : "finished"; }
};

void serveFor(std::chrono::milliseconds time, const std::function<bool()> &until = [] { return false; })
{
    QDeadlineTimer deadline(time);
    while (!until() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// The longest stall, the memory's peak above its level at the start, and the time taken.
struct Figures {
    double stallMs = 0;
    double rssMb = 0;
    qint64 ms = 0;
};

// Starts `run` and serves it for `limit`, or until it ends when `toTheEnd`.
Figures serveRun(Run &run, std::chrono::milliseconds limit, bool toTheEnd = true)
{
    RssPeak rss;
    bench::StallProbe probe;
    QElapsedTimer time;
    time.start();
    run.start();
    serveFor(limit, [&] { return toTheEnd && run.done; });
    return {probe.longestMs(), rss.aboveBase(), time.elapsed()};
}

// Stops what is left of `run` and lets it end.
void closeRun(const Run &run)
{
    StreamUtils::closeStream();
    serveFor(5s, [&] { return run.done; });
}

void print(const char *row, const Figures &figures, const Run &run, const QString &more = {})
{
    std::printf("%-16s longest stall %4d ms, RSS +%4d MB, %s%s\n", row, int(std::lround(figures.stallMs)),
                int(std::lround(figures.rssMb)), run.end(), qPrintable(more));
    std::fflush(stdout);
}

// Starts `run` and holds it at its first event, as a stop does; the bytes sent by then.
qint64 startAndHold(Run &run, const PacedServer &server)
{
    run.start();
    serveFor(10s, [&] { return run.events > 0; });
    StreamUtils::holdStream();
    return server.sentBytes();
}

void heldStop(FakeService &f)
{
    const QByteArray lines = envelopeLine("x").repeated(1000);
    PacedServer server([lines] { return lines; }, 64 * 1024);
    f.pointAiAt(server.origin());
    RssPeak rss;
    Run run;
    const qint64 sentAtHold = startAndHold(run, server);
    bench::StallProbe heldProbe;
    serveFor(10s);
    const double heldRss = rss.aboveBase();
    const qint64 sentHeld = server.sentBytes() - sentAtHold;
    StreamUtils::releaseStream();
    bench::StallProbe probe;
    serveFor(3s);
    const Figures figures{std::max(probe.longestMs(), heldProbe.longestMs()), heldRss};
    closeRun(run);
    print("held stop", figures, run,
          QStringLiteral(" (RSS while held; %1 MB sent while held, %2 events)").arg(sentHeld >> 20).arg(run.events));
}

void openLine(FakeService &f)
{
    bool opened = false;
    PacedServer server([opened]() mutable {
        if (!std::exchange(opened, true))
            return QByteArray("{\"code\":200,\"msg\":\"ok\",\"data\":{\"token\":\"");
        return QByteArray(64 * 1024, 'x');
    }, 16);
    f.pointAiAt(server.origin());
    Run run;
    const Figures figures = serveRun(run, 120s);
    print("open line", figures, run, QStringLiteral(" after %1 s").arg(double(figures.ms) / 1000.0));
    closeRun(run);
}

void longLines(FakeService &f)
{
    const QByteArray line = envelopeLine(std::string(70 * 1024, 'y'));
    PacedServer server([line] { return line; }, 64 * 1024);
    f.pointAiAt(server.origin());
    Run run;
    const Figures figures = serveRun(run, 10s, false);
    closeRun(run);
    print("long lines", figures, run, QStringLiteral(" (%1 lines)").arg(run.events));
}

void oneByteChunks(FakeService &f)
{
    const QByteArray body = envelopeLine("字").repeated(2'200'000 / envelopeLine("字").size());
    double ms[2] = {};
    for (const qsizetype chunkBytes : {qsizetype(1), body.size()}) {
        bool sent = false;
        PacedServer server([body, sent]() mutable { return std::exchange(sent, true) ? QByteArray() : body; },
                           chunkBytes);
        f.pointAiAt(server.origin());
        Run run;
        const Figures figures = serveRun(run, 120s);
        ms[chunkBytes == 1 ? 0 : 1] = double(figures.ms);
        print(chunkBytes == 1 ? "one-byte chunks" : "one chunk", figures, run,
              QStringLiteral(" in %1 ms, %2 characters").arg(figures.ms).arg(run.characters));
        closeRun(run);
    }
    std::printf("%-16s %.1fx the time of one chunk\n", "", ms[0] / std::max(1.0, ms[1]));
}

void blankLines(FakeService &f)
{
    ScopedDuration silence(Durations::streamLineTimeout, 300ms);
    int blanks = 0;
    PacedServer server([blanks]() mutable -> QByteArray {
        if (blanks > 15)
            return {};
        if (blanks == 15)
            return ++blanks, envelopeLine("好");
        std::this_thread::sleep_for(100ms); // the model thinking
        return ++blanks, QByteArray("\n");
    }, 64 * 1024);
    f.pointAiAt(server.origin());
    Run run;
    const Figures figures = serveRun(run, 10s);
    print("blank lines", figures, run, QStringLiteral(", %1 time-outs").arg(run.errors));
}
void http2Held(FakeService &f)
{
    const QByteArray lines = envelopeLine("x").repeated(1000);
    PacedServer server([lines] { return lines; }, 64 * 1024);
    NginxFront front(f.ai().port(), {{"/api/v1/chat/send-msg/", server.port()}});
    if (!front.started()) {
        std::printf("%-16s skipped: %s\n", "http/2 held", qPrintable(front.error()));
        return;
    }
    f.pointAiAt(front.origin());
    RssPeak rss;
    Run run;
    const qint64 sentAtHold = startAndHold(run, server);
    bench::StallProbe probe;
    QElapsedTimer held;
    held.start();
    serveFor(20s, [&] { return run.done; });
    const qint64 endedAfter = run.done ? held.elapsed() : -1;
    serveFor(20s - std::chrono::milliseconds(held.elapsed()));
    const Figures figures{probe.longestMs(), rss.aboveBase()};
    const qint64 sentHeld = server.sentBytes() - sentAtHold;
    closeRun(run);
    print("http/2 held", figures, run,
          QStringLiteral(" (%1 MB sent while held; %2)")
              .arg(sentHeld >> 20)
              .arg(endedAfter < 0 ? QStringLiteral("still open after 20 s") : QStringLiteral("ended %1 ms into the hold").arg(endedAfter)));
    f.pointAiAt(QStringLiteral("http://127.0.0.1:%1").arg(f.ai().port()));
}

void floodStop(FakeService &f)
{
    FaultThread server(FaultServer::Fault::paced, [&](FaultServer &s) {
        const QByteArray lines = envelopeLine("x").repeated(1000);
        s.setPaced([lines] { return lines; }, 1);
        s.setRelay("/api/v1/chat/send-msg/", f.ai().port());
    });
    f.pointAiAt(server.origin());
    f.ai().script(QStringLiteral("/api/v1/chat/stop-msg/"), devserver::Reply::envelope(200, QStringLiteral("ok"), Json::object()));
    f.ai().script(QStringLiteral("/api/v1/bench/list/"), devserver::Reply::envelope(200, QStringLiteral("ok"), Json::array()));
    RssPeak rss;
    bench::StallProbe probe;
    Run run;
    run.start();
    serveFor(10s, [&] { return run.events > 0; });
    serveFor(2s); // the flood under way
    QElapsedTimer click;
    click.start();
    qint64 stopMs = -1, listMs = -1;
    postApi<Json>(f.context.get(), QStringLiteral("/v1/chat/stop-msg/"), Json{{"chat_id", 1}}, anyObject, {});
    getListApi<Json>(f.context.get(), QStringLiteral("/v1/bench/list/"), Json::object(), anyObject,
                     {.onSuccess = [&](const auto &) { listMs = click.elapsed(); }});
    serveFor(60s, [&] {
        if (stopMs < 0 && !f.ai().requestsTo(QStringLiteral("/api/v1/chat/stop-msg/")).empty())
            stopMs = click.elapsed();
        return stopMs >= 0 && listMs >= 0;
    });
    closeRun(run);
    const Figures figures{probe.longestMs(), rss.aboveBase()};
    print("flood stop", figures, run,
          QStringLiteral(" (stop at the service after %1 ms, the list loaded after %2 ms; -1: not within 60 s)").arg(stopMs).arg(listMs));
    f.pointAiAt(QStringLiteral("http://127.0.0.1:%1").arg(f.ai().port()));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeService f;
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const std::pair<const char *, void (*)(FakeService &)> rows[] = {
        {"held", heldStop}, {"open", openLine}, {"long", longLines}, {"chunks", oneByteChunks}, {"blank", blankLines},
        {"http2", http2Held}, {"flood", floodStop}};
    for (const auto &[name, row] : rows) {
        if (only.isEmpty() || only == QLatin1String(name))
            row(f);
    }
    return 0;
}
