/*
 * Checks the document viewers against a local HTTP server. It covers how the text controller
 * splits text around keywords and steps through hits, how the text viewer colours hits and scrolls
 * to them, how the download cache fetches each address once and refuses other addresses, how the
 * HTML viewer handles pictures, and which page the PDF viewer opens at. Text viewers on one
 * address share a controller and its loaded pieces, so a viewer made later finds the state an
 * earlier one set up; init resets the registry before each test. The scroll delay and the scroll
 * animation are cut to one millisecond in initTestCase so the QTRY waits settle quickly.
 */
#include "base/download_cache.h"
#include "base/durations.h"
#include "base/registry.h"
#include "support/loopback_files.h"
#include "ui/viewers/ai_html_viewer.h"
#include "ui/viewers/ai_html_viewer_controller.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/viewers/ai_txt_viewer_controller.h"
#include "ui/viewers/document_viewers.h"
#include "ui/widgets/ink_well.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVariantAnimation>
#include <QtTest>

class TestDocumentViewers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void splitTextByList_data();
    void splitTextByList();
    void stepThroughHits();
    void initialArrows_data();
    void initialArrows();
    void textViewerHighlightsAndScrolls();
    void scrollFindsPieceByKey();
    void failedDownloadRetriesOnNextOpen();
    void sameAddressDownloadsOnce();
    void forgottenAddressLoadsAgain();
    void cacheRefusesNonWebAddresses_data();
    void cacheRefusesNonWebAddresses();
    void cacheFileNames_data();
    void cacheFileNames();
    void htmlViewerLoadsOnlyWebImages();
    void pdfPageIndex_data();
    void pdfPageIndex();
    void pdfOpensAtPage_data();
    void pdfOpensAtPage();

private:
    LoopbackFiles m_http;
};

// Three A6 pages, each showing its number, written to memory. newPage comes only between pages, so
// there are exactly three, and painter.end() finishes the file before its bytes are returned.
static QByteArray threePagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&writer);
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("page %1").arg(i));
    }
    painter.end();
    return bytes;
}

void TestDocumentViewers::initTestCase()
{
    // Test mode points CacheLocation at a test directory, so the removal below clears only that
    // one; files cached by an earlier run would otherwise be served from disk and change the hit
    // counts checked later.
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    QVERIFY(m_http.isListening());
    Durations::viewerScrollDelay = std::chrono::milliseconds(1);
    Durations::viewerScrollAnimation = std::chrono::milliseconds(1);
    // The keyword stands once after 60 lines and twice on the last line, three hits in all. That
    // puts the first hit far enough down that scrolling to it moves the bar, which the tests check
    // with value > 0.
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("第%1行的文字\n").arg(i);
    longText += QStringLiteral("关键段落一\n");
    for (int i = 0; i < 60; ++i)
        longText += QStringLiteral("后面第%1行\n").arg(i);
    longText += QStringLiteral("关键段落一 还有 关键段落一\n");
    m_http.serve("/doc.txt", {200, "text/plain", longText.toUtf8()});
    // /once.txt is used only by sameAddressDownloadsOnce, whose hit count must start at zero.
    // /later.txt and /later.html are deliberately not served here.
    m_http.serve("/once.txt", {200, "text/plain", "only once"});
    // The page names one web picture on this server and one local file, for
    // htmlViewerLoadsOnlyWebImages.
    m_http.serve("/page.html", {200, "text/html",
                                "<html><body><p>帮助内容</p><img src=\"" + m_http.url("/tracker.png").toUtf8() +
                                    "\"><img src=\"file:///etc/hostname\"></body></html>"});
    m_http.servePng("/tracker.png");
    m_http.serve("/three.pdf", {200, "application/pdf", threePagePdf()});
}

void TestDocumentViewers::init() { Registry::instance().resetForTest(); }

