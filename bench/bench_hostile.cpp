// The real views against a lying local service (offscreen, 1280 x 800): the longest stretch
// the UI thread went without its event loop, and how much the resident memory grew.
//   endless line:          a streamed reply whose line never ends, 60 s or until the stream ends
//   10,000 tasks:          the painting pane from opening until every picture in view has loaded
//   10,000 conversations:  the drawer from the reply of one page until it shows the conversations
// Goals: every stall <= 200 ms; RSS +50, +400 and +100 MB at most.
#include "bench_probes.h"

#include "chat/chat_world.h"

#include "assistant/select_ai_assistant_controller.h"
#include "base/durations.h"
#include "base/navigator.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/drawer_conversation_item.h"
#include "chat/view/new_home_chat_drawer.h"
#include "chat/view/new_pc_chat_view.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/view/new_home_paint_conversation_list_view.h"
#include "paint/view/paint_task_list_view.h"
#include "ui/shell/shell_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>

#include <cmath>
#include <cstdio>

namespace {
using namespace std::chrono_literals;
constexpr int kMany = 10'000;

struct Figures {
    double stallMs = 0;
    double rssMb = 0;
};

void print(const char *name, const Figures &f)
{
    std::printf("%s: longest stall %d ms, RSS +%d MB\n", name, int(std::lround(f.stallMs)),
                int(std::lround(std::max(0.0, f.rssMb))));
    std::fflush(stdout);
}

// Serves the event loop until `done` holds or the time is up.
bool serveUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QDeadlineTimer deadline(limit);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// The rest of what the last step queued (deferred deletes, layouts, paints).
void settle()
{
    QDeadlineTimer deadline(300ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// From construction: the stall probe runs and the resident memory is the base.
class Measure
{
public:
    // Serves the event loop until `done` holds (or the time is up), then what that queued.
    Figures until(const std::function<bool()> &done, std::chrono::milliseconds limit, const char *name)
    {
        if (!serveUntil(done, limit))
            std::fprintf(stderr, "%s: not done within %lld s\n", name, qlonglong(limit.count() / 1000));
        settle();
        return {m_probe.longestMs(), bench::rssMb() - m_before};
    }

private:
    double m_before = bench::rssMb();
    bench::StallProbe m_probe;
};

std::unique_ptr<ShellWindow> openWindow()
{
    auto window = std::make_unique<ShellWindow>(
        std::vector<PageRouter::Route>{{"/home", [](const QVariant &) { return new QWidget; }, {}}},
        QStringLiteral("/home"));
    Navigator::install(window->router());
    window->resize(1280, 800);
    window->show();
    return window;
}

// A reply line that opens a token and never closes it: 64 KB of text every 5 ms.
Figures endlessLine()
{
    ChatWorld world;
    world.scriptDefaults();
    Registry::put(new SelectAiAssistantController);
    Registry::put(new NewHomeChatDrawerController);
    if (!world.open())
        return {-1, -1};
    auto window = openWindow();
    QWidget *host = window->router()->currentPage();
    auto *page = new NewPcChatView(host);
    page->setGeometry(NewPcChatView::kLeftMenuWidth, 0, host->width() - NewPcChatView::kLeftMenuWidth, host->height());
    page->show();
    settle();

    devserver::Reply reply = devserver::Reply::stream(
        {{QByteArray(R"({"code":200,"msg":"ok","data":{"type":"text","token":")"), 0ms}});
    const QByteArray chunk(64 * 1024, 'a');
    QElapsedTimer since;
    since.start();
    reply.more = [chunk, since]() -> std::optional<devserver::StreamStep> {
        if (since.elapsed() > 60'000)
            return std::nullopt;
        return devserver::StreamStep{chunk, 5ms};
    };
    world.ai().script(chat_paths::send, reply);

    Measure measure;
    world.chat->sendRequestMsg(QStringLiteral("讲个很长的故事"));
    const Figures f = measure.until([&] { return world.chat->chatStatus() == ChatStatusType::IDLE; }, 65s,
                                    "endless line");
    StreamUtils::closeStream();
    settle();
    return f;
}

// 10,000 finished tasks, each with its own picture and buttons, as the task list replies.
Figures manyTasks()
{
    FakeService fs;
    UserUtils::resetCacheForTest();
    UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QString()});
    auto *paint = Registry::put(new HomePaintChatController);
    Json tasks = Json::array();
    const Json buttons = Json::array({{{"customId", "MJ::JOB::upsample::1::h"}, {"label", "U1"}},
                                      {{"customId", "MJ::JOB::variation::1::h"}, {"label", "V1"}},
                                      {{"customId", "MJ::JOB::reroll::0::h"}, {"label", ""}, {"emoji", "🔄"}}});
    for (int i = 0; i < kMany; ++i) {
        const QString image = fs.service.data.addImage(QStringLiteral("t%1.png").arg(i), 256, 256, quint32(i));
        const std::string prompt = "第 " + std::to_string(i) + " 张：海边的灯塔，黄昏 --ar 1:1";
        tasks.push_back({{"id", i + 1},
                         {"taskId", std::to_string(170000 + i)},
                         {"action", "IMAGINE"},
                         {"status", "SUCCESS"},
                         {"prompt", prompt},
                         {"textPrompt", prompt},
                         {"parameters", "--ar 1:1"},
                         {"progress", "100%"},
                         {"imageUrl", (fs.ai().origin() + image).toStdString()},
                         {"buttons", buttons}});
    }
    fs.ai().script(QStringLiteral("/api/v1/chat/ai-drawing-tasks/"), envelope(tasks));
    auto window = openWindow();
    QWidget *host = window->router()->currentPage();
    settle();

    Measure measure;
    // What the painting page does when it opens with an empty list.
    auto *pane = new NewHomePaintConversationListView(paint, {}, host);
    pane->setGeometry(0, 0, host->width() - 361, host->height());
    pane->show();
    paint->refresh();
    const auto picturesInView = [&] {
        if (paint->isLoading() || paint->drawPicChatList.size() != kMany)
            return false;
        QWidget *viewport = pane->list()->viewport();
        int shown = 0;
        for (PaintChatMsgWidget *row : pane->list()->rows()) {
            if (!QRect(row->mapTo(viewport, QPoint()), row->size()).intersects(viewport->rect()))
                continue;
            ++shown;
            if (!row->card()->imageLoaded)
                return false;
        }
        return shown > 0;
    };
    const Figures f = measure.until(picturesInView, 180s, "10,000 tasks");
    delete pane;
    Registry::remove<HomePaintChatController>();
    UserUtils::logout();
    return f;
}

// One page of 10,000 conversations in 50 date groups.
Figures manyConversations()
{
    ChatWorld world;
    world.scriptDefaults();
    Registry::put(new SelectAiAssistantController);
    auto *drawer = Registry::put(new NewHomeChatDrawerController);
    if (!world.open())
        return {-1, -1};
    auto window = openWindow();
    auto *view = new NewHomeChatDrawer(window->router()->currentPage());
    view->show();
    drawer->setShowLeftDrawer(true);
    settle();

    std::vector<std::pair<std::string, std::vector<qint64>>> groups;
    for (int g = 0; g < 50; ++g) {
        std::vector<qint64> ids;
        for (int i = 0; i < kMany / 50; ++i)
            ids.push_back(100'000 - g * (kMany / 50) - i);
        groups.emplace_back("2026-" + std::to_string(1 + g % 12) + "-" + std::to_string(1 + g % 28), ids);
    }
    world.ai().script(chat_paths::chats, chatListReply(groups, kMany));
    world.app->aiCache.removeAiAssistantChatListModel(world.curAssistantId());
    const qint64 newest = groups.front().second.front();

    Measure measure;
    world.chat->getAiAssistantChatList();
    const auto shown = [&] {
        const auto items = view->conversationItems();
        return std::any_of(items.begin(), items.end(),
                           [&](DrawerConversationItem *i) { return i->chatId() == newest && i->isVisible(); });
    };
    return measure.until(shown, 120s, "10,000 conversations");
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Durations::drawerSlide = Durations::ms(0);
    const QString only = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("line"))
        print("endless line", endlessLine());
    if (only.isEmpty() || only == QLatin1String("tasks"))
        print("10,000 tasks", manyTasks());
    if (only.isEmpty() || only == QLatin1String("conversations"))
        print("10,000 conversations", manyConversations());
    return 0;
}
