/*
 * Tests the shared helpers: string checks on file names and addresses, the navigation and copy
 * helpers, the file preview dialog, and saving or copying a picture from an address. A
 * LoopbackFiles server set up once in initTestCase serves fixed pictures, a failing path and a
 * text file, and tests reach it through url(). Before each test, init resets the registry and
 * installs fresh recording fakes for feedback, navigation, the file picker and system services,
 * and cleanup installs nullptr in their place. FakePicker answers save dialogs a turn later, so
 * save and copy results are awaited with QTRY_COMPARE.
 */
#include "base/download_cache.h"
#include "base/file_picker.h"
#include "base/registry.h"
#include "base/system_services.h"
#include "config/kavri_utils.h"
#include "ui/save_photo_utils.h"
#include "support/loopback_files.h"
#include "support/test_fakes.h"
#include "ui/desktop_services.h"
#include "ui/preview_file_dialog.h"
#include "ui/viewers/ai_html_viewer.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QApplication>
#include <QClipboard>
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Answers every save dialog with `answer` (empty: the user cancelled), a turn later.
class FakePicker final : public FilePicker
{
public:
    // The path the next save dialog returns; an empty value stands for a cancelled dialog.
    QString answer;
    // One "title|name" entry for each save dialog, exactly as the code under test asked for it.
    QStringList suggested;
    void pickFiles(Kind, bool, const QObject *, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        // Any open-files dialog comes back at once with no files.
        done({});
    }
    void pickSaveFile(const QString &title, const QString &name, const QObject *context,
                      std::function<void(const QString &)> done) override
    {
        suggested << title + "|" + name;
        // The answer is copied when the dialog is asked for. It is delivered on a later event-loop
        // turn, and only while `context` lives, so the caller's code after the call runs first, as
        // it would with a real dialog.
        QTimer::singleShot(0, context, [done, a = answer] { done(a); });
    }
};
} // namespace

class TestSharedHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileExtension_data();
    void fileExtension();
    void imageUrl_data();
    void imageUrl();
    void extractFileName_data();
    void extractFileName();
    void previewKind_data();
    void previewKind();
    void navigationHelpers();
    void copyContentToasts();
    void previewDialogBuildsView_data();
    void previewDialogBuildsView();
    void previewTextStartsClearOfTheClose_data();
    void previewTextStartsClearOfTheClose();

    void saveCancelled();
    void saveWritesImage();
    void saveFailureKeepsExistingFile_data();
    void saveFailureKeepsExistingFile();
    void suggestedNameIsCleaned();
    void copyPutsImageOnClipboard();
    void copyFailure();

private:
    // Loopback HTTP server; its paths are registered in initTestCase.
    LoopbackFiles m_http;
    QTemporaryDir m_dir;
    // Records toasts and loading texts. It is replaced with a fresh one in init and on each pass
    // of copyPutsImageOnClipboard.
    RecordingFeedback m_feedback;
    RecordingNavigator m_nav;
    FakePicker m_picker;
    std::unique_ptr<DesktopServices> m_services;
    // The bytes the server sends for the good pictures, kept to compare against a saved file.
    QByteArray m_png;
};

void TestSharedHelpers::initTestCase()
{
    // Test mode points QStandardPaths at test directories. Emptying the cache location means the
    // first copy of a picture has to download it, which copyPutsImageOnClipboard counts on.
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    QVERIFY(m_http.isListening());
    m_png = LoopbackFiles::png({12, 9}, Qt::blue);
    m_http.serve("/pic/a.png", {200, "image/png", m_png});
    // The same picture under a name with characters that cannot stand in a file name on every
    // platform.
    m_http.serve("/pic/b:c*d.png", {200, "image/png", m_png});
    // Fails with 500 and an HTML body, so a helper must not take the body for the picture.
    m_http.serve("/pic/broken.png", {500, "text/html", "<h1>server error</h1>"});
    // A long first line followed by a short one; previewTextStartsClearOfTheClose measures the
    // first.
    m_http.serve("/notes.txt", {200, "text/plain", QStringLiteral("第一行的文字，够长的一行\n第二行").toUtf8()});
    m_services = std::make_unique<DesktopServices>(nullptr);
}

void TestSharedHelpers::init()
{
    // Each test starts from an empty registry.
    Registry::instance().resetForTest();
    // Reassigning the members keeps their addresses, so the pointers installed below stay valid
    // across tests.
    m_feedback = RecordingFeedback();
    m_nav = RecordingNavigator();
    m_picker.answer.clear();
    m_picker.suggested.clear();
    UiFeedback::install(&m_feedback);
    Navigator::install(&m_nav);
    FilePicker::install(&m_picker);
    SystemServices::install(m_services.get());
}

