// The assistant square and the "我的" panel as the user meets them: real cards over the
// assistant lists, against the local service's sample data.

#include "assistant/select_ai_assistant_controller.h"
#include "assistant/view/ai_assistant_big_item_view.h"
#include "assistant/view/assistant_tab_view.h"
#include "assistant/view/new_pc_square_view.h"
#include "assistant/view/pc_home_square_my_assistant_view.h"
#include "assistant/view/square_recommend_list_panel.h"
#include "base/durations.h"
#include "base/registry.h"
#include "config/app_setting_model.h"
#include "home/view/my_panel.h"
#include "support/fake_service.h"
#include "support/widget_steps.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <memory>

using devserver::Reply;

using widget_steps::button;
using widget_steps::click;

namespace {
// Drives the assistant square and the own-assistants panel over a FakeService whose AI side
// answers from sample data, and checks what was sent to the four API paths defined here. Each test
// starts from init, which builds a fresh service and registers a SelectAiAssistantController, then
// waits until its category, user-created and user lists have loaded. A test mounts one panel with
// open<Panel>(), scripts a reply for a path before the step that requests it, and counts recorded
// requests afterwards. Cleanup drops the window, then the navigator, then the service.
const QString kAccessed = QStringLiteral("/api/v1/user/get-all-accessed-aiassistants/");
const QString kCategories = QStringLiteral("/api/v1/chat/get-categories-with-assistants/");
const QString kAttach = QStringLiteral("/api/v1/user/attach-user-assistant/");
const QString kDelete = QStringLiteral("/api/v1/chat/delete-assistant/");



// One entry of the categories reply, with order and type fixed at 1 and `assistants` (a JSON
// array, possibly empty) placed under available_ai_assistants.
Json category(const std::string &name, const Json &assistants)
{
    return {{"name", name}, {"order", 1}, {"type", 1}, {"available_ai_assistants", assistants}};
}
} // namespace

class TestAssistantSquare : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<ShellWindow> m_window;
    // Set in init from Registry::put; the test never deletes it.
    SelectAiAssistantController *m_select = nullptr;

    // The window showing `panel` as its only page.
    template <class Panel>
    Panel *open()
    {
        // The empty "/create_ai" route gives the quick-creation tile somewhere to navigate to, and
        // the test can then go back to "/home".
        m_window = widget_steps::openWindow({{"/home", [](const QVariant &) { return new Panel; }, {}},
                                             widget_steps::emptyRoute("/create_ai")},
                                            QStringLiteral("/home"));
        // Null if the current page is not a Panel, so callers QVERIFY the result or use it
        // directly.
        return qobject_cast<Panel *>(m_window->router()->currentPage());
    }
    // Counts every request the fake AI side recorded for `path` since this test's service was
    // built, so tests compare against counts taken earlier.
    size_t requestsTo(const QString &path) { return m_fake->ai().requestsTo(path).size(); }

