// Server and user text in tool tips: every view that puts such text in a tool tip shows it
// literally when the pointer rests on it, and no file that the text names is opened.

#include "support/fake_service.h"

#include "assistant/view/related_data_set_small_item_view.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_composer.h"
#include "chat/view/chat_doc_preview_widget.h"
#include "config/app_setting_model.h"
#include "knowledge/view/dataset_document_table.h"
#include "knowledge/view/hit_content_test_item_view.h"
#include "model/assistant/available_ai_assistants.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/markdown/markdown_view.h"
#include "ui/plain_tool_tip.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/elided_lines.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QToolTip>
#include <QtTest>

#include <string_view>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {
// What a row shows: the widget tree, and where the pointer rests once it is ready.
struct Shown {
    // Owns the whole widget tree built for a row. The test keeps the Shown until the row ends, so
    // the raw pointers that locate captures are valid only that long.
    std::unique_ptr<QWidget> root;
    QString expected; // the tool tip's text as the user must read it
    // Returns the widget that receives the tool-tip event and sets `at` to a point in that
    // widget's coordinates. It returns nullptr while nothing suitable is laid out, and
    // shownLiterally retries it with QTRY_VERIFY.
    std::function<QWidget *(QPoint &at)> locate;
};

// Aims at the centre of the widget's own rect. For an 80 × 24 label, QRect::center gives (39, 11),
// because the right and bottom edges are 79 and 23.
QWidget *whole(QWidget *w, QPoint &at)
{
    at = w->rect().center();
    return w;
}

// The first character of the first link drawn under `root`.
QWidget *firstLink(QWidget *root, QPoint &at)
{
    // Walks every markdown block, each text block in its document and each fragment in order, and
    // stops at the first fragment formatted as an anchor.
    for (MarkdownTextBlock *block : root->findChildren<MarkdownTextBlock *>()) {
        for (QTextBlock b = block->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                // A block with no layout or no lines has not been laid out yet, so its link has no
                // position. Skipping it lets the caller's retry loop try again later.
                if (!it.fragment().charFormat().isAnchor() || !b.layout() || b.layout()->lineCount() == 0)
                    continue;
                // Fragment positions count from the document start, while QTextLayout counts
                // within one block, so the block's start is subtracted.
                const int pos = it.fragment().position() - b.position();
                const QTextLine line = b.layout()->lineForTextPosition(pos);
                const QPointF origin = block->document()->documentLayout()->blockBoundingRect(b).topLeft();
                // The x is halfway between the cursor before and after the link's first character,
                // and the y is the middle of its line, both shifted by the block's top left. With
                // cursor x 30 and 44, line y 0, height 20 and block origin (4, 4), the point is
                // (41, 14).
                at = (origin + QPointF((line.cursorToX(pos) + line.cursorToX(pos + 1)) / 2, line.y() + line.height() / 2))
                         .toPoint();
                return block;
            }
        }
    }
    // No link has been drawn yet.
    return nullptr;
}

using Build = std::function<Shown(const QString &hostile)>;

