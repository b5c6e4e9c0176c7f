// The chat page as a screen reader reads it: the program on an X display of its own with the
// accessibility bus, its tree walked over D-Bus (pyatspi, as Orca does). The test starts the
// display, a private session bus and, as a second process of this binary, the program on the
// chat page with a finished reply; where any of these cannot start, it skips and says why.

#include "chat_world.h"
#include "support/screen_reader_walk.h"
#include "support/widget_steps.h"

#include "app/app_pages.h"
#include "base/durations.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_message_accessible.h"
#include "chat/view/chat_message_list_view.h"
#include "chat/view/chat_msg_widget.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "home/view/left_menu_button.h"
#include "home/view/new_pc_home_page.h"
#include "ui/widgets/new_send_btn_view.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {
const QString kAnswer = QStringLiteral("今天的计划：\n\n- 读书\n- 跑步\n\n| 时间 | 事 |\n|---|---|\n| 早 | 读书 |");

// Walks the program's tree: one JSON line per object; "SKIP why" where the bus gives nothing
// to walk.
const char *const kWalker = R"PY(
app = None
deadline = time.monotonic() + 60
while app is None and time.monotonic() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        try:
            if candidate is not None and candidate.get_process_id() == child.pid:
                app = candidate
        except Exception:
            pass
    if app is None:
        time.sleep(0.1)
if app is None:
    print("SKIP the program never showed on the accessibility bus")
else:
    seen = 0
    def walk(node, depth):
        global seen
        if node is None or seen > 20000 or depth > 80:
            return
        seen += 1
        text = ""
        try:
            t = node.queryText()
            text = t.getText(0, t.characterCount)
        except Exception:
            pass
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        print(json.dumps({"role": node.getRoleName(), "name": node.name or "", "text": text, "showing": showing}))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)
    walk(app, 0)
child.stdin.close()
child.wait(timeout=60)
)PY";

// The second process: the program on the chat page, its reply finished. Says READY with what
// the reply reads as, and whether its controls are named, then runs until its input closes.
int runChatPage(int argc, char **argv)
{
    // Switched on from the start, before the bus's status says so.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("QT_ACCESSIBILITY", "1");
    QApplication app(argc, argv);
    Durations::pageSlide = Durations::ms(0);
    Durations::drawerSlide = Durations::ms(0);
    AppPages::registerPageClasses();
    ChatWorld world;
    world.scriptDefaults();
    world.ai().script(chat_paths::msgs, exchangeReply("帮我列一个今天的计划", kAnswer.toStdString()));
    auto window = widget_steps::openWindow(AppPages::newPcRoutes(), QStringLiteral("/home"));
    auto *home = qobject_cast<NewPcHomePage *>(window->router()->currentPage());
    ChatMessageListView *list = nullptr;
    const bool opened = home && QTest::qWaitFor([&] {
        if (!home->menuButtons()[1]->isVisible())
            return false;
        if (home->currentPanel() != home->chatPanel())
            widget_steps::click(home->menuButtons()[1]);
        list = home->chatPanel()->findChild<ChatMessageListView *>();
        return list && list->isVisible() && list->items().size() == 2 && list->items().last()->isBuilt();
    }, 60000);
    if (!opened) {
        std::printf("FAIL the chat page did not open\n");
        return 1;
    }
    return screen_reader_walk::serveUntilInputCloses(app, {{"reply", ChatMessageAccessible::readingText(*list->items().last())}});
}

struct Node {
    QString role;
    QString name;
    QString text;
    bool showing;
};
} // namespace

class TestChatScreenReader : public QObject
{
    Q_OBJECT
private slots:
    void theChatPageReadsOverTheAccessibilityBus()
    {
        const screen_reader_walk::Walk walk = screen_reader_walk::run(kWalker);
        if (!walk.skip.isEmpty())
            QSKIP(qPrintable(walk.skip));
        QVERIFY2(walk.finished, qPrintable(walk.errors));

        const QStringList lines = walk.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), qPrintable(walk.errors));
        if (lines.first().startsWith(QStringLiteral("SKIP")))
            QSKIP(qPrintable(lines.first()));
        QVERIFY2(lines.first().startsWith(QStringLiteral("READY ")), qPrintable(lines.first()));
        const QJsonObject ready = QJsonDocument::fromJson(lines.first().mid(6).toUtf8()).object();
        const QString reply = ready.value(QStringLiteral("reply")).toString();
        QVERIFY(reply.contains(QStringLiteral("• 读书")));
        if (lines.size() > 1 && lines[1].startsWith(QStringLiteral("SKIP")))
            QSKIP(qPrintable(lines[1]));
        std::vector<Node> nodes;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8()).object();
            nodes.push_back({o["role"].toString(), o["name"].toString(), o["text"].toString(), o["showing"].toBool()});
        }
        const auto has = [&](const QStringList &roles, const QString &name) {
            return std::any_of(nodes.begin(), nodes.end(), [&](const Node &n) {
                return n.showing && roles.contains(n.role) && n.name == name;
            });
        };
        const QStringList buttons{"push button", "button"};
        const QStringList entries{"page tab", "list item", "push button", "button", "radio button", "toggle button"};
        struct Row {
            const char *what;
            QStringList roles;
            QString name;
        };
        const std::vector<Row> controls{{"the send button", buttons, "发送"},
                                        {"the rail's 探索", entries, "探索"},
                                        {"the rail's 对话", entries, "对话"},
                                        {"the rail's 绘画", entries, "绘画"},
                                        {"the rail's 我的", entries, "我的"}};
        for (const Row &row : controls)
            QVERIFY2(has(row.roles, row.name), row.what);
        // The last reply: its item, and the text of its answer.
        QVERIFY2(has({"list item"}, reply), qPrintable(reply));
        QVERIFY(std::any_of(nodes.begin(), nodes.end(), [&](const Node &n) { return n.showing && n.text == reply; }));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(screen_reader_walk::kChildVariable))
        return runChatPage(argc, argv);
    QApplication app(argc, argv);
    TestChatScreenReader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chat_screen_reader.moc"
