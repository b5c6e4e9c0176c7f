// The main window's assistant lists and choosing, detaching and deleting assistants,
// against the local service's sample data.

#include "assistant/select_ai_assistant_controller.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "base/registry.h"
#include "config/app_events.h"
#include "config/app_setting_model.h"
#include "support/fake_service.h"

#include <QtTest>

#include <memory>

using devserver::Reply;

namespace {
// Accessed-assistant list, the source of userAssistantList.
const QString kAccessed = QStringLiteral("/api/v1/user/get-all-accessed-aiassistants/");
// The user's own assistants, the source of userCreateAssistantList.
const QString kOwn = QStringLiteral("/api/v1/user/get-my-aiassistants/");
const QString kCategories = QStringLiteral("/api/v1/chat/get-categories-with-assistants/");
const QString kTemplates = QStringLiteral("/api/v1/chat/get-assistants-by-category/");
const QString kAttach = QStringLiteral("/api/v1/user/attach-user-assistant/");
const QString kDetach = QStringLiteral("/api/v1/user/detach-user-assistant/");
const QString kDelete = QStringLiteral("/api/v1/chat/delete-assistant/");

// A 500 envelope whose message, "服务繁忙", is the toast text the failure tests expect.
Reply failure() { return Reply::envelope(500, QStringLiteral("服务繁忙")); }

// A bare record with only an id and the name "助理<id>", for example "助理42" for 42. It lets tests
// use assistants the service does not hold, or a second object with the same id.
std::shared_ptr<AvailableAiAssistants> assistantWithId(qint64 id)
{
    auto a = std::make_shared<AvailableAiAssistants>();
    a->assistantId = id;
    a->name = QStringLiteral("助理%1").arg(id);
    return a;
}
} // namespace