void TestSharedHelpers::cleanup()
{
    // Detaches the fakes so nothing outside a test reaches them.
    UiFeedback::install(nullptr);
    Navigator::install(nullptr);
    FilePicker::install(nullptr);
    SystemServices::install(nullptr);
}

void TestSharedHelpers::fileExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    // No dot or a trailing dot gives an empty extension.
    QTest::newRow("no dot") << "readme" << "";
    // The part after the last dot comes back upper-cased. The query row shows that the rest of the
    // address is kept: x.png?w=1 gives PNG?W=1.
    QTest::newRow("mixed case") << "a.b.Txt" << "TXT";
    QTest::newRow("several dots") << "report.final.pdf" << "PDF";
    QTest::newRow("trailing dot") << "name." << "";
    QTest::newRow("query") << "https://h/x.png?w=1" << "PNG?W=1";
}

void TestSharedHelpers::fileExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QCOMPARE(KavriUtils::getFileExtension(path), ext);
}

void TestSharedHelpers::imageUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("image");
    // Unlike getFileExtension, isImageUrl looks past a query, so a.png?x=1 counts as a picture.
    // Case does not matter.
    QTest::newRow("upper JPG") << "https://h/a.JPG" << true;
    QTest::newRow("pdf") << "https://h/a.pdf" << false;
    QTest::newRow("no dot") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("png with query") << "https://h/a.png?x=1" << true;
    QTest::newRow("tif") << "scan.tif" << true;
    QTest::newRow("last of 17") << "raw.arw" << true;
    QTest::newRow("docx") << "a.docx" << false;
}

void TestSharedHelpers::imageUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, image);
    QCOMPARE(KavriUtils::isImageUrl(url), image);
}

void TestSharedHelpers::extractFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // Gives the text after the last slash. A trailing slash leaves nothing, and with no slash the
    // whole text comes back.
    QTest::newRow("address") << "https://h/p/q.png" << "q.png";
    QTest::newRow("trailing slash") << "https://h/p/" << "";
    QTest::newRow("no slash") << "q.png" << "q.png";
}

void TestSharedHelpers::extractFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(KavriUtils::extractFileName(path), name);
}

void TestSharedHelpers::previewKind_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    using K = KavriUtils::PreviewKind;
    // When several extensions appear, the last one decides: a.pdf.png is an image and
    // a.html.pdf?v=1 is a PDF. Empty text and text with no known extension fall to txt.
    QTest::newRow("image first") << "https://h/a.pdf.png" << int(K::image) << "";
    QTest::newRow("pdf any case") << "https://h/a.PDF" << int(K::pdf) << "";
    QTest::newRow("pdf before html") << "https://h/a.html.pdf?v=1" << int(K::pdf) << "";
    QTest::newRow("html") << "https://h/help.HTML" << int(K::html) << "";
    QTest::newRow("txt") << "https://h/a.txt" << int(K::txt) << "";
    QTest::newRow("empty is txt") << "" << int(K::txt) << "";
    QTest::newRow("part of .txt") << "tx" << int(K::txt) << "";
    QTest::newRow("docx") << "https://h/a.docx" << int(K::unsupported) << "暂时不支持预览DOCX格式的文件";
}

void TestSharedHelpers::previewKind()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCOMPARE(int(KavriUtils::previewKindOf(url)), kind);
    // Only rows with a message check it; only the unsupported kind has one.
    if (!text.isEmpty())
        QCOMPARE(KavriUtils::unsupportedPreviewText(url), text);
}

void TestSharedHelpers::navigationHelpers()
{
    // Three helpers produce three navigation requests, recorded in call order.
    KavriUtils::goToWebPage("<p>hi</p>", true, "帮助");
    KavriUtils::goToPaintChatList("a cat");
    KavriUtils::goToCreateAiPage("名字", "偏好");
    QCOMPARE(m_nav.calls.size(), size_t(3));
    QCOMPARE(m_nav.calls[0].op, QStringLiteral("page"));
    QCOMPARE(m_nav.calls[0].target, QStringLiteral("WebPage"));
    // The web-page helper passes the HTML itself as the url, together with the title and isHtml.
    QCOMPARE(m_nav.calls[0].arguments.toMap(),
             (QVariantMap{{"url", "<p>hi</p>"}, {"title", "帮助"}, {"isHtml", true}}));
    QCOMPARE(m_nav.calls[1].target, QStringLiteral("/paint_chat_list_page"));
    // Ratio and style go out as empty strings.
    QCOMPARE(m_nav.calls[1].arguments.toMap(), (QVariantMap{{"prompt", "a cat"}, {"ratio", ""}, {"style", ""}}));
    QCOMPARE(m_nav.calls[2].target, QStringLiteral("/create_ai"));
    QCOMPARE(m_nav.calls[2].arguments.toMap(), (QVariantMap{{"preference", "偏好"}, {"name", "名字"}}));
}

