/*
 * Drives the painting list controller against a local fake service: submitting imagine and action
 * requests, polling each task's fetch path, loading the task list page by page, and reacting to
 * sign-out. Each test gets a fresh FakeService, a saved session and a controller from
 * Registry::put in init, and cleanup removes them again. The poll interval is set to an hour, so
 * the timers never fire on their own; a test fires one by invoking the task timer's timeout signal
 * through tick, after scripting that tick's fetch reply. Results are read from the card list,
 * pollTimers and pollCounts, waiting on the list notifier's changed signal.
 */
#include "account/user_utils.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "base/registry.h"
#include "config/app_events.h"
#include "home/home_controller.h"
#include "model/account/user_info_model.h"
#include "paint/home_paint_chat_controller.h"
#include "support/fake_service.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using devserver::Reply;

namespace {
const QString kListPath = QStringLiteral("/api/v1/chat/ai-drawing-tasks/");
const QString kImaginePath = QStringLiteral("/api/v1/chat/mj/submit/imagine");
const QString kActionPath = QStringLiteral("/api/v1/chat/mj/submit/action");

// For task "t55" this gives "/api/v1/chat/mj/task/t55/fetch", the path each poll tick requests.
QString fetchPath(const QString &taskId) { return QStringLiteral("/api/v1/chat/mj/task/%1/fetch").arg(taskId); }

Reply ok(const Json &data) { return Reply::envelope(200, QStringLiteral("ok"), data); }
// Merges the status into the extra fields. For example, state("IN_PROGRESS", {{"progress",
// "30%"}}) answers 200 with data {progress: "30%", status: "IN_PROGRESS"}.
Reply state(const char *status, Json extra = Json::object())
{
    extra["status"] = status;
    return ok(extra);
}
// The server's message is what the tests later expect as the toast text.
Reply failed() { return Reply::envelope(500, QStringLiteral("服务繁忙")); }

// One entry of the list reply. Every entry has id 7, and its prompt is "p-" followed by the task
// id.
Json task(const QString &taskId, const char *status)
{
    return {{"id", 7}, {"taskId", taskId.toStdString()}, {"status", status}, {"prompt", "p-" + taskId.toStdString()}};
}

using Steps = QList<QPair<QString, int>>; // a reply kind ("run", "done", "error") and the count after it
} // namespace

