// The knowledge-base detail page's logic: the status polling, the search with its debounce,
// stale replies, paging, editing and removal, against the local service.

#include "base/durations.h"
#include "base/event_manager.h"
#include "base/registry.h"
#include "config/app_events.h"
#include "knowledge/dataset_detail_controller.h"
#include "knowledge_world.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using devserver::Reply;
using namespace knowledge_world;
using namespace std::chrono_literals;

// Each test opens a DatasetDetailController on a knowledge base added to a fresh FakeService. Poll
// and debounce times are shortened by ScopedDuration, and the test watches the controller's page
// requests, replies and state.
class TestDatasetDetailController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    RecordingNavigator m_nav;
    std::unique_ptr<ScopedDuration> m_poll;
    std::unique_ptr<ScopedDuration> m_debounce;

    // The id goes into the navigator's top arguments before the controller is built, so the
    // controller built next finds its dataset id among the page arguments.
    DatasetDetailController *open(qint64 id)
    {
        m_nav.topArguments = QVariantMap{{QStringLiteral("id"), id}};
        return Registry::put(new DatasetDetailController);
    }
    // Waits for the polling run going on now to end.
    static bool runEnds(DatasetDetailController *c)
    {
        // Returns at once if the run is over; otherwise each change of pollDone is checked, and
        // five seconds with no change gives false.
        if (c->pollDone())
            return true;
        QSignalSpy done(c->pollDone.notifier(), &RxNotifier::changed);
        while (done.wait(5000)) {
            if (c->pollDone())
                return true;
        }
        return false;
    }
    // Counts requests to the search path, one per page load, whether from polling or from a
    // search.
    qsizetype pageCount() { return pageRequests(*m_fake).size(); }
    // For tests that count the requests of a run: the next tick then never comes before the reply,
    // however slow the machine.
    void roomyPoll()
    {
        // The old override is dropped before the new one is made, so the two never overlap.
        m_poll.reset();
        m_poll = std::make_unique<ScopedDuration>(Durations::datasetStatusPoll, 1s);
    }
    // Waits until `n` page replies have been handled (each one dismisses the overlay).
    bool repliesHandled(int n)
    {
        // dismissCount adds up from the open, so n counts every reply of the test so far; for
        // example, 2 covers the opening load plus one search.
        return QTest::qWaitFor([this, n] { return m_fake->feedback.dismissCount >= n; }, 5000);
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        Navigator::install(&m_nav);
        // Short poll and debounce times keep the runs fast; roomyPoll lengthens the poll where a
        // test counts requests.
        m_poll = std::make_unique<ScopedDuration>(Durations::datasetStatusPoll, 60ms);
        m_debounce = std::make_unique<ScopedDuration>(Durations::datasetSearchDebounce, 80ms);
    }
    void cleanup()
    {
        // The controllers go first, before the durations they use are restored and the service
        // they call is dropped.
        Registry::instance().resetForTest();
        m_poll.reset();
        m_debounce.reset();
        Navigator::install(nullptr);
        m_nav = RecordingNavigator{};
        m_fake.reset();
    }

    void openingShowsTheDetailsAndPollsOnceWhenEverythingIsFinal()
    {
        roomyPoll();
        const qint64 id = addDataset(*m_fake, 2, 1);
        DatasetDetailController *c = open(id);
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{QStringLiteral("加载中")});
        QVERIFY(c->isLoading());
        QVERIFY(runEnds(c));
        // Every document is final (status 1), so the run stops after its first request: empty
        // keyword, page 1.
        QCOMPARE(pageRequests(*m_fake), QStringList{"@1"});
        QCOMPARE(c->datasetName(), QStringLiteral("测试库"));
        QCOMPARE(c->nameController.text(), QStringLiteral("测试库"));
        QCOMPARE(c->descController.text(), QStringLiteral("描述"));
        QCOMPARE(c->docList.size(), qsizetype(2));
        QVERIFY(!c->isLoading());
        QVERIFY(!c->isPolling());
        QVERIFY(!m_fake->feedback.loadingVisible);
        // Pages are asked for ten documents at a time.
        QCOMPARE(m_fake->ai().requestsTo(kSearchPath).front().queryValue("size"), QStringLiteral("10"));
    }

    void aDocumentStillProcessingGivesExactlyThreeRequests_data()
    {
        QTest::addColumn<qint64>("status");
        // Any status but 1 counts as unfinished, 5 included: the run makes three requests and then
        // stops.
        QTest::newRow("processing") << qint64(2);
        QTest::newRow("waiting") << qint64(3);
        QTest::newRow("unknown status") << qint64(5);
    }
    void aDocumentStillProcessingGivesExactlyThreeRequests()
    {
        QFETCH(qint64, status);
        DatasetDetailController *c = open(addDataset(*m_fake, 1, status));
        QVERIFY(runEnds(c));
        // pollCount is back at 0 once the run ends.
        QCOMPARE(c->pollCount, 0);
        // The run ends on the tick after the last request, so its reply may still be on the way.
        QTRY_COMPARE(pageCount(), qsizetype(3));
        QTRY_COMPARE(c->docList.size(), qsizetype(1));
        QCOMPARE(c->docList.at(0).status, status); // as last received
        QVERIFY(!c->isLoading());
    }

    void theDocumentsTurningFinalEndTheRunEarly()
    {
        // The service finishes processing 100 ms after processingSince, which is set to now. With
        // ticks 150 ms apart, the second reply already sees status 1, so fewer than three requests
        // are made.
        m_fake->service.aiModel.documentProcessing = 100ms;
        const qint64 id = addDataset(*m_fake, 1, 3);
        m_fake->service.data.document(m_fake->service.data.dataset(id)->documentIds.front())->processingSince =
            QDateTime::currentMSecsSinceEpoch();
        ScopedDuration slower(Durations::datasetStatusPoll, 150ms);
        DatasetDetailController *c = open(id);
        QVERIFY(runEnds(c));
        QCOMPARE(c->docList.at(0).status, qint64(1));
        QVERIFY(pageCount() < 3);
    }

    void filesAddedDuringARunGiveItThreeMoreRequests()
    {
        QSignalSpy received(&m_fake->ai(), &devserver::DevServer::requestReceived);
        DatasetDetailController *c = open(addDataset(*m_fake, 1, 2));
        // Waits for the first page request, so that the event arrives while the run is under way.
        while (pageCount() < 1)
            QVERIFY(received.wait());
        const int made = c->pollCount; // a slow reply lets more than one tick ask
        // isDocAdded true: the run then makes three requests beyond those made so far.
        EventManager::fireEvent(RefreshDataSetListEvent{true});
        QVERIFY(runEnds(c));
        QTRY_COMPARE(pageCount(), qsizetype(made + 3));
    }

    void filesAddedAfterARunStartANewOneWithAnEmptyKeyword()
    {
        const qint64 id = addDataset(*m_fake, 1, 2);
        DatasetDetailController *c = open(id);
        QVERIFY(runEnds(c));
        c->searchController.setText(QStringLiteral("doc"));
        QTRY_COMPARE(pageRequests(*m_fake).last(), QStringLiteral("doc@1"));
        // Four replies: the run's three, every document being unfinished, plus the "doc" search.
        QVERIFY(repliesHandled(4));
        EventManager::fireEvent(RefreshDataSetListEvent{false}); // ignored
        EventManager::fireEvent(RefreshDataSetListEvent{true});
        // A new run starts, empties the keyword and the box, and asks three times for page 1 with
        // an empty keyword.
        QTRY_VERIFY(!c->pollDone());
        QCOMPARE(c->keyword(), QString());
        QCOMPARE(c->searchController.text(), QString());
        QVERIFY(!c->isSearchPending()); // emptying the box started no search
        QVERIFY(runEnds(c));
        // mid(4) skips the four requests made before the event.
        QTRY_COMPARE(pageRequests(*m_fake).mid(4), (QStringList{"@1", "@1", "@1"}));
    }

    void typingSearchesOnceWithTheWholeKeywordFromPageOne()
    {
        roomyPoll();
        // 23 documents at ten a page make three pages; page 3 holds doc-21 to doc-23.
        DatasetDetailController *c = open(addDataset(*m_fake, 23, 1));
        QVERIFY(runEnds(c));
        c->search(3);
        QVERIFY(repliesHandled(2));
        QCOMPARE(c->docList.size(), qsizetype(3));
        // Two keystrokes: the keyword and page change at once, but only one request goes out after
        // the pause, for "do" and not "d".
        c->searchController.setText(QStringLiteral("d"));
        c->searchController.setText(QStringLiteral("do"));
        QCOMPARE(c->curPage(), 1);
        QCOMPARE(c->keyword(), QStringLiteral("do"));
        QVERIFY(c->isSearchPending());
        QSignalSpy shown(c->docList.notifier(), &RxNotifier::changed);
        QVERIFY(shown.wait());
        QCOMPARE(pageRequests(*m_fake), (QStringList{"@1", "@3", "do@1"}));
        QVERIFY(!c->isSearchPending());
    }

    void aCaretMoveSearchesAgainFromPageOne()
    {
        roomyPoll();
        DatasetDetailController *c = open(addDataset(*m_fake, 23, 1));
        QVERIFY(runEnds(c));
        c->search(3);
        QVERIFY(repliesHandled(2));
        // Moving the caret counts as a change of the box: page 1 is set at once, and one more
        // request with the same empty keyword follows.
        c->searchController.setSelection(0, 0); // the user clicks into the box
        QCOMPARE(c->curPage(), 1);
        QTRY_COMPARE(pageRequests(*m_fake).size(), qsizetype(3));
        QCOMPARE(pageRequests(*m_fake).last(), QStringLiteral("@1"));
    }

    void clearingTheKeywordSearchesEverythingAgain()
    {
        DatasetDetailController *c = open(addDataset(*m_fake, 3, 1));
        QVERIFY(runEnds(c));
        // Of doc-01 to doc-03, only doc-02.txt holds "02".
        c->searchController.setText(QStringLiteral("02"));
        QTRY_COMPARE(c->docList.size(), qsizetype(1));
        c->clearSearch();
        QCOMPARE(c->keyword(), QString());
        QTRY_COMPARE(c->docList.size(), qsizetype(3));
        QCOMPARE(pageRequests(*m_fake).last(), QStringLiteral("@1"));
    }

    void aSlowOlderReplyNeverReplacesANewerSearch()
    {
        roomyPoll();
        DatasetDetailController *c = open(addDataset(*m_fake, 23, 1));
        QVERIFY(runEnds(c));
        // The page-2 request answers late with a page that must not show.
        const Json stale{{"current", 2}, {"pages", 9}, {"total", 90}, {"size", 10},
                         {"records", Json::array({{{"created_at", "t"}, {"file_url", "u"}, {"id", 1}, {"name", "stale"},
                                                   {"segment_count", 1}, {"content_length", 1}, {"status", 1},
                                                   {"progress", ""}}})}};
        // scriptOnce answers only the next search request, here the page-2 one, and 400 ms late,
        // after the newer search has been answered.
        m_fake->ai().scriptOnce(kSearchPath, Reply::envelope(200, "ok", stale).after(400ms));
        c->search(2);
        c->searchController.setText(QStringLiteral("doc-2"));
        QTRY_COMPARE(c->docList.size(), qsizetype(4)); // doc-20 … doc-23
        QVERIFY(repliesHandled(3)); // the late reply arrived too
        QCOMPARE(c->docList.size(), qsizetype(4));
        QCOMPARE(c->docList.at(0).name, QStringLiteral("doc-20.txt"));
        // The paging still reflects the newer search: one page, page 1, not the stale page 2 of 9.
        QCOMPARE(c->totalPages(), 1);
        QCOMPARE(c->curPage(), 1);
    }

    // The keyword changes while its search is answered: that reply does not show under the
    // new keyword, whose own search is still waiting for the typing to pause.
    void aReplyForThePreviousKeywordIsNotShownUnderTheNext()
    {
        roomyPoll();
        DatasetDetailController *c = open(addDataset(*m_fake, 23, 1));
        QVERIFY(runEnds(c));
        const int handled = m_fake->feedback.dismissCount;
        const Json previous{{"current", 1}, {"pages", 1}, {"total", 1}, {"size", 10},
                            {"records", Json::array({{{"created_at", "t"}, {"file_url", "u"}, {"id", 1}, {"name", "doc-2 的结果"},
                                                      {"segment_count", 1}, {"content_length", 1}, {"status", 1},
                                                      {"progress", ""}}})}};
        // The "doc-2" search is answered 300 ms late; the 60 s debounce set next keeps the
        // "doc-21" search from going out during the test.
        m_fake->ai().scriptOnce(kSearchPath, Reply::envelope(200, "ok", previous).after(300ms));
        c->searchController.setText(QStringLiteral("doc-2"));
        QTRY_COMPARE(pageRequests(*m_fake).last(), QStringLiteral("doc-2@1"));
        m_debounce.reset();
        m_debounce = std::make_unique<ScopedDuration>(Durations::datasetSearchDebounce, 60s);
        c->searchController.setText(QStringLiteral("doc-21"));
        // handled + 1: the late reply for "doc-2" has now been processed.
        QVERIFY(repliesHandled(handled + 1));
        QCOMPARE(c->keyword(), QStringLiteral("doc-21"));
        QCOMPARE(c->docList.size(), qsizetype(10)); // still the page shown before
        QCOMPARE(c->docList.at(0).name, QStringLiteral("doc-01.txt"));
        QVERIFY(c->isSearchPending());
    }

    void pagesOfTenAndRemovalWithoutAReload()
    {
        roomyPoll();
        DatasetDetailController *c = open(addDataset(*m_fake, 23, 1));
        QVERIFY(runEnds(c));
        QCOMPARE(c->totalPages(), 3);
        // Page 2 of 23 documents starts at the eleventh, doc-11.txt.
        c->search(2);
        QVERIFY(repliesHandled(2));
        QCOMPARE(c->curPage(), 2);
        QCOMPARE(c->docList.size(), qsizetype(10));
        QCOMPARE(c->docList.at(0).name, QStringLiteral("doc-11.txt"));
        const Document removed = c->docList.at(0);
        c->isEditing.set(true);
        c->deleteDoc(removed);
        // Removal drops the row locally: nine rows, no new page request, and the page count kept
        // at 3.
        QTRY_COMPARE(c->docList.size(), qsizetype(9));
        QVERIFY(!c->isEditing());
        QCOMPARE(pageCount(), qsizetype(2)); // no reload
        QCOMPARE(c->totalPages(), 3);
        const auto body = m_fake->ai().requestsTo(QStringLiteral("/api/v1/chat/unlink-dataset-document/")).front().json();
        // The id is sent as a string, so 7 goes out as "7".
        QCOMPARE(body->at("doc_id"), Json(std::to_string(removed.id)));
    }

    void savingSendsTheBoxesAsTheyAreAndReloadsTheTab()
    {
        const qint64 id = addDataset(*m_fake, 1, 1);
        DatasetDetailController *c = open(id);
        QVERIFY(runEnds(c));
        QObject probe;
        QList<bool> events;
        EventManager::on<RefreshDataSetListEvent>([&](const RefreshDataSetListEvent &e) { events << e.isDocAdded; },
                                                  &probe);
        c->isEditing.set(true);
        // An empty name is sent as it is, and shows empty after the save.
        c->nameController.setText(QString());
        c->descController.setText(QStringLiteral("新的描述"));
        c->updateDatasetInfo();
        // isDocAdded false: the save announces a list refresh with no documents added.
        QTRY_COMPARE(events, QList<bool>{false});
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("更新成功")});
        // The success toast carries type 1.
        QCOMPARE(m_fake->feedback.toasts.front().type, 1);
        QVERIFY(!c->isEditing());
        QCOMPARE(c->datasetName(), QString());
        QCOMPARE(c->datasetDesc(), QStringLiteral("新的描述"));
        QCOMPARE(m_fake->service.data.dataset(id)->description, QStringLiteral("新的描述"));
    }

    void withoutDetailsTheBodyShowsWhenTheRunEnds()
    {
        // Only the details request fails; the run still polls the pages.
        m_fake->ai().script(QStringLiteral("/api/v1/chat/get-dataset/"), Reply::envelope(500, QStringLiteral("不存在")));
        DatasetDetailController *c = open(addDataset(*m_fake, 1, 2));
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("不存在")});
        // Loading stays on after the failed details and ends only with the run.
        QVERIFY(c->isLoading());
        QVERIFY(runEnds(c));
        QVERIFY(!c->isLoading());
        QCOMPARE(c->datasetName(), QString());
    }

    void aClosedPageRunsNothingMore()
    {
        // The controller is removed straight after opening, with a search still waiting on its
        // debounce.
        DatasetDetailController *c = open(addDataset(*m_fake, 1, 2));
        c->searchController.setText(QStringLiteral("x"));
        // QPointer turns null once the controller is deleted, which the QTRY waits for.
        QPointer<DatasetDetailController> gone(c);
        Registry::remove<DatasetDetailController>();
        QTRY_VERIFY(!gone);
        // The probe marks that the bus has delivered the event the page no longer hears.
        QObject probe;
        bool delivered = false;
        EventManager::on<RefreshDataSetListEvent>([&](const RefreshDataSetListEvent &) { delivered = true; }, &probe);
        EventManager::fireEvent(RefreshDataSetListEvent{true});
        QTRY_VERIFY(delivered);
        // Its timers went with it, so no tick and no debounce can ask for a page.
        QCOMPARE(pageCount(), qsizetype(0));
    }
};

// Runs each test slot, with init before it and cleanup after it.
QTEST_MAIN(TestDatasetDetailController)
#include "tst_dataset_detail_controller.moc"
