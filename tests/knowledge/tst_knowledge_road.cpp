// A newcomer's road through the knowledge bases: a text file and a PDF uploaded, previewed
// and made into a knowledge base; the tab shows it, the detail page follows the documents
// until they are processed, "查看" opens one and the hit test finds a passage.

#include "base/durations.h"
#include "knowledge/view/data_set_file_item_view.h"
#include "knowledge/view/dataset_document_table.h"
#include "knowledge/view/document_view_dialog.h"
#include "knowledge/view/file_data_set_edit_view.h"
#include "knowledge/view/file_data_set_list_view.h"
#include "knowledge/view/file_data_set_preview_part_view.h"
#include "knowledge/view/file_part_preview_item_view.h"
#include "knowledge/view/hit_content_test_item_view.h"
#include "knowledge_pages.h"
#include "support/fake_service.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/widgets/card_grid.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/new_send_btn_view.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using namespace knowledge_pages;
using namespace std::chrono_literals;
using widget_steps::click;

class TestKnowledgeRoad : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<ShellWindow> m_window;
    ScriptedPicker m_picker;

    // Writes one PDF page per string. At 72 dpi one unit is one point, so each string wraps inside
    // a 500 by 600 point box set 40 points in. The two strings below give the two pages that the
    // viewer check expects.
    QString writePdf(const QString &name, const QStringList &pages)
    {
        const QString path = m_fake->dir.filePath(name);
        QPdfWriter writer(path);
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(12);
        painter.setFont(font);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // A new page is started only between strings, because the writer already begins on
            // page one; three strings make three pages, not four.
            if (i > 0)
                writer.newPage();
            painter.drawText(QRect(40, 40, 500, 600), Qt::TextWordWrap, pages[i]);
        }
        // Ending the painter finishes the PDF on disk before its path is handed out.
        painter.end();
        return path;
    }
    // Returns an empty path when the file cannot be opened; the file is flushed and closed when f
    // goes out of scope at return.
    QString writeText(const QString &name, const QByteArray &text)
    {
        const QString path = m_fake->dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(text);
        return path;
    }
    QString route() const { return m_window->router()->currentRoute(); }