class TestHomePaintChatController : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeService> m_fake;
    // Set from Registry::put in init and cleared in cleanup.
    HomePaintChatController *m_paint = nullptr;
    // Reset in cleanup before the fake service, so the hour-long poll interval ends with the test.
    std::unique_ptr<ScopedDuration> m_poll;

    devserver::DevServer &ai() { return m_fake->ai(); }

    // A real imagine through the local service; gives the polled card.
    HomePaintChatController::Card submitImagine(const QString &prompt = QStringLiteral("一只猫"))
    {
        // Only the success callback is passed, so a failed submit leaves done false and the wait
        // below fails.
        bool done = false;
        m_paint->sendImageInfo(prompt, QStringLiteral("--ar 1:1"), {}, [&] { done = true; }, {});
        // QTRY_VERIFY returns from the enclosing function on failure. Wrapping it in a void lambda
        // lets it be used inside this function, which returns a Card.
        [&] { QTRY_VERIFY(done); }();
        // The newest card is at the front of the list.
        return m_paint->drawPicChatList.at(0);
    }
    // One tick of a task's poll, as its timer would give it.
    void tick(const QString &taskId) { QMetaObject::invokeMethod(m_paint->pollTimers.at(taskId), "timeout"); }
    // Stopped polls keep their timer in pollTimers: the tests call this after a card is deleted or
    // a task is final, and expect false.
    bool polling(const QString &taskId) const { return m_paint->pollTimers.at(taskId)->isActive(); }
    // Waits on the list's change signal until `card` reads `status`.
    bool waitForStatus(const HomePaintChatController::Card &card, const QString &status)
    {
        // Ten seconds for the whole loop, not for each wait.
        QDeadlineTimer deadline(10000);
        while (card->status != status && !deadline.hasExpired()) {
            // A new spy each round, made after the status check, so the wait is only for changes
            // that come after that check.
            QSignalSpy changed(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
            changed.wait(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        // Compared again, so that running out of time gives false.
        return card->status == status;
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        // The user cache is cleared before the session is saved, so nothing from the previous test
        // remains.
        UserUtils::resetCacheForTest();
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QString()});
        // The polls tick only when a test drives them.
        m_poll = std::make_unique<ScopedDuration>(Durations::paintPoll, std::chrono::hours(1));
        m_paint = Registry::put(new HomePaintChatController);
    }
    void cleanup()
    {
        // Signs out first, then restores the poll interval, then stops the fake service.
        UserUtils::logout();
        m_poll.reset();
        m_fake.reset();
        m_paint = nullptr;
    }

    // The second value of each step is the poll count expected after that reply. Running and error
    // replies both add one: in the mixed row, 20 errors reach 20 and the running replies go on
    // from 21 to 41. A success adds nothing ("run" 1, "run" 2, "done" 2). The 41st error brings
    // the count to 0. Every row stops polling after its last step.
    void pollStopsAfterFinalStateOrTheLimit_data()
    {
        QTest::addColumn<Steps>("steps");
        Steps running;
        for (int i = 1; i <= 41; ++i)
            running << qMakePair(QStringLiteral("run"), i);
        QTest::newRow("41 running replies") << running;
        QTest::newRow("success on the third") << Steps{{"run", 1}, {"run", 2}, {"done", 2}};
        Steps errors;
        for (int i = 1; i <= 40; ++i)
            errors << qMakePair(QStringLiteral("error"), i);
        errors << qMakePair(QStringLiteral("error"), 0);
        QTest::newRow("41 errors") << errors;
        Steps mixed;
        for (int i = 1; i <= 20; ++i)
            mixed << qMakePair(QStringLiteral("error"), i);
        for (int i = 21; i <= 41; ++i)
            mixed << qMakePair(QStringLiteral("run"), i);
        QTest::newRow("20 errors then 21 running replies") << mixed;
    }
    void pollStopsAfterFinalStateOrTheLimit()
    {
        QFETCH(Steps, steps);
        const auto card = submitImagine();
        const QString id = card->taskId;
        // Polling starts as soon as the submit succeeds, with no fetch counted yet.
        QVERIFY(polling(id));
        QCOMPARE(m_paint->pollCounts.at(id), 0);
        QSignalSpy listChanged(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QVERIFY2(polling(id), qPrintable(QStringLiteral("stopped before step %1").arg(i + 1)));
            const QString kind = steps[i].first;
            // scriptOnce queues one reply, so each tick gets the reply chosen for its step.
            if (kind == QLatin1String("error"))
                ai().scriptOnce(fetchPath(id), failed());
            else if (kind == QLatin1String("run"))
                ai().scriptOnce(fetchPath(id), state("IN_PROGRESS", {{"progress", "30%"}}));
            else
                ai().scriptOnce(fetchPath(id), state("SUCCESS", {{"imageUrl", "http://127.0.0.1/x.png"},
                                                                 {"buttons", {{{"customId", "MJ::JOB::upsample::1"},
                                                                               {"label", "U1"}}}}}));
            // Cleared before the tick, so the wait below only sees this tick's change.
            listChanged.clear();
            tick(id);
            // An error reply leaves the list unchanged, so the test waits for the server to see
            // the request instead: after step i there are i + 1 fetches.
            if (kind == QLatin1String("error"))
                QTRY_COMPARE(ai().requestsTo(fetchPath(id)).size(), size_t(i + 1));
            else
                QVERIFY(listChanged.wait());
            QTRY_COMPARE(m_paint->pollCounts.at(id), steps[i].second);
        }
        QTRY_VERIFY(!polling(id));
        if (steps.last().first == QLatin1String("done")) {
            QCOMPARE(card->status, QStringLiteral("SUCCESS"));
            QCOMPARE(card->imageUrl, QStringLiteral("http://127.0.0.1/x.png"));
            QCOMPARE(card->buttons.size(), size_t(1));
        } else if (steps.last().first == QLatin1String("run")) {
            QCOMPARE(card->progress, QStringLiteral("30%"));
        }
    }

    // The reply's prompt fields decide the shown prompt; everything else is taken whole.
    void stateReplyFillsTheCard_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text prompt with parameters")
            << Json{{"textPrompt", "猫"}, {"parameters", "--ar 4:3"}, {"prompt", "x"}} << QStringLiteral("猫 --ar 4:3");
        QTest::newRow("empty text prompt") << Json{{"textPrompt", ""}, {"prompt", "x"}} << QStringLiteral(" ");
        QTest::newRow("final prompt first")
            << Json{{"properties", {{"finalPrompt", "fp"}}}, {"prompt", "x"}} << QStringLiteral("fp");
        QTest::newRow("no final prompt") << Json{{"properties", Json::object()}, {"prompt", "x"}} << QStringLiteral("x");
        QTest::newRow("english prompt") << Json{{"prompt", ""}, {"promptEn", "en"}} << QStringLiteral("en");
        QTest::newRow("nothing keeps the old line") << Json::object() << QStringLiteral("一只猫 --ar 1:1");
    }
    void stateReplyFillsTheCard()
    {
        QFETCH(Json, reply);
        QFETCH(QString, shown);
        const auto card = submitImagine();
        // Buttons and a loaded image are put on the card first, so the test can see that the reply
        // replaces them.
        card->buttons = {MidjourneyButtonsInfo{QStringLiteral("c"), {}, QStringLiteral("U1"), {}, {}}};
        card->imageLoaded = true;
        reply["status"] = "SUCCESS";
        reply["imageUrl"] = "http://127.0.0.1/y.png";
        ai().scriptOnce(fetchPath(card->taskId), ok(reply));
        QSignalSpy listChanged(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
        tick(card->taskId);
        QVERIFY(listChanged.wait());
        QCOMPARE(card->showPrompt, shown);
        QCOMPARE(card->status, QStringLiteral("SUCCESS"));
        QCOMPARE(card->imageUrl, QStringLiteral("http://127.0.0.1/y.png"));
        QVERIFY(!card->imageLoaded);
        QVERIFY(card->buttons.empty()); // a reply without buttons empties them
        // A SUCCESS reply ends the poll.
        QVERIFY(!polling(card->taskId));
    }

    void replyForADeletedCardChangesNothing()
    {
        const auto card = submitImagine();
        const QString id = card->taskId;
        const auto before = m_paint->drawPicChatList.size();
        // The 150 ms delay keeps the fetch in flight while the card is deleted.
        ai().scriptOnce(fetchPath(id), state("IN_PROGRESS").after(std::chrono::milliseconds(150)));
        tick(id);
        QTRY_COMPARE(ai().requestsTo(fetchPath(id)).size(), size_t(1));
        // Deletion stops the card's poll at once, before the fetch has been answered.
        m_paint->deleteMsgItem(card);
        QTRY_COMPARE(m_paint->drawPicChatList.size(), before - 1);
        QVERIFY(!polling(id));
        // The spy is made after the deletion, so it counts only what the late reply changes.
        QSignalSpy listChanged(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
        QTRY_COMPARE(m_paint->pollCounts.at(id), 1); // the late reply is counted, not applied
        QCOMPARE(listChanged.count(), 0);
        QVERIFY(!polling(id));
    }

    // Two ticks' requests overlap and the earlier one answers last: a card that is final
    // keeps its state against a late running reply.
    void lateRunningReplyLeavesAFinalCard_data()
    {
        QTest::addColumn<Json>("finalState");
        QTest::addColumn<QByteArray>("late");
        const Json buttons = {{{"customId", "MJ::JOB::upsample::1"}, {"label", "U1"}}};
        const Json success = {{"status", "SUCCESS"}, {"progress", "100%"}, {"imageUrl", "http://127.0.0.1/z.png"},
                              {"buttons", buttons}};
        const Json failure = {{"status", "FAILURE"}, {"progress", "100%"}};
        QTest::newRow("in progress after success") << success << QByteArray("IN_PROGRESS");
        QTest::newRow("modal after success") << success << QByteArray("MODAL");
        QTest::newRow("in progress after failure") << failure << QByteArray("IN_PROGRESS");
        QTest::newRow("submitted after failure") << failure << QByteArray("SUBMITTED");
    }
    void lateRunningReplyLeavesAFinalCard()
    {
        QFETCH(Json, finalState);
        QFETCH(QByteArray, late);
        const auto card = submitImagine();
        const QString id = card->taskId;
        // Two replies are queued: the first one answers 400 ms late, and the second one, which is
        // final, answers at once. Both ticks' requests are then in flight, and the second one's
        // reply lands first.
        ai().scriptOnce(fetchPath(id), state(late.constData(), {{"progress", "50%"}}).after(std::chrono::milliseconds(400)));
        ai().scriptOnce(fetchPath(id), ok(finalState));
        tick(id);
        // The first request must reach the server before the second tick, so that it takes the
        // delayed reply.
        QTRY_COMPARE(ai().requestsTo(fetchPath(id)).size(), size_t(1));
        tick(id);
        const QString finalStatus = QString::fromStdString(finalState["status"].get<std::string>());
        QVERIFY(waitForStatus(card, finalStatus));
        QCOMPARE(ai().pendingCount(), 1); // the first request's reply is still on its way
        QVERIFY(!polling(id));

        QSignalSpy listChanged(m_paint->drawPicChatList.notifier(), &RxNotifier::changed);
        // Only one fetch is counted, even though two requests were answered.
        QTRY_COMPARE(m_paint->pollCounts.at(id), 1); // the late reply has arrived and is counted
        QCOMPARE(listChanged.count(), 0);
        QCOMPARE(card->status, finalStatus);
        QCOMPARE(card->progress, QStringLiteral("100%"));
        QCOMPARE(card->imageUrl, QString::fromStdString(finalState.value("imageUrl", "")));
        // Success carries one button; failure carries none, so the card has none.
        QCOMPARE(card->buttons.size(), finalState.contains("buttons") ? size_t(1) : size_t(0));
        QVERIFY(!polling(id));
    }

    // Cards are appended from the reply's last task to its first; running ones are polled.
    void loadWalksTheReplyFromTheLast()
    {
        // The script stays in place, so every list request gets these three tasks.
        ai().script(kListPath, ok(Json::array({task("a", "SUCCESS"), task("b", "IN_PROGRESS"), task("c", "SUBMITTED")})));
        m_paint->getConversationList(1);
        // Loading is already set when getConversationList returns, before any reply.
        QVERIFY(m_paint->isLoading());
        QTRY_VERIFY(!m_paint->isLoading());
        QStringList order;
        for (const auto &c : m_paint->drawPicChatList)
            order << c->taskId;
        // Reply order a, b, c ends up in the list as c, b, a.
        QCOMPARE(order, (QStringList{"c", "b", "a"}));
        QVERIFY(m_paint->pollTimers.count("b"));
        QCOMPARE(m_paint->pollTimers.size(), size_t(1)); // "SUBMITTED" is not polled after a load
        // A first-page load shows the loading text once.
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{"加载中"});

        // A second load appends after what is there.
        bool done = false;
        // The same three tasks come back for page 2 and are appended, which makes six cards.
        m_paint->getConversationList(2, [&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(m_paint->drawPicChatList.size(), 6);
        QCOMPARE(m_paint->page, 2);
    }

    void failedLoadRetriesAtTheFarEndOnceAtATime()
    {
        // Every list request fails until clearScripts.
        ai().script(kListPath, failed());
        m_paint->refresh();
        QTRY_VERIFY(m_paint->loadError());
        QVERIFY(m_paint->loadFailed());
        QVERIFY(!m_paint->isLoading());
        // The server's message is shown as the toast.
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{"服务繁忙"});

        ai().clearScripts();
        ai().scriptOnce(kListPath, ok(Json::array({task("a", "SUCCESS")})).after(std::chrono::milliseconds(100)));
        // The test expects a scroll to position 500 of 500 to start a retry of the failed load.
        m_paint->scrollController.updatePosition(500, 500);
        // Only two list requests are made in total (the refresh and one retry), so this scroll,
        // made while the retry is loading, starts nothing.
        m_paint->scrollController.updatePosition(500, 500); // a second scroll while the retry runs
        QVERIFY(m_paint->isLoadingMore);
        QVERIFY(m_paint->showBackToBottom());
        QTRY_VERIFY(!m_paint->isLoadingMore);
        QCOMPARE(ai().requestsTo(kListPath).size(), size_t(2));
        // The successful retry moves page to 2 and clears both failure flags.
        QCOMPARE(m_paint->page, 2);
        QVERIFY(!m_paint->loadFailed());
        QVERIFY(!m_paint->loadError());
        QCOMPARE(m_paint->drawPicChatList.size(), 1);
    }

    void loadWhileSignedOutSendsNothing()
    {
        // The card from this submit must be gone after sign-out, and the load below must not bring
        // any back.
        submitImagine();
        UserUtils::logout();
        m_paint->getConversationList(1);
        QVERIFY(m_paint->drawPicChatList.isEmpty());
        QVERIFY(!m_paint->isLoading());
        // Lets every queued request reach the server before the test checks that no list request
        // was among them.
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(ai().requestsTo(kListPath).empty());
    }

    void placeholderLeadsWhileASubmitRuns_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("toast");
        QTest::newRow("accepted") << ok(Json{{"id", 55}, {"result", "t55"}}) << true << QString();
        QTest::newRow("error") << failed() << false << QStringLiteral("服务繁忙");
        // The reply is accepted, but it has no result field; the controller then fails the submit
        // and shows its own network message.
        QTest::newRow("no task id") << ok(Json{{"id", 56}}) << false << QStringLiteral("网络异常，请稍后再试");
    }
    void placeholderLeadsWhileASubmitRuns()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, succeeds);
        QFETCH(QString, toast);
        ai().script(kImaginePath, reply);
        QStringList calls;
        m_paint->sendImageInfo(QStringLiteral("猫"), QStringLiteral("--ar 16:9"), {}, [&] { calls << "ok"; },
                               [&] { calls << "error"; });
        // The placeholder goes on the list at once, before the request is answered: status
        // API_REQUEST, no task id, and the prompt joined to its parameters by a space.
        QCOMPARE(m_paint->drawPicChatList.size(), 1);
        const auto placeholder = m_paint->drawPicChatList.at(0);
        QCOMPARE(placeholder->status, QStringLiteral("API_REQUEST"));
        QCOMPARE(placeholder->showPrompt, QStringLiteral("猫 --ar 16:9"));
        QVERIFY(placeholder->taskId.isEmpty());
        QVERIFY(m_paint->isSubmitting());
        QTRY_VERIFY(!m_paint->isSubmitting());
        QCOMPARE(calls, QStringList{succeeds ? "ok" : "error"});
        if (succeeds) {
            QCOMPARE(m_paint->drawPicChatList.size(), 1);
            const auto card = m_paint->drawPicChatList.at(0);
            // On success the placeholder's place is taken by one SUBMITTED card. Its task id comes
            // from result, its id is the reply's number as text, and its action is IMAGINE. It has
            // no textPrompt, and it starts polling.
            QCOMPARE(card->status, QStringLiteral("SUBMITTED"));
            QCOMPARE(card->taskId, QStringLiteral("t55"));
            QCOMPARE(card->id, QStringLiteral("55"));
            QCOMPARE(card->action, QStringLiteral("IMAGINE"));
            QVERIFY(!card->textPrompt.has_value());
            QVERIFY(polling(QStringLiteral("t55")));
        } else {
            // Whatever failed, the placeholder is removed and the toast shows the reason.
            QVERIFY(m_paint->drawPicChatList.isEmpty());
            QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        }
    }

    // Every reply removes only the placeholder then on top, whichever request made it.
    void replyRemovesOnlyTheTopPlaceholder()
    {
        // The imagine answers at once and only once; the action fails 150 ms later.
        ai().scriptOnce(kImaginePath, ok(Json{{"id", 1}, {"result", "first"}}));
        ai().script(kActionPath, failed().after(std::chrono::milliseconds(150)));
        bool actionFailed = false;
        m_paint->sendImageInfo(QStringLiteral("a"), QString(), {}, {}, {});
        m_paint->sendActionInfo(QStringLiteral("b"), QString(), false, QStringLiteral("MJ::JOB::upsample::1"), {},
                                QStringLiteral("src"), {}, [&] { actionFailed = true; });
        // Both placeholders are on the list: the action's on top, the imagine's under it.
        QCOMPARE(m_paint->drawPicChatList.size(), 2);
        // The imagine's reply takes the action's placeholder off the top.
        QTRY_COMPARE(m_paint->drawPicChatList.at(0)->taskId, QStringLiteral("first"));
        QCOMPARE(m_paint->drawPicChatList.size(), 2);
        // The action's error finds a real card on top and removes nothing.
        QTRY_VERIFY(actionFailed);
        // After the failed action the list still holds two items: the imagine's card "first" on
        // top, and the imagine's own placeholder under it.
        QCOMPARE(m_paint->drawPicChatList.size(), 2);
        QCOMPARE(m_paint->drawPicChatList.at(1)->status, QStringLiteral("API_REQUEST"));
        // An empty parameters string still adds the joining space after "a".
        QCOMPARE(m_paint->drawPicChatList.at(1)->showPrompt, QStringLiteral("a "));
    }

    void actionNameComesFromTheCustomId_data()
    {
        // Traced from the rows: a customId containing "upsample" gives UPSCALE, and this is
        // checked before "variation". The match is case-sensitive. Anything that matches neither
        // of these nor "reroll" gives "Action".
        QTest::addColumn<QString>("customId");
        QTest::addColumn<QString>("action");
        QTest::newRow("upsample") << "MJ::JOB::upsample::2::h" << "UPSCALE";
        QTest::newRow("variation") << "MJ::JOB::variation::1::h" << "VARIATION";
        QTest::newRow("reroll") << "MJ::JOB::reroll::0::h::SOLO" << "REROLL";
        QTest::newRow("both: upsample wins") << "upsample_variation" << "UPSCALE";
        QTest::newRow("case matters") << "MJ::JOB::Upsample::1" << "Action";
        QTest::newRow("zoom") << "MJ::Outpaint::50::1::h::SOLO" << "Action";
    }
    void actionNameComesFromTheCustomId()
    {
        QFETCH(QString, customId);
        QFETCH(QString, action);
        ai().script(kActionPath, ok(Json{{"id", 3}, {"result", "t3"}}));
        bool done = false;
        m_paint->sendActionInfo(QStringLiteral("猫"), QStringLiteral("--v 6"), false, customId, {},
                                QStringLiteral("src"), [&] { done = true; }, {});
        QTRY_VERIFY(done);
        // The action name is stored on the new card, which is on top.
        QCOMPARE(m_paint->drawPicChatList.at(0)->action, action);
        QCOMPARE(m_paint->drawPicChatList.at(0)->showPrompt, QStringLiteral("猫 --v 6"));
    }

    void signOutStopsEveryPollAndDropsLateReplies()
    {
        // The sign-out below runs with a recording navigator and a HomeController registered; the
        // navigator is removed at the end.
        RecordingNavigator nav;
        Navigator::install(&nav);
        Registry::put(new HomeController);
        const auto first = submitImagine(QStringLiteral("一"));
        const auto second = submitImagine(QStringLiteral("二"));
        // The first task's fetch is left in flight across the sign-out.
        ai().scriptOnce(fetchPath(first->taskId), state("IN_PROGRESS").after(std::chrono::milliseconds(150)));
        tick(first->taskId);
        QTRY_COMPARE(ai().requestsTo(fetchPath(first->taskId)).size(), size_t(1));

        EventManager::fireEvent(LogoutEvent{});
        // Sign-out empties the list, stops every task's poll and clears the hovered task id.
        QTRY_VERIFY(m_paint->drawPicChatList.isEmpty());
        QVERIFY(!polling(first->taskId));
        QVERIFY(!polling(second->taskId));
        QVERIFY(!m_paint->hoverTaskId().size());

        // The next user's list; the previous user's late reply never reaches it.
        ai().script(kListPath, ok(Json::array({task(first->taskId, "SUBMITTED")})));
        UserUtils::saveSession(LoginInfoModel{1, QStringLiteral("tok-1"), QString()});
        m_paint->refresh();
        QTRY_VERIFY(!m_paint->isLoading());
        // Waits for the old delayed fetch to be answered before checking that it changed nothing:
        // the card stays SUBMITTED and no poll is counted.
        QTRY_COMPARE(ai().pendingCount(), 0);
        QCOMPARE(m_paint->drawPicChatList.at(0)->status, QStringLiteral("SUBMITTED"));
        QCOMPARE(m_paint->pollCounts.at(first->taskId), 0);
        Navigator::install(nullptr);
    }

    // Against the local service: imagine, its polls to a picture, then an upscale of it.
    void imagineThenUpscaleRoad()
    {
        // Lets the poll timers run by themselves, at 20 ms, for this test's scope only.
        ScopedDuration fast(Durations::paintPoll, std::chrono::milliseconds(20));
        m_fake->service.aiModel.drawPollsToFinish = 3;
        // Every status the newest card shows, in order, as the list reports its changes.
        QStringList seen;
        // Records each new status of the newest card and skips repeats, so one entry per change of
        // status.
        connect(m_paint->drawPicChatList.notifier(), &RxNotifier::changed, this, [&] {
            const QString status = m_paint->drawPicChatList.isEmpty() ? QString() : m_paint->drawPicChatList.at(0)->status;
            if (seen.isEmpty() || seen.last() != status)
                seen << status;
        });
        const auto grid = submitImagine(QStringLiteral("海边的灯塔"));
        QVERIFY(waitForStatus(grid, QStringLiteral("SUCCESS")));
        QCOMPARE(seen, (QStringList{"API_REQUEST", "SUBMITTED", "IN_PROGRESS", "SUCCESS"}));
        // Disconnected before the upscale, since the slot writes to this function's local list.
        disconnect(m_paint->drawPicChatList.notifier(), nullptr, this, nullptr);
        // The picture is served by the local service.
        QVERIFY(grid->imageUrl.startsWith(QLatin1String("http://127.0.0.1:")));
        QCOMPARE(grid->progress, QStringLiteral("100%"));
        QVERIFY(!polling(grid->taskId));
        QStringList labels;
        QString u1;
        // Collects the grid's button labels and keeps U1's customId for the upscale.
        for (const auto &b : grid->buttons) {
            labels << b.label.value_or(QString());
            if (b.label == QStringLiteral("U1"))
                u1 = *b.customId;
        }
        QVERIFY2(labels.contains("U1") && labels.contains("V4"), qPrintable(labels.join(',')));

        bool done = false;
        // The upscale is sent with the grid's prompt, parameters and task id, as taken from its
        // final state.
        m_paint->sendActionInfo(grid->textPrompt.value_or(QString()), grid->parameters.value_or(QString()), false, u1,
                                {}, grid->taskId, [&] { done = true; }, {});
        QTRY_VERIFY(done);
        const auto upscale = m_paint->drawPicChatList.at(0);
        QCOMPARE(upscale->action, QStringLiteral("UPSCALE"));
        QVERIFY(waitForStatus(upscale, QStringLiteral("SUCCESS")));
        // The action set when the upscale was submitted is still there after the final state
        // reply.
        QCOMPARE(upscale->action, QStringLiteral("UPSCALE"));
        QStringList upscaleLabels;
        for (const auto &b : upscale->buttons)
            upscaleLabels << b.label.value_or(QString());
        QVERIFY2(upscaleLabels.contains("Vary (Subtle)") && upscaleLabels.contains("Zoom Out 2x"),
                 qPrintable(upscaleLabels.join(',')));
        // The upscaled picture gets its own buttons in place of the grid's U buttons.
        QVERIFY(!upscaleLabels.contains("U1"));
    }
};

QTEST_GUILESS_MAIN(TestHomePaintChatController)
#include "tst_home_paint_chat_controller.moc"
