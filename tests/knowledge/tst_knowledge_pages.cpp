// The knowledge-base pages as the user meets them: the tab's cards, the detail page, the
// wizard and the hit test, real widgets over the local service.

#include "base/durations.h"
#include "base/event_manager.h"
#include "config/app_events.h"
#include "knowledge/hit_content_controller.h"
#include "knowledge/new_file_panel_controller.h"
#include "knowledge/view/data_set_file_item_view.h"
#include "knowledge/view/dataset_document_table.h"
#include "knowledge/view/document_columns.h"
#include "knowledge/view/document_view_dialog.h"
#include "knowledge/view/file_data_set_list_view.h"
#include "knowledge/view/file_data_set_edit_view.h"
#include "knowledge/view/file_data_set_preview_part_view.h"
#include "knowledge/view/file_part_preview_item_view.h"
#include "knowledge/view/hit_content_test_item_view.h"
#include "knowledge_pages.h"
#include "knowledge_world.h"
#include "support/drawn_text.h"
#include "ui/desktop_services.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/shell/loading_overlay.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/card_grid.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"
#include "ui/widgets/page_number_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <numeric>

using devserver::Reply;
using namespace knowledge_world;
using namespace knowledge_pages;
using namespace std::chrono_literals;
using widget_steps::button;
using widget_steps::click;

namespace {
// The path of the knowledge-base list request: tests script its reply to set the cards, and count
// the requests sent to it to detect reloads; kHits is the hit test's path, used the same way.
const QString kList = QStringLiteral("/api/v1/chat/get-datasets/");
const QString kHits = QStringLiteral("/api/v1/chat/test-dataset-hits/");
// The single ellipsis character, stripped from drawn lines before they are compared with the text
// they were cut from.
const QString kEllipsis(QChar(0x2026));

// One list entry as the service sends it; document_count copies the id, so dataset(4, "丁") claims
// four documents, and assistant_count is always 1.
Json dataset(qint64 id, const char *name, const char *description = "d")
{
    return Json{{"id", id}, {"name", name}, {"description", description}, {"document_count", id}, {"assistant_count", 1}};
}
} // namespace

// Every slot opens its own window over a FakeService made fresh in init, and cleanup resets the
// window before the picker, the navigator and the service are dropped.
class TestKnowledgePages : public QObject
{
    Q_OBJECT
private:
    // The local service: ai() scripts and records requests, service.data is the model it answers
    // from, feedback records the toasts and dir receives the written documents.
    std::unique_ptr<FakeService> m_fake;
    // Replaced by each open helper, so opening a second window destroys the first.
    std::unique_ptr<ShellWindow> m_window;
    // Installed as the file picker in init; a test sets its paths before clicking an upload area,
    // and those paths are what the wizard receives instead of a dialog's choice.
    ScriptedPicker m_picker;

    // The window on the "知识库" tab, its first load done.
    FileDataSetListView *openTab()
    {
        m_window = openWindow();
        showKnowledgeTab(*m_window);
        auto *panel = Registry::find<NewFilePanelController>();
        // Waits up to five seconds for the controller's list to fill; a reply that leaves it
        // empty, such as an error, yields null, so the caller's QVERIFY fails instead of a crash.
        if (!panel || !QTest::qWaitFor([panel] { return !panel->dataSetList.isEmpty(); }, 5000))
            return nullptr;
        return currentPage<MyPanel>(*m_window)->findChild<FileDataSetListView *>();
    }
    QList<DataSetFileItemView *> cards(FileDataSetListView *tab)
    {
        QList<DataSetFileItemView *> out;
        // The grid lists only the cells it has made, and every one of them is a knowledge-base
        // card, including the add card.
        for (QWidget *w : tab->grid()->cells())
            out << static_cast<DataSetFileItemView *>(w);
        return out;
    }
    QString route() const { return m_window->router()->currentRoute(); }
    // No two cards of `grid` overlap, and every card lies across inside the area that shows it.
    static void checkCardsApart(CardGrid *grid, double aspect)
    {
        // Walks up from the grid to the nearest scroll area, whose viewport is the visible region
        // the cards are checked against.
        QScrollArea *scroll = nullptr;
        for (QWidget *w = grid->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        QVERIFY(scroll);
        QWidget *area = scroll->viewport();
        const QList<QWidget *> &cells = grid->cells();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // The card's rectangle in viewport coordinates; only the horizontal span is bounded,
            // since rows may run past the bottom and scroll.
            const QRect r(cells[i]->mapTo(area, QPoint(0, 0)), cells[i]->size());
            QVERIFY2(r.left() >= 0 && r.right() < area->width(), qPrintable(QStringLiteral("card %1 at x %2").arg(i).arg(r.left())));
            // Width over height must be within 0.05 of the expected ratio, for example 2.1 for a
            // knowledge-base card and 1.6 for a hit card.
            QVERIFY(qAbs(double(r.width()) / r.height() - aspect) < 0.05);
            // Checks each pair once, comparing geometry() rectangles, which are in each card's
            // parent's coordinates.
            for (qsizetype j = i + 1; j < cells.size(); ++j)
                QVERIFY2(!cells[i]->geometry().intersects(cells[j]->geometry()), qPrintable(QStringLiteral("cards %1 and %2").arg(i).arg(j)));
        }
    }
    // The pointer comes onto `w` from outside it.
    static void hover(QWidget *w)
    {
        // Moving to the window's corner first means the next move enters `w`, so an enter event
        // occurs even when the pointer already rested on it.
        QTest::mouseMove(w->window(), QPoint(1, 1));
        QTest::mouseMove(w, w->rect().center());
    }
    // Null until the confirmation dialog is shown, which is why callers wait on it with
    // QTRY_VERIFY before clicking.
    QPushButton *dialogButton(const QString &text) { return button(m_window->dialogLayer(), text); }
    // The detail page of a knowledge base of `count` documents, its first run over.
    DatasetDetailPageView *openDetail(qint64 id)
    {
        m_window = openWindow();
        // The id travels as a route argument; the page reads it into its controller's datasetId.
        nav().toNamed(QStringLiteral("/data_set_detail"), QVariantMap{{"id", id}});
        auto *page = currentPage<DatasetDetailPageView>(*m_window);
        // Ready once the status poll has finished and at least one document row has come back, so
        // a knowledge base with no documents makes this helper return null.
        const auto shown = [page] {
            return page->controller()->pollDone() && !page->controller()->docList.isEmpty();
        };
        if (!page || !QTest::qWaitFor(shown, 5000))
            return nullptr;
        return page;
    }