void TestDocumentViewers::splitTextByList_data()
{
    // Pieces alternate text and keyword, with text first. A keyword at the start leaves an empty
    // first piece, and two keywords side by side leave an empty piece between them, so in every
    // row the keywords sit at odd indexes.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("no keywords") << "abc" << QStringList{} << QStringList{"abc"};
    QTest::newRow("empty text") << "" << QStringList{"a"} << QStringList{};
    QTest::newRow("not found") << "abc" << QStringList{"x"} << QStringList{"abc"};
    QTest::newRow("at the start") << "abc" << QStringList{"a"} << QStringList{"", "a", "bc"};
    QTest::newRow("at the end") << "abc" << QStringList{"c"} << QStringList{"ab", "c"};
    QTest::newRow("repeated") << "xaxa" << QStringList{"a"} << QStringList{"x", "a", "x", "a"};
    QTest::newRow("adjacent") << "aa" << QStringList{"a"} << QStringList{"", "a", "", "a"};
    // A later keyword is searched only behind the last hit of the earlier ones.
    QTest::newRow("later keyword behind") << "b1a2b3" << QStringList{"a", "b"}
                                          << QStringList{"b1", "a", "2", "b", "3"};
    // In the row above, "a" splits "b1a2b3" into "b1", "a" and "2b3"; "b" is then looked for only
    // in "2b3", so the "b" in "b1" stays plain text. In this row the empty keyword is skipped and
    // "b" alone splits the text.
    QTest::newRow("empty keyword dropped") << "abc" << QStringList{"", "b"} << QStringList{"a", "b", "c"};
}

void TestDocumentViewers::splitTextByList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, pieces);
    QCOMPARE(AiTxtViewerController::splitTextByList(text, keywords), pieces);
}

void TestDocumentViewers::stepThroughHits()
{
    // "x K y K z K w" splits into seven pieces with K at 1, 3 and 5, and curIndex counts hits, not
    // pieces. As the steps below show, arrowState is 2 at the first hit (next only), 1 at the last
    // (back only) and 3 in between.
    AiTxtViewerController c;
    c._initData("x K y K z K w", {"K"});
    QCOMPARE(c.hitIndexes, (QList<int>{1, 3, 5}));
    QCOMPARE(c.curIndex(), 0);
    QCOMPARE(c.arrowState(), 2);

    c.before(); // nothing before the first
    QCOMPARE(c.curIndex(), 0);
    QCOMPARE(c.arrowState(), 2);
    c.after();
    QCOMPARE(c.curIndex(), 1);
    QCOMPARE(c.arrowState(), 3);
    c.after();
    QCOMPARE(c.curIndex(), 2);
    QCOMPARE(c.arrowState(), 1);
    c.after(); // nothing after the last
    QCOMPARE(c.curIndex(), 2);
    QCOMPARE(c.arrowState(), 1);
    c.before();
    QCOMPARE(c.arrowState(), 3);
    c.before();
    QCOMPARE(c.curIndex(), 0);
    QCOMPARE(c.arrowState(), 2);
}

void TestDocumentViewers::initialArrows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<int>("curIndex");
    QTest::addColumn<int>("arrowState");
    // One hit gives curIndex 0 and arrowState 0, with no arrow either way; with no hit at all,
    // curIndex is -1.
    QTest::newRow("one hit, three pieces") << "a K b" << QStringList{"K"} << 0 << 0;
    QTest::newRow("no keywords") << "a K b" << QStringList{} << -1 << 0;
    QTest::newRow("not found") << "a b" << QStringList{"K"} << -1 << 0;
    // Only the first keyword is stepped through; more pieces still show "next".
    QTest::newRow("second keyword only") << "a K b L c" << QStringList{"Q", "K", "L"} << -1 << 2;
}

void TestDocumentViewers::initialArrows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keywords);
    QFETCH(int, curIndex);
    QFETCH(int, arrowState);
    // In the last row "Q" comes first and has no hit, so curIndex is -1 even though K and L still
    // split the text into five pieces.
    AiTxtViewerController c;
    c._initData(text, keywords);
    QCOMPARE(c.curIndex(), curIndex);
    QCOMPARE(c.arrowState(), arrowState);
}

