// The main window's list pages against the local service, one list answered with data the
// app cannot read: the page shows its error view, as for a failed request, and its "刷新"
// loads the list again.
#include "chat/chat_world.h"
#include "support/widget_steps.h"

#include "app/app_pages.h"
#include "assistant/view/assistant_tab_view.h"
#include "assistant/view/pc_home_square_my_assistant_view.h"
#include "assistant/view/square_recommend_list_panel.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "home/view/left_menu_button.h"
#include "home/view/my_panel.h"
#include "knowledge/view/file_data_set_list_view.h"
#include "ui/shell/kavri_error_view.h"

#include <QTabBar>
#include <QtTest>

#include <functional>

namespace {
using widget_steps::click;

// A list page: where the user finds it, the path of its list, a record the app reads and
// the places of an id and of the list in it.
struct ListPage {
    // Text of the LeftMenuButton that open clicks.
    QString rail;
    QString tab; // of the "我的" panel; empty for none
    // Path scripted on ai() with the spoiled body, and counted through world.sent to see the
    // retry.
    QString path;
    // Built afresh on each call, so a spoiler may change the body in place.
    std::function<Json()> data;
    // JSON pointer to one id inside the body: the field the id spoilers replace.
    Json::json_pointer id;
    // JSON pointer to the list; the empty pointer means the body is itself the list.
    Json::json_pointer list;
    // Gives null until the page's view exists, so a QTRY can keep asking.
    std::function<KavriErrorView *(QWidget &)> errorView;
};

template <class View>
std::function<KavriErrorView *(QWidget &)> errorOf()
{
    return [](QWidget &window) -> KavriErrorView * {
        auto *view = window.findChild<View *>();
        return view ? view->errorView() : nullptr;
    };
}

Json accessed()
{
    // One accessed-assistant entry; the 对话 and 探索 rails read it from the same path through
    // different views.
    return Json::array({{{"ai_assistant", assistantJson(1)}, {"is_pinned", false}}});
}

std::vector<ListPage> pages()
{
    return {
        {QStringLiteral("对话"), {}, chat_paths::assistants, accessed, Json::json_pointer("/0/ai_assistant/id"),
         Json::json_pointer(""), errorOf<NewHomeConversationListView>()},
        {QStringLiteral("对话"), {}, chat_paths::chats,
         [] {
             // The conversation list is paged: records holds date groups, each with its own list,
             // so the id sits several levels down.
             return Json{{"current", 1}, {"pages", 1}, {"total", 1}, {"size", 20},
                         {"records", Json::array({{{"date", "今天"},
                                                   {"list", Json::array({{{"id", 13}, {"title", "对话"}, {"owner", 1}}})}}})}};
         },
         Json::json_pointer("/records/0/list/0/id"), Json::json_pointer("/records"), errorOf<NewHomeConversationListView>()},
        {QStringLiteral("探索"), {}, chat_paths::assistants, accessed, Json::json_pointer("/0/ai_assistant/id"),
         Json::json_pointer(""), errorOf<SquareRecommendListPanel>()},
        {QStringLiteral("我的"), QStringLiteral("智能体"), QStringLiteral("/api/v1/user/get-my-aiassistants/"),
         [] { return Json::array({assistantJson(5, "我的助理")}); }, Json::json_pointer("/0/id"), Json::json_pointer(""),
         errorOf<PcHomeSquareMyAssistantView>()},
        {QStringLiteral("我的"), QStringLiteral("知识库"), QStringLiteral("/api/v1/chat/get-datasets/"),
         [] { return Json::array({{{"id", 3}, {"name", "知识库"}}}); }, Json::json_pointer("/0/id"), Json::json_pointer(""),
         errorOf<FileDataSetListView>()},
    };
}

// Counts nested arrays and objects, with a scalar at 0: [] gives 1, and [[1]] gives 2, since the
// inner [1] gives 1 and the outer adds one.
int depthOf(const Json &v)
{
    int deepest = 0;
    if (v.is_structured()) {
        for (const Json &child : v)
            deepest = std::max(deepest, depthOf(child));
        return deepest + 1;
    }
    return 0;
}

// What is wrong with the data, made from a readable one.
using Spoil = std::function<void(Json &data, const ListPage &page)>;

const std::vector<std::pair<const char *, Spoil>> &spoilers()
{
    // Built once on first use; rows refer to spoilers by index into this vector.
    static const std::vector<std::pair<const char *, Spoil>> all = {
        {"data null", [](Json &data, const ListPage &) { data = nullptr; }},
        {"an id as text", [](Json &data, const ListPage &p) { data[p.id] = data[p.id].dump(); }},
        {"an id as a boolean", [](Json &data, const ListPage &p) { data[p.id] = true; }},
        {"an id of 2e64", [](Json &data, const ListPage &p) { data[p.id] = 2e64; }},
        {"an id of -0.5", [](Json &data, const ListPage &p) { data[p.id] = -0.5; }},
        {"a list as an object", [](Json &data, const ListPage &p) { data[p.list] = Json{{"0", data[p.list][0]}}; }},
        {"nested 127 deep",
         [](Json &data, const ListPage &p) {
             // The whole body, envelope included, 127 deep: within what the decoder takes.
             Json &element = data[p.list][0];
             // The first list element becomes an empty array: the one level that the loop below
             // keeps wrapping.
             element = Json::array();
             // Measured with the envelope's data key around the body, since the decoder sees the
             // whole body; element refers into data, so each wrap deepens data in place.
             while (depthOf(Json{{"data", data}}) < 127)
                 element = Json::array({element});
         }},
    };
    return all;
}
} // namespace

