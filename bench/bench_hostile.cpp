// The real views against a lying local service (offscreen, 1280 x 800): the longest stretch
// the UI thread went without its event loop, and how much the resident memory grew.
//   endless line:          a streamed reply whose line never ends, 60 s or until the stream ends
//   10,000 tasks:          the painting pane from opening until every picture in view has loaded
//   10,000 conversations:  the drawer from the reply of one page until it shows the conversations
//   10,000 knowledge bases: the "知识库" tab from a reload of the list until it shows the new
//                          cards, then from a deletion until the reload after it shows
//   long names:            the main window from its first pass of the event loop through a
//                          visit to each panel of its rail ("我的" with its knowledge-base tab),
//                          every assistant, category, conversation, knowledge base and
//                          recommended drawing named (and prompted) with 200,000 characters
//   nested bodies:         the same while every request it sends is answered with 5 MB of
//                          "[[[[..." (after the same with the sample data, for reference)
//   10 MB line:            a streamed reply of one 10 MB line, until its text is shown
//   10,000 references:     a reply whose one event names 10,000 references, until they show
//   emphasis flood:        a fast reply of "手*" tokens (2,000,000 characters, in 0.2 s and in
//                          2 s); how much of its text shows while it streams past the cut, the
//                          memory when it ends and after its conversation is left
// Goals: every stall <= 200 ms (the last five: <= 100 ms, references <= 50 ms); RSS +50, +400
// and +100 MB at most; the flood's memory back within +50 MB once its conversation is left.
#include "bench_probes.h"

#include "chat/chat_world.h"
#include "support/widget_steps.h"

#include "app/app_pages.h"
#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/assistant_tab_view.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "base/navigator.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_ai_msg_view.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/chat_reply_body.h"
#include "chat/view/drawer_conversation_item.h"
#include "chat/view/new_home_chat_drawer.h"
#include "chat/view/new_pc_chat_view.h"
#include "config/app_events.h"
#include "home/view/left_menu_button.h"
#include "home/view/my_panel.h"
#include "knowledge/knowledge_pages.h"
#include "knowledge/new_file_panel_controller.h"
#include "knowledge/view/file_data_set_list_view.h"
#include "paint/home_paint_chat_controller.h"
#include "paint/view/new_home_paint_conversation_list_view.h"
#include "paint/view/paint_task_list_view.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/markdown/markdown_view.h"
#include "ui/widgets/ink_well.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/card_grid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QTabBar>
#include <QThread>

#include <atomic>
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

// The chat page of an open conversation in a shown window; none when the conversation did
// not open.
std::unique_ptr<ShellWindow> openChatPage(ChatWorld &world)
{
    world.scriptDefaults();
    Registry::put(new SelectAiAssistantController);
    Registry::put(new NewHomeChatDrawerController);
    if (!world.open())
        return nullptr;
    auto window = openWindow();
    QWidget *host = window->router()->currentPage();
    auto *page = new NewPcChatView(host);
    page->setGeometry(NewPcChatView::kLeftMenuWidth, 0, host->width() - NewPcChatView::kLeftMenuWidth, host->height());
    page->show();
    settle();
    return window;
}