void TestDocumentViewers::textViewerHighlightsAndScrolls()
{
    // The small size makes the long text taller than the view, so the hit has to be scrolled to.
    AiTxtViewer viewer(m_http.url("/doc.txt"), {"关键段落一"});
    viewer.resize(300, 200);
    viewer.show();
    AiTxtViewerController *c = viewer.controller();
    // The spy is made before loading ends; each scroll request carries the key of the piece to
    // show.
    QSignalSpy scrolls(c, &AiTxtViewerController::scrollRequested);
    QTRY_VERIFY(!c->isLoading());
    QCOMPARE(c->hitIndexes.size(), 3);
    QVERIFY(!scrolls.isEmpty() || scrolls.wait()); // the short delay may already have run
    // The first request names the piece of the first hit.
    QCOMPARE(scrolls.first().first().toString(), c->keys[c->hitIndexes[0]]);
    // The current hit has one colour and the other hits another; piece 0 is plain text and has no
    // colour.
    QCOMPARE(viewer.highlightOf(c->hitIndexes[0]), QColor(0xC4, 0xCE, 0x34));
    QCOMPARE(viewer.highlightOf(c->hitIndexes[1]), QColor(0x02, 0x57, 0xF6));
    QVERIFY(!viewer.highlightOf(0).isValid());
    // The first hit stands at a fifth of the height.
    QTRY_COMPARE(viewer.textView()->verticalScrollBar()->value(), *viewer.scrollTargetOf(c->keys[c->hitIndexes[0]]));
    QVERIFY(viewer.textView()->verticalScrollBar()->value() > 0);

    // At the first hit only the down arrow shows, matching arrowState 2; one click moves both the
    // current hit and its colour to the second hit.
    QVERIFY(!viewer.upButton()->isVisible());
    QVERIFY(viewer.downButton()->isVisible());
    QTest::mouseClick(viewer.downButton(), Qt::LeftButton);
    QCOMPARE(c->curIndex(), 1);
    QVERIFY(viewer.upButton()->isVisible());
    QCOMPARE(viewer.highlightOf(c->hitIndexes[1]), QColor(0xC4, 0xCE, 0x34));

    // A second viewer on the same address shares the loaded state without a new fetch.
    AiTxtViewer again(m_http.url("/doc.txt"), {"关键段落一"});
    QCOMPARE(again.controller(), c);
    QCOMPARE(m_http.hits("/doc.txt"), 1);
}