private slots:
    // Page slides take no time, so route changes settle without waiting out an animation.
    void initTestCase() { Durations::pageSlide = Durations::ms(0); }
    void init()
    {
        m_fake = std::make_unique<FakeService>();
        FilePicker::install(&m_picker);
    }
    // The window goes first, while the picker, navigator and fake service it was built with still
    // exist.
    void cleanup()
    {
        m_window.reset();
        FilePicker::install(nullptr);
        Navigator::install(nullptr);
        m_fake.reset();
    }

    void fromTwoFilesToAHit()
    {
        // Documents take 400 ms to process and the detail page polls every 200 ms, so polling runs
        // over documents still in progress before they finish. ScopedDuration restores the poll
        // period when the test returns.
        m_fake->service.aiModel.documentProcessing = 400ms;
        ScopedDuration poll(Durations::datasetStatusPoll, 200ms);
        const QString txt = writeText(QStringLiteral("园艺笔记.txt"),
                                      "番茄需要充足的阳光和每天浇水。\n\n月季在春天修剪枝条，秋天施肥。");
        const QString pdf = writePdf(QStringLiteral("orchard.pdf"),
                                     {QStringLiteral("Apple trees need pruning in late winter before the buds open."),
                                      QStringLiteral("Pears ripen off the tree and keep well in a cool cellar.")});

        m_window = openWindow();
        showKnowledgeTab(*m_window);
        auto *tab = currentPage<MyPanel>(*m_window)->findChild<FileDataSetListView *>();
        // There are three cells before anything is added: the add card first, then the sample
        // user's two knowledge bases.
        QTRY_COMPARE(tab->grid()->cells().size(), qsizetype(3));
        click(tab->grid()->cells().front());
        QTRY_COMPARE(route(), QStringLiteral("/add_data_set"));

        auto *wizard = currentPage<AddDataSetView>(*m_window);
        FileDataSetEditView *edit = wizard->editStep();
        typeText(edit->nameBox(), QStringLiteral("果园与花园"));
        typeText(edit->descBox(), QStringLiteral("种植的经验"));
        // Files are added one at a time, waiting for each new row, so the text file comes first;
        // the detail table later shows it as row 0 and the PDF as row 1.
        for (const QString &file : {txt, pdf}) {
            m_picker.paths = {file};
            const qsizetype before = edit->fileRows().size();
            click(edit->uploadArea());
            QTRY_COMPARE(edit->fileRows().size(), before + 1);
        }
        click(edit->nextButton());
        FileDataSetPreviewPartView *preview = wizard->previewStep();
        click(preview->previewButton());
        // On failure the message carries the toasts that were shown, so a rejected preview says
        // why.
        QTRY_VERIFY2(!preview->segmentCards().isEmpty(), qPrintable(m_fake->feedback.toastTexts().join('|')));
        QStringList previewed;
        for (QWidget *card : preview->segmentCards())
            previewed << static_cast<FilePartPreviewItemView *>(card)->contentLabel()->text();
        // Segments must come from both files: the text file and the PDF's second page.
        QVERIFY(previewed.join('|').contains(QStringLiteral("番茄需要充足的阳光")));
        QVERIFY(previewed.join('|').contains(QStringLiteral("Pears ripen off the tree")));

        click(preview->finishButton());
        QTRY_COMPARE(route(), QStringLiteral("/home"));
        // The new knowledge base appears as a fourth cell, at the end of the grid.
        QTRY_COMPARE(tab->grid()->cells().size(), qsizetype(4));
        auto *card = static_cast<DataSetFileItemView *>(tab->grid()->cells().last());
        QCOMPARE(card->item()->name, QStringLiteral("果园与花园"));
        QCOMPARE(card->item()->document_count, qint64(2));
        QCOMPARE(card->item()->assistant_count, qint64(0));

        click(card);
        QTRY_COMPARE(route(), QStringLiteral("/data_set_detail"));
        auto *detail = currentPage<DatasetDetailPageView>(*m_window);
        QTRY_VERIFY(detail->body()->isVisible());
        // In the table, column 5 is the status, 1 the name, 2 the characters and 3 the segments;
        // both rows get up to 5 s to succeed.
        QTRY_VERIFY_WITH_TIMEOUT(detail->table()->rowCount() == 2 &&
                                     detail->table()->cellText(0, 5) == QStringLiteral("成功") &&
                                     detail->table()->cellText(1, 5) == QStringLiteral("成功"),
                                 5000);
        // Polling must also stop once every document has succeeded.
        QTRY_VERIFY(detail->controller()->pollDone());
        QCOMPARE(detail->table()->cellText(0, 1), QStringLiteral("园艺笔记.txt"));
        QVERIFY(detail->table()->cellText(0, 2).toInt() > 20); // characters
        QVERIFY(detail->table()->cellText(1, 3).toInt() >= 1); // segments

        click(detail->table()->viewButton(1));
        QTRY_COMPARE(m_window->router()->dialogCount(), 1);
        auto *dialog = m_window->dialogLayer()->findChild<DocumentViewDialog *>();
        auto *viewer = qobject_cast<AiPdfViewer *>(dialog->viewer());
        QVERIFY(viewer);
        // The PDF loads asynchronously; two pages matches the two strings given to writePdf.
        QTRY_COMPARE_WITH_TIMEOUT(viewer->document()->pageCount(), 2, 10000);
        click(dialog->closeIcon());
        QTRY_COMPARE(m_window->router()->dialogCount(), 0);

        // Going back from the detail page lands on /home, where the same tab widget is still in
        // use.
        nav().back();
        QTRY_COMPARE(route(), QStringLiteral("/home"));
        click(tab->hitTestButton());
        QTRY_COMPARE(route(), QStringLiteral("/hit_content_test"));
        auto *hit = currentPage<HitContentTestView>(*m_window);
        // The last data-set row is the new knowledge base, which the dataset label on the hit
        // confirms below.
        click(hit->dataSetRows().last());
        // Focus first, so the key clicks reach the question box.
        hit->questionBox()->setFocus();
        QTest::keyClicks(hit->questionBox(), QStringLiteral("when to prune apple trees"));
        click(hit->sendButton());
        QTRY_VERIFY(!hit->hitGrid()->cells().isEmpty());
        auto *best = static_cast<HitContentTestItemView *>(hit->hitGrid()->cells().front());
        // The top hit must carry the PDF's first-page sentence, which is what the question asks
        // about.
        QVERIFY(best->contentLabel()->toolTip().contains(QStringLiteral("Apple trees need pruning")));
        QCOMPARE(best->datasetText(), QStringLiteral("知识库：果园与花园"));
    }
};

QTEST_MAIN(TestKnowledgeRoad)
#include "tst_knowledge_road.moc"