// Built once on first use and kept for the run. Each row stores its index into this list, so
// shownLiterally_data and shownLiterally must see the same order. Each Build makes fresh widgets
// for the text it is given.
const std::vector<std::pair<const char *, Build>> &views()
{
    static const std::vector<std::pair<const char *, Build>> all{
        {"elided label", [](const QString &hostile) {
             auto label = std::make_unique<ElidedLabel>(hostile);
             // 80 px is narrower than any row's text, so the label cannot show it whole.
             label->resize(80, 24);
             QWidget *w = label.get();
             return Shown{std::move(label), hostile, [w](QPoint &at) { return whole(w, at); }};
         }},
        {"hit card, knowledge base", [](const QString &hostile) {
             auto card = std::make_unique<HitContentTestItemView>(HitTestModel{.content = QStringLiteral("段落"), .score = 0.5,
                                                                             .dataset_name = hostile});
             card->resize(400, 250);
             // The first ElidedLabel child of the card is taken as the one that carries the
             // knowledge-base name.
             QWidget *w = card->findChild<ElidedLabel *>();
             // The tip puts a fixed prefix before the name, so in the long row the cut falls at a
             // different offset in the emoji run than in views that show the name alone.
             return Shown{std::move(card), QStringLiteral("知识库：") + hostile, [w](QPoint &at) { return whole(w, at); }};
         }},
        {"hit card, segment", [](const QString &hostile) {
             auto card = std::make_unique<HitContentTestItemView>(HitTestModel{.content = hostile, .score = 0.5,
                                                                             .dataset_name = QStringLiteral("库")});
             card->resize(400, 250);
             QWidget *w = card->contentLabel();
             return Shown{std::move(card), hostile, [w](QPoint &at) { return whole(w, at); }};
         }},
        {"linked knowledge-base chip", [](const QString &hostile) {
             auto record = std::make_shared<DataSetListModel>();
             record->id = 3;
             record->name = hostile;
             // The chip is built with no parent from a record that holds the text as its name.
             auto chip = std::make_unique<RelatedDatasetSmallItemView>(record, nullptr);
             chip->resize(190, 100);
             QWidget *w = chip.get();
             return Shown{std::move(chip), hostile, [w](QPoint &at) { return whole(w, at); }};
         }},
        {"document table, file name", [](const QString &hostile) {
             auto table = std::make_unique<DatasetDocumentTable>(nullptr, nullptr);
             table->resize(1200, 400);
             table->setDocuments({Document{.id = 1, .name = hostile, .status = 1}});
             QWidget *root = table.get();
             return Shown{std::move(table), hostile, [root](QPoint &at) -> QWidget * {
                              // The file-name label is the first QLabel with a tool tip set. It
                              // may not exist until the table has built its row, and until then
                              // locate returns nullptr.
                              for (QLabel *label : root->findChildren<QLabel *>()) {
                                  if (!label->toolTip().isEmpty())
                                      return whole(label, at);
                              }
                              return nullptr;
                          }};
         }},
        {"reference panel title", [](const QString &hostile) {
             // Every row of this view shares the drawer controller registered in initTestCase. Its
             // title is set before the panel is built, and the next row overwrites it.
             auto *drawer = Registry::find<NewHomeChatDrawerController>();
             drawer->docTitle.set(hostile);
             auto panel = std::make_unique<ChatDocPreviewWidget>();
             QWidget *w = panel->titleLabel();
             return Shown{std::move(panel), hostile, [w](QPoint &at) { return whole(w, at); }};
         }},
        {"composer intro, assistant name", [](const QString &hostile) {
             auto assistant = std::make_shared<AvailableAiAssistants>();
             assistant->name = hostile;
             // The current assistant is a setting that outlives the row, and each row of this view
             // replaces it.
             AppSettingModel::current()->curAssistant.set(assistant);
             // Created without a parent and handed to the composer, then reparented to it, so it
             // is deleted with the root when the row ends.
             auto *chat = new HomeChatController;
             chat->needCenterInput.set(true); // the intro shows in the centred mode
             auto composer = std::make_unique<ChatComposer>(chat);
             chat->setParent(composer.get());
             composer->resize(800, 300);
             QWidget *w = composer->introTitle();
             // The intro shows a fixed sentence with the name in place of %1, so the whole
             // sentence is the expected tip.
             return Shown{std::move(composer), QStringLiteral("我是 %1，很高兴见到你!").arg(hostile),
                          [w](QPoint &at) { return whole(w, at); }};
         }},
        {"markdown link title", [](const QString &hostile) {
             // The text becomes the title of the one link, and the tip is that title. Locate
             // therefore aims at the link's first character rather than at the widget's centre.
             auto view = std::make_unique<MarkDownView>(QStringLiteral("见 [说明](https://example.com/a '%1') 一节").arg(hostile));
             view->resize(600, 200);
             QWidget *root = view.get();
             return Shown{std::move(view), hostile, [root](QPoint &at) { return firstLink(root, at); }};
         }},
    };
    return all;
}
} // namespace

