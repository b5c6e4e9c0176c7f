// A pane with many task cards, 20 of them running: the UI thread's CPU time of one poll
// reply (the card's new progress, the list's notification, the rows' sync and the redraw),
// with 20 and with 200 cards. Only the changed card is rebuilt, so the time must stay
// nearly flat as the cards grow.
#include "base/registry.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/view/paint_task_list_view.h"

#include <QApplication>

#include <cstdio>
#include <time.h>

namespace {
constexpr int kReplies = 400;
constexpr int kRunning = 20;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double perReplyMs(int cards)
{
    auto *paint = Registry::put(new HomePaintChatController);
    std::vector<HomePaintChatController::Card> list;
    for (int i = 0; i < cards; ++i) {
        auto c = std::make_shared<DrawPicChatModel>();
        c->taskId = QString::number(1000 + i);
        c->showPrompt = QStringLiteral("第 %1 张：海边的灯塔，黄昏 --ar 1:1").arg(i);
        c->parameters = QStringLiteral("--ar 1:1");
        c->status = i < kRunning ? QStringLiteral("IN_PROGRESS") : QStringLiteral("FAILURE");
        c->progress = QStringLiteral("10%");
        list.push_back(c);
    }
    paint->drawPicChatList.assignAll(list);
    PaintTaskListView view(paint, 320, {}, {});
    view.resize(900, 800);
    view.show();
    QApplication::processEvents();

    const double start = threadCpuMs();
    for (int r = 0; r < kReplies; ++r) {
        // What a state reply does to its card, then the redraw it causes.
        DrawPicChatModel &card = *list[size_t(r % kRunning)];
        card.progress = QStringLiteral("%1%").arg(r % 100);
        paint->drawPicChatList.refresh();
        view.viewport()->repaint();
        QApplication::processEvents();
    }
    const double ms = (threadCpuMs() - start) / kReplies;
    Registry::remove<HomePaintChatController>();
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int cards : {20, 200})
        std::printf("%3d cards: %.3f ms of UI-thread CPU per poll reply\n", cards, perReplyMs(cards));
    return 0;
}