class TestSelectAiAssistantController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    // Events recorded by the listeners registered in init, in delivery order.
    std::vector<SelectAiAssistantEvent> m_selected;
    std::vector<DeleteAiAssistantEvent> m_deleted;
    // Owner of both event subscriptions; resetting it in cleanup ties their lifetime to one test.
    std::unique_ptr<QObject> m_listener;

    // Registered and started; the four first loads have arrived.
    SelectAiAssistantController *started()
    {
        // Registering the controller starts its loads, and the wait below is for the replies.
        auto *c = Registry::put(new SelectAiAssistantController);
        // Waits until the accessed, own and category lists and the app's role templates are all
        // non-empty. On timeout it returns nullptr, which each test checks with QVERIFY.
        const bool loaded = QTest::qWaitFor([&] {
            return c->userAssistantList.size() > 0 && c->userCreateAssistantList.size() > 0 &&
                   c->categoryList.size() > 0 && m_fake->appSetting->roleTempList.size() > 0;
        });
        return loaded ? c : nullptr;
    }
    size_t requestsTo(const QString &path) { return m_fake->ai().requestsTo(path).size(); }
    // A later post delivered means every earlier one was.
    void drainEvents()
    {
        // Owner of a one-off subscription that ends when this function returns.
        QObject owner;
        bool delivered = false;
        EventManager::on<RefreshDataSetListEvent>([&](const RefreshDataSetListEvent &) { delivered = true; }, &owner);
        // Posted after any earlier event, so once it is delivered, any earlier event has been
        // delivered too. An empty m_selected afterwards therefore means no event, not a late one.
        EventManager::fireEvent(RefreshDataSetListEvent{});
        QTRY_VERIFY(delivered);
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        m_selected.clear();
        m_deleted.clear();
        m_listener = std::make_unique<QObject>();
        // Subscribed before any controller exists so events fired during start-up are not lost.
        EventManager::on<SelectAiAssistantEvent>([this](const SelectAiAssistantEvent &e) { m_selected.push_back(e); },
                                                 m_listener.get());
        EventManager::on<DeleteAiAssistantEvent>([this](const DeleteAiAssistantEvent &e) { m_deleted.push_back(e); },
                                                 m_listener.get());
    }
    void cleanup()
    {
        // Listener first, so no handler runs into a service being torn down.
        m_listener.reset();
        m_fake.reset();
    }

    void startLoadsAllFourLists()
    {
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        // The create tile leads both user lists.
        QCOMPARE(c->userAssistantList[0].ai_assistant->assistantId, std::optional<qint64>(-99));
        QCOMPARE(c->userAssistantList[0].ai_assistant->name, std::optional<QString>(QStringLiteral("创建助理")));
        QCOMPARE(c->userAssistantList[0].ai_assistant->brief_intro, QStringLiteral("快速创建一个属于自己的助理吧！"));
        QCOMPARE(c->userAssistantList[0].is_pinned, std::nullopt);
        QCOMPARE(c->userCreateAssistantList[0]->assistantId, std::optional<qint64>(-99));
        QVERIFY(c->userCreateAssistantList[0]->datasets.empty());
        // At least two entries: the tile plus at least one loaded assistant.
        QVERIFY(c->userAssistantList.size() >= 2);
        QVERIFY(c->userCreateAssistantList.size() >= 2);
        // Role templates come from category 2 into the app state; the square never shows them.
        QCOMPARE(m_fake->ai().requestsTo(kTemplates).front().queryValue(QStringLiteral("category_id")), QStringLiteral("2"));
        // A single accessed-list load at start.
        QCOMPARE(requestsTo(kAccessed), size_t(1));
        QVERIFY(!c->mIsRecommendDataError() && !c->mIsUserCreateDataError() && !c->categoriesError());

        // Every load replaces its list whole, with a fresh tile.
        const auto oldTile = c->userCreateAssistantList[0];
        // Reloading the own list replaces the tile object itself, which the pointer check below
        // detects.
        c->getUserCreateAssistantList();
        QTRY_VERIFY(c->userCreateAssistantList[0] != oldTile);
        QCOMPARE(c->userCreateAssistantList[0]->assistantId, std::optional<qint64>(-99));
    }

    void aFailedLoadKeepsItsListAndRaisesItsFlag_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("accessed") << kAccessed;
        QTest::newRow("own") << kOwn;
        QTest::newRow("categories") << kCategories;
    }
    void aFailedLoadKeepsItsListAndRaisesItsFlag()
    {
        QFETCH(QString, path);
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        const qsizetype accessed = c->userAssistantList.size();
        const qsizetype own = c->userCreateAssistantList.size();
        const qsizetype categories = c->categoryList.size();
        // Only the parameterised endpoint fails; the other loads still succeed.
        m_fake->ai().script(path, failure());
        // All three loads are triggered again so each flag gets a fresh answer.
        c->getListInfo();
        c->getUserAssistantList();
        c->getUserCreateAssistantList();
        // Waits for any flag, then checks that only the one matching the failed path is raised.
        QTRY_VERIFY(c->mIsRecommendDataError() || c->mIsUserCreateDataError() || c->categoriesError());
        QCOMPARE(c->mIsRecommendDataError(), path == kAccessed);
        QCOMPARE(c->mIsUserCreateDataError(), path == kOwn);
        QCOMPARE(c->categoriesError(), path == kCategories);
        // A failed load leaves the earlier list in place at its old size.
        QCOMPARE(c->userAssistantList.size(), accessed);
        QCOMPARE(c->userCreateAssistantList.size(), own);
        QCOMPARE(c->categoryList.size(), categories);
        // Exactly one toast, carrying the service's own message.
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("服务繁忙")});
    }

    void anEmptyCategoryReplyChangesNothing()
    {
        // Scripted before the controller is registered so its first category load gets an empty
        // array.
        m_fake->ai().script(kCategories, Reply::envelope(200, QStringLiteral("ok"), Json::array()));
        auto *c = Registry::put(new SelectAiAssistantController);
        // An empty reply yields a generic network toast, not the error flag, and the list stays
        // empty.
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("网络异常，请稍后再试")});
        QCOMPARE(c->categoryList.size(), 0);
        QVERIFY(!c->categoriesError());
    }

    void choosingTheCurrentAssistantOnlyFiresTheEvent()
    {
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        const auto current = assistantWithId(1);
        m_fake->appSetting->curAssistant.set(current);
        // Set to 1 so that its reset to "0" below is visible.
        c->setCurSquareHoverChatId(1);
        // A separate object with the same id, so the match is by id rather than by pointer.
        const auto sameId = assistantWithId(1);
        c->onClickConsultantItem(sameId);
        QTRY_COMPARE(m_selected.size(), size_t(1));
        const SelectAiAssistantEvent &e = m_selected.front();
        // Choosing the current assistant again fires the event with all three flags false.
        QVERIFY(!e.isNeedReload && !e.isNeedNewChat && !e.isNeedRefreshAccessed);
        // The current assistant is still the original object, not the one clicked.
        QCOMPARE(m_fake->appSetting->curAssistant(), current);
        // Waits for outstanding requests so the zero attach count is not just a matter of timing.
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(requestsTo(kAttach), size_t(0));
        // Both hover ids go back to "0", the own-square one included.
        QCOMPARE(c->curSquareHoverChatId(), QStringLiteral("0"));
        QCOMPARE(c->curOwnSquareHoverChatId(), QStringLiteral("0"));
        QVERIFY(m_fake->feedback.loadingShown.isEmpty());
    }

    void attachingMakesTheAssistantCurrent()
    {
        // Shortens how long the loading overlay lingers, for this test only.
        ScopedDuration linger(Durations::attachOverlayLinger, std::chrono::milliseconds(30));
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        const size_t accessedLoads = requestsTo(kAccessed);
        // An assistant of the square the user has not added yet.
        const auto &square = *c->categoryList[0].available_ai_assistants;
        QVERIFY(!square.empty());
        const auto chosen = square.front();
        std::optional<bool> overlayAtChoice;
        QObject watch;
        // Records whether the overlay is still up at the moment the current assistant changes.
        m_fake->appSetting->curAssistant.listen(&watch, [&] { overlayAtChoice = m_fake->feedback.loadingVisible; });
        c->onClickConsultantItem(chosen);
        // The overlay is shown synchronously on the click, before any reply.
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{QStringLiteral("加载中")});
        QTRY_COMPARE(m_fake->appSetting->curAssistant(), chosen); // the same record, no copy
        QCOMPARE(overlayAtChoice, std::optional<bool>(true)); // it stays a moment after the choice
        QTRY_VERIFY(!m_fake->feedback.loadingVisible);
        QTRY_COMPARE(m_selected.size(), size_t(1));
        const SelectAiAssistantEvent &e = m_selected.front();
        // Attaching asks for a reload and an accessed-list refresh, but not a new chat.
        QVERIFY(e.isNeedReload && !e.isNeedNewChat && e.isNeedRefreshAccessed);
        QCOMPARE(e.aiAssistant, chosen);
        // The event reloads the accessed list.
        QTRY_COMPARE(requestsTo(kAccessed), accessedLoads + 1);
        const auto body = m_fake->ai().requestsTo(kAttach).front().json();
        // The assistant id is sent as a string.
        QCOMPARE(body, std::optional<Json>(Json({{"assistant_id", std::to_string(*chosen->assistantId)}})));
    }

    void aFailedAttachChangesNothing()
    {
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        m_fake->ai().script(kAttach, failure());
        // Id 42 is never current, so any change of current would come from the failed attach.
        c->onClickConsultantItem(assistantWithId(42));
        QTRY_VERIFY(!m_fake->feedback.loadingVisible);
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("服务繁忙")});
        // Flushes pending events so the empty check below is conclusive.
        drainEvents();
        QVERIFY(m_selected.empty());
        // The current assistant stays null: nothing was chosen.
        QCOMPARE(m_fake->appSetting->curAssistant(), nullptr);
    }

    void choosingWithoutAttachSendsNothing()
    {
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        const auto chosen = c->userAssistantList[1].ai_assistant;
        // The second argument false skips the attach request.
        c->onClickConsultantItem(chosen, false);
        // Compared without waiting, so without attach the choice is made synchronously.
        QCOMPARE(m_fake->appSetting->curAssistant(), chosen);
        QTRY_COMPARE(m_selected.size(), size_t(1));
        // Reload is requested, but with no attach there is no accessed-list refresh.
        QVERIFY(m_selected.front().isNeedReload && !m_selected.front().isNeedRefreshAccessed);
        QVERIFY(m_fake->awaitSentRequests());
        QCOMPARE(requestsTo(kAttach), size_t(0));
    }

    void detachingClearsOnlyTheCurrentAssistant_data()
    {
        QTest::addColumn<bool>("detachCurrent");
        QTest::newRow("the current one") << true;
        QTest::newRow("another one") << false;
    }
    void detachingClearsOnlyTheCurrentAssistant()
    {
        QFETCH(bool, detachCurrent);
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        // Attach a square assistant first, so there is one the service lets go.
        const auto square = c->categoryList[0].available_ai_assistants->front();
        c->onClickConsultantItem(square, false);
        // The current assistant is either the one being detached or an unrelated id, 999.
        const auto current = detachCurrent ? square : assistantWithId(999);
        m_fake->appSetting->curAssistant.set(current);
        m_fake->ai().script(kDetach, Reply::envelope(200, QStringLiteral("ok"), Json::object()));
        std::optional<bool> currentAtDone;
        // Opened by the test, and the detach must close it.
        showLoading(QStringLiteral("移除中")); // the drawer's confirmation opens it
        // onDone records whether a current assistant still exists when it runs.
        c->detachAiAssitant(square, [&] { currentAtDone = m_fake->appSetting->curAssistant() != nullptr; });
        QTRY_VERIFY(currentAtDone.has_value());
        QCOMPARE(*currentAtDone, !detachCurrent); // cleared before onDone and the event
        QVERIFY(!m_fake->feedback.loadingVisible);
        QTRY_COMPARE(m_deleted.size(), size_t(1));
        // The event carries the detached record itself.
        QCOMPARE(m_deleted.front().aiAssistant, square);
    }

    void deletingAnOwnAssistant()
    {
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        const qsizetype before = c->userCreateAssistantList.size();
        // Index 1 is the first real assistant after the create tile.
        const auto mine = c->userCreateAssistantList[1];
        const size_t accessedLoads = requestsTo(kAccessed);
        const size_t ownLoads = requestsTo(kOwn);
        c->deleteAiAssistant(mine);
        // The list shrinks before the reload the event triggers.
        QTRY_COMPARE(c->userCreateAssistantList.size(), before - 1);
        // Success toast of type 1; the failure below uses type 2.
        QCOMPARE(m_fake->feedback.toasts.back().text, QStringLiteral("删除成功"));
        QCOMPARE(m_fake->feedback.toasts.back().type, 1);
        QTRY_COMPARE(m_deleted.size(), size_t(1));
        // The event reloads both lists; the reloaded own list no longer has it.
        QTRY_COMPARE(requestsTo(kAccessed), accessedLoads + 1);
        QTRY_COMPARE(requestsTo(kOwn), ownLoads + 1);
        // After the own list is reloaded the size stays one less.
        QTRY_COMPARE(c->userCreateAssistantList.size(), before - 1);
        // Starts at 1 to skip the create tile.
        for (qsizetype i = 1; i < c->userCreateAssistantList.size(); ++i)
            QVERIFY(c->userCreateAssistantList[i]->assistantId != mine->assistantId);

        m_fake->ai().script(kDelete, failure());
        // Deleting the entry at index 0, against a failing delete endpoint.
        c->deleteAiAssistant(c->userCreateAssistantList[0]);
        // mid(1) skips the earlier "删除成功": the service message comes first, then "删除失败".
        QTRY_COMPARE(m_fake->feedback.toastTexts().mid(1), (QStringList{"服务繁忙", "删除失败"}));
        QCOMPARE(m_fake->feedback.toasts.back().type, 2);
    }

    void refreshEventReloadsTheOwnList()
    {
        SelectAiAssistantController *c = started();
        QVERIFY(c);
        const size_t ownLoads = requestsTo(kOwn);
        EventManager::fireEvent(RefreshCustomAiAssistantEvent{});
        QTRY_COMPARE(requestsTo(kOwn), ownLoads + 1);
        Registry::remove<SelectAiAssistantController>();
        // Delivers pending deferred deletions so the second event cannot reach a controller still
        // waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EventManager::fireEvent(RefreshCustomAiAssistantEvent{});
        QVERIFY(m_fake->awaitSentRequests());
        // Count unchanged, even after waiting for sent requests.
        QCOMPARE(requestsTo(kOwn), ownLoads + 1); // a removed controller hears nothing
    }

    void theFirstRegistrationStaysInForce()
    {
        auto *first = Registry::put(new SelectAiAssistantController);
        // A second registration returns the first instance.
        QCOMPARE(Registry::put(new SelectAiAssistantController), first);
        QTRY_VERIFY(first->userAssistantList.size() > 0);
        // One accessed load only, so the refused controller sent nothing.
        QCOMPARE(requestsTo(kAccessed), size_t(1)); // the refused one never started
    }
};

// Generates main; Qt Test runs init before and cleanup after each test function.
QTEST_MAIN(TestSelectAiAssistantController)
#include "tst_select_ai_assistant_controller.moc"
