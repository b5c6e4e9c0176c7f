// The knowledge-base tab's list: loading, failures, reloads by event and deletion, against
// the local service.

#include "base/event_manager.h"
#include "base/registry.h"
#include "config/app_events.h"
#include "knowledge/new_file_panel_controller.h"
#include "support/fake_service.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using devserver::Reply;

namespace {
// These are the list and delete endpoints; the fake service records their requests, and tests
// script their replies.
const QString kList = QStringLiteral("/api/v1/chat/get-datasets/");
const QString kDelete = QStringLiteral("/api/v1/chat/delete-dataset/");

// A minimal readable dataset record: an id, a name and a fixed description.
Json dataset(qint64 id, const char *name) { return Json{{"id", id}, {"name", name}, {"description", "d"}}; }

// Renders each entry as itemType:name, so the add card reads 0: with no name and each knowledge
// base reads 1:name.
QStringList namesOf(const NewFilePanelController &c)
{
    QStringList out;
    for (const auto &item : c.dataSetList)
        out << QStringLiteral("%1:%2").arg(item->itemType).arg(item->name);
    return out;
}
} // namespace

// Needed so Json and Reply can serve as QTest data columns.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(Reply)

class TestNewFilePanelController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;

    // Registered as the panel does; waits for the first load.
    NewFilePanelController *registered()
    {
        // A load may already have filled the list. Otherwise this waits for the first change, and
        // on QSignalSpy's default five-second timeout it returns nullptr.
        auto *c = Registry::put(new NewFilePanelController);
        QSignalSpy loaded(c->dataSetList.notifier(), &RxNotifier::changed);
        if (c->dataSetList.isEmpty() && !loaded.wait())
            return nullptr;
        return c;
    }
    // Counts the list requests the fake service has seen, across every controller in the test.
    size_t loads() const { return m_fake->ai().requestsTo(kList).size(); }

