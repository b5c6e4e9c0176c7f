#include "base/clock.h"
#include "base/durations.h"
#include "base/system_services.h"
#include "support/loopback_files.h"
#include "support/markdown_kinds.h"
#include "support/scoped_value.h"
#include "ui/desktop_services.h"
#include "ui/markdown/markdown_block_stream.h"
#include "ui/markdown/markdown_image_view.h"
#include "ui/markdown/markdown_style.h"
#include "ui/markdown/markdown_table_view.h"
#include "ui/markdown/markdown_text_block.h"
#include "ui/markdown/markdown_tree.h"
#include "ui/markdown/markdown_view.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSemaphore>
#include <QStandardPaths>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {
// The inline runs of a node as "text:…", "tag:…", "link:…(…)"; adjacent texts merged.
QString runsOf(const MdNode &node)
{
    QStringList out;
    std::function<void(const MdNode &)> walk = [&](const MdNode &n) {
        switch (n.type) {
        case MdNode::Type::text:
        case MdNode::Type::softBreak:
            if (!out.isEmpty() && out.last().startsWith("text:"))
                out.last() += n.plainText();
            else
                out << "text:" + n.plainText();
            return;
        case MdNode::Type::tag:
            out << "tag:" + n.literal;
            return;
        case MdNode::Type::code:
            out << "code:" + n.literal;
            return;
        case MdNode::Type::link:
            out << "link:" + n.plainText() + "(" + n.url + ")";
            return;
        default:
            for (const MdNode &c : n.children)
                walk(c);
        }
    };
    walk(node);
    return out.join("|");
}

// The literal of every text node, in reading order, "|" between them.
QString textsOf(const MdNode &node)
{
    QStringList out;
    std::function<void(const MdNode &)> walk = [&](const MdNode &n) {
        if (n.type == MdNode::Type::text)
            out << n.literal;
        for (const MdNode &c : n.children)
            walk(c);
    };
    walk(node);
    return out.join("|");
}

struct Anchor {
    MarkdownTextBlock *block;
    int position;
    QString text;
};

