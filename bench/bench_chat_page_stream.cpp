// A reply of about 100,000 characters streamed at 200 tokens a second from the local
// service into the real chat page (offscreen, 1280 x 800), as a user sees it: the message
// list, the reply's item and its markdown view. Reports the longest stretch the UI thread
// was busy without returning to the event loop (goal: at most 50 ms), and the UI thread's
// CPU time per second of streaming over the first and the last 10% of the reply.
//   bench_chat_page_stream [characters]
#include "bench_probes.h"
#include "long_reply.h"

#include "base/durations.h"
#include "chat/chat_page.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/new_home_conversation_list_view.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
constexpr auto kTokenPause = std::chrono::milliseconds(5); // 200 tokens a second
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qsizetype chars = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 100'000;
    Durations::drawerSlide = Durations::ms(0);

    ChatWorld world;
    std::unique_ptr<ShellWindow> window;
    if (!chat_page::openConversation(world, window)) {
        std::fprintf(stderr, "the conversation did not open\n");
        return 1;
    }

    const std::vector<Json> lines = bench::longReplyLines(chars, 501, 502);
    world.ai().script(chat_paths::send, Reply::lines(lines, kTokenPause));

    QElapsedTimer wall;
    double cpuStart = 0, firstWindowCpu = 0, firstWindowMs = 0, lastWindowCpu = 0, lastWindowMs = 0;
    double lastStartCpu = 0, lastStartMs = 0;
    qsizetype shown = 0;
    const qsizetype total = chars;
    world.chat->msgList.listen(world.chat, [&] {
        const auto &list = *world.chat->msgList();
        if (list.empty() || list.front()->isMe)
            return;
        const qsizetype now = list.front()->text.size();
        if (now == shown)
            return;
        if (shown < total / 10 && now >= total / 10) {
            firstWindowCpu = bench::threadCpuMs() - cpuStart;
            firstWindowMs = double(wall.elapsed());
        }
        if (shown < total * 9 / 10 && now >= total * 9 / 10) {
            lastStartCpu = bench::threadCpuMs();
            lastStartMs = double(wall.elapsed());
        }
        shown = now;
    });
    bench::StallProbe probe;
    wall.start();
    cpuStart = bench::threadCpuMs();
    world.chat->sendRequestMsg(QStringLiteral("写一篇很长的文章"));
    while (world.chat->chatStatus() != ChatStatusType::IDLE)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    lastWindowCpu = bench::threadCpuMs() - lastStartCpu;
    lastWindowMs = double(wall.elapsed()) - lastStartMs;

    std::printf("reply: %lld characters in %zu tokens, streamed in %.1f s\n", qlonglong(shown), lines.size(),
                double(wall.elapsed()) / 1e3);
    std::printf("longest UI-thread busy stretch while streaming: %.1f ms (goal <= 50)\n", probe.longestMs());
    const double first = firstWindowMs > 0 ? firstWindowCpu / firstWindowMs * 1000 : 0;
    const double last = lastWindowMs > 0 ? lastWindowCpu / lastWindowMs * 1000 : 0;
    std::printf("UI-thread CPU per second of streaming: first 10%% %.0f ms, last 10%% %.0f ms (ratio %.2f)\n", first,
                last, first > 0 ? last / first : 0.0);
    return 0;
}
