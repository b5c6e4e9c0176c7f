// Resident memory of the app as a user meets it. First its idle main window beside a bare Qt
// window of the same kind of form, interleaved, on the offscreen platform and on xcb under an
// X server the bench starts itself (Xvfb, software GL). Then, started with a stored session
// against the local service, idle once the main window has painted and its first loads have
// settled; then
// after one reply of 100,000 characters streamed into the chat page. Also counts the helper
// processes alive at each point (the web engine's, which no page here needs). Then, in a second
// run of the app, a conversation grows by 200 questions and replies of about 2.6 KB of markdown
// each, all kept in the list as the user scrolls back to its top: its growth per question and
// reply. It runs apart since the heap freed by the long reply would take in that growth unseen.
//   bench_memory [characters]      (target: idle at most 120 MB and within 2x the bare window,
//                                   no helper process; at most 150 KB per question and reply)

#include "bare_window.h"
#include "bench_child.h"
#include "bench_probes.h"
#include "long_reply.h"

#include "app/app_init.h"
#include "app/sorvel_application.h"
#include "assistant/select_ai_assistant_controller.h"
#include "chat/home_chat_controller.h"
#include "chat/view/chat_message_list_view.h"
#include "config/app_setting_model.h"
#include "support/xvfb_display.h"
#include "ui/shell/shell_window.h"

#include <QGuiApplication>
#include <QScrollBar>

#include <chrono>
#include <functional>

namespace {
constexpr const char *kChildFlag = "--child";
constexpr const char *kConversationFlag = "--conversation";
constexpr const char *kIdleFlag = "--idle";
constexpr const char *kBareFlag = "--bare";
constexpr int kIdleRounds = 3;
constexpr auto kSettle = std::chrono::seconds(2);   // the first loads and paints are over by then
constexpr auto kGiveUp = std::chrono::minutes(6);
constexpr int kReplies = 200;
constexpr qint64 kFirstReplyId = 20'001;

// A reply of about 2.6 KB: heading, paragraphs with a link and code, lists, a table, a Java
// block, a quote with a tag.
QString shortReply(int i)
{
    return QStringLiteral("# 第 %1 问：排序\n\n").arg(i) + bench::replySection(14) + bench::replySection(10)
           + QStringLiteral("> 小结：试试 #换个基准# 看看效果。\n");
}

std::vector<Json> shortReplyLines(int i)
{
    const QString text = shortReply(i);
    std::vector<Json> out;
    for (qsizetype at = 0; at < text.size(); at += 48) {
        Json extra = out.empty() ? Json{{"user_msg_id", kFirstReplyId + 2 * i}, {"ai_msg_id", kFirstReplyId + 2 * i + 1}}
                                 : Json::object();
        out.push_back(tokenLine(text.mid(at, 48).toStdString(), extra));
    }
    return out;
}

std::shared_ptr<AvailableAiAssistants> firstSquareAssistant(const SelectAiAssistantController &select)
{
    for (const ScenarioCategoriesModel &category : select.categoryList.items()) {
        if (category.available_ai_assistants && !category.available_ai_assistants->empty())
            return category.available_ai_assistants->front();
    }
    return nullptr;
}

// The child walks through the steps, checking its condition every 50 ms: a bench's driver,
// outside the app's code.
class Steps : public QObject
{
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> then;
    };
    explicit Steps(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            while (m_at < m_steps.size() && m_steps[m_at].ready()) {
                m_steps[m_at++].then();
            }
            if (m_at == m_steps.size())
                QCoreApplication::exit(0);
        });
        m_poll.start();
        QTimer::singleShot(kGiveUp, this, [this] {
            std::fprintf(stderr, "gave up at step %zu\n", m_at + 1);
            QCoreApplication::exit(1);
        });
    }

private:
    std::vector<Step> m_steps;
    size_t m_at = 0;
    QTimer m_poll;
};

bool after(QElapsedTimer &since, std::chrono::milliseconds wait)
{
    if (!since.isValid())
        since.start();
    return since.elapsed() >= wait.count();
}

void report(const char *what)
{
    std::printf("%s: %.0f MB\n  helper processes: %d\n", what, bench::rssMb(), bench::childProcessCount());
    std::fflush(stdout);
}

int bare(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window(bench::newBareWindow());
    window->show();
    QTimer::singleShot(kSettle, &app, [] {
        report("idle RSS");
        QCoreApplication::exit(0);
    });
    return app.exec();
}