// Every anchor drawn by the block, in reading order.
void anchorsIn(MarkdownTextBlock *block, std::vector<Anchor> &out)
{
    for (QTextBlock b = block->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                out.push_back({block, it.fragment().position(), it.fragment().text()});
}

// Every anchor drawn by the view, in reading order.
std::vector<Anchor> anchorsOf(QWidget *view)
{
    std::vector<Anchor> out;
    for (MarkdownTextBlock *block : view->findChildren<MarkdownTextBlock *>())
        anchorsIn(block, out);
    return out;
}

// The middle of the character at `position` of a drawn block; with `edge`, just right of the
// place before it.
QPoint pointAt(const MarkdownTextBlock *block, int position, bool edge = false)
{
    const QTextDocument *doc = block->document();
    const QTextBlock b = doc->findBlock(position);
    const int at = position - b.position();
    const QTextLine line = b.layout()->lineForTextPosition(at);
    const QPointF origin = doc->documentLayout()->blockBoundingRect(b).topLeft();
    const qreal x = edge ? line.cursorToX(at) + 1 : (line.cursorToX(at) + line.cursorToX(at + 1)) / 2;
    return (origin + QPointF(x, line.y() + line.height() / 2)).toPoint();
}

// Returns once the view has built all of its text: long texts are parsed on a worker.
bool waitRendered(MarkDownView &view)
{
    while (view.hasPendingText()) {
        QSignalSpy rendered(&view, &MarkDownView::rendered);
        if (!rendered.wait())
            return false;
    }
    return true;
}

// The distance between the first two lines of the text block holding `text`, 0 when none
// holds it or it stands on one line.
int linePitch(QWidget *view, const QString &text)
{
    for (MarkdownTextBlock *block : view->findChildren<MarkdownTextBlock *>()) {
        if (!block->toPlainText().contains(text))
            continue;
        const QTextLayout *layout = block->document()->begin().layout();
        return layout->lineCount() > 1 ? qRound(layout->lineAt(1).y() - layout->lineAt(0).y()) : 0;
    }
    return 0;
}

// `*a **a ` n times, `b`, ` a** a*` n times: emphasis nested 2n deep.
QString nestedEmphasis(int n) { return QStringLiteral("*a **a ").repeated(n) + "b" + QStringLiteral(" a** a*").repeated(n); }

// A real click in the middle of the anchor's first character. The pointer comes over the
// block first, as a hand's does: a table's chunk measured since it was drawn is laid out
// again when touched.
void clickAnchor(const Anchor &a)
{
    QTest::mouseMove(a.block, a.block->rect().center());
    QTest::mouseClick(a.block, Qt::LeftButton, {}, pointAt(a.block, a.position));
}

// A drag with the left button from one place between characters to another.
void drag(MarkdownTextBlock *block, int from, int to)
{
    const QPoint end = pointAt(block, to, true);
    QTest::mousePress(block, Qt::LeftButton, {}, pointAt(block, from, true));
    QMouseEvent move(QEvent::MouseMove, end, block->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(block, &move);
    QTest::mouseRelease(block, Qt::LeftButton, {}, end);
}

class NullServices final : public SystemServices
{
public:
    QStringList previews, clipboard;
    void setClipboardText(const QString &text) override { clipboard << text; }
    bool setClipboardImageFile(const QString &, QString *) override { return false; }
    void showPreviewFileDialog(const QString &url, ImageOrigin) override { previews << url; }
};

const QString kLateJoins = QStringLiteral(
    "1. foo\n2.\n3. bar\n\n段落\n| a | b |\n|---|---|\n| 1 | 2 |\n\n~~删除 *强调 **加粗*** 线~~ 后\n\n"
    "- 一\n-\n- 三\n\n标题\n===\n\n前\n| x |\n|:-:|\n下一行\n\n> 引用\n懒续行\n");

// A reply the way an assistant writes one: every kind of block the chat sees.
const QString kReply = QStringLiteral(
    "# 快速排序\n\n快速排序是一种**分治**算法，平均复杂度 `O(n log n)`，详见 [维基](https://zh.wikipedia.org/wiki/快速排序)。\n\n"
    "## 步骤\n\n1. 选一个基准\n2. 分区：\n   - 小于基准的放左边\n   - 大于的放右边\n3. 递归\n\n"
    "> 提示：基准选得好，效率才高。\n\n---\n\n"
    "| 情况 | 复杂度 |\n|:--|--:|\n| 平均 | O(n log n) |\n| 最坏 | O(n²) #换个基准# |\n\n"
    "```java\nvoid sort(int[] a, int lo, int hi) {\n    if (lo >= hi) return;\n}\n```\n\n"
    "试试 #写一首诗# 或 ~~别的~~ www.example.com 吧。\n");
} // namespace

class TestMarkdownView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_http.isListening());
    }
    void init()
    {
        Clock::resetForTest();
        m_services = NullServices();
        SystemServices::install(&m_services);
    }
    void cleanup() { SystemServices::install(nullptr); }

    void tagSyntax_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("runs");
        QTest::addColumn<bool>("heading");
        QTest::newRow("tag between texts") << "试试 #写一首诗# 吧" << "text:试试 |tag:写一首诗|text: 吧" << false;
        QTest::newRow("empty tag") << "##" << "tag:" << false;
        QTest::newRow("hashes alone") << "###" << "tag:|text:#" << false;
        QTest::newRow("blanks kept") << "a # b # c" << "text:a |tag: b |text: c" << false;
        QTest::newRow("single hash is text") << "第 # 号" << "text:第 # 号" << false;
        QTest::newRow("heading stays a heading") << "# 标题" << "text:标题" << true;
        QTest::newRow("empty heading with a blank") << "## " << "" << true;
        QTest::newRow("tag in a heading") << "## 标题 #a#" << "text:标题 |tag:a" << true;
        QTest::newRow("tag across a line break") << "#第一行\n第二行#" << "tag:第一行\n第二行" << false;
        QTest::newRow("code span wins") << "`#a#` #b#" << "code:#a#|text: |tag:b" << false;
        QTest::newRow("tag in a table cell") << "| a |\n|---|\n| x #t# |" << "text:ax |tag:t" << false;
    }
    void tagSyntax()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, runs);
        QFETCH(bool, heading);
        const MdNode doc = parseMarkdown(markdown);
        QCOMPARE(doc.children.size(), size_t(1));
        QCOMPARE(runsOf(doc.children.front()), runs);
        QCOMPARE(doc.children.front().type == MdNode::Type::heading, heading);
    }

    // Containers nested deeper than the view draws collapse into their text, as plain text
    // writes it: paragraphs a blank line apart, items with their markers, tables as rows.
    void deepNestingCollapsesIntoItsText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("texts");
        const QString quotes = QString("> ").repeated(26);
        QTest::newRow("block quotes") << quotes + "一\n" + quotes + "\n" + quotes + "二" << "一\n\n二";
        QTest::newRow("emphasis") << QString("*a ").repeated(26) + "b" + QString(" a*").repeated(26)
                                  << QString("a |").repeated(23) + "a a a b a a a" + QString("| a").repeated(23);
        QString lists;
        for (int i = 0; i < 12; ++i)
            lists += QString("  ").repeated(i) + "- 层\n";
        const QString indent = QString("  ").repeated(12);
        lists += "\n" + indent + "3. 甲\n" + indent + "4. 乙\n" + indent + "   - 丙\n";
        QTest::newRow("lists") << lists << QString("层|").repeated(12) + "3.  甲\n4.  乙\n      - 丙";
        const QString table = QString("> ").repeated(24);
        QTest::newRow("table") << table + "| a | b |\n" + table + "|:-|-|\n" + table + "| x \\| y | ~~删~~ |"
                               << "| a | b |\n| :-- | --- |\n| x \\| y | ~删~ |";
    }
    void deepNestingCollapsesIntoItsText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, texts);
        QCOMPARE(textsOf(parseMarkdown(markdown)), texts);
    }

    // The library keeps process-wide state while it parses: parses on several threads at once
    // come out as each alone.
    void parsesAtOnceEqualOneAlone()
    {
        QString text;
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("第%1行 ~~删去~~ #标签%1# 见 www.e%1.example 或 https://x.example/%1%2\n")
                        .arg(i)
                        .arg(i % 10 == 9 ? "\n" : "");
        const MdNode alone = parseMarkdown(text);
        std::atomic<int> differing = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 30; ++i)
                    if (!(parseMarkdown(text) == alone))
                        ++differing;
            });
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(differing.load(), 0);
    }

    // A text short enough for the UI thread that finds the parser taken goes to the workers,
    // so the UI thread never waits behind a long parse; it renders as if parsed in place.
    void aTakenParserSendsTheTextToTheWorkers()
    {
        QSemaphore held, released;
        std::thread parse([&] {
            const std::lock_guard lock(cmarkParseLock());
            held.release();
            released.tryAcquire(1, 10'000); // bounded: a view that waits for the lock ends the wait
        });
        held.acquire();
        MarkDownView view(kReply);
        const bool handedOn = view.hasPendingText() && view.blockWidgets().empty();
        released.release();
        parse.join();
        QVERIFY(handedOn);
        QVERIFY(waitRendered(view));
        MarkDownView fresh(kReply);
        QVERIFY(waitRendered(fresh)); // a worker parse left by another test may hold the parser
        QCOMPARE(view.blockWidgets().size(), fresh.blockWidgets().size());
        QStringList shown, expected;
        for (const Anchor &a : anchorsOf(&view))
            shown << a.text;
        for (const Anchor &a : anchorsOf(&fresh))
            expected << a.text;
        QCOMPARE(shown, expected);
        QCOMPARE(shown, QStringList({"维基", "换个基准", "写一首诗", "www.example.com"}));
    }

    // An ordered list counts from its own first number, fresh and streamed line by line.
    void orderedListMarkers_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("markers");
        QTest::newRow("starts at 3") << "3. 三\n4. 四\n5. 五\n" << QStringList{"3.", "4.", "5."};
        QTest::newRow("a code block between") << "3. 三\n4. 四\n\n```\n代码\n```\n\n5. 五\n6. 六\n"
                                              << QStringList{"3.", "4.", "5.", "6."};
        QTest::newRow("nested") << "2. 外\n\n   7. 内\n   8. 内\n3. 外\n" << QStringList{"2.", "7.", "8.", "3."};
    }
    void orderedListMarkers()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, markers);
        const auto markersOf = [](QWidget *view) {
            static const QRegularExpression marker(QStringLiteral("^\\d+\\.$"));
            QStringList out;
            for (MarkdownTextBlock *block : view->findChildren<MarkdownTextBlock *>()) {
                if (block->isVisibleTo(view) && marker.match(block->toPlainText()).hasMatch())
                    out << block->toPlainText();
            }
            return out;
        };
        MarkDownView fresh(markdown);
        QVERIFY(waitRendered(fresh));
        QCOMPARE(markersOf(&fresh), markers);

        ScopedDuration everyUpdate(Durations::markdownFrame, std::chrono::milliseconds(0));
        MarkDownView streamed{QString()};
        for (qsizetype end = markdown.indexOf('\n'); end >= 0; end = markdown.indexOf('\n', end + 1)) {
            streamed.setText(markdown.left(end + 1));
            QVERIFY(waitRendered(streamed));
        }
        streamed.flush();
        QCOMPARE(markersOf(&streamed), markers);
    }

    void linksAndTagsCallTheirCallbacks()
    {
        QStringList links, tags;
        MarkDownOptions options;
        options.onLinkTap = [&](const QString &url) { links << url; };
        options.onTagTap = [&](const QString &tag) { tags << tag; };
        MarkDownView view(kReply, options);
        view.resize(640, view.heightForWidth(640));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QStringList shown;
        for (const Anchor &a : anchorsOf(&view)) {
            shown << a.text;
            clickAnchor(a);
        }
        QCOMPARE(shown, QStringList({"维基", "换个基准", "写一首诗", "www.example.com"}));
        QCOMPARE(links, QStringList({"https://zh.wikipedia.org/wiki/快速排序", "http://www.example.com"}));
        QCOMPARE(tags, QStringList({"换个基准", "写一首诗"}));
    }

    // A tag stands 5 px right of the character before it, and 10 px stay below its paragraph,
    // as laid out.
    void tagsHaveRoomAround()
    {
        MarkDownView view("试试 #写一首诗# 吧");
        view.resize(400, view.heightForWidth(400));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const std::vector<Anchor> anchors = anchorsOf(&view);
        QCOMPARE(anchors.size(), size_t(1));
        const Anchor &tag = anchors.front();
        QCOMPARE(tag.block->toPlainText(), QStringLiteral("试试 写一首诗 吧"));
        const QTextDocument *doc = tag.block->document();
        const QTextBlock block = doc->findBlock(tag.position);
        const QTextLine line = block.layout()->lineForTextPosition(tag.position - block.position());
        const int blank = int(QStringLiteral("试试 ").size()); // the character before the tag ends here
        const qreal gap = line.cursorToX(tag.position - block.position()) - line.cursorToX(blank);
        QVERIFY2(gap >= 5, qPrintable(QString::number(gap)));
        QTextCursor inTag(tag.block->document());
        inTag.setPosition(tag.position + 1);
        const qreal textBottom = doc->documentLayout()->blockBoundingRect(block).top() + line.y() + line.ascent() +
                                 QFontMetricsF(inTag.charFormat().font()).descent();
        const qreal below = tag.block->height() - textBottom;
        QVERIFY2(below >= 10, qPrintable(QString::number(below)));
    }

    void markdownCannotPoseAsATag()
    {
        QStringList links, tags;
        MarkDownOptions options;
        options.onLinkTap = [&](const QString &url) { links << url; };
        options.onTagTap = [&](const QString &tag) { tags << tag; };
        // Side by side, the two links are one run of text: each character calls its own.
        MarkDownView view("[点我](0)[也点我](1)", options);
        view.resize(400, view.heightForWidth(400));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *block = view.findChild<MarkdownTextBlock *>();
        QCOMPARE(block->toPlainText(), QStringLiteral("点我也点我"));
        for (int position : {0, 1, 2, 4})
            QTest::mouseClick(block, Qt::LeftButton, {}, pointAt(block, position));
        QCOMPARE(links, QStringList({"0", "0", "1", "1"}));
        QVERIFY(tags.isEmpty());
    }

    // Streamed in random pieces, the view ends exactly as a fresh view of the whole text,
    // and the blocks that were done before the end were never rebuilt.
    void streamedEqualsFresh_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("reply") << kReply;
        // Appended text that turns earlier lines into something else.
        QTest::newRow("late turns") << QStringLiteral(
            "第一段\n\n标题\n---\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n- 一\n- 二\n\n  二的续行\n懒续行\n\n"
            "<!-- 注释\n\n仍是注释 -->\n\n```\n没有关上的代码\n\n还是代码\n");
        QTest::newRow("reference defined later") << QStringLiteral(
            "见 [文档][d] 和 [别的][e]。\n\n中间一段\n\n[d]: https://example.com/d\n[e]: https://example.com/e \"题\"\n");
        QTest::newRow("line ends") << QStringLiteral("一\r\n\r\n二\r三\r\r- 四\r\n- 五\n\n六");
        // Blocks whose meaning the next line changes: an item after an empty one joins the
        // list, a delimiter row takes the paragraph's last line as its header.
        QTest::newRow("late joins") << kLateJoins;
        QTest::newRow("long paragraph") << QStringLiteral("很长的一段，").repeated(1500) + QStringLiteral("\n\n[尾](https://example.com)");
        // Enough blocks that finished ones are grouped; a definition at the end rebuilds all.
        QString many;
        for (int i = 0; i < 90; ++i)
            many += QStringLiteral("第 %1 段，见 [文档][d]。\n\n").arg(i) + (i % 9 == 4 ? QStringLiteral("- 项\n- 项\n\n") : QString());
        QTest::newRow("many blocks") << many;
        QTest::newRow("many blocks, reference defined last") << many + QStringLiteral("[d]: https://example.com/d\n");
        // Tables longer than their chunks of rows, where late rows widen the columns the rows
        // above were laid out at, unwrapped and wrapped.
        QString table = QStringLiteral("| 号 | 名 |\n|--|:-:|\n");
        QString wide = table;
        for (int i = 0; i < 70; ++i) {
            table += QStringLiteral("| %1 | %2 |\n").arg(i).arg(i % 40 == 39 ? QStringLiteral("更宽的名字") : QStringLiteral("名"));
            wide += QStringLiteral("| %1 | %2 |\n").arg(i).arg(i == 60 ? QStringLiteral("很长的说明，").repeated(40) : QStringLiteral("名"));
        }
        QTest::newRow("long table") << table + QStringLiteral("\n后记");
        QTest::newRow("long wrapped table") << wide;
        // Longer than a group of rows, with items whose content the next lines change.
        QString items;
        for (int i = 0; i < 40; ++i)
            items += QStringLiteral("%1. 第 %1 项%2\n").arg(i + 1).arg(i % 10 == 5 ? QStringLiteral("\n   - 子项\n   - 子项") : QString());
        QTest::newRow("long list") << items + QStringLiteral("\n后记");
    }
    void streamedEqualsFresh()
    {
        QFETCH(QString, reply);
        MarkDownView fresh(reply);
        QVERIFY(waitRendered(fresh));
        fresh.resize(600, fresh.heightForWidth(600));
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QImage expected = fresh.grab().toImage();
        // However the blocks are held, they stand one gap apart.
        const std::vector<QWidget *> &blocks = fresh.blockWidgets();
        for (size_t i = 1; i < blocks.size(); ++i) {
            const int gap = blocks[i]->mapTo(&fresh, QPoint()).y() - blocks[i - 1]->mapTo(&fresh, QPoint(0, blocks[i - 1]->height())).y();
            QCOMPARE(gap, 2 * MarkdownStyle::blockSpace);
        }

        ScopedDuration everyUpdate(Durations::markdownFrame, std::chrono::milliseconds(0));
        for (quint32 seed : {1u, 2u, 3u}) {
            QRandomGenerator rng(seed);
            MarkDownView streamed{QString()};
            streamed.resize(600, 100);
            QWidget *firstBlock = nullptr;
            for (qsizetype at = 0; at < reply.size();) {
                at = qMin(reply.size(), at + 1 + qsizetype(rng.bounded(12)));
                streamed.setText(reply.left(at));
                // A slow frame leaves the rest to the next ones, which come from the event loop.
                QVERIFY(waitRendered(streamed));
                if (!firstBlock && streamed.blockWidgets().size() >= 3)
                    firstBlock = streamed.blockWidgets().front();
            }
            streamed.flush();
            if (QTest::currentDataTag() == QLatin1String("reply"))
                QVERIFY(firstBlock && streamed.blockWidgets().front() == firstBlock);
            streamed.resize(600, streamed.heightForWidth(600));
            streamed.show();
            QVERIFY(QTest::qWaitForWindowExposed(&streamed));
            QCOMPARE(streamed.blockWidgets().size(), fresh.blockWidgets().size());
            QCOMPARE(streamed.size(), fresh.size());
            QVERIFY2(streamed.grab().toImage() == expected, qPrintable(QString("seed %1").arg(seed)));
        }
    }

    // A reply streamed a character at a time never shows a construct the next characters
    // turn into another one: every frame's blocks are, kind by kind, what the whole reply
    // has there, their text a start of its text. What a frame shows is never taken back by
    // the next, a table's row shows once its line has come, and nothing waits past a few
    // hundred characters. A finished block (a blank line after it) shows at once, and once
    // the reply no longer grows all of it shows.
    void aStreamedReplyShowsOnlySettledText_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("reply") << kReply;
        QTest::newRow("table") << QStringLiteral(
            "方案对比如下：\n\n| 方案 | 优点 | 注意 |\n|--|:-:|--:|\n| 甲 | **快** | 贵 |\n| 乙 | `稳` | 慢 |\n\n结论。\n");
        QTest::newRow("table after a paragraph line") << QStringLiteral("说明：\n| a | b |\n|---|---|\n| 1 | 2 |\n");
        QTest::newRow("pipes that make no table") << QStringLiteral("a | b 不是表格\n下一行\n\n| x | y |\n|---|\n完\n");
        QTest::newRow("a long line starting like a row") << QStringLiteral("| ") + QStringLiteral("很长的单元格").repeated(150)
                                                               + QStringLiteral(" |\n后文\n");
        QTest::newRow("emphasis") << QStringLiteral(
            "这是**加粗**和*斜体*，还有__粗__与_斜_，以及~~删除~~和`代码`、``双`引号``。\n\n**整行加粗**\n\n"
            "~~删除 *强调 **加粗*** 线~~ 后\n");
        QTest::newRow("code fences") << QStringLiteral(
            "代码：\n\n```java\nint a = b || c;\n// | 不是表格 **也不是**\n- 1. # 都不是\n``不是结尾\n```\n\n"
            "~~~\n~~ x\n~~~~\n\n后文\n");
        QTest::newRow("lists") << QStringLiteral(
            "要点：\n- 第一\n- 第二\n\n1. 先明确目标：写清楚\n2. 再动手\n10. 第十\n\n* 星号\n+ 加号\n\n2024年的计划\n");
        QTest::newRow("headings and rules") << QStringLiteral("# 标题\n\n## 二级\n\n---\n\n***\n\n段落\n");
        QTest::newRow("links, tags, addresses") << QStringLiteral(
            "见 [维基](https://zh.wikipedia.org/wiki/快速排序) 和 ![图](https://e.example/a.png)，试试 #写一首诗# 或 "
            "https://example.com/x 吧。\n\nAT&amp;T 与 &copy; 与 <b>粗</b>\n");
        QTest::newRow("quote") << QStringLiteral("> 提示：**基准**选得好\n> 效率才高\n");
        QTest::newRow("more kinds") << QStringLiteral(
            "**注意**：以下是步骤。\n\n1) 第一步\n2) 第二步\n\n- 外层\n  - 内层 `a|b` 代码\n  - ***粗斜*** 文字\n\n"
            "\\*不是强调\\* 和 5 \\# 号，3~5 天后 C# 语言\n\n> - 引用里的列表\n> - 第二项 **粗**\n\n### 标题 ###\n\n"
            "[链接](https://a.example \"标题\") 与 ![图](https://b.example/x.png)\n\n行尾两个空格  \n下一行\n\n😀 表情 👍🏽 结束\n");
        QTest::newRow("code in items, comments") << QStringLiteral(
            "段落\n\n    缩进代码 **不是**\n\n<!-- 注释 -->\n\n1. 项\n\n   ```python\n   print('a | b')\n   ```\n\n2. 项二\n");
    }
    void aStreamedReplyShowsOnlySettledText()
    {
        QFETCH(QString, reply);
        ScopedDuration everyUpdate(Durations::markdownFrame, std::chrono::milliseconds(0));
        MarkDownView view{QString()};
        view.resize(600, 100);
        view.setGrowing(true);
        qsizetype before = 0;
        for (qsizetype at = 1; at <= reply.size(); ++at) {
            const QString given = reply.left(at);
            view.setText(given);
            QVERIFY(waitRendered(view));
            const QString shown = view.shownText();
            QVERIFY(given.startsWith(shown));
            QVERIFY2(shown.size() >= before, qPrintable(QStringLiteral("given \"%1\", shown \"%2\"").arg(given, shown)));
            before = shown.size();
            QVERIFY2(given.size() - shown.size() <= 600, qPrintable(given));
            const QString lastLine = shown.mid(shown.lastIndexOf(u'\n') + 1);
            QVERIFY2(!lastLine.startsWith(u'|') || lastLine.size() > 600, qPrintable(QStringLiteral("a row cut: ") + shown));
            const QString difference = markdown_kinds::firstDifference(shown, reply);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("given \"%1\", shown \"%2\": %3").arg(given, shown, difference)));
            if (given.endsWith(QLatin1String("\n\n")))
                QCOMPARE(shown, given);
        }
        view.setGrowing(false);
        view.flush();
        QCOMPARE(view.shownText(), reply);
        MarkDownView fresh(reply);
        QVERIFY(waitRendered(fresh));
        QCOMPARE(view.blockWidgets().size(), fresh.blockWidgets().size());
    }

    // Every way of cutting a text in two parses as the whole text does.
    void streamKeepsOnlyWhatCannotChange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("late joins") << kLateJoins;
        QTest::newRow("reply") << kReply;
        QTest::newRow("nested containers") << QStringLiteral(
            "> - a\n>   > b\n> c\n\n- x\n\n      code\n- y\n1) z\n\n    缩进代码\n\n<div>\nhtml\n\n</div>\n\n#标签\n跨行#\n");
    }
    void streamKeepsOnlyWhatCannotChange()
    {
        QFETCH(QString, text);
        const std::vector<MdNode> fresh = parseMarkdown(text).children;
        for (qsizetype cut = 1; cut < text.size(); ++cut) {
            MarkdownBlockStream stream;
            stream.update(text.left(cut));
            stream.update(text);
            QVERIFY2(stream.blocks() == fresh, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
    }

    // A paragraph that grows keeps its widget: the new text is appended to it, and its
    // anchors still call their own actions.
    void growingParagraphIsExtendedInPlace()
    {
        QStringList links, tags;
        MarkDownOptions options;
        options.onLinkTap = [&](const QString &url) { links << url; };
        options.onTagTap = [&](const QString &tag) { tags << tag; };
        const QString start = QStringLiteral("第一段\n\n开头 [甲](https://a.example) 中间 #乙# 再 [丙](https://c.example) 结尾");
        const QString more = QStringLiteral("，后面还有很多很多字。");
        std::optional<ScopedDuration> everyUpdate(std::in_place, Durations::markdownFrame, std::chrono::milliseconds(0));
        MarkDownView view(start, options);
        QCOMPARE(view.blockWidgets().size(), size_t(2));
        QWidget *paragraph = view.blockWidgets().back();
        for (qsizetype n = 1; n <= more.size(); ++n) {
            view.setText(start + more.left(n));
            QCOMPARE(view.blockWidgets().size(), size_t(2));
            QCOMPARE(view.blockWidgets().back(), paragraph);
        }
        QVERIFY(static_cast<MarkdownTextBlock *>(paragraph)->toPlainText().endsWith(more));
        everyUpdate.reset();
        view.resize(640, view.heightForWidth(640));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const Anchor &a : anchorsOf(&view))
            clickAnchor(a);
        QCOMPARE(links, QStringList({"https://a.example", "https://c.example"}));
        QCOMPARE(tags, QStringList({"乙"}));
    }

    // Text is selected by dragging, also across a link (which then does not fire), copied with
    // the keys or the menu, and let go when the user selects elsewhere. A long paragraph's
    // pieces copy as the one line they are.
    void selectingAndCopying()
    {
        QStringList links;
        MarkDownOptions options;
        options.onLinkTap = [&](const QString &url) { links << url; };
        const QString line = QStringLiteral("很长的一段话。").repeated(700);
        MarkDownView view(QStringLiteral("开头 [链接](https://a.example) 结尾\n\n") + line + QStringLiteral("\n\n第三段"), options);
        QVERIFY(waitRendered(view));
        view.resize(640, view.heightForWidth(640));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *first = qobject_cast<MarkdownTextBlock *>(view.blockWidgets()[0]);
        auto *second = qobject_cast<MarkdownTextBlock *>(view.blockWidgets()[1]);
        auto *third = qobject_cast<MarkdownTextBlock *>(view.blockWidgets()[2]);
        QVERIFY(first && second && third);
        QCOMPARE(first->toPlainText(), QStringLiteral("开头 链接 结尾"));

        drag(first, 4, 1); // from inside the link backwards
        QCOMPARE(first->selectedText(), QStringLiteral("头 链"));
        QVERIFY(links.isEmpty());
        QTest::keyClick(first, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_services.clipboard, QStringList{QStringLiteral("头 链")});

        QVERIFY(second->document()->blockCount() > 1); // laid out in pieces
        QTest::mouseClick(second, Qt::LeftButton, {}, pointAt(second, 3));
        QVERIFY(first->selectedText().isEmpty());
        QTest::keyClick(second, Qt::Key_A, Qt::ControlModifier); // the whole message
        QTest::keyClick(second, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_services.clipboard.last(), QStringLiteral("开头 链接 结尾\n") + line + QStringLiteral("\n第三段"));
        // A third click selects the whole paragraph, every piece of it.
        QTest::mouseClick(second, Qt::LeftButton, {}, pointAt(second, 3));
        QTest::mouseDClick(second, Qt::LeftButton, {}, pointAt(second, 3));
        QTest::mouseClick(second, Qt::LeftButton, {}, pointAt(second, 3));
        QCOMPARE(second->selectedText(), line);

        drag(third, 0, 2);
        // A right click where the pointer is, and the menu request the window makes of it. The
        // pointer goes there through the window system: Qt 6.8's menu tells a click on an entry
        // from the click that opened it by where the pointer was when it opened.
        QTest::mouseMove(third, pointAt(third, 0));
        QTest::mouseClick(third, Qt::RightButton, {}, pointAt(third, 0));
        QContextMenuEvent request(QContextMenuEvent::Mouse, pointAt(third, 0), third->mapToGlobal(pointAt(third, 0)));
        QApplication::sendEvent(third, &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("复制"));
        QCOMPARE(actions[1]->text(), QStringLiteral("全选"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[0]).center());
        QCOMPARE(m_services.clipboard.last(), QStringLiteral("第三"));
        QCOMPARE(third->selectedText(), QStringLiteral("第三")); // the menu took the focus for a while only

        QTest::mouseClick(first, Qt::LeftButton, {}, pointAt(first, 3));
        QCOMPARE(links, QStringList{QStringLiteral("https://a.example")});
    }

    // A run of text far longer than a piece, with a link and a tag inside, comes in over
    // frames and reads and copies as the one paragraph it is.
    void longRunCopiesWhole()
    {
        ScopedDuration onePart(Durations::markdownBuildBudget, std::chrono::milliseconds(0));
        // The emoji stands where a piece would end.
        const QString run = QStringLiteral("很长的一段话，") + QStringLiteral("长").repeated(3'991) + QStringLiteral("👍🏽") +
                            QStringLiteral("长").repeated(5'000);
        const QString tail = QStringLiteral("a").repeated(9'000);
        MarkDownView view(QStringLiteral("开头\n\n") + run + QStringLiteral(" [链接](https://a.example) #标签# ") + tail);
        view.resize(640, 400);
        view.show();
        QSignalSpy rendered(&view, &MarkDownView::rendered);
        QVERIFY(waitRendered(view));
        QVERIFY(rendered.count() > 3); // a part a frame
        auto *paragraph = qobject_cast<MarkdownTextBlock *>(view.blockWidgets()[1]);
        QVERIFY(paragraph);
        const QString plain = run + QStringLiteral(" 链接 标签 ") + tail;
        QCOMPARE(paragraph->toPlainText(), plain);
        QTest::mouseClick(paragraph, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(paragraph, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(paragraph, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_services.clipboard.last(), QStringLiteral("开头\n") + plain);
    }

    // A message is one selection: a drag from inside its first paragraph over the next one, a
    // list, code and a table of more rows than a chunk holds, to the end of its last row (or
    // back), selects all of it as one and copies it in reading order; "全选" from the menu
    // selects the whole message; a click elsewhere lets it go. All as a user does it, through
    // the window.
    void aMessageIsOneSelection_data()
    {
        QTest::addColumn<bool>("upwards");
        QTest::newRow("downwards") << false;
        QTest::newRow("upwards") << true;
    }
    void aMessageIsOneSelection()
    {
        QFETCH(bool, upwards);
        DesktopServices desktop(nullptr);
        SystemServices::install(&desktop);
        QString table = QStringLiteral("| 列一 | 列二 |\n|---|---|\n");
        QString rows = QStringLiteral("列一\t列二");
        for (int i = 1; i <= 40; ++i) {
            table += QStringLiteral("| 行%1 | 值%1 |\n").arg(i);
            rows += QStringLiteral("\n行%1\t值%1").arg(i);
        }
        const QString whole = QStringLiteral("第一段文字\n第二段文字\n项一\n项二\nint x = 1;\n") + rows;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *view = new MarkDownView(QStringLiteral("第一段文字\n\n第二段文字\n\n- 项一\n- 项二\n\n```\nint x = 1;\n```\n\n") + table);
        auto *elsewhere = new QLineEdit;
        column->addWidget(view);
        column->addWidget(elsewhere);
        QVERIFY(waitRendered(*view));
        window.resize(640, 400);
        window.resize(640, window.heightForWidth(640));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow *handle = window.windowHandle();
        auto *first = qobject_cast<MarkdownTextBlock *>(view->blockWidgets().front());
        auto *second = qobject_cast<MarkdownTextBlock *>(view->blockWidgets()[1]);
        auto *grid = qobject_cast<MarkdownTableView *>(view->blockWidgets().back());
        QVERIFY(first && second && grid);
        QCOMPARE(grid->chunks().size(), size_t(2));
        MarkdownTextBlock *lastChunk = grid->chunks().back();
        const auto *lastRows = qobject_cast<QTextTable *>(lastChunk->document()->rootFrame()->childFrames().front());
        const auto inWindow = [&window](MarkdownTextBlock *block, QPoint at) { return block->mapTo(&window, at); };
        const QPoint start = inWindow(first, pointAt(first, 2, true));
        const QPoint end = inWindow(lastChunk, pointAt(lastChunk, lastRows->cellAt(lastRows->rows() - 1, 1).lastPosition(), true));
        const QPoint firstRows = grid->chunks().front()->mapTo(&window, grid->chunks().front()->rect().center());
        const QPoint middle = inWindow(second, pointAt(second, 2));

        QTest::mousePress(handle, Qt::LeftButton, {}, upwards ? end : start);
        for (const QPoint &over : upwards ? QList{firstRows, middle, start} : QList{middle, firstRows, end})
            QTest::mouseMove(handle, over);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, upwards ? start : end);
        QCOMPARE(grid->chunks().front()->selectedText(), rows.section(QLatin1Char('\n'), 0, 31));
        QTest::keyClick(handle, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), whole.mid(2));

        // The menu of a right click, worked with the keys.
        QTest::mouseClick(handle, Qt::RightButton, {}, middle);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (qsizetype i = 0; i < menu->actions().size() && (!menu->activeAction() || menu->activeAction()->text() != QStringLiteral("全选")); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("全选"));
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(handle, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), whole);

        QTest::mouseClick(handle, Qt::LeftButton, {}, elsewhere->mapTo(&window, elsewhere->rect().center()));
        QVERIFY(elsewhere->hasFocus());
        for (MarkdownTextBlock *block : view->findChildren<MarkdownTextBlock *>())
            QVERIFY2(block->selectedText().isEmpty(), qPrintable(block->toPlainText()));
    }

    // Copied text keeps an ordered list's numbers, which stand apart from the items' text:
    // all of the message (Ctrl+A), or a drag through the window from a place to another.
    // A drag begun inside an item's text copies no number for it.
    void copiedListsKeepTheirNumbers_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("dragFrom"); // in the first block; -1: Ctrl+A
        QTest::addColumn<QString>("copied");
        const QString steps = QStringLiteral("1. 先明确目标：写清楚要什么\n2. 再动手\n");
        QTest::newRow("all of a list") << steps << -1 << QStringLiteral("1. 先明确目标：写清楚要什么\n2. 再动手");
        QTest::newRow("a drag over it") << steps << 0 << QStringLiteral("1. 先明确目标：写清楚要什么\n2. 再动手");
        QTest::newRow("a drag from inside an item") << steps << 2 << QStringLiteral("确目标：写清楚要什么\n2. 再动手");
        QTest::newRow("from its own number, nested, bullets")
            << QStringLiteral("前言\n\n3. 三\n   - 子项\n\n     1. 孙项\n4. 四\n\n- 点\n")
            << -1 << QStringLiteral("前言\n3. 三\n子项\n1. 孙项\n4. 四\n点");
    }
    void copiedListsKeepTheirNumbers()
    {
        QFETCH(QString, markdown);
        QFETCH(int, dragFrom);
        QFETCH(QString, copied);
        DesktopServices desktop(nullptr);
        SystemServices::install(&desktop);
        QGuiApplication::clipboard()->clear();
        MarkDownView view(markdown);
        QVERIFY(waitRendered(view));
        view.resize(640, view.heightForWidth(640));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWindow *handle = view.windowHandle();
        std::vector<MarkdownTextBlock *> texts;
        for (MarkdownTextBlock *block : view.findChildren<MarkdownTextBlock *>())
            if (block->isSelectable())
                texts.push_back(block);
        MarkdownTextBlock *first = texts.front();
        if (dragFrom < 0) {
            QTest::mouseClick(handle, Qt::LeftButton, {}, first->mapTo(&view, pointAt(first, 1)));
            QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
        } else {
            MarkdownTextBlock *last = texts.back();
            const QPoint end = last->mapTo(&view, pointAt(last, last->toPlainText().size(), true));
            QTest::mousePress(handle, Qt::LeftButton, {}, first->mapTo(&view, pointAt(first, dragFrom, true)));
            QTest::mouseMove(handle, first->mapTo(&view, first->rect().center()));
            QTest::mouseMove(handle, end);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
        }
        QTest::keyClick(handle, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // A reply of many blocks holds the documents of the blocks last used only; one let go
    // is written again when needed and comes back the same: its text, its picture, its height
    // at every width, its anchors. A selection keeps its block's document.
    void blocksLetTheirDocumentsGo()
    {
        QStringList links, tags;
        MarkDownOptions options;
        options.onLinkTap = [&](const QString &url) { links << url; };
        options.onTagTap = [&](const QString &tag) { tags << tag; };
        QString text;
        for (int i = 0; i < 700; ++i)
            text += QStringLiteral("第 %1 段，见 [链接%1](https://e.example/%1) 和 #标签%1#%2。\n\n")
                        .arg(i)
                        .arg(QStringLiteral("，再多几个字").repeated(i % 7));
        text += QStringLiteral("- 项一\n- 项二\n\n> 引用\n");
        // In a window of a list's size, as the chat shows a reply.
        const auto inList = [](QScrollArea &list, MarkDownView *view) {
            list.setWidgetResizable(true);
            list.setFrameShape(QFrame::NoFrame);
            list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list.setWidget(view);
            list.resize(600, 400);
            list.show();
            return QTest::qWaitForWindowExposed(&list);
        };
        const auto placeOf = [](QWidget *block, QWidget *view) { return QRect(block->mapTo(view, QPoint()), block->size()); };
        QScrollArea list;
        auto *view = new MarkDownView(text, options);
        QVERIFY(waitRendered(*view));
        QVERIFY(inList(list, view));
        const std::vector<QWidget *> &blocks = view->blockWidgets();
        auto *first = qobject_cast<MarkdownTextBlock *>(blocks.front());
        auto *second = qobject_cast<MarkdownTextBlock *>(blocks[1]);
        QVERIFY(first && second);
        const QImage firstDrawn = first->grab().toImage();
        drag(second, 0, 3);
        QCOMPARE(second->selectedText(), QStringLiteral("第 1"));

        // Every block asked for its text: the ones asked longest ago let their documents go.
        const auto readAll = [&] {
            for (MarkdownTextBlock *block : view->findChildren<MarkdownTextBlock *>())
                block->toPlainText();
        };
        readAll();
        const auto all = view->findChildren<MarkdownTextBlock *>();
        QVERIFY(std::count_if(all.begin(), all.end(), [](auto *b) { return b->holdsDocument(); }) < all.size());
        QVERIFY(!first->holdsDocument());
        QVERIFY(second->holdsDocument());
        QCOMPARE(second->selectedText(), QStringLiteral("第 1"));
        QTest::keyClick(second, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_services.clipboard.last(), QStringLiteral("第 1"));

        // At other widths every block stands where a fresh render puts it.
        for (int width : {300, 451, 600}) {
            list.resize(width, 400);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QScrollArea freshList;
            auto *fresh = new MarkDownView(text);
            QVERIFY(waitRendered(*fresh));
            QVERIFY(inList(freshList, fresh));
            freshList.resize(width, 400);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(view->size(), fresh->size());
            for (size_t i = 0; i < blocks.size(); ++i)
                QCOMPARE(placeOf(blocks[i], view), placeOf(fresh->blockWidgets()[i], fresh));
        }
        readAll();
        QVERIFY(!first->holdsDocument());
        QCOMPARE(first->toPlainText(), QStringLiteral("第 0 段，见 链接0 和 标签0。"));
        QCOMPARE(first->grab().toImage(), firstDrawn);
        std::vector<Anchor> anchors;
        anchorsIn(first, anchors);
        QCOMPARE(anchors.size(), size_t(2));
        for (const Anchor &a : anchors)
            clickAnchor(a);
        QCOMPARE(links, QStringList{QStringLiteral("https://e.example/0")});
        QCOMPARE(tags, QStringList{QStringLiteral("标签0")});
    }

    // A text too long to write again within a frame keeps its document, however many blocks
    // were asked for theirs since.
    void aLongTextKeepsItsDocument()
    {
        QString text = QStringLiteral("很长的一段，").repeated(3'000);
        for (int i = 0; i < 600; ++i)
            text += QStringLiteral("\n\n第 %1 段").arg(i);
        MarkDownView view(text);
        QVERIFY(waitRendered(view));
        auto *longest = qobject_cast<MarkdownTextBlock *>(view.blockWidgets().front());
        auto *shortOne = qobject_cast<MarkdownTextBlock *>(view.blockWidgets()[1]);
        QVERIFY(longest && shortOne);
        longest->toPlainText();
        for (QWidget *block : view.blockWidgets())
            if (block != longest)
                static_cast<MarkdownTextBlock *>(block)->toPlainText();
        QVERIFY(!shortOne->holdsDocument());
        QVERIFY(longest->holdsDocument());
    }

    // Past the limit the view shows the text's start and says so; the text it holds is whole.
    void overlongTextIsCutWithANotice()
    {
        ScopedValue<qsizetype> limit(MarkDownView::shownLimit, 40);
        const QString text = QStringLiteral("一二三四五六七八九十").repeated(8);
        MarkDownView view(text.left(30));
        QVERIFY(!view.cutNotice() || !view.cutNotice()->isVisibleTo(&view));
        view.setText(text);
        view.flush();
        QCOMPARE(view.text(), text);
        const auto blocks = view.findChildren<MarkdownTextBlock *>();
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.front()->toPlainText(), text.left(40));
        QVERIFY(view.cutNotice() && view.cutNotice()->isVisibleTo(&view));
        QCOMPARE(view.cutNotice()->textFormat(), Qt::PlainText);
        QCOMPARE(view.cutNotice()->text(), QStringLiteral("内容过长，仅显示前 40 个字符"));
    }

    // Inside a heading, a link or a table cell an image stands in the line once loaded; a
    // table's row grows to hold it.
    void imagesInsideALine()
    {
        m_http.servePng("/in.png", {30, 20});
        m_http.servePng("/tall.png", {60, 200});
        const QString url = m_http.url("/in.png");
        const QString tall = m_http.url("/tall.png");
        QStringList links;
        MarkDownOptions options;
        options.onLinkTap = [&](const QString &u) { links << u; };
        MarkDownView view(QStringLiteral("# 标题 ![图一的说明](%1) [后](https://example.com/after)\n\n"
                                         "[![图二](%1)](https://example.com/go)\n\n"
                                         "| 列 |\n|---|\n| ![图三](%2) |\n").arg(url, tall), options);
        auto *grid = qobject_cast<MarkdownTableView *>(view.blockWidgets().back());
        QVERIFY(grid);
        QSignalSpy laidOut(grid, &MarkdownTableView::laidOut);
        view.resize(500, view.heightForWidth(500));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto blocks = view.findChildren<MarkdownTextBlock *>();
        QCOMPARE(blocks.size(), 3);
        const auto imagesIn = [](MarkdownTextBlock *block) {
            int images = 0;
            for (QTextBlock b = block->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
            return images;
        };
        for (MarkdownTextBlock *block : blocks) {
            QTRY_COMPARE(imagesIn(block), 1);
            QVERIFY(!block->toPlainText().contains(QStringLiteral("图")));
        }
        if (grid->isLayingOut())
            QVERIFY(laidOut.wait());
        MarkdownTextBlock *chunk = grid->chunks().front();
        QVERIFY(chunk->document()->size().height() > 200);
        QVERIFY(chunk->height() >= qCeil(chunk->document()->size().height()));
        QVERIFY(chunk->width() >= qCeil(chunk->document()->idealWidth()));
        QVERIFY(grid->sizeHint().height() >= chunk->height());
        // A loaded image is one character where its description was: the link after it
        // still calls its own action, and an image outside a link previews.
        view.resize(500, view.heightForWidth(500));
        for (const Anchor &a : anchorsOf(&view))
            clickAnchor(a);
        QCOMPARE(links, QStringList({"https://example.com/after", "https://example.com/go"}));
        QCOMPARE(m_services.previews, QStringList({url, tall}));
    }

    void updatesAreCoalescedAndTheLastTextRenders()
    {
        MarkDownView view{QString()};
        QSignalSpy rendered(&view, &MarkDownView::rendered);
        QString text;
        for (int i = 0; i < 200; ++i)
            view.setText(text += QStringLiteral("字"));
        QVERIFY(rendered.count() <= 1);
        QVERIFY(view.hasPendingText());
        QTRY_VERIFY(!view.hasPendingText());
        QCOMPARE(anchorsOf(&view).size(), size_t(0));
        const auto blocks = view.findChildren<MarkdownTextBlock *>();
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.front()->toPlainText(), text);
    }

    void images()
    {
        m_http.servePng("/ok.png", {40, 20});
        MarkDownView view(QStringLiteral("前\n![a](%1)\n![b](%2)\n![c](file:///etc/hosts.png)")
                              .arg(m_http.url("/ok.png"), m_http.url("/missing.png")));
        view.resize(400, 300);
        view.show();
        const auto images = view.findChildren<MarkdownImageView *>();
        QCOMPARE(images.size(), 3);
        QTRY_COMPARE(images[0]->state(), MarkdownImageView::State::loaded);
        QTRY_COMPARE(images[1]->state(), MarkdownImageView::State::failed);
        QCOMPARE(images[2]->state(), MarkdownImageView::State::failed);
        QCOMPARE(images[0]->heightForWidth(400), 200); // full width, aspect kept
        for (MarkdownImageView *broken : {images[1], images[2]}) {
            const auto labels = broken->findChildren<QLabel *>();
            QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
                return l->isVisible() && l->text() == QStringLiteral("图片加载失败");
            }));
        }
        QTest::mouseClick(images[0], Qt::LeftButton);
        QCOMPARE(m_services.previews, QStringList{m_http.url("/ok.png")});
    }

    void deepNestingDoesNotOverflow()
    {
        const QString deep = QString(">").repeated(5000) + " 深" + "\n\n" + QString("*").repeated(20000) + "x";
        MarkDownView view(deep);
        QVERIFY(waitRendered(view));
        QVERIFY(!view.blockWidgets().empty());
    }

    // Text the parser could take long over is parsed on a worker: neither building the view
    // nor a new text waits for it, texts given meanwhile are parsed after it, the last one
    // renders, and a view gone before its parse ends is left alone.
    void slowTextIsParsedOffTheUiThread()
    {
        const QString hostile = nestedEmphasis(1'000);
        auto *gone = new MarkDownView(hostile);
        QVERIFY(gone->hasPendingText());
        QVERIFY(gone->blockWidgets().empty());
        delete gone;

        MarkDownView view(hostile);
        QVERIFY(view.blockWidgets().empty());
        const QString last = hostile + QStringLiteral("\n\n尾段");
        for (int i = 1; i <= 5; ++i) {
            view.setText(hostile + QStringLiteral("\n\n尾段").left(i));
            QVERIFY(view.hasPendingText());
        }
        view.flush();
        QVERIFY(view.hasPendingText());
        QVERIFY(waitRendered(view));
        QCOMPARE(view.text(), last);
        MarkDownView fresh(last);
        QVERIFY(waitRendered(fresh));
        QCOMPARE(view.blockWidgets().size(), size_t(2));
        for (size_t i = 0; i < 2; ++i) {
            const auto *block = qobject_cast<MarkdownTextBlock *>(view.blockWidgets()[i]);
            QVERIFY(block);
            QCOMPARE(block->toPlainText(), static_cast<MarkdownTextBlock *>(fresh.blockWidgets()[i])->toPlainText());
        }
        QCOMPARE(static_cast<MarkdownTextBlock *>(view.blockWidgets()[1])->toPlainText(), QStringLiteral("尾段"));
    }

    // A block too large for one frame is built from its head and grows over the frames after,
    // here a part a frame, while its table lays out a chunk a turn; text that comes meanwhile
    // grows it too. It ends as the same text built whole at once.
    void largeBlocksGrowOverFrames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tail");
        QString tags = QStringLiteral("开头一段\n\n");
        for (int i = 0; i < 1'500; ++i)
            tags += i % 100 == 50 ? QStringLiteral("[链接%1](https://e.example/%1) ").arg(i) : QStringLiteral("#标签%1# ").arg(i);
        QTest::newRow("paragraph of tags") << tags << QStringLiteral("又一句 #尾标签#");
        QTest::newRow("one long word") << QStringLiteral("a").repeated(30'000) << QStringLiteral("b 尾");
        QString table = QStringLiteral("| 号 | 名 |\n|--|:-:|\n");
        QString wide = table;
        for (int i = 0; i < 130; ++i) {
            table += QStringLiteral("| %1 | %2 |\n").arg(i).arg(i == 100 ? QStringLiteral("更宽的名字") : QStringLiteral("名"));
            wide += QStringLiteral("| %1 | %2 |\n").arg(i).arg(i == 100 ? QStringLiteral("很长的说明，").repeated(40) : QStringLiteral("名"));
        }
        QTest::newRow("long table") << table << QStringLiteral("| 尾 | 更长的尾行名字 |\n");
        QTest::newRow("long wrapped table") << wide << QStringLiteral("| 尾 | 行 |\n");
        QString items;
        for (int i = 0; i < 150; ++i)
            items += QStringLiteral("%1. 第 %1 项%2\n").arg(i + 3).arg(i % 50 == 5 ? QStringLiteral("\n   - 子项") : QString());
        QTest::newRow("long list") << items << QStringLiteral("1. 尾项\n");
    }
    void largeBlocksGrowOverFrames()
    {
        QFETCH(QString, text);
        QFETCH(QString, tail);
        // Even a view not shown yet waits for its tables.
        ScopedDuration oneChunk(Durations::markdownTableBudget, std::chrono::milliseconds(0));
        MarkDownView whole(text + tail);
        whole.flush();
        QVERIFY(waitRendered(whole));
        for (const MarkdownTableView *table : whole.findChildren<MarkdownTableView *>())
            QVERIFY(!table->isLayingOut());
        whole.resize(600, whole.heightForWidth(600));
        whole.show();
        QVERIFY(QTest::qWaitForWindowExposed(&whole));
        const QImage expected = whole.grab().toImage();

        ScopedDuration onePart(Durations::markdownBuildBudget, std::chrono::milliseconds(0));
        MarkDownView grown{QString()};
        grown.resize(600, 100);
        grown.show();
        QSignalSpy rendered(&grown, &MarkDownView::rendered);
        grown.setText(text);
        QVERIFY(!rendered.isEmpty() || rendered.wait());
        QVERIFY(grown.hasPendingText());
        grown.setText(text + tail);
        QVERIFY(waitRendered(grown));
        QVERIFY(rendered.count() > 3);
        QCOMPARE(grown.blockWidgets().size(), whole.blockWidgets().size());
        // The last frame's rows are shown and laid out by the events it posted.
        QTRY_COMPARE(grown.heightForWidth(600), whole.height());
        grown.resize(whole.size());
        QVERIFY(grown.grab().toImage() == expected);
    }

    // A paragraph growing over frames, or by streamed text, paints from its last line down:
    // the lines drawn before are not drawn again, and what is on screen is still what a fresh
    // view of the text draws, also once a narrower list wraps it anew.
    void aGrowingParagraphPaintsOnlyWhatItAdds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start"); // characters of the first update, then `step` more each
        QTest::addColumn<int>("step");
        QString tags;
        for (int i = 0; i < 2'000; ++i)
            tags += QStringLiteral("#标签%1# ").arg(i);
        // Taller than the list: what the parts add below it is not painted at all.
        QTest::newRow("tags built over frames") << tags << int(tags.size()) << 0;
        // Within the list: each update paints its last lines.
        QTest::newRow("streamed words") << QStringLiteral("一段越写越长的文字，").repeated(70) << 200 << 37;
    }
    void aGrowingParagraphPaintsOnlyWhatItAdds()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, step);
        // A frame a part, each painted before the next, as frames longer than their wait are.
        ScopedDuration shortFrames(Durations::markdownFrame, std::chrono::milliseconds(1));
        ScopedDuration onePart(Durations::markdownBuildBudget, std::chrono::milliseconds(0));
        // As the message list holds a reply: scrolled to its top, a scroll bar always there,
        // on an opaque ground.
        struct List : QScrollArea {
            using QScrollArea::setViewportMargins;
            void paintEvent(QPaintEvent *event) override { QPainter(viewport()).fillRect(event->rect(), QColor(0x1f2023)); }
        };
        const auto listOf = [](MarkDownView *view) {
            auto list = std::make_unique<List>();
            list->setWidgetResizable(true);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            list->setWidget(view);
            view->setAutoFillBackground(false); // see-through, as the message list's content
            list->resize(640, 700);
            list->show();
            return list;
        };
        const auto onScreen = [](QWidget *window) {
            return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        auto *grown = new MarkDownView(QString());
        const std::unique_ptr<List> list = listOf(grown);
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QSignalSpy rendered(grown, &MarkDownView::rendered);
        grown->setText(text.left(start));
        QVERIFY(!rendered.isEmpty() || rendered.wait());
        QWidget *paragraph = grown->blockWidgets().front();
        // Every paint after the first, which drew the lines of the first part.
        struct PaintLog : QObject {
            int paints = 0;
            QRect first;
            QRegion after;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() != QEvent::Paint)
                    return false;
                ++paints;
                if (first.isNull())
                    first = static_cast<QPaintEvent *>(event)->rect();
                else
                    after += static_cast<QPaintEvent *>(event)->region();
                return false;
            }
        } log;
        paragraph->installEventFilter(&log);
        QVERIFY(QTest::qWaitFor([&] { return log.paints > 0; }));
        for (qsizetype at = start; at < text.size();) {
            at = std::min(text.size(), at + step);
            const int paints = log.paints;
            grown->setText(text.left(at));
            QVERIFY(waitRendered(*grown));
            QVERIFY(QTest::qWaitFor([&] { return log.paints > paints; }));
        }
        QVERIFY(waitRendered(*grown));
        QVERIFY(grown->blockWidgets().size() == 1 && grown->blockWidgets().front() == paragraph);

        auto *whole = new MarkDownView(text);
        const std::unique_ptr<List> fresh = listOf(whole);
        QVERIFY(waitRendered(*whole));
        QTRY_COMPARE(whole->height(), grown->height());
        QTRY_COMPARE(onScreen(list.get()), fresh->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(log.after.isEmpty(), grown->height() > list->viewport()->height());
        const QRect firstLines(0, 0, paragraph->width(), log.first.height() / 2);
        QVERIFY2(!log.after.intersects(firstLines), "lines drawn before were drawn again");

        // The window keeps its size: only the list's content narrows.
        list->setViewportMargins(0, 0, 120, 0);
        fresh->setViewportMargins(0, 0, 120, 0);
        QTRY_COMPARE(whole->height(), grown->height());
        QTRY_COMPARE(onScreen(list.get()), fresh->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // Wrapped lines stand "line height" × the font's pixel size apart, not that many times the
    // font's own line spacing.
    void wrappedLinesStandTheirLineHeightApart_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pitch");
        const QString words = QStringLiteral("一段会折行的文字 with words ").repeated(12);
        QTest::newRow("paragraph") << words << words.trimmed() << qRound(1.7 * 16);
        QTest::newRow("list item") << "- " + words << words.trimmed() << qRound(1.7 * 16);
        QTest::newRow("code") << "```\n" + QStringLiteral("int x = 1; ").repeated(30) + "\n```" << QStringLiteral("int x = 1;")
                              << qRound(1.7 * 16);
    }
    void wrappedLinesStandTheirLineHeightApart()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, text);
        QFETCH(int, pitch);
        MarkDownView view(markdown);
        view.resize(400, view.heightForWidth(400));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(linePitch(&view, text), pitch);
    }

private:
    LoopbackFiles m_http;
    NullServices m_services;
};

QTEST_MAIN(TestMarkdownView)
#include "tst_markdown_view.moc"
