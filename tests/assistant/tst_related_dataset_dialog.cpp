// The knowledge-base link dialog: which knowledge bases are ticked at opening, what "确定"
// and the close icon hand back, and the ticks across a reload of the list. Real widgets,
// clicked, against the local service with a scripted list.

#include "support/fake_service.h"
#include "support/widget_steps.h"

#include "assistant/related_dataset_dialog_controller.h"
#include "assistant/view/related_data_set_item_view.h"
#include "assistant/view/related_dataset_dialog_widget.h"
#include "base/durations.h"
#include "base/event_manager.h"
#include "config/app_events.h"
#include "knowledge/new_file_panel_controller.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QtTest>

#include <optional>

using widget_steps::click;

namespace {
// Endpoint the knowledge-base list is fetched from; scripting it decides which cards the dialog
// can show.
const QString kDatasets = QStringLiteral("/api/v1/chat/get-datasets/");

// Builds a successful list reply in the order given. For example, {9, 7, 5} yields three entries
// named "库9", "库7" and "库5", and that order is the "list order" the confirm results follow.
devserver::Reply datasets(const std::vector<qint64> &ids)
{
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back({{"id", id}, {"name", "库" + std::to_string(id)}, {"description", "说明"},
                        {"document_count", 1}, {"assistant_count", 0}});
    return devserver::Reply::envelope(200, QStringLiteral("ok"), list);
}

// Reduces the dialog's chosen records to their ids, keeping their order, so a result compares
// directly with a QList.
QList<qint64> idsOf(const DataSetList &list)
{
    QList<qint64> out;
    for (const auto &d : list)
        out << d->id;
    return out;
}
} // namespace

class TestRelatedDatasetDialog : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fs;
    std::unique_ptr<ShellWindow> m_window;
    NewFilePanelController *m_panel = nullptr;
    // Empty means the dialog's callback never ran, which is kept apart from an empty list: closing
    // gives no value, while unticking everything and confirming gives {}.
    std::optional<QList<qint64>> m_result;

    RelatedDatasetDialogWidget *open(const QList<qint64> &ids)
    {
        // Cleared before each opening so a result from an earlier dialog cannot pass for this one.
        m_result.reset();
        return RelatedDatasetDialogWidget::open(ids, [this](const DataSetList &chosen) { m_result = idsOf(chosen); });
    }
    // Finds the card for an id, or nullptr when the list has no such knowledge base.
    RelatedDatasetItemView *card(RelatedDatasetDialogWidget *dialog, qint64 id)
    {
        for (RelatedDatasetItemView *c : dialog->cards()) {
            if (c->dataSetModel()->id == id)
                return c;
        }
        return nullptr;
    }
    // Ids of the ticked cards in card order, which is the list order.
    QList<qint64> ticked(RelatedDatasetDialogWidget *dialog)
    {
        QList<qint64> out;
        for (RelatedDatasetItemView *c : dialog->cards()) {
            if (c->selected())
                out << c->dataSetModel()->id;
        }
        return out;
    }