int child(int argc, char **argv, bool conversationRun, bool idleOnly)
{
    bench::nameApp();
    SorvelApplication app(argc, argv);
    ShellWindow *window = nullptr;
    AppInit::start([&](ShellWindow *w) { window = w; });

    const auto select = [] { return Registry::find<SelectAiAssistantController>(); };
    const auto chat = [] { return Registry::find<HomeChatController>(); };
    const auto idleChat = [&] {
        return !chat()->isLoading() && chat()->chatStatus() == ChatStatusType::IDLE;
    };
    QElapsedTimer idle, settled, fresh, scrolled;
    qint64 firstChat = 0;
    double before = 0;
    std::vector<Steps::Step> steps{
        {[&] { return window && window->router()->currentRoute() == QLatin1String("/home") && select()
                      && firstSquareAssistant(*select()); },
         [] {}},
        {[&] { return after(idle, kSettle); }, [&] {
             if (!conversationRun)
                 report("idle RSS after sign-in");
             if (idleOnly)
                 QCoreApplication::exit(0);
         }},
        {[&] { return true; }, [&] { select()->onClickConsultantItem(firstSquareAssistant(*select()), true); }},
        {[&] { return AppSettingModel::current()->curChat() && idleChat(); }, [] {}},
    };
    if (conversationRun) {
        // The assistant's last conversation holds the first run's long reply: start a new one.
        steps.push_back({[&] { return true; }, [&] {
            firstChat = AppSettingModel::current()->curChat()->id.value_or(0);
            if (chat()->msgList()->size() > 1)
                chat()->creatNewConversation();
        }});
        steps.push_back({[&] {
            return (chat()->msgList()->size() <= 1 || AppSettingModel::current()->curChat()->id.value_or(0) != firstChat)
                   && idleChat();
        }, [] {}});
        steps.push_back({[&] { return after(fresh, kSettle); }, [&] { before = bench::rssMb(); }});
        for (int i = 0; i < kReplies; ++i) {
            steps.push_back({[&, i] { return idleChat() && chat()->msgList()->size() >= size_t(2 * i); },
                             [&, i] { chat()->sendRequestMsg(QStringLiteral("第 %1 个问题").arg(i)); }});
        }
        steps.push_back({[&] {
            // The user scrolls back a page at a time, to the oldest question.
            if (!idleChat())
                return false;
            auto *list = window->findChild<ChatMessageListView *>();
            QScrollBar *bar = list->verticalScrollBar();
            bar->setValue(bar->value() - list->viewport()->height());
            return bar->value() == 0;
        }, [] {}});
        steps.push_back({[&] { return after(scrolled, kSettle); }, [&] {
            std::printf("RSS per reply: %.0f KB\n", (bench::rssMb() - before) * 1024 / kReplies);
            std::fflush(stdout);
        }});
    } else {
        steps.push_back({[&] { return true; }, [&] { chat()->sendRequestMsg(QStringLiteral("写一篇很长的文章")); }});
        steps.push_back({[&] { return chat()->chatStatus() != ChatStatusType::IDLE; }, [] {}});
        steps.push_back({[&] { return chat()->chatStatus() == ChatStatusType::IDLE; }, [] {}});
        steps.push_back({[&] { return after(settled, kSettle); }, [] { report("RSS after a 100k-character reply"); }});
    }
    Steps driver(std::move(steps));
    return app.exec();
}

double idleMb(const bench::ChildRun &run)
{
    const QString line = run.lines.front();
    return line.section(QLatin1String(": "), 1).section(' ', 0, 0).toDouble();
}

// The idle main window beside the bare window, each run in a fresh process.
bool idleRows(const bench::LocalService &local)
{
    XvfbDisplay x;
    QList<QPair<QString, QString>> platforms{{QStringLiteral("offscreen"), {}}};
    if (x.start())
        platforms.append({QStringLiteral("xcb"), x.display()});
    else
        std::printf("no xcb rows: %s\n", qPrintable(x.why));
    for (const auto &[platform, display] : platforms) {
        std::vector<double> bareMb, appMb;
        for (int i = 0; i < kIdleRounds; ++i) {
            bench::ChildProfile profile;
            profile.setPlatform(platform, display);
            bench::ChildRun seed, bareRun, appRun;
            if (!profile.run({QString::fromLatin1(kBareFlag)}, bareRun) || !profile.run(local.seedArgs(), seed)
                || !profile.run({QString::fromLatin1(kChildFlag), QString::fromLatin1(kIdleFlag)}, appRun))
                return false;
            bareMb.push_back(idleMb(bareRun));
            appMb.push_back(idleMb(appRun));
        }
        std::printf("%s: idle RSS, median of %d: bare Qt window %.0f MB, main window %.0f MB (%.2fx)\n",
                    qPrintable(platform), kIdleRounds, bench::median(bareMb), bench::median(appMb),
                    bench::median(appMb) / bench::median(bareMb));
        std::fflush(stdout);
    }
    return true;
}

int parent(qsizetype chars)
{
    bench::LocalService local;
    if (!local.start() || !idleRows(local))
        return 1;
    const QString send = QStringLiteral("/api/v1/chat/send-msg/");
    const bench::ChildProfile profile;
    bench::ChildRun seed, replyRun, conversationRun;
    if (!profile.run(local.seedArgs(), seed))
        return 1;
    local.service.ai.scriptOnce(send, devserver::Reply::lines(bench::longReplyLines(chars, 9'001, 9'002)));
    bool ok = profile.run({QString::fromLatin1(kChildFlag)}, replyRun, 420'000);
    for (int i = 0; i < kReplies; ++i)
        local.service.ai.scriptOnce(send, devserver::Reply::lines(shortReplyLines(i)));
    ok = ok && profile.run({QString::fromLatin1(kChildFlag), QString::fromLatin1(kConversationFlag)}, conversationRun, 420'000);
    for (const bench::ChildRun *run : {&replyRun, &conversationRun}) {
        for (const QString &line : run->lines)
            std::printf("%s\n", qPrintable(line));
    }
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return child(argc, argv, argc > 2 && qstrcmp(argv[2], kConversationFlag) == 0,
                     argc > 2 && qstrcmp(argv[2], kIdleFlag) == 0);
    if (argc > 1 && qstrcmp(argv[1], kBareFlag) == 0)
        return bare(argc, argv);
    if (auto seeded = bench::seedIfAsked(argc, argv))
        return *seeded;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the local service draws its pictures
    const qsizetype chars = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 100'000;
    return parent(chars);
}