class TestUnreadableLists : public QObject
{
    Q_OBJECT

    // Opens the page as a user does: its entry of the rail, then its tab.
    static void open(ShellWindow &window, const ListPage &page)
    {
        // There is no break after a match, so every rail button with the page's text is clicked.
        for (LeftMenuButton *button : window.findChildren<LeftMenuButton *>()) {
            if (button->text() == page.rail)
                click(button);
        }
        if (page.tab.isEmpty())
            return;
        // The panel can appear after the click is handled, so the test waits for it to exist and
        // show before reading its tabs.
        QTRY_VERIFY(window.findChild<MyPanel *>() && window.findChild<MyPanel *>()->isVisible());
        QTabBar *tabs = window.findChild<MyPanel *>()->tabs()->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == page.tab)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
    }

private slots:
    void anUnreadableListShowsTheErrorAndRetries_data()
    {
        // One row per page and spoiler: 5 pages × 7 spoilers = 35 rows.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("spoiler");
        const auto all = pages();
        for (size_t p = 0; p < all.size(); ++p) {
            for (size_t s = 0; s < spoilers().size(); ++s) {
                // The paths end with a slash, so the second-to-last section is the last name:
                // "/api/v1/user/get-my-aiassistants/" gives "get-my-aiassistants".
                const QString name = QStringLiteral("%1 %2 %3: %4")
                                         .arg(all[p].rail, all[p].tab, all[p].path.section(QLatin1Char('/'), -2, -2),
                                              QString::fromUtf8(spoilers()[s].first));
                QTest::newRow(qPrintable(name)) << int(p) << int(s);
            }
        }
    }
    void anUnreadableListShowsTheErrorAndRetries()
    {
        QFETCH(int, page);
        QFETCH(int, spoiler);
        const ListPage p = pages()[size_t(page)];
        ChatWorld world;
        // The readable body is spoiled before the service is scripted, so the first load gets the
        // bad data inside a 200 "ok" envelope.
        Json data = p.data();
        spoilers()[size_t(spoiler)].second(data, p);
        world.ai().script(p.path, Reply::envelope(200, QStringLiteral("ok"), data));

        auto window = widget_steps::openWindow(AppPages::newPcRoutes(), QStringLiteral("/home"));
        open(*window, p);
        KavriErrorView *error = nullptr;
        // The assignment inside the condition keeps the found view for the checks after the wait.
        QTRY_VERIFY((error = p.errorView(*window)) && error->errorBlock()->isVisible());
        QVERIFY(error->isVisible());
        // An unreadable body is reported with this network-error toast too.
        QVERIFY(world.fs.feedback.toastTexts().contains(QStringLiteral("网络异常，请稍后再试")));

        // The list reads again, as the service now answers it.
        const size_t asked = world.sent(p.path).size();
        // With the scripts gone, the service answers from its own records, which the app reads.
        world.ai().clearScripts();
        auto *refresh = error->errorBlock()->findChild<QWidget *>(QStringLiteral("refresh"));
        QVERIFY(refresh && refresh->isVisible());
        click(refresh);
        // A new request proves that the refresh loaded again; the block hiding afterwards shows
        // that this reply was read.
        QTRY_VERIFY(world.sent(p.path).size() > asked);
        QTRY_VERIFY(!error->errorBlock()->isVisible());
        Navigator::install(nullptr);
    }
};

// QTEST_MAIN builds the application the widget windows need and runs each test slot.
QTEST_MAIN(TestUnreadableLists)
#include "tst_unreadable_lists.moc"