class TestServerTextToolTips : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The fake service lives for the whole run and is released in cleanupTestCase.
        m_fs = std::make_unique<FakeService>();
        // Registers the drawer controller that the reference-panel row finds with Registry::find.
        // It stays registered for every row.
        Registry::put(new NewHomeChatDrawerController);
    }
    void cleanupTestCase() { m_fs.reset(); }

    void shownLiterally_data()
    {
        // Index into views() of the view that a row builds.
        QTest::addColumn<int>("view");
        // A name far longer than a tip can show, ending in surrogate pairs so that every
        // offset a view puts before it lands the cut inside a pair in some row.
        QTest::addColumn<QString>("tail");
        // Each view gets a row with the markup alone and, except the markdown link, one with the
        // long tail, so 8 views give 15 rows. Each emoji is one code point stored as two UTF-16
        // units, so 100,000 of them make 200,000 QString characters.
        for (size_t i = 0; i < views().size(); ++i) {
            QTest::addRow("%s, markup", views()[i].first) << int(i) << QString();
            // A link title is no name: its text is a long markdown text, built over frames.
            if (std::string_view(views()[i].first) != "markdown link title")
                QTest::addRow("%s, 200,000 characters", views()[i].first) << int(i) << QStringLiteral("😀").repeated(100'000);
        }
    }
    void shownLiterally()
    {
#ifdef Q_OS_LINUX
        QFETCH(int, view);
        QFETCH(QString, tail);
        // A real picture in a temporary directory, named by the markup in the text. If any view
        // rendered the text as HTML, painting the img tag would open this file.
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("local.png"));
        // The pixels do not matter; the file only has to exist for an open to be seen.
        QImage(40, 40, QImage::Format_RGB32).save(picture);
        // The watch reports every open of the picture. IN_NONBLOCK makes read return -1 at once
        // when no event is queued, and the final check depends on that.
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0 && inotify_add_watch(watch, QFile::encodeName(picture).constData(), IN_OPEN) >= 0);
        // Closes the inotify descriptor on every way out of the row, including a failed QVERIFY
        // that returns early.
        const auto closeWatch = qScopeGuard([watch] { close(watch); });
        const QString hostile = QStringLiteral("文档：<img src=\"%1\">").arg(picture) + tail;

        // Hides any tip left from the previous row and waits until it is gone, so the visibility
        // check below can only pass on this row's tip.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        Shown shown = views()[size_t(view)].second(hostile);
        shown.root->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.root.get()));
        QPoint at;
        QWidget *target = nullptr;
        // Polls locate until a widget is ready, since some views lay out their text only after
        // being shown.
        QTRY_VERIFY((target = shown.locate(at)) != nullptr);

        // The pointer rests on the text.
        QHelpEvent rest(QEvent::ToolTip, at, target->mapToGlobal(at));
        // A synthetic tool-tip event at the local point, with the matching global position, sent
        // straight to the widget as if the pointer had come to rest there.
        QApplication::sendEvent(target, &rest);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tip must be exactly what plainToolTip makes of the expected text. Parsing the tip
        // back as HTML must then yield the text itself, which means the markup shows as
        // characters.
        QCOMPARE(QToolTip::text(), plainToolTip(shown.expected));
        const QString readText = QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
        if (tail.isEmpty()) {
            QCOMPARE(readText, shown.expected);
        } else {
            // The first characters as they are, a pair kept whole, then an ellipsis.
            QVERIFY(readText.endsWith(QChar(0x2026)));
            // The cut keeps kLongestShownLine UTF-16 units, or one fewer when the last kept unit
            // would be the high half of a pair. startsWith checks that nothing before the cut was
            // altered.
            const QString kept = readText.chopped(1);
            QVERIFY(kept.size() == kLongestShownLine || kept.size() == kLongestShownLine - 1);
            QVERIFY(shown.expected.startsWith(kept));
            QVERIFY(!kept.back().isHighSurrogate());
        }
        // Grabbing each tip label forces it to paint now, so any picture that painting would load
        // is opened before the watch is read.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel"))
                top->grab(); // drawn as the user sees it
        }
        char events[4096];
        // With no IN_OPEN event queued, the non-blocking read fails with -1. Any event means
        // something opened the picture.
        QCOMPARE(read(watch, events, sizeof events), ssize_t(-1)); // nothing opened the picture
        // Hides this row's tip so the next row starts with none showing.
        QToolTip::hideText();
#else
        // Without inotify there is no way to see file opens, so the test is skipped.
        QSKIP("watches file opens with inotify");
#endif
    }

private:
    std::unique_ptr<FakeService> m_fs;
};

QTEST_MAIN(TestServerTextToolTips)
#include "tst_server_text_tool_tips.moc"
