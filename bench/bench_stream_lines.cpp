// Envelope lines through the real streamed transport from a local socket: lines per second
// (wall clock, the in-process service included) and the UI thread's CPU time per line.
#include "support/fake_service.h"

#include "net/stream_utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <time.h>

using devserver::Reply;
using devserver::StreamStep;
using devserver::streamLine;

namespace {
// 200,000 lines are sent as 200 stream steps of 1,000 lines each, and the run counts as passed
// only if every line arrives as an event.
constexpr int kLines = 200'000;
constexpr int kLinesPerChunk = 1'000;

// CPU time of the calling thread only, in milliseconds. For example, 1 s and 500,000 ns give
// 1000.5.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeService f;

    // One envelope line ending in a newline, so each repeated chunk holds only whole lines.
    const QByteArray line = QByteArray::fromStdString(streamLine(200, "ok", Json{{"token", "字"}}).dump()) + '\n';
    std::vector<StreamStep> steps;
    for (int i = 0; i < kLines / kLinesPerChunk; ++i)
        steps.push_back({line.repeated(kLinesPerChunk)});
    f.ai().script(QStringLiteral("/api/v1/chat/send-msg/"), Reply::stream(std::move(steps)));

    auto question = std::make_shared<ChatMsgModel>(ChatMsgModel{.text = QStringLiteral("问题"), .isMe = true});
    int events = 0;
    bool done = false;
    QElapsedTimer wall;
    double cpuStart = 0;
    StreamUtils::getStream(
        1, question, 1,
        [&](const auto &, qint64) {
            // Both clocks start only when this callback runs, not when getStream is called.
            wall.start();
            cpuStart = threadCpuMs();
        },
        [&](const auto &, qint64) { ++events; }, [](qint64) {},
        [&](const auto &, qint64) {
            done = true;
            QCoreApplication::quit();
        },
        QString());
    // Enter the event loop only if the finishing callback has not already run inside getStream.
    if (!done)
        app.exec();

    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpuMs = threadCpuMs() - cpuStart;
    std::printf("lines: %d of %d\nlines per second: %.0f\nUI-thread CPU per line: %.2f us\n", events, kLines,
                events / seconds, cpuMs * 1000.0 / std::max(events, 1));
    // Exit status 1 when any line was lost or extra.
    return events == kLines ? 0 : 1;
}