void TestSharedHelpers::copyContentToasts()
{
    // The text lands on the system clipboard, and one toast of type 1 follows.
    KavriUtils::copyContent("复制这段");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("复制这段"));
    QCOMPARE(m_feedback.toasts.size(), size_t(1));
    QCOMPARE(m_feedback.toasts[0].text, QStringLiteral("复制成功"));
    QCOMPARE(m_feedback.toasts[0].type, 1);
}

void TestSharedHelpers::previewDialogBuildsView_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("viewClass");
    QTest::addColumn<bool>("hasImageActions");
    // Only the image row has to load, so it points at the loopback server. The others use the
    // reserved .invalid domain, which never resolves, since only the kind of view built is
    // checked.
    QTest::newRow("image") << m_http.url("/pic/a.png") << "ZoomableImageView" << true;
    QTest::newRow("pdf") << "https://h.invalid/a.pdf" << "AiPdfViewer" << false;
    QTest::newRow("html") << "https://h.invalid/a.html" << "AiHtmlViewer" << false;
    QTest::newRow("txt") << "https://h.invalid/a.txt" << "AiTxtViewer" << false;
    QTest::newRow("docx") << "https://h.invalid/a.docx" << "QLabel" << false;
}

void TestSharedHelpers::previewDialogBuildsView()
{
    QFETCH(QString, url);
    QFETCH(QString, viewClass);
    QFETCH(bool, hasImageActions);
    int closes = 0;
    PreviewFileDialog dialog(url, QSize(1000, 800));
    dialog.setOnClose([&] { ++closes; });
    // The dialog takes 70 % of the window it is given: 1000 × 800 gives 700 × 560.
    QCOMPARE(dialog.size(), QSize(700, 560));
    QCOMPARE(QString::fromLatin1(dialog.previewView()->metaObject()->className()), viewClass);
    // Save actions appear only over a picture.
    QCOMPARE(dialog.saveButton() != nullptr, hasImageActions);
    if (viewClass == "QLabel")
        QCOMPARE(static_cast<QLabel *>(dialog.previewView())->text(), QStringLiteral("暂时不支持预览DOCX格式的文件"));
    dialog.show();
    // A click on the close button and a click on the dialog's bare margin both run the close
    // callback. The dialog is not deleted, so both clicks count.
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    QCOMPARE(closes, 1);
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5)); // the bare box
    QCOMPARE(closes, 2);
}

// The close button stands at the box's top left; a text document's first line is not under it.
void TestSharedHelpers::previewTextStartsClearOfTheClose_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1600 x 1000 at 100 %") << QSize(1600, 1000);
    // 1366 × 768 at 125 % scaling is 1093 × 614 logical pixels (1366 / 1.25 = 1092.8 and 768 /
    // 1.25 = 614.4).
    QTest::newRow("1366 x 768 at 125 %") << QSize(1093, 614);
}