    // The wizard on its second step, with one document uploaded.
    AddDataSetView *openPreviewStep()
    {
        m_window = openWindow();
        nav().toNamed(QStringLiteral("/add_data_set"));
        auto *wizard = currentPage<AddDataSetView>(*m_window);
        if (!wizard)
            return nullptr;
        FileDataSetEditView *edit = wizard->editStep();
        // A name must be entered before "下一步" is accepted, since the wizard toasts for a missing
        // name.
        typeText(edit->nameBox(), QStringLiteral("旅行"));
        typeText(edit->descBox(), QStringLiteral("旅行笔记"));
        m_picker.paths = {writeDocument(QStringLiteral("trip.txt"))};
        // Clicking the upload area asks the installed picker, which hands back m_picker.paths.
        click(edit->uploadArea());
        if (!QTest::qWaitFor([edit] { return edit->fileRows().size() == 1; }))
            return nullptr;
        click(edit->nextButton());
        // Null unless the stack moved to index 1, the preview step.
        return wizard->steps()->currentIndex() == 1 ? wizard : nullptr;
    }
    QString writeDocument(const QString &name)
    {
        // The text holds three sentences, each ending with "。", so a "。" separator has something
        // to split on.
        return knowledge_pages::writeDocument(m_fake->dir, name, "第一天去了海边。第二天爬山。第三天回家。");
    }
    // A click into `box`, then `text` typed at its end.
    static void typeInto(QLineEdit *box, const QString &text)
    {
        click(box);
        // End puts the caret after any existing text, so `text` is appended: "！" after a separator
        // "。" gives "。！".
        QTest::keyClick(box, Qt::Key_End);
        typeText(box, text);
    }
    // The custom strategy with "。" and 200, previewed.
    static bool previewCustom(FileDataSetPreviewPartView *preview)
    {
        click(preview->customOption());
        typeInto(preview->separatorBox(), QStringLiteral("。"));
        click(preview->maxLengthBox());
        // Selecting all first makes the typed "200" replace the box's content instead of extending
        // it.
        preview->maxLengthBox()->selectAll();
        // 200 is the low end of the range the wizard accepts, 200 to 300.
        QTest::keyClicks(preview->maxLengthBox(), QStringLiteral("200"));
        click(preview->previewButton());
        // True once segment cards appear, using qWaitFor's default timeout.
        return QTest::qWaitFor([preview] { return !preview->segmentCards().isEmpty(); });
    }

private slots:
    // A zero slide duration for the whole run, so a route change needs no wait for its page
    // transition.
    void initTestCase() { Durations::pageSlide = Durations::ms(0); }
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        // From here on, upload clicks read m_picker instead of opening a file dialog; one test
        // installs the real desktop services to see the dialog.
        FilePicker::install(&m_picker);
    }
    void cleanup()
    {
        // The window goes first, while the picker, navigator and service it uses are still in
        // place.
        m_window.reset();
        FilePicker::install(nullptr);
        Navigator::install(nullptr);
        m_fake.reset();
    }

    void fourKnowledgeBasesGiveFiveCellsLedByTheAddCard()
    {
        // The entries are sent in the order 4, 1, 3, 2, out of id order, so the check below shows
        // that the cards keep the service's order and do not sort.
        m_fake->ai().script(kList, Reply::envelope(200, "ok", Json::array({dataset(4, "丁"), dataset(1, "甲"),
                                                                           dataset(3, "丙"), dataset(2, "乙")})));
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        const auto cells = cards(tab);
        QCOMPARE(cells.size(), qsizetype(5));
        // Cell 0 is the add card, item type 0, and it has no delete icon at all.
        QCOMPARE(cells[0]->item()->itemType, 0);
        QVERIFY(!cells[0]->deleteIcon());
        QStringList names;
        for (int i = 1; i < 5; ++i)
            names << cells[i]->item()->name;
        QCOMPARE(names, (QStringList{"丁", "甲", "丙", "乙"}));
        // Three to a row, each cell 2.1 times as wide as high.
        QCOMPARE(cells[3]->y(), cells[0]->y() + cells[0]->height() + 16);
        QVERIFY(qAbs(double(cells[0]->width()) / cells[0]->height() - 2.1) < 0.05);
    }

    // Hundreds of knowledge bases: only the cards near the view are made, and the wheel
    // brings the others in their order. A deletion reloads the list; the cards of the
    // knowledge bases that came back the same stay.
    void aLongListMakesOnlyTheCardsNearTheView()
    {
        constexpr int kCount = 600;
        // Writes straight into the model, so the list reply carries these 600 entries after the
        // sample ones.
        devserver::ModelData &data = m_fake->service.data;
        for (int i = 0; i < kCount; ++i)
            data.datasets.push_back({data.nextId(), 1, QStringLiteral("库%1").arg(i), QStringLiteral("描述"), {}});
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        CardGrid *grid = tab->grid();
        const qsizetype all = grid->count();
        QCOMPARE(all, qsizetype(kCount + 3)); // the add card and the two of the sample data
        QScrollArea *scroll = nullptr;
        for (QWidget *w = grid->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea *>(w);
        QVERIFY(scroll);
        QWidget *viewport = scroll->viewport();
        const auto inView = [&](QWidget *card) {
            return viewport->rect().intersects(QRect(card->mapTo(viewport, QPoint()), card->size()));
        };
        // The cards made are few, in the list's order, and one of them is in view.
        const auto madeInOrder = [&] {
            const QList<DataSetFileItemView *> made = cards(tab);
            // More than 60 made cards counts as failure: the grid must make only the cards near
            // the view.
            if (made.isEmpty() || made.size() > 60)
                return false;
            // Cards must run in reading order, row by row and left to right, and the numbers of
            // the "库" names must rise; the sample names are skipped.
            int number = -1;
            for (qsizetype i = 0; i < made.size(); ++i) {
                if (i > 0 && (made[i - 1]->y() > made[i]->y()
                              || (made[i - 1]->y() == made[i]->y() && made[i - 1]->x() >= made[i]->x())))
                    return false;
                const QString name = made[i]->item()->name;
                if (name.startsWith(QStringLiteral("库"))) {
                    if (name.mid(1).toInt() <= number)
                        return false;
                    number = name.mid(1).toInt();
                }
            }
            return std::any_of(made.begin(), made.end(), inView);
        };
        QScrollBar *bar = scroll->verticalScrollBar();
        // Waits for the layout: the scroll range must exceed ten viewport heights before anything
        // is measured.
        QTRY_VERIFY(bar->maximum() > 10 * viewport->height()); // laid out
        QVERIFY(madeInOrder());
        // At most 400 steps, each a downward wheel of ten notches (an angle delta of -1200), and
        // the order check runs after every step.
        for (int i = 0; i < 400 && bar->value() < bar->maximum(); ++i) {
            QWheelEvent wheel(QPointF(viewport->rect().center()), viewport->mapToGlobal(viewport->rect().center()),
                              QPoint(), QPoint(0, -120 * 10), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QCoreApplication::processEvents();
            QVERIFY(madeInOrder());
        }
        QCOMPARE(bar->value(), bar->maximum());
        // At the bottom, the last made card is the last knowledge base, 库599, and it is in view.
        DataSetFileItemView *last = cards(tab).last();
        QCOMPARE(last->item()->name, QStringLiteral("库%1").arg(kCount - 1));
        QVERIFY(inView(last));

        // Deleting a card in view, as the user does.
        DataSetFileItemView *deleted = cards(tab)[cards(tab).size() - 4];
        QVERIFY(inView(deleted));
        const qint64 id = deleted->item()->id;
        // QPointer turns null if a card is destroyed, so the loop at the end can tell a card that
        // was kept from one that was rebuilt.
        QList<QPointer<DataSetFileItemView>> others;
        for (DataSetFileItemView *card : cards(tab)) {
            if (card != deleted && inView(card))
                others << card;
        }
        hover(deleted);
        QTRY_VERIFY(deleted->deleteIcon()->isVisible());
        click(deleted->deleteIcon());
        QTRY_VERIFY(dialogButton(QStringLiteral("确定")));
        click(dialogButton(QStringLiteral("确定")));
        // The list reloads with one entry fewer; the wait covers both the delete request and the
        // reload.
        QTRY_COMPARE(grid->count(), all - 1);
        QTRY_VERIFY(madeInOrder());
        const QList<DataSetFileItemView *> now = cards(tab);
        QVERIFY(std::none_of(now.begin(), now.end(), [id](auto *card) { return card->item()->id == id; }));
        for (const QPointer<DataSetFileItemView> &card : others) {
            QVERIFY(card);
            // The very same widget objects remain: a reload keeps the cards of entries that came
            // back unchanged.
            QVERIFY(now.contains(card.data()));
        }
    }

    // A reload while the "智能体" tab is shown (a name saved elsewhere) is what the tab shows
    // on return.
    void aReloadBehindTheOtherTabShowsOnReturn()
    {
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        // The add card and the two knowledge bases of the sample data.
        QCOMPARE(cards(tab).size(), qsizetype(3));
        QTabBar *bar = currentPage<MyPanel>(*m_window)->tabs()->tabBar();
        // Tab 0 is the other tab, so the knowledge tab becomes hidden.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QTRY_VERIFY(!tab->isVisible());
        // The model changes behind the hidden tab: the first entry is renamed and the last is
        // removed.
        m_fake->service.data.datasets.front().name = QStringLiteral("改过的名字");
        m_fake->service.data.datasets.pop_back();
        EventManager::fireEvent(RefreshDataSetListEvent{false});
        // The controller reloads while the tab is hidden, and holds the two remaining entries.
        QTRY_COMPARE(Registry::find<NewFilePanelController>()->dataSetList.size(), size_t(2));
        // Hidden, the grid lists the cards it kept: the add card; the others are gone.
        QCOMPARE(cards(tab).size(), qsizetype(1));
        QCOMPARE(cards(tab)[0]->item()->itemType, 0);
        showKnowledgeTab(*m_window);
        QTRY_VERIFY(tab->isVisible());
        // Shown again, the tab builds its cards from the reloaded list: the add card plus the
        // renamed entry.
        QTRY_COMPARE(cards(tab).size(), qsizetype(2));
        QCOMPARE(cards(tab)[1]->item()->name, QStringLiteral("改过的名字"));
        QVERIFY(cards(tab)[1]->isVisible());
    }

    void theHitTestButtonIsWhiteOnBlue()
    {
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        QTest::mouseMove(m_window.get(), QPoint(1, 1)); // not hovered
        QWidget *button = tab->hitTestButton();
        const QImage shot = button->grab().toImage();
        // Six pixels in, at mid height, lies the button's fill, the opaque blue 0257F6.
        QCOMPARE(shot.pixelColor(6, shot.height() / 2), QColor(0xFF0257F6));
        // The lightest pixels of the icon (left) and of the text (right) are white.
        for (const auto &[from, to] : {std::pair{0, shot.width() / 3}, std::pair{shot.width() / 2, shot.width()}}) {
            int lightest = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = from; x < to; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // The smallest channel of a pixel is its lightness here, so only a pixel near
                    // white scores high; lightest above 0xE0 means some pixel has all three
                    // channels above 224.
                    lightest = std::max(lightest, std::min({c.red(), c.green(), c.blue()}));
                }
            }
            QVERIFY2(lightest > 0xE0, qPrintable(QStringLiteral("x %1-%2: %3").arg(from).arg(to).arg(lightest)));
        }
    }

    void aFailedLoadShowsTheErrorBlockAndRefreshRetries()
    {
        // The list request fails with status 500, so openTab, which waits for a non-empty list,
        // cannot be used; the tab is looked up directly.
        m_fake->ai().script(kList, Reply::envelope(500, QStringLiteral("服务繁忙")));
        m_window = openWindow();
        showKnowledgeTab(*m_window);
        auto *tab = currentPage<MyPanel>(*m_window)->findChild<FileDataSetListView *>();
        QTRY_VERIFY(tab->errorView()->isNetError());
        QVERIFY(tab->errorView()->errorBlock()->isVisible());
        // With the script cleared, the service answers normally, so the retry succeeds.
        m_fake->ai().clearScripts();
        // The retry button is the NewAiBtnView inside the error block.
        click(tab->errorView()->errorBlock()->findChild<NewAiBtnView *>());
        QTRY_VERIFY(!tab->errorView()->isNetError());
        // The add card and the two sample knowledge bases.
        QCOMPARE(cards(tab).size(), qsizetype(3));
    }

    void hoveringACardShowsItsDeleteIconAndCutsALongDescription()
    {
        // A description of 400 characters, far more than a card's lines can hold.
        const std::string longText(400, 'x');
        m_fake->ai().script(kList, Reply::envelope(200, "ok", Json::array({dataset(1, "甲", longText.c_str()),
                                                                           dataset(2, "乙")})));
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        // Cards 1 and 2, because card 0 is the add card.
        DataSetFileItemView *first = cards(tab)[1];
        DataSetFileItemView *second = cards(tab)[2];
        QVERIFY(!first->deleteIcon()->isVisible());
        hover(first);
        QTRY_VERIFY(first->isHovered());
        QVERIFY(first->deleteIcon()->isVisible());
        // Moving onto the second card takes the hover off the first, which hides its icon again.
        hover(second);
        QTRY_VERIFY(!first->isHovered());
        QVERIFY(!first->deleteIcon()->isVisible());

        const QStringList lines = first->descriptionLines();
        QVERIFY(!lines.isEmpty());
        // The last drawn line ends either with the single ellipsis character or with the
        // two-character Chinese ellipsis "……".
        QVERIFY(lines.last().endsWith(QChar(0x2026)) || lines.last().endsWith(QStringLiteral("……")));
        // What is drawn is shorter than the 400 characters of the description, so part of it was
        // cut.
        QVERIFY(lines.join("").size() < int(longText.size()));
    }

    void confirmingADeletionReloadsCancellingChangesNothing()
    {
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        // The second knowledge base, card 0 being the add card.
        DataSetFileItemView *study = cards(tab)[2];
        const qint64 id = study->item()->id;
        // The number of list loads so far, so that exactly one reload can be checked after the
        // deletion.
        const size_t loads = m_fake->ai().requestsTo(kList).size();
        hover(study);
        QTRY_VERIFY(study->deleteIcon()->isVisible());
        click(study->deleteIcon());
        QCOMPARE(route(), QStringLiteral("/home")); // the icon's tap is not the card's
        QTRY_VERIFY(dialogButton(QStringLiteral("取消")));
        click(dialogButton(QStringLiteral("取消")));
        QTRY_COMPARE(m_window->router()->dialogCount(), 0);
        // Waits until every request sent has been handled; only then does an empty delete record
        // prove that cancelling sent nothing.
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(m_fake->ai().requestsTo(QStringLiteral("/api/v1/chat/delete-dataset/")).empty());

        hover(study);
        QTRY_VERIFY(study->deleteIcon()->isVisible());
        click(study->deleteIcon());
        QTRY_VERIFY(dialogButton(QStringLiteral("确定")));
        click(dialogButton(QStringLiteral("确定")));
        QTRY_COMPARE(cards(tab).size(), qsizetype(2));
        QCOMPARE(m_window->router()->dialogCount(), 0);
        // Confirming sends the deletion and then exactly one reload of the list.
        QCOMPARE(m_fake->ai().requestsTo(kList).size(), loads + 1);
        QVERIFY(!m_fake->service.data.dataset(id));
    }

    void tappingTheCardsOpensTheWizardAndTheDetailPage()
    {
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        const qint64 id = cards(tab)[1]->item()->id;
        click(cards(tab)[0]);
        QTRY_COMPARE(route(), QStringLiteral("/add_data_set"));
        auto *wizard = currentPage<AddDataSetView>(*m_window);
        // The add card opens the wizard for a new knowledge base: its info is editable and its
        // dataset id is 0.
        QVERIFY(wizard->controller()->isInfoEditable());
        QCOMPARE(wizard->controller()->datasetId(), qint64(0));
        nav().back();
        QTRY_COMPARE(route(), QStringLiteral("/home"));
        click(cards(tab)[1]);
        QTRY_COMPARE(route(), QStringLiteral("/data_set_detail"));
        // A knowledge-base card opens the detail page for its own id.
        QCOMPARE(currentPage<DatasetDetailPageView>(*m_window)->controller()->datasetId, id);
        nav().back();
        QTRY_COMPARE(route(), QStringLiteral("/home"));
        click(tab->hitTestButton());
        QTRY_COMPARE(route(), QStringLiteral("/hit_content_test"));
    }

    // Until its documents are known the page shows no "暂无记录", even with the details shown.
    void noEmptyNoteBeforeTheDocumentsArrive()
    {
        // The status poll is set to 300 ms for this test.
        ScopedDuration poll(Durations::datasetStatusPoll, 300ms);
        const qint64 id = addDataset(*m_fake, 2, 1);
        // The document search never gets a reply, so the poll cannot finish while the details
        // already show.
        m_fake->ai().script(QStringLiteral("/api/v1/chat/get-documents-by-search/"), Reply::never());
        m_window = openWindow();
        nav().toNamed(QStringLiteral("/data_set_detail"), QVariantMap{{"id", id}});
        auto *page = currentPage<DatasetDetailPageView>(*m_window);
        QVERIFY(page);
        QTRY_VERIFY(page->body()->isVisible()); // the details are in
        QVERIFY(!page->controller()->pollDone());
        // With the poll unfinished the table stays hidden, and so does any empty note inside it.
        QVERIFY(!page->table()->isVisible());
        // Once the script is cleared, a later poll gets an answer, which finishes it and shows the
        // table.
        m_fake->ai().clearScripts();
        QTRY_VERIFY(page->controller()->pollDone());
        QVERIFY(page->table()->isVisible());
    }

    void theSecondPageNumbersItsRowsFromOne()
    {
        ScopedDuration poll(Durations::datasetStatusPoll, 150ms);
        DatasetDetailPageView *page = openDetail(addDataset(*m_fake, 23, 1));
        QVERIFY(page);
        QVERIFY(page->body()->isVisible());
        QVERIFY(page->pageBar()->isVisible());
        // Ten rows to a page: 23 documents give the page numbers 1, 2 and 3.
        QCOMPARE(page->pageBar()->shownNumbers(), (QList<int>{1, 2, 3}));
        click(page->pageBar()->numberButton(2));
        // Page 2 starts at doc-11.txt, yet its first row is numbered 1 and its tenth 10, so the
        // number column counts within the page.
        QTRY_COMPARE(page->table()->cellText(0, 1), QStringLiteral("doc-11.txt"));
        QCOMPARE(page->table()->rowCount(), 10);
        QCOMPARE(page->table()->cellText(0, 0), QStringLiteral("1"));
        QCOMPARE(page->table()->cellText(9, 0), QStringLiteral("10"));
        // Column 5 shows each document's status, here "成功".
        QCOMPARE(page->table()->cellText(0, 5), QStringLiteral("成功"));
        QCOMPARE(page->pageBar()->current(), 2);
    }

    void removingTheOnlyDocumentOfAPageLeavesTheEmptyNote()
    {
        ScopedDuration poll(Durations::datasetStatusPoll, 150ms);
        DatasetDetailPageView *page = openDetail(addDataset(*m_fake, 11, 1));
        QVERIFY(page);
        // With eleven documents and ten to a page, page 2 holds a single row.
        click(page->pageBar()->numberButton(2));
        QTRY_COMPARE(page->table()->rowCount(), 1);
        click(page->table()->deleteButton(0));
        QTRY_VERIFY(dialogButton(QStringLiteral("确定")));
        click(dialogButton(QStringLiteral("确定")));
        // After the deletion the page shows the empty note; the page bar is not recomputed from
        // the new count.
        QTRY_VERIFY(page->table()->showsEmptyNote());
        QVERIFY(page->pageBar()->isVisible()); // the old page count stays
    }

    void cancellingAnEditKeepsTheNameButNotTheTypedText()
    {
        ScopedDuration poll(Durations::datasetStatusPoll, 150ms);
        DatasetDetailPageView *page = openDetail(addDataset(*m_fake, 1, 1));
        QVERIFY(page);
        // The name box shows only in edit mode; otherwise the name label shows.
        QVERIFY(!page->nameBox()->isVisible());
        click(page->editButton());
        QVERIFY(page->nameBox()->isVisible());
        page->nameBox()->setFocus();
        page->nameBox()->selectAll();
        typeText(page->nameBox(), QStringLiteral("新名"));
        // Cancel brings the label back with the saved name, 测试库.
        click(page->cancelButton());
        QVERIFY(page->nameLabel()->isVisible());
        QCOMPARE(page->nameLabel()->fullText(), QStringLiteral("测试库"));
        click(page->editButton());
        // The box still holds the typed text when editing resumes, and saving it renames the
        // knowledge base.
        QCOMPARE(page->nameBox()->text(), QStringLiteral("新名"));
        click(page->saveButton());
        QTRY_COMPARE(page->nameLabel()->fullText(), QStringLiteral("新名"));
        QVERIFY(page->nameLabel()->isVisible());
    }

    // The columns take the table's width: the name gives way first, then the others but
    // "操作", which keeps its 160 down to the least width of all.
    void theDocumentColumnsFitTheWidth_data()
    {
        using Widths = std::array<int, document_columns::count>;
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        const auto list = [](Widths w) { return QList<int>(w.begin(), w.end()); };
        // The columns sum to 1204: 150+244+150+150+200+150+160, with the name as column 1 and "操作"
        // as column 6.
        QTest::newRow("room for all") << 1204 << list({150, 244, 150, 150, 200, 150, 160});
        // From 1204 down to 1060 only the name gives way, losing 144 px to reach its least width
        // of 100.
        QTest::newRow("the name at its least") << 1060 << list({150, 100, 150, 150, 200, 150, 160});
        // From 1060 down to 910 the five other columns give up 150 px in total, 45+30+30+10+35,
        // while "操作" keeps 160.
        QTest::newRow("the others give way") << 910 << list({105, 100, 120, 120, 190, 115, 160});
        // At the least total, 760 by the row's sum, every column sits at its own least width.
        QTest::newRow("all at their least") << document_columns::minimumWidth()
                                            << list({60, 100, 90, 90, 180, 80, 160});
    }
    void theDocumentColumnsFitTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        const auto got = document_columns::widthsAt(width);
        QCOMPARE(QList<int>(got.begin(), got.end()), widths);
        // The widths always add up to the given width, so the columns fill the table exactly.
        QCOMPARE(std::accumulate(got.begin(), got.end(), 0), width);
    }

    // In a window 1024 wide the actions of every row show whole and work; a long name is cut.
    void theDocumentTableKeepsItsActionsInANarrowWindow()
    {
        ScopedDuration poll(Durations::datasetStatusPoll, 150ms);
        const qint64 id = addDataset(*m_fake, 1, 1);
        // The name is repeated six times to be far wider than its column in a window 1024 px wide.
        const QString longName = QStringLiteral("一份名字很长很长的文档").repeated(6) + QStringLiteral(".txt");
        m_fake->service.data.documents.back().name = longName;
        DatasetDetailPageView *page = openDetail(id);
        QVERIFY(page);
        m_window->resize(1024, 640);
        DatasetDocumentTable *table = page->table();
        // The table takes the window's width less a 38 px margin on each side: 1024 - 76 = 948.
        QTRY_COMPARE(table->width(), 1024 - 2 * 38);
        QScrollArea *scroll = table->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // Each action button must lie wholly inside the table's visible viewport, not clipped at
        // the right.
        for (QPushButton *action : {table->viewButton(0), table->deleteButton(0)}) {
            const QRect shown(action->mapTo(scroll->viewport(), QPoint(0, 0)), action->size());
            QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(action->text()));
        }
        // The first ElidedLabel of the table is the document's name cell.
        auto *name = table->findChild<ElidedLabel *>();
        QVERIFY(name);
        QCOMPARE(name->fullText(), longName);
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        // The cut name ends left of the widget that holds the actions, so the two never overlap.
        QVERIFY(name->geometry().right() < table->viewButton(0)->parentWidget()->geometry().left());
        click(table->viewButton(0));
        QTRY_COMPARE(m_window->router()->dialogCount(), 1);
    }

    void theViewerFollowsTheAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        // The extension is matched regardless of case, so "A.PDF" opens the PDF viewer.
        QTest::newRow("PDF in capitals") << "http://h/media/1/A.PDF" << int(DocumentViewDialog::Kind::pdf);
        QTest::newRow("txt") << "http://h/media/2/a.txt" << int(DocumentViewDialog::Kind::txt);
        // Only the last extension counts, so "a.txt.pdf" opens as a PDF.
        QTest::newRow("pdf wins over txt") << "http://h/a.txt.pdf" << int(DocumentViewDialog::Kind::pdf);
        // Any other kind, such as docx, gets no viewer.
        QTest::newRow("word") << "http://h/a.docx" << int(DocumentViewDialog::Kind::none);
    }
    void theViewerFollowsTheAddress()
    {
        QFETCH(QString, url);
        QFETCH(int, kind);
        QCOMPARE(int(DocumentViewDialog::kindOf(url)), kind);
    }

    void viewOpensTheTextOfTheDocumentAndItsCloseIconCloses()
    {
        ScopedDuration poll(Durations::datasetStatusPoll, 150ms);
        DatasetDetailPageView *page = openDetail(addDataset(*m_fake, 1, 1));
        QVERIFY(page);
        click(page->table()->viewButton(0));
        QTRY_COMPARE(m_window->router()->dialogCount(), 1);
        auto *dialog = m_window->dialogLayer()->findChild<DocumentViewDialog *>();
        QVERIFY(dialog);
        // The dialog is 80 % as wide as the window, rounded: 0.8 x 1200 = 960.
        QCOMPARE(dialog->width(), qRound(m_window->width() * 0.8));
        auto *viewer = qobject_cast<AiTxtViewer *>(dialog->viewer());
        QVERIFY(viewer);
        // The text viewer loads the document's content after the dialog opens, so the check waits
        // for it.
        QTRY_VERIFY(viewer->textView()->toPlainText().contains(QStringLiteral("第1份文档的内容")));
        click(dialog->closeIcon());
        QTRY_COMPARE(m_window->router()->dialogCount(), 0);
    }

    void theWizardWalksBothStepsAndKeepsWhatWasEntered()
    {
        m_window = openWindow();
        nav().toNamed(QStringLiteral("/add_data_set"));
        auto *wizard = currentPage<AddDataSetView>(*m_window);
        QVERIFY(wizard);
        FileDataSetEditView *edit = wizard->editStep();
        click(edit->nextButton());
        // Next with an empty name stays on the step and shows exactly one toast.
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("请输入知识库的名称")});
        typeText(edit->nameBox(), QStringLiteral("旅行"));
        typeText(edit->descBox(), QStringLiteral("旅行笔记"));
        const QString path = knowledge_pages::writeDocument(m_fake->dir, QStringLiteral("trip.txt"), "第一天去了海边。第二天爬山。");
        QVERIFY(!path.isEmpty());
        m_picker.paths = {path};
        click(edit->uploadArea());
        QTRY_COMPARE(edit->fileRows().size(), qsizetype(1));
        click(edit->nextButton());
        QCOMPARE(wizard->steps()->currentIndex(), 1);
        // The second step's label is marked with the same blue as the hit-test button.
        QVERIFY(wizard->stepLabel(1)->styleSheet().contains("#0257f6"));

        FileDataSetPreviewPartView *preview = wizard->previewStep();
        QVERIFY(preview->showsEmptyNote());
        click(preview->customOption());
        QVERIFY(wizard->controller()->isCustomStrategy());
        preview->separatorBox()->setFocus();
        typeText(preview->separatorBox(), QStringLiteral("。"));
        preview->maxLengthBox()->selectAll();
        // Letters are rejected: "2a0" typed over the selected box leaves "20", and the "0" that
        // follows makes it "200".
        QTest::keyClicks(preview->maxLengthBox(), QStringLiteral("2a0"));
        QCOMPARE(preview->maxLengthBox()->text(), QStringLiteral("20")); // digits only
        QTest::keyClicks(preview->maxLengthBox(), QStringLiteral("0"));
        click(preview->previewButton());
        // The document's two sentences, split at "。", give two segment cards.
        QTRY_COMPARE(preview->segmentCards().size(), qsizetype(2));
        QVERIFY(!preview->showsEmptyNote());

        click(preview->backButton());
        QCOMPARE(wizard->steps()->currentIndex(), 0);
        QCOMPARE(edit->nameBox()->text(), QStringLiteral("旅行"));
        // Coming back with nothing changed keeps the preview and the separator as they were.
        click(edit->nextButton());
        QCOMPARE(preview->segmentCards().size(), qsizetype(2));
        QCOMPARE(preview->separatorBox()->text(), QStringLiteral("。"));

        // Finishing creates the knowledge base in the model and returns to the home route.
        click(preview->finishButton());
        QTRY_COMPARE(route(), QStringLiteral("/home"));
        bool found = false;
        for (const auto &ds : m_fake->service.data.datasets)
            found = found || ds.name == QStringLiteral("旅行");
        QVERIFY(found);
    }

    // Segments shown are those of the settings and documents now chosen: any change to what
    // the preview was made of takes it away (a failed check then leaves nothing standing for
    // the new settings); a custom box edited under the smart strategy changes nothing.
    void aPreviewGoesWhenItsSettingsChange_data()
    {
        // Whether the preview was made under the custom strategy rather than the smart one.
        QTest::addColumn<bool>("custom"); // the strategy previewed
        QTest::addColumn<QString>("change");
        // Whether the same segment widgets stand after the change.
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("toast"); // of "确定并预览" pressed again, if any
        // Choosing custom after a smart preview drops the preview, and the empty separator box
        // then fails the check.
        QTest::newRow("smart, then custom chosen") << false << "custom" << false << "请输入分割的标志符";
        QTest::newRow("custom, then smart chosen") << true << "smart" << false << "";
        QTest::newRow("custom, a separator added") << true << "separator" << false << "";
        // "1" typed after "200" makes "2001", outside 200 to 300, so the next press toasts the
        // range.
        QTest::newRow("custom, the length made invalid") << true << "length" << false << "最大数只支持200-300";
        QTest::newRow("custom, spaces removed") << true << "spaces" << false << "";
        QTest::newRow("custom, another document") << true << "document" << false << "";
        // The separator box is not used under the smart strategy, so typing into it keeps the
        // preview.
        QTest::newRow("smart, a separator typed") << false << "separator" << true << "";
    }
    void aPreviewGoesWhenItsSettingsChange()
    {
        QFETCH(bool, custom);
        QFETCH(QString, change);
        QFETCH(bool, kept);
        QFETCH(QString, toast);
        // Each row starts a fresh wizard on the preview step with one document uploaded.
        AddDataSetView *wizard = openPreviewStep();
        QVERIFY(wizard);
        FileDataSetPreviewPartView *preview = wizard->previewStep();
        if (custom) {
            QVERIFY(previewCustom(preview));
        } else {
            click(preview->previewButton());
            QTRY_VERIFY(!preview->segmentCards().isEmpty());
        }
        // The pointers of the segment widgets, so equality below means the very same widgets
        // remain.
        const QList<QWidget *> before = preview->segmentCards();

        if (change == "custom") {
            click(preview->customOption());
        } else if (change == "smart") {
            click(preview->autoOption());
        } else if (change == "separator") {
            typeInto(preview->separatorBox(), QStringLiteral("！"));
        } else if (change == "length") {
            typeInto(preview->maxLengthBox(), QStringLiteral("1"));
        } else if (change == "spaces") {
            click(preview->removeSpacesBox());
        } else if (change == "document") {
            // Going back, adding more.txt and pressing next again changes the documents the
            // preview was made of.
            click(preview->backButton());
            m_picker.paths = {writeDocument(QStringLiteral("more.txt"))};
            click(wizard->editStep()->uploadArea());
            QTRY_COMPARE(wizard->editStep()->fileRows().size(), qsizetype(2));
            click(wizard->editStep()->nextButton());
        }
        QCOMPARE(preview->segmentCards() == before, kept);
        QCOMPARE(preview->showsEmptyNote(), !kept);
        if (!toast.isEmpty()) {
            // A fresh recorder, so only the toast of this one press is compared.
            m_fake->feedback = RecordingFeedback();
            click(preview->previewButton());
            QCOMPARE(m_fake->feedback.toastTexts(), QStringList{toast});
            // A press that fails its check leaves no segments behind for the new settings.
            QVERIFY(preview->showsEmptyNote());
        }
    }

    // "确定并预览" leaves the caret where the user had it, or nowhere: never in a box of the
    // strategy not chosen.
    void previewingLeavesTheCaretWhereItWas_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::newRow("smart, no caret") << false;
        QTest::newRow("custom, caret in the length") << true;
    }
    void previewingLeavesTheCaretWhereItWas()
    {
        QFETCH(bool, custom);
        AddDataSetView *wizard = openPreviewStep();
        QVERIFY(wizard);
        // Focus is only given inside an active window, so the caret checks below need it.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        FileDataSetPreviewPartView *preview = wizard->previewStep();
        if (custom) {
            QVERIFY(previewCustom(preview));
            // previewCustom clicked the length box last, so the caret is there.
            QVERIFY(preview->maxLengthBox()->hasFocus());
        } else {
            // The caret was in the description box when "下一步" was pressed.
            QWidget *focused = QApplication::focusWidget();
            // After "下一步" the caret is nowhere in the preview step; the class name printed on
            // failure tells where it went.
            QVERIFY2(!focused || !preview->isAncestorOf(focused), focused ? focused->metaObject()->className() : "");
            click(preview->previewButton());
            QTRY_VERIFY(!preview->segmentCards().isEmpty());
        }
        // The check waits for the loading overlay to go, since the caret checks are meaningful
        // only after the preview finished.
        QTRY_VERIFY(!m_window->findChild<LoadingOverlay *>());
        QCOMPARE(preview->separatorBox()->hasFocus(), false);
        QCOMPARE(preview->maxLengthBox()->hasFocus(), custom);
        // Untouched under the smart strategy, the length box still reads "0".
        QCOMPARE(preview->maxLengthBox()->text(), custom ? QStringLiteral("200") : QStringLiteral("0"));
    }

    // The add-file dialog offers the kinds the wizard takes first, then any file.
    void theAddFileDialogOffersTxtAndPdfFirst()
    {
        m_window = openWindow();
        nav().toNamed(QStringLiteral("/add_data_set"));
        auto *wizard = currentPage<AddDataSetView>(*m_window);
        QVERIFY(wizard);
        DesktopServices desktop(m_window.get());
        // The real desktop services replace the scripted picker, so clicking the upload area opens
        // a real QFileDialog.
        FilePicker::install(&desktop);
        click(wizard->editStep()->uploadArea());
        QPointer<QFileDialog> dialog;
        // The dialog is a child of the window, and the check waits until it is both present and
        // shown.
        QTRY_VERIFY((dialog = m_window->findChild<QFileDialog *>()) && dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("文档 (*.txt *.pdf)"), QStringLiteral("所有文件 (*)")}));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("文档 (*.txt *.pdf)"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The QPointer becomes null once Escape has closed and deleted the dialog.
        QTRY_VERIFY(!dialog);
        // A cancelled dialog adds no file to the upload list.
        QVERIFY(wizard->controller()->uploadFiles.isEmpty());
    }

    // A segment card's length stands 20 after the document's name, whole or cut, and the
    // name is selected and copied with the mouse like the rest of the card.
    void theSegmentCardPutsTheLengthAfterTheName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short name") << QStringLiteral("trip.txt") << false;
        QTest::newRow("long name") << QStringLiteral("很长的文件名").repeated(20) + QStringLiteral(".txt") << true;
    }
    void theSegmentCardPutsTheLengthAfterTheName()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, cut);
        FilePartPreviewData data;
        data.file_name = fileName;
        // A length of 12 is shown as "字符数：12个字符", the text used below to find the label.
        data.length = 12;
        data.content = QStringLiteral("第一天去了海边。");
        QWidget host;
        // The card is parented to the host by the layout and dies with it.
        auto *card = new FilePartPreviewItemView(data);
        (new QVBoxLayout(&host))->addWidget(card);
        host.resize(600, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *name = card->findChild<ElidedLabel *>();
        QLabel *length = nullptr;
        for (QLabel *l : card->findChildren<QLabel *>())
            length = l->text() == QStringLiteral("字符数：12个字符") ? l : length;
        QVERIFY(name && length);
        QCOMPARE(name->text() != name->fullText(), cut);
        // The name ends where the drawn, possibly cut, text ends: its left edge plus the advance
        // of text(), not the label's full width.
        const int nameEnd = name->mapTo(card, name->contentsRect().topLeft()).x()
                            + name->fontMetrics().horizontalAdvance(name->text());
        const int lengthStart = length->mapTo(card, length->contentsRect().topLeft()).x();
        // The gap between the end of the name and the length must be 20 px, with 1 px of rounding
        // allowed.
        QVERIFY2(qAbs(lengthStart - nameEnd - 20) <= 1, qPrintable(QStringLiteral("%1 after the name").arg(lengthStart - nameEnd)));
        // The length keeps at least 15 px between its right edge and the card's.
        QVERIFY(length->mapTo(card, QPoint(length->width(), 0)).x() <= card->width() - 15);

        // A drag over the name selects it; Ctrl+C copies what it shows.
        const QRect text = name->contentsRect();
        // The drag runs from just inside the text's left edge to the end of the drawn text, along
        // its middle.
        const QPoint from(text.left() + 1, text.center().y());
        const QPoint to(text.left() + name->fontMetrics().horizontalAdvance(name->text()), text.center().y());
        QGuiApplication::clipboard()->clear();
        QTest::mousePress(name, Qt::LeftButton, {}, from);
        // The move carries the held left button in its buttons state, so the label treats it as a
        // drag that extends the selection.
        QMouseEvent move(QEvent::MouseMove, to, name->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(name, &move);
        QTest::mouseRelease(name, Qt::LeftButton, {}, to);
        // The selection is what the label shows, the cut text for a long name.
        QCOMPARE(name->selectedText(), name->text());
        QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), name->text());
    }

    // The knowledge-base cards and the hit cards each keep their own cell.
    void theCardsOfBothGridsStayApart()
    {
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        click(tab->hitTestButton());
        QTRY_COMPARE(route(), QStringLiteral("/hit_content_test"));
        auto *page = currentPage<HitContentTestView>(*m_window);
        // Every row is selected, so the hit test searches all knowledge bases and returns enough
        // hits to fill more than one row.
        for (QWidget *row : page->dataSetRows())
            click(row);
        typeText(page->questionBox(), QStringLiteral("knowledge base 文档"));
        QTest::keyClick(page->questionBox(), Qt::Key_Return);
        QTRY_VERIFY(!page->showsEmptyNote());
        QTRY_VERIFY(page->hitGrid()->cells().size() > 2);
        checkCardsApart(page->hitGrid(), 1.6);
        // A failed QVERIFY inside the helper only returns from the helper, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;
        nav().back();
        QTRY_COMPARE(route(), QStringLiteral("/home"));
        m_fake->ai().script(kList, Reply::envelope(200, "ok", Json::array({dataset(4, "丁"), dataset(1, "甲"),
                                                                           dataset(3, "丙"), dataset(2, "乙")})));
        // A reload asked of the controller directly, using the four scripted entries.
        Registry::find<NewFilePanelController>()->getListInfo();
        // Four knowledge bases plus the add card.
        QTRY_COMPARE(tab->grid()->cells().size(), qsizetype(5));
        checkCardsApart(tab->grid(), 2.1);
    }

    // At the window's least size the cards are no lower than one line of description needs.
    void atTheLeastWindowEveryCardKeepsALineOfItsDescription()
    {
        const char *description = "用于回答客户关于产品安装、使用和保修的问题，内容来自最新的产品手册和常见问题整理。";
        m_fake->ai().script(kList, Reply::envelope(200, "ok", Json::array({dataset(1, "甲", description),
                                                                           dataset(2, "乙", description),
                                                                           dataset(3, "丙", description)})));
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        // The window is shrunk to its least size, the narrowest the cards can get.
        m_window->resize(ShellWindow::minimumWindowSize);
        QTRY_COMPARE(m_window->size(), ShellWindow::minimumWindowSize);
        QTRY_COMPARE(cards(tab).size(), qsizetype(4));
        for (DataSetFileItemView *card : cards(tab).mid(1)) {
            // Waits until the cards have been laid out narrower than 300 px.
            QTRY_VERIFY(card->width() < 300);
            const QStringList lines = drawn_text::linesOf(card);
            const auto described = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                // A drawn line counts as description when, without its ellipsis, it is a start of
                // the description longer than one character.
                return line.size() > 1 && QString::fromUtf8(description).startsWith(QString(line).remove(kEllipsis));
            });
            QVERIFY2(described, qPrintable(lines.join(QLatin1Char('|'))));
        }
    }

    // The score keeps its whole text beside a long name, however narrow the cards; the
    // name is cut instead.
    void theHitScoreIsNeverCut_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("least window") << ShellWindow::minimumWindowSize;
        // 1366 x 768 at 125 % scaling leaves 1093 x 614 logical pixels: 1366 / 1.25 = 1092.8 and
        // 768 / 1.25 = 614.4.
        QTest::newRow("1366 x 768 at 125 %") << QSize(1093, 614);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    }
    void theHitScoreIsNeverCut()
    {
        QFETCH(QSize, window);
        const auto hit = [](double score) {
            return Json{{"content", "产品的保修期为两年。"}, {"score", score}, {"file_name", "f.pdf"},
                        {"dataset_name", "客户服务与售后支持常见问题知识库（二零二六年版）"}};
        };
        // The scores are sent out of order, and the cards keep that order; each score shows with
        // one decimal, so 0.8734 reads 87.3%.
        m_fake->ai().script(kHits, Reply::envelope(200, "ok", Json{{"hits", Json::array({hit(0.5), hit(1.0), hit(0.8734)})}}));
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        m_window->resize(window);
        click(tab->hitTestButton());
        QTRY_COMPARE(route(), QStringLiteral("/hit_content_test"));
        auto *page = currentPage<HitContentTestView>(*m_window);
        click(page->dataSetRows()[0]);
        typeText(page->questionBox(), QStringLiteral("保修"));
        QTest::keyClick(page->questionBox(), Qt::Key_Return);
        QTRY_COMPARE(page->hitGrid()->cells().size(), qsizetype(3));
        const QStringList scores{QStringLiteral("命中率：50.0%"), QStringLiteral("命中率：100.0%"),
                                 QStringLiteral("命中率：87.3%")};
        for (qsizetype i = 0; i < scores.size(); ++i) {
            auto *card = static_cast<HitContentTestItemView *>(page->hitGrid()->cells()[i]);
            QCOMPARE(card->scoreText(), scores[i]);
            // The header reads from the left: the name, cut, then the whole score.
            const auto header = [card] { return drawn_text::linesOf(card).value(0); };
            // The first drawn line of the card ends with the whole score; the check waits for it
            // because the layout settles after the resize.
            QTRY_VERIFY2(header().endsWith(scores[i]), qPrintable(header()));
            // The long knowledge-base name is what gets cut: its start shows, followed by the
            // ellipsis.
            QVERIFY2(header().startsWith(QStringLiteral("知识库：客户")) && header().contains(kEllipsis), qPrintable(header()));
        }
    }

    void theHitTestKeepsItsStateBetweenVisits()
    {
        FileDataSetListView *tab = openTab();
        QVERIFY(tab);
        click(tab->hitTestButton());
        QTRY_COMPARE(route(), QStringLiteral("/hit_content_test"));
        auto *page = currentPage<HitContentTestView>(*m_window);
        QVERIFY(page->showsEmptyNote());
        // Only the two sample knowledge bases get rows; the add card gets none.
        QCOMPARE(page->dataSetRows().size(), qsizetype(2)); // the add card takes no row
        click(page->sendButton());
        // Sending with nothing selected toasts and sends no request.
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("请先选择知识库")});
        click(page->dataSetRows()[0]);
        page->questionBox()->setFocus();
        QTest::keyClicks(page->questionBox(), QStringLiteral("knowledge base"));
        QTest::keyClick(page->questionBox(), Qt::Key_Return);
        QTRY_VERIFY(!page->showsEmptyNote());
        // A sent question empties the box and moves to the last-question label.
        QCOMPARE(page->questionBox()->toPlainText(), QString());
        QCOMPARE(static_cast<ElidedLabel *>(page->lastQuestionLabel())->fullText(), QStringLiteral("knowledge base"));
        auto *card = static_cast<HitContentTestItemView *>(page->hitGrid()->cells().front());
        QVERIFY(card->scoreText().startsWith(QStringLiteral("命中率：")));
        // The first hit comes from the first sample knowledge base, 产品手册.
        QCOMPARE(card->datasetText(), QStringLiteral("知识库：产品手册"));
        const qsizetype hits = page->hitGrid()->cells().size();

        page->questionBox()->setFocus();
        // Unsent text is left in the box before leaving the page.
        typeText(page->questionBox(), QStringLiteral("留着"));
        nav().back();
        QTRY_COMPARE(route(), QStringLiteral("/home"));
        click(tab->hitTestButton());
        QTRY_COMPARE(route(), QStringLiteral("/hit_content_test"));
        page = currentPage<HitContentTestView>(*m_window);
        // Coming back finds the same hits, the unsent text and the one selected knowledge base,
        // all held across the visit.
        QCOMPARE(page->hitGrid()->cells().size(), hits);
        QCOMPARE(page->questionBox()->toPlainText(), QStringLiteral("留着"));
        QCOMPARE(Registry::find<HitContentController>()->selectedDataSets.size(), qsizetype(1));
    }
};

// The .moc include that follows supplies the meta-object code for the Q_OBJECT class declared in
// this .cpp file.
QTEST_MAIN(TestKnowledgePages)
#include "tst_knowledge_pages.moc"