void TestDocumentViewers::scrollFindsPieceByKey()
{
    AiTxtViewer viewer(m_http.url("/doc.txt"), {"关键段落一"});
    viewer.resize(300, 200);
    viewer.show();
    AiTxtViewerController *c = viewer.controller();
    QTRY_VERIFY(!c->isLoading());
    // Each piece has its own key and no two keys are equal, so a key names exactly one piece.
    QCOMPARE(c->keys.size(), c->spans.size());
    QCOMPARE(QStringList(c->keys).removeDuplicates(), 0);
    QTextBrowser *text = viewer.textView();
    QScrollBar *bar = text->verticalScrollBar();
    // topOf gives the top of a piece within the viewport. After scrolling to a hit it must equal a
    // fifth of the viewport height, for example 34 for a viewport 170 pixels high.
    auto topOf = [&](const QString &key) {
        QTextCursor cursor(text->document());
        cursor.setPosition(viewer.positionOfKey(key));
        return text->cursorRect(cursor).top();
    };

    // The first hit sits mid-text: scrolled to, it stands at a fifth of the height.
    const QString first = c->keys[c->hitIndexes[0]];
    QTRY_COMPARE(bar->value(), *viewer.scrollTargetOf(first));
    QVERIFY(bar->value() > 0);
    QCOMPARE(topOf(first), text->viewport()->height() / 5);

    // New pieces, new keys; this view still shows the old ones, so nothing scrolls.
    const QStringList oldKeys = c->keys;
    // The bar is set back to 0 so that any scroll caused by the new request would show.
    bar->setValue(0);
    QSignalSpy scrolls(c, &AiTxtViewerController::scrollRequested);
    // Re-initialising with the same text and keyword makes new keys for the same pieces, and the
    // controller then asks to scroll to its first hit.
    c->_initData(c->spans.join(QString()), {"关键段落一"});
    for (const QString &key : c->keys)
        QVERIFY(!oldKeys.contains(key));
    QVERIFY(scrolls.wait());
    // The view has not been rebuilt, so it knows no piece by the new key: there is no position and
    // no target, and the animation never starts.
    QCOMPARE(viewer.positionOfKey(scrolls.first().first().toString()), -1);
    QVERIFY(!viewer.scrollTargetOf(c->keys[c->hitIndexes[0]]));
    QCOMPARE(viewer.findChild<QVariantAnimation *>()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(bar->value(), 0);

    // Rebuilt from the new pieces it follows them again.
    c->isLoading.set(true);
    c->isLoading.set(false);
    QCOMPARE(viewer.positionOfKey(first), -1);
    // changePosition(0) asks again for the first hit, which is now found under its new key.
    c->changePosition(0);
    QTRY_COMPARE(bar->value(), *viewer.scrollTargetOf(c->keys[c->hitIndexes[0]]));
    QCOMPARE(topOf(c->keys[c->hitIndexes[0]]), text->viewport()->height() / 5);
}

void TestDocumentViewers::failedDownloadRetriesOnNextOpen()
{
    // /later.txt is not served yet, so the first request fails.
    const QString url = m_http.url("/later.txt");
    {
        AiTxtViewer viewer(url, {});
        QTRY_COMPARE(m_http.hits("/later.txt"), 1);
        // After the failure, filePath stays empty and the controller still reports loading; the
        // viewer itself is destroyed at the end of this block.
        QTRY_VERIFY(viewer.controller()->filePath.isEmpty());
        QVERIFY(viewer.controller()->isLoading());
    }
    // Once the file is served, a new viewer on the same address fetches it again rather than
    // keeping the failure.
    m_http.serve("/later.txt", {200, "text/plain", "now it is here"});
    AiTxtViewer viewer(url, {});
    QTRY_VERIFY(!viewer.controller()->isLoading());
    QCOMPARE(viewer.controller()->spans, QStringList{"now it is here"});

    // /later.html is never served, and the HTML controller ends the same way: an empty path and
    // still loading.
    AiHtmlViewer html(m_http.url("/later.html"));
    QTRY_VERIFY(html.controller()->filePath.isEmpty());
    QVERIFY(html.controller()->isLoading());
}

void TestDocumentViewers::sameAddressDownloadsOnce()
{
    QObject context;
    const QString url = m_http.url("/once.txt");
    QStringList paths;
    // Both requests go out before either is answered; the cache serves them from one fetch and one
    // file.
    for (int i = 0; i < 2; ++i)
        DownloadCache::instance().getSingleFile(url, &context, [&](const DownloadCache::Result &r) { paths << r.path; });
    QTRY_COMPARE(paths.size(), 2);
    QCOMPARE(paths[0], paths[1]);
    QVERIFY(!paths[0].isEmpty());
    QCOMPARE(m_http.hits("/once.txt"), 1);

    DownloadCache::instance().getSingleFile(url, &context, [&](const DownloadCache::Result &r) { paths << r.path; });
    QTRY_COMPARE(paths.size(), 3);
    QCOMPARE(m_http.hits("/once.txt"), 1); // served from disk
}

void TestDocumentViewers::forgottenAddressLoadsAgain()
{
    forgetViewerAddresses(); // nothing registered yet: nothing happens
    m_http.serve("/changing.txt", {200, "text/plain", "first"});
    AiTxtViewer text(m_http.url("/changing.txt"), {});
    AiHtmlViewer html(m_http.url("/changing.html"));
    QTRY_VERIFY(!text.controller()->isLoading());
    // Once loaded, the text controller's filePath holds the address it was opened with.
    QCOMPARE(text.controller()->filePath, m_http.url("/changing.txt"));

    // Forgetting clears filePath on both controllers, including the HTML one, whose address was
    // never served.
    forgetViewerAddresses();
    QVERIFY(text.controller()->filePath.isEmpty());
    QVERIFY(html.controller()->filePath.isEmpty());
    // A new viewer gets the same controller, which now starts loading again instead of reusing the
    // old content.
    AiTxtViewer again(m_http.url("/changing.txt"), {});
    QCOMPARE(again.controller(), text.controller());
    QVERIFY(again.controller()->isLoading()); // asked for afresh
    QTRY_VERIFY(!again.controller()->isLoading());
}

void TestDocumentViewers::cacheRefusesNonWebAddresses_data()
{
    // Only web addresses are fetched. A local path, a file URL, ftp and an empty string each still
    // get a callback, but its result is not ok.
    QTest::addColumn<QString>("url");
    QTest::newRow("local path") << "/etc/hostname";
    QTest::newRow("file url") << "file:///etc/hostname";
    QTest::newRow("ftp") << "ftp://127.0.0.1/x.txt";
    QTest::newRow("empty") << "";
}

void TestDocumentViewers::cacheRefusesNonWebAddresses()
{
    QFETCH(QString, url);
    QObject context;
    std::optional<DownloadCache::Result> result;
    DownloadCache::instance().getSingleFile(url, &context, [&](const DownloadCache::Result &r) { result = r; });
    // The answer can come later in the event loop, so the test waits for it.
    QTRY_VERIFY(result.has_value());
    QVERIFY(!result->ok());
}

void TestDocumentViewers::cacheFileNames_data()
{
    // Each name is 40 characters plus a lower-case suffix taken from the path. The query is not
    // part of it, so "b.png?x=1" gives ".png". An extension holding an encoded slash, or a path
    // holding ":" and "*", gets no suffix.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "https://h.example/a/b.PDF" << ".pdf";
    QTest::newRow("query") << "https://h.example/a/b.png?x=1" << ".png";
    QTest::newRow("no extension") << "https://h.example/a/b" << "";
    QTest::newRow("odd extension") << "https://h.example/a/b.p%2F..%2Fx" << "";
    QTest::newRow("windows characters") << "https://h.example/a/b:c*d?.jpg" << "";
}

void TestDocumentViewers::cacheFileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, suffix);
    const QString name = DownloadCache::fileNameFor(url);
    QCOMPARE(name.size(), 40 + suffix.size());
    QVERIFY(name.endsWith(suffix));
    // In none of these rows does the name hold a path separator or ":".
    QVERIFY(!name.contains('/') && !name.contains('\\') && !name.contains(':'));
    // Adding to the query gives a different name.
    QVERIFY(name != DownloadCache::fileNameFor(url + "&other"));
}

