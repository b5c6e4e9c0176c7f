// The hit test's logic: ticking, sending, the score text, failures and the selection across
// reloads of the knowledge-base tab, against the local service.

#include "base/registry.h"
#include "knowledge/hit_content_controller.h"
#include "knowledge/new_file_panel_controller.h"
#include "knowledge_world.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using devserver::Reply;
using namespace knowledge_world;

namespace {
// Tests HitContentController against the FakeService, with a NewFilePanelController supplying the
// knowledge-base list it follows. init() creates both, links them with followDataSets and waits
// until the fake's three knowledge bases are loaded. Tests tick entries by name, send a question,
// and read the dataset_ids and question query values of the last hit-test request. reload()
// fetches the list again and waits for its change signal, so the selection can be checked against
// the new records.
const QString kHits = QStringLiteral("/api/v1/chat/test-dataset-hits/");
} // namespace

// Registered so Reply can be a QTest data column.
Q_DECLARE_METATYPE(Reply)

class TestHitContentController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    NewFilePanelController *m_panel = nullptr;
    HitContentController *m_hit = nullptr;

    HitContentController::DataSet named(const QString &name) const
    {
        for (const auto &d : m_panel->dataSetList) {
            if (d->name == name)
                return d;
        }
        // nullptr when no entry has that name; callers use the result without checking.
        return nullptr;
    }
    QStringList sentIds() const
    {
        const auto requests = m_fake->ai().requestsTo(kHits);
        // Every dataset_ids value of the last request in order, or an empty list when nothing was
        // sent.
        return requests.empty() ? QStringList() : requests.back().queryValues(QStringLiteral("dataset_ids"));
    }
    bool reload()
    {
        QSignalSpy loaded(m_panel->dataSetList.notifier(), &RxNotifier::changed);
        m_panel->getListInfo();
        // False when the list doesn't change within QSignalSpy's default wait.
        return loaded.wait();
    }