private slots:
    void init()
    {
        cleanup(); // Qt Test skips cleanup() after a failed init(): the old world goes first
        m_fs = std::make_unique<FakeService>();
        // Scripted before the window and panel exist so the first load already sees 9, 7, 5.
        m_fs->ai().script(kDatasets, datasets({9, 7, 5}));
        // "/add_data_set" is registered because the empty-list case navigates there.
        m_window = widget_steps::openWindow({widget_steps::emptyRoute(QStringLiteral("/home")),
                                             widget_steps::emptyRoute(QStringLiteral("/add_data_set"))},
                                            QStringLiteral("/home"));
        m_panel = Registry::put(new NewFilePanelController);
        // Waits until the panel's first load has landed, at four entries for the three scripted
        // ids, before any dialog opens.
        QTRY_COMPARE(m_panel->dataSetList.size(), qsizetype(4));
    }
    void cleanup()
    {
        // Window first, then the navigator it used, then the service last, so nothing outlives
        // what it talks to.
        m_window.reset();
        Navigator::install(nullptr);
        m_fs.reset();
    }

    void confirmGivesTheTickedInListOrder_data()
    {
        QTest::addColumn<QList<qint64>>("given");
        QTest::addColumn<QList<qint64>>("clicked");
        QTest::addColumn<QList<qint64>>("result");
        // The ids are given as 5, 9 but come back as 9, 5, the order of the scripted list.
        QTest::newRow("list order") << QList<qint64>{5, 9} << QList<qint64>{} << QList<qint64>{9, 5};
        // 3 is not in the list, so it is dropped and only 7 comes back.
        QTest::newRow("a missing id") << QList<qint64>{3, 7} << QList<qint64>{} << QList<qint64>{7};
        // Clicking a ticked card unticks it, so both clicks leave an empty list rather than no
        // result.
        QTest::newRow("untick all") << QList<qint64>{5, 9} << QList<qint64>{5, 9} << QList<qint64>{};
        // 7 is ticked in addition to 5, and the result follows list order: {7, 5}.
        QTest::newRow("tick one more") << QList<qint64>{5} << QList<qint64>{7} << QList<qint64>{7, 5};
    }
    void confirmGivesTheTickedInListOrder()
    {
        QFETCH(QList<qint64>, given);
        QFETCH(QList<qint64>, clicked);
        QFETCH(QList<qint64>, result);
        RelatedDatasetDialogWidget *dialog = open(given);
        // Always three cards, one per listed knowledge base, whatever ids were given.
        QCOMPARE(dialog->cards().size(), qsizetype(3));
        for (qint64 id : clicked)
            click(card(dialog, id));
        click(dialog->footerButton());
        // Checked straight after the click with no wait, so the callback has run by the time the
        // click returns.
        QVERIFY(m_result.has_value());
        QCOMPARE(*m_result, result);
        // The dialog leaves the router asynchronously, hence the retrying compare.
        QTRY_COMPARE(m_window->router()->dialogCount(), 0);
        // The tab's own records keep their ticks.
        for (const auto &d : m_panel->dataSetList)
            QCOMPARE(d->isSelected(), false);
    }

    void closeGivesNothing()
    {
        RelatedDatasetDialogWidget *dialog = open({5});
        click(card(dialog, 9));
        click(dialog->closeButton());
        QTRY_COMPARE(m_window->router()->dialogCount(), 0);
        // Closing with the icon drops the tick made on 9 and never calls back.
        QVERIFY(!m_result.has_value());

        // The next opening starts with exactly the given ids.
        dialog = open({7});
        // Neither the earlier 5 nor the 9 ticked before closing carries over.
        QCOMPARE(ticked(dialog), QList<qint64>{7});
        click(dialog->refreshButton()); // changes nothing
        QCOMPARE(ticked(dialog), QList<qint64>{7});
    }

    // A reload keeps the ticks made so far; a knowledge base that is gone drops out.
    void ticksSurviveAReload()
    {
        RelatedDatasetDialogWidget *dialog = open({5});
        click(card(dialog, 9));
        // The next load drops 5 and adds 11 ahead of 9 and 7.
        m_fs->ai().script(kDatasets, datasets({11, 9, 7}));
        // The spy is attached before the event fires so the change cannot be missed.
        QSignalSpy reloaded(m_panel->dataSetList.notifier(), &RxNotifier::changed);
        EventManager::fireEvent(RefreshDataSetListEvent{false});
        QVERIFY(reloaded.wait());
        QCOMPARE(dialog->cards().size(), qsizetype(3));
        // 5 is gone with its knowledge base, 11 arrives unticked, and the 9 ticked by hand
        // survives.
        QCOMPARE(ticked(dialog), QList<qint64>{9});
        click(dialog->footerButton());
        QCOMPARE(*m_result, QList<qint64>{9});
    }

    void withoutKnowledgeBasesOnlyCreate()
    {
        m_fs->ai().script(kDatasets, datasets({}));
        QSignalSpy reloaded(m_panel->dataSetList.notifier(), &RxNotifier::changed);
        // Reloads the panel directly instead of through the refresh event.
        m_panel->getListInfo();
        QVERIFY(reloaded.wait());
        // 5 is given although the list is empty, so there is no card for it.
        RelatedDatasetDialogWidget *dialog = open({5});
        QVERIFY(dialog->cards().isEmpty());
        // With no cards, the footer button is the only way to create one.
        QVERIFY(!dialog->createButton());
        QCOMPARE(dialog->footerButton()->text(), QStringLiteral("去创建"));
        click(dialog->footerButton());
        // Navigation is checked by route, waiting for it to settle.
        QTRY_COMPARE(nav().currentRoute(), QStringLiteral("/add_data_set"));
    }
};

// Generates main; Qt Test runs init before and cleanup after each test function.
QTEST_MAIN(TestRelatedDatasetDialog)
#include "tst_related_dataset_dialog.moc"