private slots:
    // A zero page slide lets route changes finish without waiting for an animation.
    void initTestCase() { Durations::pageSlide = Durations::ms(0); }
    void init()
    {
        cleanup(); // Qt Test skips cleanup() after a failed init(): the old world goes first
        m_fake = std::make_unique<FakeService>();
        m_select = Registry::put(new SelectAiAssistantController);
        // Polls until the sample data arrives; more than one user-created entry is needed because
        // cards[0] is the creation tile and cards[1] the own card the panel tests use.
        QTRY_VERIFY(m_select->categoryList.size() > 0 && m_select->userCreateAssistantList.size() > 1 &&
                    m_select->userAssistantList.size() > 0);
    }
    void cleanup()
    {
        // Pages go before the navigator and the service they use, so none outlives them.
        m_window.reset();
        Navigator::install(nullptr);
        m_fake.reset();
    }

    void oneTabPerCategoryAndACardPerAssistant()
    {
        auto *square = open<NewPcSquareView>();
        QVERIFY(square);
        SquareRecommendListPanel *panel = square->panel();
        QTabBar *tabs = panel->tabs()->tabBar();
        // One tab per category, in list order, each labelled with its category's name.
        QCOMPARE(tabs->count(), int(m_select->categoryList.size()));
        for (int i = 0; i < tabs->count(); ++i)
            QCOMPARE(tabs->tabText(i), m_select->categoryList[i].name);
        const auto &first = *m_select->categoryList[0].available_ai_assistants;
        // Polled because the cards for the first category may be built after the page appears.
        QTRY_COMPARE(panel->currentCards().size(), qsizetype(first.size()));
        // The visible cards keep the grid: 38 at the sides, 9 between columns, 2.63 wide as high.
        if (panel->currentCards().size() >= 2) {
            // Margins are removed so the rectangles compared are the visible cards, not their
            // padded slots.
            const QMargins room = AiAssistantBigItemView::kCardMargins;
            const QRect a = panel->currentCards()[0]->geometry().marginsRemoved(room);
            const QRect b = panel->currentCards()[1]->geometry().marginsRemoved(room);
            QCOMPARE(a.left(), 38);
            // QRect::right() is left + width - 1, so this difference is the number of empty pixels
            // between the two cards.
            QCOMPARE(b.left() - a.right() - 1, 9);
            // The height is the width divided by 2.63125 and truncated: a card 421 wide must be
            // 160 high.
            QCOMPARE(a.height(), int(a.width() / 2.63125));
        }

        // Hover marks the card; leaving clears it with "-1".
        AiAssistantBigItemView *card = panel->currentCards().front();
        QTest::mouseMove(card, card->rect().center());
        // The hovered id is the card's assistant id as a decimal string.
        QTRY_COMPARE(m_select->curSquareHoverChatId(), QString::number(*card->aiAssistant()->assistantId));
        QTRY_VERIFY(card->isHover());
        // Moving through the window handle near its bottom-left corner takes the pointer off the
        // card so its leave is delivered.
        QTest::mouseMove(m_window->windowHandle(), QPoint(2, m_window->height() - 2));
        QTRY_COMPARE(m_select->curSquareHoverChatId(), QStringLiteral("-1"));
        QTRY_VERIFY(!card->isHover());

        // A tap attaches and chooses.
        m_fake->ai().script(kAttach, Reply::envelope(200, QStringLiteral("ok"), Json::object()));
        click(card);
        // The chosen assistant must be the very object the card shows.
        QTRY_COMPARE(m_fake->appSetting->curAssistant(), card->aiAssistant());
        // One tap sends exactly one attach request.
        QCOMPARE(requestsTo(kAttach), size_t(1));
    }

    void aFailedLoadShowsTheErrorBlockAndRefreshReloadsBoth()
    {
        auto *square = open<NewPcSquareView>();
        KavriErrorView *error = square->panel()->errorView();
        QVERIFY(!error->isNetError());
        // A 500 for the accessed list, then a direct reload, puts the panel's error block up.
        m_fake->ai().script(kAccessed, Reply::envelope(500, QStringLiteral("服务繁忙")));
        m_select->getUserAssistantList();
        QTRY_VERIFY(error->isNetError());
        // Counts taken here make the later increments belong to the refresh alone.
        const size_t accessed = requestsTo(kAccessed);
        const size_t categories = requestsTo(kCategories);
        // Rescripted to succeed with an empty array so the refresh can clear the error.
        m_fake->ai().script(kAccessed, Reply::envelope(200, QStringLiteral("ok"), Json::array()));
        auto *refresh = error->errorBlock()->findChild<NewAiBtnView *>();
        QVERIFY(refresh && refresh->isVisible());
        click(refresh);
        // The refresh must reload the accessed list and the categories, one request each.
        QTRY_COMPARE(requestsTo(kAccessed), accessed + 1);
        QTRY_COMPARE(requestsTo(kCategories), categories + 1);
        QTRY_VERIFY(!error->isNetError());
    }

    void aNewNumberOfCategoriesStartsAtTheFirstTab()
    {
        const Json one = Json::array({{{"id", 11}, {"name", "甲"}}});
        // Three categories with the middle one empty, the first and last holding assistant 11.
        m_fake->ai().script(kCategories, Reply::envelope(200, "ok", Json::array({category("一", one), category("二", Json::array()), category("三", one)})));
        // The list's notifier fires when the list is replaced, which is what each load waits for.
        QSignalSpy replaced(m_select->categoryList.notifier(), &RxNotifier::changed);
        m_select->getListInfo();
        QVERIFY(replaced.wait());
        QCOMPARE(m_select->categoryList[0].name, QStringLiteral("一"));
        auto *square = open<NewPcSquareView>();
        QTabBar *tabs = square->panel()->tabs()->tabBar();
        // The second tab is the empty category.
        tabs->setCurrentIndex(1);
        QCOMPARE(square->panel()->currentCards().size(), 0); // an empty category: an empty page

        // The same number keeps the tab; another number goes back to the first.
        replaced.clear();
        m_select->getListInfo();
        QVERIFY(replaced.wait());
        QCOMPARE(tabs->currentIndex(), 1);
        // Two categories instead of three: the count changes, so the tab goes back to index 0.
        m_fake->ai().script(kCategories, Reply::envelope(200, "ok", Json::array({category("一", one), category("二", one)})));
        m_select->getListInfo();
        // Polled on the count since no spy wait follows this load.
        QTRY_COMPARE(tabs->count(), 2);
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // A name longer than any tab is cut before it is measured: its tab shows the start and
    // an ellipsis.
    void aLongCategoryNameIsCutOnItsTab()
    {
        // 200,000 copies of one character, far longer than any tab.
        const QString name(200'000, QChar(u'名'));
        m_fake->ai().script(kCategories, Reply::envelope(200, "ok", Json::array({category(name.toStdString(), Json::array())})));
        QSignalSpy replaced(m_select->categoryList.notifier(), &RxNotifier::changed);
        m_select->getListInfo();
        QVERIFY(replaced.wait());
        auto *square = open<NewPcSquareView>();
        // Cut to a tab's width, not a line's: the bar measures its labels on every layout.
        QTabBar *bar = square->panel()->tabs()->tabBar();
        const QString shown = bar->tabText(0);
        // U+2026 is the horizontal ellipsis.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // What precedes the ellipsis is a prefix of the full name.
        QVERIFY(name.startsWith(shown.chopped(1)));
        QVERIFY2(shown.size() < 30, qPrintable(shown));
    }

    void ownAssistants()
    {
        auto *mine = open<MyPanel>();
        QCOMPARE(mine->tabs()->tabBar()->tabText(0), QStringLiteral("智能体"));
        QCOMPARE(mine->tabs()->tabBar()->tabText(1), QStringLiteral("知识库"));
        const auto cards = mine->assistantsView()->cards();
        // One card per user-created entry, the creation tile included.
        QCOMPARE(cards.size(), m_select->userCreateAssistantList.size());
        AiAssistantBigItemView *tile = cards[0];
        AiAssistantBigItemView *own = cards[1];
        // The first card is the creation tile, whose assistant id is -99.
        QCOMPARE(tile->aiAssistant()->assistantId, std::optional<qint64>(-99));

        // The tile highlights without a delete icon and opens quick creation.
        QTest::mouseMove(tile, tile->rect().center());
        QTRY_VERIFY(tile->isHover());
        // The tile has no delete icon at all: deleteIcon() is null.
        QVERIFY(!tile->deleteIcon());
        click(tile);
        QTRY_COMPARE(m_window->router()->currentRoute(), QStringLiteral("/create_ai"));
        // Going back returns to the same panel, so the later steps use `own` as before.
        m_window->router()->back();
        QTRY_COMPARE(m_window->router()->currentRoute(), QStringLiteral("/home"));

        // An own card shows its icon only hovered, and the bubble only over the icon.
        QVERIFY(!own->deleteIcon()->isVisible());
        // Ten pixels in from the left at mid height hovers the card without touching its icon.
        QTest::mouseMove(own, QPoint(10, own->height() / 2));
        QTRY_VERIFY(own->deleteIcon()->isVisible());
        QVERIFY(!own->bubbleShown());
        QTest::mouseMove(own->deleteIcon(), own->deleteIcon()->rect().center());
        QTRY_VERIFY(own->bubbleShown());

        // Only "确定" deletes; the card goes at once.
        click(own->deleteIcon());
        QTRY_VERIFY(button(m_window.get(), QStringLiteral("取消")));
        click(button(m_window.get(), QStringLiteral("取消")));
        // Waits for anything already sent, so a zero count means no delete request was made.
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(requestsTo(kDelete), size_t(0));
        QTest::mouseMove(own->deleteIcon(), own->deleteIcon()->rect().center());
        click(own->deleteIcon());
        QTRY_VERIFY(button(m_window.get(), QStringLiteral("确定")));
        // Taken just before confirming so the shrink below is the confirmed delete.
        const qsizetype before = m_select->userCreateAssistantList.size();
        click(button(m_window.get(), QStringLiteral("确定")));
        QTRY_COMPARE(requestsTo(kDelete), size_t(1));
        QTRY_VERIFY(m_select->userCreateAssistantList.size() < before);
        // The panel's cards follow the shortened list.
        QTRY_COMPARE(mine->assistantsView()->cards().size(), m_select->userCreateAssistantList.size());
        // The dialog is gone once the delete is confirmed.
        QVERIFY(!button(m_window.get(), QStringLiteral("确定")));
    }

    void anOwnCardChoosesWithoutAttaching()
    {
        auto *mine = open<MyPanel>();
        AiAssistantBigItemView *own = mine->assistantsView()->cards()[1];
        // A click at the same point as the hover above, away from the delete icon.
        QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(10, own->height() / 2));
        QTRY_COMPARE(m_fake->appSetting->curAssistant(), own->aiAssistant());
        // Waits for any pending request so a zero attach count is meaningful.
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(requestsTo(kAttach), size_t(0));
    }
};

QTEST_MAIN(TestAssistantSquare)
#include "tst_assistant_square.moc"