private slots:
    void init()
    {
        cleanup(); // Qt Test skips cleanup() after a failed init(): the old world goes first
        m_fake = std::make_unique<FakeService>();
        m_panel = Registry::put(new NewFilePanelController);
        m_hit = Registry::put(new HitContentController);
        m_hit->followDataSets(m_panel);
        QTRY_COMPARE(m_panel->dataSetList.size(), qsizetype(3));
    }
    void cleanup() { m_fake.reset(); }

    void scoreTexts_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("text");
        // The score is shown as a percentage with one decimal, rounded: 0.12356 becomes 12.356,
        // shown as 12.4.
        QTest::newRow("0.8734") << 0.8734 << QStringLiteral("命中率：87.3%");
        QTest::newRow("0.5") << 0.5 << QStringLiteral("命中率：50.0%");
        QTest::newRow("1.0") << 1.0 << QStringLiteral("命中率：100.0%");
        QTest::newRow("rounded") << 0.12356 << QStringLiteral("命中率：12.4%");
    }
    void scoreTexts()
    {
        QFETCH(double, score);
        QFETCH(QString, text);
        QCOMPARE(HitContentController::scoreText(score), text);
    }

    void theChecksComeFirstAndSendNothing()
    {
        m_hit->sendHitTestContent(QString());
        m_hit->toggleDataSet(named("产品手册"));
        m_hit->sendHitTestContent(QString());
        // Nothing ticked gives the selection toast first; once one is ticked, the empty question
        // gives its own toast.
        QCOMPARE(m_fake->feedback.toastTexts(),
                 (QStringList{QStringLiteral("请先选择知识库"), QStringLiteral("请先输入测试内容")}));
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(m_fake->ai().requestsTo(kHits).empty());
        QCOMPARE(m_hit->lastQuestion(), QString());
    }

    void ticksAreSentInTheOrderTickedAndASecondTickUnticks()
    {
        const auto manual = named("产品手册"), study = named("学习资料");
        m_hit->toggleDataSet(study);
        m_hit->toggleDataSet(manual);
        // A second toggle of the same entry unticks it.
        m_hit->toggleDataSet(manual);
        QVERIFY(!m_hit->isSelected(manual));
        m_hit->toggleDataSet(manual);
        m_hit->sendHitTestContent(QStringLiteral(" ")); // a single blank is a question
        QTRY_COMPARE(m_fake->ai().requestsTo(kHits).size(), size_t(1));
        // Ids go out in the order they were ticked.
        QCOMPARE(sentIds(), (QStringList{QString::number(study->id), QString::number(manual->id)}));
        QCOMPARE(m_fake->ai().requestsTo(kHits).front().queryValue("question"), QStringLiteral(" "));
    }

    void aTestShowsTheRankedHitsAndEmptiesTheBox()
    {
        m_hit->toggleDataSet(named("产品手册"));
        m_hit->questionController.setText(QStringLiteral("knowledge base documents"));
        m_hit->sendHitTestContent(m_hit->questionController.text());
        // The question is recorded as it is sent, before the reply comes.
        QCOMPARE(m_hit->lastQuestion(), QStringLiteral("knowledge base documents"));
        QTRY_VERIFY(!m_hit->hitList.isEmpty());
        // A successful test empties the question box.
        QCOMPARE(m_hit->questionController.text(), QString());
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{QStringLiteral("加载中")});
        double last = 1.0;
        for (const HitTestModel &h : m_hit->hitList) {
            // Hits arrive with scores above zero, non-increasing from first to last.
            QVERIFY(h.score > 0 && h.score <= last);
            QCOMPARE(h.dataset_name, QStringLiteral("产品手册"));
            last = h.score;
        }
    }

    void aFailedTestEmptiesTheHitsButKeepsTheQuestion_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server error") << Reply::envelope(500, QStringLiteral("测试失败")) << QStringLiteral("测试失败");
        // An integer score is taken as a bad reply and gets the generic network toast.
        QTest::newRow("integer score")
            << Reply::envelope(200, "ok",
                               Json{{"hits", Json::array({{{"content", "c"}, {"score", 1}, {"file_name", "f"},
                                                           {"dataset_name", "d"}}})}})
            << QStringLiteral("网络异常，请稍后再试");
    }
    void aFailedTestEmptiesTheHitsButKeepsTheQuestion()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, toast);
        // Filled beforehand so the test can show the list is emptied on send.
        m_hit->hitList.assignAll({HitTestModel{QStringLiteral("旧"), 0.5, QStringLiteral("f"), QStringLiteral("d")}});
        m_fake->ai().script(kHits, reply);
        m_hit->toggleDataSet(named("产品手册"));
        m_hit->questionController.setText(QStringLiteral("问题"));
        m_hit->sendHitTestContent(QStringLiteral("问题"));
        QVERIFY(m_hit->hitList.isEmpty()); // emptied as it is sent
        QTRY_COMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
        QVERIFY(m_hit->hitList.isEmpty());
        // After a failure the question box keeps its text.
        QCOMPARE(m_hit->questionController.text(), QStringLiteral("问题"));
        QCOMPARE(m_hit->lastQuestion(), QStringLiteral("问题"));
    }

    void ticksFollowTheTabsReloadsAndADeletedOneDropsOut()
    {
        const qint64 manualId = named("产品手册")->id, studyId = named("学习资料")->id;
        m_hit->toggleDataSet(named("学习资料"));
        m_hit->toggleDataSet(named("产品手册"));
        QVERIFY(reload());
        QCOMPARE(m_hit->selectedDataSets.size(), qsizetype(2));
        // Ticks are matched by id, so they carry over to the new records a reload brings.
        QVERIFY(m_hit->isSelected(named("学习资料"))); // the new record of the same id
        QVERIFY(m_hit->isSelected(named("产品手册")));

        m_panel->deleteDataSet(studyId);
        QTRY_COMPARE(m_panel->dataSetList.size(), qsizetype(2));
        // Deleting a knowledge base drops it from the selection, and only the other ticked id is
        // sent.
        QCOMPARE(m_hit->selectedDataSets.size(), qsizetype(1));
        m_hit->sendHitTestContent(QStringLiteral("guide"));
        QTRY_COMPARE(m_fake->ai().requestsTo(kHits).size(), size_t(1));
        QCOMPARE(sentIds(), QStringList{QString::number(manualId)});
    }
};

QTEST_MAIN(TestHitContentController)
#include "tst_hit_content_controller.moc"