// Pictures from the web show; a local file named by the document is never read.
void TestDocumentViewers::htmlViewerLoadsOnlyWebImages()
{
    AiHtmlViewer viewer(m_http.url("/page.html"));
    viewer.resize(300, 300);
    viewer.show();
    QTRY_VERIFY(!viewer.controller()->isLoading());
    QVERIFY(viewer.browser()->toPlainText().contains(QStringLiteral("帮助内容")));
    QTextDocument *doc = viewer.browser()->document();
    const QUrl picture(m_http.url("/tracker.png"));
    // Until the picture comes, the document holds an empty placeholder for it.
    QTRY_VERIFY(!doc->resource(QTextDocument::ImageResource, picture).value<QPixmap>().isNull());
    QCOMPARE(m_http.hits("/tracker.png"), 1);
    // Had the document read the file, its bytes would be the answer.
    QVERIFY(doc->resource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).toByteArray().isEmpty());
}

void TestDocumentViewers::pdfPageIndex_data()
{
    // Pages count from 1 in a file of three. Page 0, a negative page or one past the end all give
    // index 0, the first page, while page 3 gives index 2.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("index");
    QTest::newRow("none given") << 0 << 0;
    QTest::newRow("negative") << -2 << 0;
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("last") << 3 << 2;
    QTest::newRow("past the end") << 4 << 0;
}

void TestDocumentViewers::pdfPageIndex()
{
    QFETCH(int, page);
    QFETCH(int, index);
    QCOMPARE(AiPdfViewerController::pageIndexFor(page, 3), index);
}

void TestDocumentViewers::pdfOpensAtPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("index");
    QTest::newRow("page 0") << 0 << 0;
    QTest::newRow("page 3") << 3 << 2;
    QTest::newRow("page 9") << 9 << 0;
}

void TestDocumentViewers::pdfOpensAtPage()
{
    QFETCH(int, page);
    QFETCH(int, index);
    // The same rule applied through a real download: asked for page 9 of the three-page file, the
    // viewer opens at the first page.
    AiPdfViewer viewer(m_http.url("/three.pdf"), page);
    viewer.resize(300, 400);
    viewer.show();
    QSignalSpy opened(&viewer, &AiPdfViewer::opened);
    QVERIFY(opened.wait());
    QCOMPARE(viewer.document()->pageCount(), 3);
    QCOMPARE(viewer.currentPageIndex(), index);
}

QTEST_MAIN(TestDocumentViewers)
#include "tst_document_viewers.moc"