private slots:
    void init() { m_fake = std::make_unique<FakeService>(); }
    void cleanup() { m_fake.reset(); }

    void aLoadLeadsWithTheAddCardThenTheKnowledgeBasesInReplyOrder_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QStringList>("cells");
        // An empty reply still leaves the add card, and knowledge bases keep the server's order,
        // not the order of their ids.
        QTest::newRow("none") << Json::array() << QStringList{"0:"};
        QTest::newRow("four")
            << Json::array({dataset(4, "丁"), dataset(1, "甲"), dataset(3, "丙"), dataset(2, "乙")})
            << QStringList{"0:", "1:丁", "1:甲", "1:丙", "1:乙"};
    }
    void aLoadLeadsWithTheAddCardThenTheKnowledgeBasesInReplyOrder()
    {
        QFETCH(Json, reply);
        QFETCH(QStringList, cells);
        m_fake->ai().script(kList, Reply::envelope(200, "ok", reply));
        NewFilePanelController *c = registered();
        QVERIFY(c);
        QCOMPARE(namesOf(*c), cells);
        // The leading add card carries id 0.
        QCOMPARE(c->dataSetList[0]->id, qint64(0));
        QVERIFY(!c->isNetError());
        // List loads show no loading overlay, unlike deletion.
        QVERIFY(m_fake->feedback.loadingShown.isEmpty()); // no overlay for the list
    }

    void theSampleUserSeesOwnKnowledgeBasesWithTrueCounts()
    {
        NewFilePanelController *c = registered();
        QVERIFY(c);
        // This is the fake service's default data: two knowledge bases with three and one
        // documents.
        QCOMPARE(namesOf(*c), (QStringList{"0:", "1:产品手册", "1:学习资料"}));
        QCOMPARE(c->dataSetList[1]->document_count, qint64(3));
        QCOMPARE(c->dataSetList[2]->document_count, qint64(1));
    }

    void aFailedLoadKeepsTheListAndRaisesTheErrorFlag_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server error") << Reply::envelope(500, QStringLiteral("服务繁忙")) << QStringLiteral("服务繁忙");
    }
    void aFailedLoadKeepsTheListAndRaisesTheErrorFlag()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, toast);
        NewFilePanelController *c = registered();
        QVERIFY(c);
        const QStringList before = namesOf(*c);
        m_fake->ai().script(kList, reply);
        // Only changes of the error flag are counted, so each wait below returns when the flag
        // flips.
        QSignalSpy failed(c->isNetError.notifier(), &RxNotifier::changed);
        c->getListInfo();
        QVERIFY(failed.wait());
        QVERIFY(c->isNetError());
        QCOMPARE(namesOf(*c), before);
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});

        // With scripts cleared the default reply comes back, and the flag flips back to false.
        m_fake->ai().clearScripts(); // "刷新" succeeds and clears the flag
        c->getListInfo();
        QVERIFY(failed.wait());
        QVERIFY(!c->isNetError());
    }

    // An unreadable list fails as a failed request does: the list stays, the error shows.
    void aReplyWithoutAReadableListToastsAndRaisesTheErrorFlag_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::newRow("no data") << Reply::envelope(200, "ok");
        // One element without an id makes the whole reply unreadable, not just that element.
        QTest::newRow("element without id")
            << Reply::envelope(200, "ok", Json::array({dataset(1, "a"), Json{{"name", "b"}}}));
    }
    void aReplyWithoutAReadableListToastsAndRaisesTheErrorFlag()
    {
        QFETCH(Reply, reply);
        NewFilePanelController *c = registered();
        QVERIFY(c);
        m_fake->ai().script(kList, reply);
        c->getListInfo();
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("网络异常，请稍后再试")});
        QVERIFY(c->isNetError());
        // Three entries remain: the add card and the two from the first load.
        QCOMPARE(c->dataSetList.size(), qsizetype(3));
    }

    void everyRefreshEventReloadsUntilTheControllerIsRemoved()
    {
        NewFilePanelController *c = registered();
        QVERIFY(c);
        const auto first = c->dataSetList[1];
        QSignalSpy reloaded(c->dataSetList.notifier(), &RxNotifier::changed);
        // Both values of the event's flag reload; with the first load that makes three requests.
        EventManager::fireEvent(RefreshDataSetListEvent{false});
        QVERIFY(reloaded.wait());
        EventManager::fireEvent(RefreshDataSetListEvent{true});
        QVERIFY(reloaded.wait());
        QCOMPARE(loads(), size_t(3));
        // Each load builds new entry objects, so the pointer kept from the first load differs.
        QVERIFY(c->dataSetList[1] != first); // new records on every load

        QPointer<NewFilePanelController> gone(c);
        Registry::remove<NewFilePanelController>();
        // Removal may delete the controller later, so the test waits until the guarded pointer
        // clears.
        QTRY_VERIFY(!gone);
        QObject probe;
        bool delivered = false;
        // The probe proves the event was still delivered, so the unchanged request count shows the
        // removed controller had stopped listening; this listener ends with probe.
        EventManager::on<RefreshDataSetListEvent>([&](const RefreshDataSetListEvent &) { delivered = true; }, &probe);
        EventManager::fireEvent(RefreshDataSetListEvent{false});
        QTRY_VERIFY(delivered);
        // A new controller's own load is the only request after the removed one's three.
        QVERIFY(registered());
        QCOMPARE(loads(), size_t(4));
    }

    void theFirstRegistrationWins()
    {
        NewFilePanelController *c = registered();
        QVERIFY(c);
        // A second put hands back the controller already registered, and the refused one made no
        // request.
        QCOMPARE(Registry::put(new NewFilePanelController), c);
        QCOMPARE(loads(), size_t(1)); // the refused one never loaded
    }

    void deletingReloadsOnceTheServerConfirms()
    {
        NewFilePanelController *c = registered();
        QVERIFY(c);
        // Index 2 is the last knowledge base, 学习资料 in the default data.
        const qint64 id = c->dataSetList[2]->id;
        QSignalSpy reloaded(c->dataSetList.notifier(), &RxNotifier::changed);
        c->deleteDataSet(id);
        QVERIFY(reloaded.wait());
        QCOMPARE(namesOf(*c), (QStringList{"0:", "1:产品手册"}));
        const auto body = m_fake->ai().requestsTo(kDelete).front().json();
        // The id goes out as a string under dataset_id.
        QCOMPARE(body, std::optional<Json>(Json{{"dataset_id", std::to_string(id)}}));
        // Deletion shows the overlay once and hides it when done.
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{QStringLiteral("加载中")});
        QVERIFY(!m_fake->feedback.loadingVisible);
    }

    void aFailedDeletionToastsAndKeepsTheList()
    {
        NewFilePanelController *c = registered();
        QVERIFY(c);
        m_fake->ai().script(kDelete, Reply::envelope(500, QStringLiteral("删除失败")));
        c->deleteDataSet(c->dataSetList[1]->id);
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("删除失败")});
        QTRY_VERIFY(!m_fake->feedback.loadingVisible);
        // There is no reload after a failed delete: only the first load was requested.
        QCOMPARE(loads(), size_t(1));
        QCOMPARE(c->dataSetList.size(), qsizetype(3));
    }

    // Two reloads close together whose replies cross: the older list never replaces the
    // newer one. A third, slower reload marks that the crossed reply has come and gone.
    void onlyTheNewestReloadIsApplied()
    {
        NewFilePanelController *c = registered();
        QVERIFY(c);
        using namespace std::chrono_literals;
        // The first scripted reply is held 400 ms and the second is sent at once, so the newer
        // request answers first.
        m_fake->ai().scriptOnce(kList, Reply::envelope(200, "ok", Json::array({dataset(1, "旧")})).after(400ms));
        m_fake->ai().scriptOnce(kList, Reply::envelope(200, "ok", Json::array({dataset(2, "新")})));
        QStringList shown;
        QObject watching;
        // The listener lives as long as watching and records each applied list.
        c->dataSetList.listen(&watching, [&] { shown << namesOf(*c).join(','); });
        EventManager::fireEvent(RefreshDataSetListEvent{false});
        EventManager::fireEvent(RefreshDataSetListEvent{false});
        QTRY_COMPARE(loads(), size_t(3));
        // The delayed, older list never reaches the listener.
        QTRY_COMPARE(shown, QStringList{"0:,1:新"});

        // Waiting for this 800 ms reply leaves time for the 400 ms one to arrive, so a single
        // further change proves the older reply was dropped.
        m_fake->ai().scriptOnce(kList, Reply::envelope(200, "ok", Json::array({dataset(3, "最新")})).after(800ms));
        c->getListInfo();
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown, (QStringList{"0:,1:新", "0:,1:最新"}));
        QVERIFY(!c->isNetError());
    }
};

QTEST_MAIN(TestNewFilePanelController)
#include "tst_new_file_panel_controller.moc"