void TestSharedHelpers::previewTextStartsClearOfTheClose()
{
    QFETCH(QSize, window);
    PreviewFileDialog dialog(m_http.url("/notes.txt"), window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *viewer = qobject_cast<AiTxtViewer *>(dialog.previewView());
    QVERIFY(viewer);
    QTextBrowser *text = viewer->textView();
    // The text arrives over HTTP, so the test waits until the first line is in the browser.
    QTRY_VERIFY(text->isVisible() && text->toPlainText().startsWith(QStringLiteral("第一行")));
    const QTextBlock first = text->document()->begin();
    const QRectF block = text->document()->documentLayout()->blockBoundingRect(first);
    // The first line's rectangle in document coordinates: the block's top left plus the line's
    // natural text rectangle.
    const QRect line = first.layout()->lineAt(0).naturalTextRect().translated(block.topLeft()).toAlignedRect();
    // Subtracting the scroll value gives viewport coordinates, which are then mapped into the
    // dialog to compare with the close button's geometry.
    const QRect shown(text->viewport()->mapTo(&dialog, line.topLeft() - QPoint(0, text->verticalScrollBar()->value())),
                      line.size());
    QVERIFY2(!shown.intersects(dialog.closeButton()->geometry()),
             qPrintable(QStringLiteral("line %1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    // The line must also lie wholly inside the dialog, so it cannot pass the test by being pushed
    // out of sight.
    QVERIFY(dialog.rect().contains(shown));
}

void TestSharedHelpers::saveCancelled()
{
    // With no answer set, the dialog counts as cancelled. One toast of type 2 follows, no loading
    // text appears, and the suggested name is passed on as given.
    SavePhotoUtils::savePhoto(m_http.url("/pic/a.png"), "a.png.jpg");
    QTRY_COMPARE(m_feedback.toasts.size(), size_t(1));
    QCOMPARE(m_feedback.toasts[0].text, QStringLiteral("取消保存"));
    QCOMPARE(m_feedback.toasts[0].type, 2);
    QVERIFY(m_feedback.loadingShown.isEmpty());
    QCOMPARE(m_picker.suggested, QStringList{"保存为|a.png.jpg"});
}

void TestSharedHelpers::saveWritesImage()
{
    // The saved file holds the served bytes unchanged, although the chosen name ends in .jpg. The
    // loading text shows once and is hidden again at the end.
    m_picker.answer = m_dir.filePath("saved.jpg");
    SavePhotoUtils::savePhoto(m_http.url("/pic/a.png"), "a.png");
    QTRY_COMPARE(m_feedback.toasts.size(), size_t(1));
    QCOMPARE(m_feedback.toasts[0].text, QStringLiteral("保存成功"));
    QCOMPARE(m_feedback.toasts[0].type, 1);
    QCOMPARE(m_feedback.loadingShown, QStringList{"保存中"});
    QVERIFY(!m_feedback.loadingVisible);
    QFile saved(m_picker.answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), m_png);
}

void TestSharedHelpers::saveFailureKeepsExistingFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("server error") << "/pic/broken.png";
    QTest::newRow("not found") << "/pic/missing.png";
}

void TestSharedHelpers::saveFailureKeepsExistingFile()
{
    QFETCH(QString, path);
    // Each row gets its own directory, so the listing below sees only this row's files.
    QTemporaryDir dir;
    m_picker.answer = dir.filePath("keep.jpg");
    {
        // An older file at the chosen path, closed at the end of this block before the save
        // starts.
        QFile existing(m_picker.answer);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("older picture");
    }
    // A 500 and a 404 both end with the cancel toast. The older file stays untouched, and no
    // temporary file is left beside it.
    SavePhotoUtils::savePhoto(m_http.url(path), "x.jpg");
    QTRY_COMPARE(m_feedback.toasts.size(), size_t(1));
    QCOMPARE(m_feedback.toasts[0].text, QStringLiteral("取消保存"));
    QVERIFY(!m_feedback.loadingVisible);
    QFile kept(m_picker.answer);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("older picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.jpg"}); // no temp file left
}

void TestSharedHelpers::suggestedNameIsCleaned()
{
    // The first case drops :, * and ?. The second also drops <, >, |, quotes and backslashes and
    // trims the trailing dot and space, so a<>|"\x. becomes ax.
    QCOMPARE(SavePhotoUtils::cleanFileName("b:c*d?.png.jpg"), QStringLiteral("bcd.png.jpg"));
    QCOMPARE(SavePhotoUtils::cleanFileName("a<>|\"\\x. "), QStringLiteral("ax"));
}

void TestSharedHelpers::copyPutsImageOnClipboard()
{
    QGuiApplication::clipboard()->clear();
    // Counts from the hits before this test, since earlier tests may have fetched the same
    // picture.
    const int before = m_http.hits("/pic/a.png");
    // Copies a.png twice, then the file with the odd name. Each pass starts a fresh recorder and
    // waits for the success toast and a 12 × 9 picture on the clipboard.
    for (const QString path : {"/pic/a.png", "/pic/a.png", "/pic/b:c*d.png"}) {
        m_feedback = RecordingFeedback();
        SavePhotoUtils::copyImageToClipboard(m_http.url(path));
        QTRY_COMPARE(m_feedback.toasts.size(), size_t(1));
        QCOMPARE(m_feedback.toasts[0].text, QStringLiteral("复制图片到剪贴板成功"));
        QCOMPARE(m_feedback.loadingShown, QStringList{"复制图片到剪贴板中"});
        QVERIFY(!m_feedback.loadingVisible);
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(12, 9));
    }
    // Two copies of a.png cost only one more hit, because the second is served from the download
    // cache.
    QCOMPARE(m_http.hits("/pic/a.png"), before + 1); // the second copy reuses the cached file
}

void TestSharedHelpers::copyFailure()
{
    // A 500 gives two toasts in this order, the cancel text and then the copy-failure text, and
    // the loading text is hidden.
    SavePhotoUtils::copyImageToClipboard(m_http.url("/pic/broken.png"));
    QTRY_COMPARE(m_feedback.toasts.size(), size_t(2));
    QCOMPARE(m_feedback.toastTexts(), (QStringList{"取消保存", "复制失败"}));
    QVERIFY(!m_feedback.loadingVisible);
}

QTEST_MAIN(TestSharedHelpers)
#include "tst_shared_helpers.moc"