// A reply line that opens a token and never closes it: 64 KB of text every 5 ms.
Figures endlessLine()
{
    ChatWorld world;
    const auto window = openChatPage(world);
    if (!window)
        return {-1, -1};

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

// The local service's two servers on a thread of their own, as a real service is in another
// process: what writing its replies costs is not the app's.
class ServiceThread
{
public:
    explicit ServiceThread(devserver::DevService &service) : m_service(service)
    {
        m_thread.start();
        m_service.ai.moveToThread(&m_thread);
        m_service.business.moveToThread(&m_thread);
        // Asking the servers would wait for them: they tell instead.
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            m_answered = m_service.ai.pendingCount() == 0 && m_service.business.pendingCount() == 0;
        });
        m_poll.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_poll, qOverload<>(&QTimer::start));
    }
    ~ServiceThread()
    {
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_poll,
            [this, home] {
                m_poll.stop();
                m_poll.moveToThread(home);
                m_service.ai.moveToThread(home);
                m_service.business.moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Every request so far answered, as the servers last told.
    bool answered() const { return m_answered; }

private:
    devserver::DevService &m_service;
    QThread m_thread;
    QTimer m_poll;
    std::atomic<bool> m_answered = false;
};

// Each panel of the rail as a user opens it: the chat, the painting, "我的" with its
// knowledge-base tab, the square; what each asks for is answered before the next.
void visitEveryPanel(ShellWindow &window, const std::function<bool()> &answered)
{
    const auto settled = [&] {
        serveUntil(answered, 10s);
        settle();
    };
    for (const char *entry : {"对话", "绘画", "我的", "探索"}) {
        for (LeftMenuButton *button : window.findChildren<LeftMenuButton *>()) {
            if (button->text() == QString::fromUtf8(entry))
                widget_steps::click(button);
        }
        settled();
        if (qstrcmp(entry, "我的") != 0)
            continue;
        for (MyPanel *panel : window.findChildren<MyPanel *>()) {
            QTabBar *tabs = panel->tabs()->tabBar();
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == QStringLiteral("知识库") && panel->isVisible())
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        settled();
    }
}

// The main window as start-up leaves a signed-in user, from its first pass of the event loop
// (it was built before), through a visit to each panel of the rail.
Figures openHome(ChatWorld &world, const char *name)
{
    ServiceThread service(world.fs.service);
    auto window = widget_steps::openWindow(AppPages::newPcRoutes(), QStringLiteral("/home"));
    Measure measure;
    const auto answered = [&] { return service.answered(); };
    serveUntil(answered, 10s);
    settle();
    visitEveryPanel(*window, answered);
    return measure.until(answered, 10s, name);
}

// The "知识库" tab of the "我的" panel reloading a list of 10,000 knowledge bases, and once
// more after one of them is deleted.
Figures manyKnowledgeBases()
{
    FakeService fs;
    UserUtils::resetCacheForTest();
    UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QString()});
    ServiceThread service(fs.service);
    auto window = knowledge_pages::openWindow();
    knowledge_pages::showKnowledgeTab(*window);
    auto *panel = Registry::find<NewFilePanelController>();
    serveUntil([&] { return panel && !panel->dataSetList.isEmpty(); }, 10s);
    auto *tab = window->findChild<FileDataSetListView *>();
    settle();

    // On the service's thread, which reads its data.
    qint64 first = 0;
    QMetaObject::invokeMethod(
        &fs.service.ai,
        [&] {
            devserver::ModelData &data = fs.service.data;
            for (int i = 0; i < kMany; ++i) {
                data.datasets.push_back({data.nextId(), 1, QStringLiteral("知识库 %1").arg(i),
                                         QStringLiteral("第 %1 个知识库的描述").arg(i), {}});
            }
            first = data.datasets[data.datasets.size() - kMany].id;
        },
        Qt::BlockingQueuedConnection);
    const qsizetype all = qsizetype(panel->dataSetList.size()) + kMany;
    const auto shows = [&](qsizetype count) {
        if (qsizetype(panel->dataSetList.size()) != count)
            return false;
        const QList<QWidget *> cells = tab->grid()->cells();
        return std::any_of(cells.begin(), cells.end(), [](QWidget *c) { return c->isVisible(); });
    };

    Measure measure;
    EventManager::fireEvent(RefreshDataSetListEvent{false});
    const Figures loaded = measure.until([&] { return shows(all); }, 60s, "10,000 knowledge bases");
    print("10,000 knowledge bases", loaded);

    Measure deletion;
    panel->deleteDataSet(first);
    const Figures f = deletion.until([&] { return shows(all - 1); }, 60s, "one deleted");
    window.reset();
    Registry::remove<NewFilePanelController>();
    Registry::remove<SelectAiAssistantController>();
    UserUtils::logout();
    return f;
}

