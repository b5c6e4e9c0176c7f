// A reply of about 100,000 characters streamed at 200 tokens a second from the local
// service into the real chat page (offscreen, 1280 x 800), as a user sees it: the message
// list, the reply's item and its markdown view. Reports the longest stretch the UI thread
// was busy without returning to the event loop (goal: at most 50 ms), and the UI thread's
// CPU time per second of streaming over the first and the last 10% of the reply.
//   bench_chat_page_stream [characters]
#include "chat/chat_world.h"

#include "assistant/select_ai_assistant_controller.h"
#include "base/durations.h"
#include "base/navigator.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "chat/view/new_pc_chat_view.h"
#include "ui/shell/shell_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <time.h>

namespace {
constexpr auto kTokenPause = std::chrono::milliseconds(5); // 200 tokens a second

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QString section(int i)
{
    return QStringLiteral("## 第 %1 节\n\n这一节讲**第 %1 个**问题：先选基准，再分区，然后递归，参见 [资料](https://example.com/%1)"
                          " 和 `partition()`。\n\n- 选择基准\n- 分区\n- 递归\n\n1. 平均 O(n log n)\n2. 最坏 O(n²)\n\n")
        .arg(i);
}

// Tokens of one to four characters, as a model emits them.
std::vector<Json> tokens(qsizetype chars)
{
    QString text;
    for (int i = 1; text.size() < chars; ++i)
        text += section(i);
    std::vector<Json> out;
    static const int sizes[] = {2, 3, 1, 4, 2, 2, 3};
    int k = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype n = sizes[k++ % 7];
        Json extra = out.empty() ? Json{{"user_msg_id", 501}, {"ai_msg_id", 502}} : Json::object();
        out.push_back(tokenLine(text.mid(at, n).toStdString(), extra));
        at += n;
    }
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qsizetype chars = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 100'000;
    Durations::drawerSlide = Durations::ms(0);

    ChatWorld world;
    world.scriptDefaults();
    Registry::put(new SelectAiAssistantController);
    Registry::put(new NewHomeChatDrawerController);
    if (!world.open()) {
        std::fprintf(stderr, "the conversation did not open\n");
        return 1;
    }
    ShellWindow window(std::vector<PageRouter::Route>{{"/home", [](const QVariant &) { return new QWidget; }, {}}},
                       QStringLiteral("/home"));
    Navigator::install(window.router());
    window.resize(1280, 800);
    window.show();
    QWidget *host = window.router()->currentPage();
    auto *page = new NewPcChatView(host);
    page->setGeometry(NewPcChatView::kLeftMenuWidth, 0, host->width() - NewPcChatView::kLeftMenuWidth, host->height());
    page->show();

    const std::vector<Json> lines = tokens(chars);
    world.ai().script(chat_paths::send, Reply::lines(lines, kTokenPause));

    // Busy: from the loop waking until it blocks again.
    QElapsedTimer awake;
    double longest = 0;
    bool streaming = false;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { awake.start(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (streaming && awake.isValid())
            longest = std::max(longest, double(awake.nsecsElapsed()) / 1e6);
    });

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
            firstWindowCpu = threadCpuMs() - cpuStart;
            firstWindowMs = double(wall.elapsed());
        }
        if (shown < total * 9 / 10 && now >= total * 9 / 10) {
            lastStartCpu = threadCpuMs();
            lastStartMs = double(wall.elapsed());
        }
        shown = now;
    });
    streaming = true;
    wall.start();
    cpuStart = threadCpuMs();
    world.chat->sendRequestMsg(QStringLiteral("写一篇很长的文章"));
    while (world.chat->chatStatus() != ChatStatusType::IDLE)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    lastWindowCpu = threadCpuMs() - lastStartCpu;
    lastWindowMs = double(wall.elapsed()) - lastStartMs;
    streaming = false;

    std::printf("reply: %lld characters in %zu tokens, streamed in %.1f s\n", qlonglong(shown), lines.size(),
                double(wall.elapsed()) / 1e3);
    std::printf("longest UI-thread busy stretch while streaming: %.1f ms (goal <= 50)\n", longest);
    const double first = firstWindowMs > 0 ? firstWindowCpu / firstWindowMs * 1000 : 0;
    const double last = lastWindowMs > 0 ? lastWindowCpu / lastWindowMs * 1000 : 0;
    std::printf("UI-thread CPU per second of streaming: first 10%% %.0f ms, last 10%% %.0f ms (ratio %.2f)\n", first,
                last, first > 0 ? last / first : 0.0);
    return 0;
}