// Every name the lists show, 200,000 characters long.
Figures longNames()
{
    ChatWorld world;
    devserver::ModelData &data = world.fs.service.data;
    const QString name = QStringLiteral("很长的名字 long name ").repeated(200'000 / 16);
    for (devserver::AssistantRecord &a : data.assistants)
        a.name = name;
    for (devserver::CategoryRecord &c : data.categories)
        c.name = name;
    for (devserver::ChatRecord &c : data.chats)
        c.title = name;
    for (devserver::DatasetRecord &d : data.datasets)
        d.name = name;
    for (devserver::RecommendCategory &c : data.recommends) {
        c.name = name;
        for (devserver::RecommendWork &w : c.items)
            w.title = w.prompt = name;
    }
    return openHome(world, "long names");
}

// Each request of the main window answered with a body that nests deeper than any reader takes.
Figures nestedBodies()
{
    QStringList aiPaths, businessPaths;
    {
        ChatWorld plain;
        print("main window, sample data", openHome(plain, "main window"));
        for (const devserver::DevRequest &r : plain.fs.service.ai.requests())
            if (!aiPaths.contains(r.path))
                aiPaths << r.path;
        for (const devserver::DevRequest &r : plain.fs.service.business.requests())
            if (!businessPaths.contains(r.path))
                businessPaths << r.path;
    }
    ChatWorld world;
    const Reply nested = Reply::raw(200, "application/json", QByteArray(5 * 1024 * 1024, '['));
    for (const QString &path : aiPaths)
        world.fs.service.ai.script(path, nested);
    for (const QString &path : businessPaths)
        world.fs.service.business.script(path, nested);
    std::printf("nested bodies: %lld paths\n", qlonglong(aiPaths.size() + businessPaths.size()));
    return openHome(world, "nested bodies");
}

// One streamed line of 10 MB, 64 KB every millisecond, then the end.
Figures tenMegabyteLine()
{
    ChatWorld world;
    const auto window = openChatPage(world);
    if (!window)
        return {-1, -1};

    const QByteArray line = StrictJson::dump(tokenLine(std::string(10 * 1024 * 1024, 'a'))) + '\n';
    std::vector<devserver::StreamStep> steps;
    for (qsizetype at = 0; at < line.size(); at += 64 * 1024)
        steps.push_back({line.mid(at, 64 * 1024), 1ms});
    world.ai().script(chat_paths::send, Reply::stream(std::move(steps)));

    ServiceThread service(world.fs.service);
    Measure measure;
    world.chat->sendRequestMsg(QStringLiteral("讲个很长的故事"));
    // The markdown view renders the text after the stream ends.
    QElapsedTimer idle;
    return measure.until(
        [&] {
            if (world.chat->chatStatus() != ChatStatusType::IDLE)
                return false;
            if (!idle.isValid())
                idle.start();
            return idle.elapsed() > 3000;
        },
        60s, "10 MB line");
}
// One reply event naming 10,000 references, each with a cited passage, then the end.
Figures manyReferences()
{
    ChatWorld world;
    const auto window = openChatPage(world);
    if (!window)
        return {-1, -1};
    Json references = Json::array();
    for (int i = 0; i < kMany; ++i) {
        const std::string n = std::to_string(i);
        references.push_back({{"url", "https://docs.example/" + n + ".pdf"},
                              {"file_name", "参考文档第 " + n + " 篇.pdf"},
                              {"content", Json::array({{{"text", Json::array({"引用的段落 " + n})}, {"page", 1}}})}});
    }
    world.ai().script(chat_paths::send,
                      Reply::lines({tokenLine("回答如下", {{"chat_id", 13}, {"ai_msg_id", 950}, {"user_msg_id", 949}}),
                                    tokenLine("。", {{"reference", references}})}));
    Measure measure;
    world.chat->sendRequestMsg(QStringLiteral("有哪些参考"));
    const auto shown = [&] {
        if (world.chat->chatStatus() != ChatStatusType::IDLE)
            return false;
        const auto views = window->findChildren<ChatAiMsgView *>();
        return std::any_of(views.begin(), views.end(), [](ChatAiMsgView *v) {
            const auto rows = v->referenceRows();
            return !rows.isEmpty() && rows.front()->isVisible();
        });
    };
    return measure.until(shown, 60s, "10,000 references");
}

// A reply of "手*" tokens: 200 lines of 10,000 characters, one every `pause`. Prints when its
// first text showed, how much showed while the reply went on past what a view shows, and
// the memory after the end and after leaving.
Figures emphasisFlood(std::chrono::milliseconds pause)
{
    ChatWorld world;
    const auto window = openChatPage(world);
    if (!window)
        return {-1, -1};
    std::vector<devserver::StreamStep> steps;
    const std::string token = QStringLiteral("手*").repeated(5'000).toStdString();
    for (int i = 0; i < 200; ++i) {
        const Json extra = i == 0 ? Json{{"chat_id", 13}, {"ai_msg_id", 950}, {"user_msg_id", 949}} : Json::object();
        steps.push_back({StrictJson::dump(tokenLine(token, extra)) + '\n', pause});
    }
    world.ai().script(chat_paths::send, Reply::stream(std::move(steps)));
    ServiceThread service(world.fs.service);
    Measure measure;
    const double before = bench::rssMb();
    QElapsedTimer since;
    since.start();
    qint64 firstText = -1;
    int pastCut = 0;
    int pastCutShown = 0;
    qsizetype mostShown = 0;
    world.chat->sendRequestMsg(QStringLiteral("手"));
    const auto ended = [&] {
        const bool generating = world.chat->chatStatus() != ChatStatusType::IDLE;
        if (!generating)
            return true;
        for (ChatMsgWidget *item : window->findChildren<ChatMsgWidget *>()) {
            ChatAiMsgView *v = item->aiView();
            if (!v || !v->body() || item->chatMsgModel() != world.msgs().front())
                continue;
            MarkDownView *answer = v->body()->answerView();
            qsizetype characters = 0;
            for (const MarkdownTextBlock *block : answer->findChildren<MarkdownTextBlock *>())
                characters += block->toPlainText().size();
            if (characters > 0 && firstText < 0)
                firstText = since.elapsed();
            if (answer->text().size() > MarkDownView::shownLimit) {
                ++pastCut;
                pastCutShown += characters > 0 ? 1 : 0;
                mostShown = std::max(mostShown, characters);
            }
        }
        return false;
    };
    const Figures f = measure.until(ended, 60s, "emphasis flood");
    const qint64 endedMs = since.elapsed();
    settle();
    const double atEnd = bench::rssMb();
    // Another conversation opened: the reply's widgets and whatever its views kept go.
    world.chat->clickConversation(world.chat->chatListModel()->records[0].list[1]);
    serveUntil([&] { return world.curChatId() == 12 && !world.chat->isLoading(); }, 10s);
    settle();
    settle();
    const double left = bench::rssMb();
    std::printf("emphasis flood, a line every %lld ms: first text %s, reply ended at %lld ms; past the cut while streaming, text "
                "shown in %d of %d looks (at most %lld characters); RSS at the end +%d MB, after leaving +%d MB (%d MB)\n",
                qlonglong(pause.count()), firstText < 0 ? "only after the end" : qPrintable(QStringLiteral("at %1 ms").arg(firstText)),
                qlonglong(endedMs), pastCutShown, pastCut, qlonglong(mostShown), int(std::lround(atEnd - before)),
                int(std::lround(left - before)), int(std::lround(left)));
    return f;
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
    if (only.isEmpty() || only == QLatin1String("knowledge"))
        print("10,000 knowledge bases, one deleted", manyKnowledgeBases());
    if (only.isEmpty() || only == QLatin1String("names"))
        print("long names", longNames());
    if (only.isEmpty() || only == QLatin1String("nested"))
        print("nested bodies", nestedBodies());
    if (only.isEmpty() || only == QLatin1String("bigline"))
        print("10 MB line", tenMegabyteLine());
    if (only.isEmpty() || only == QLatin1String("references"))
        print("10,000 references", manyReferences());
    if (only.isEmpty() || only == QLatin1String("emphasis")) {
        print("emphasis flood, a line every millisecond", emphasisFlood(1ms));
        print("emphasis flood, a line every 10 ms", emphasisFlood(10ms));
    }
    return 0;
}
