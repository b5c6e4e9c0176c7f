/*
 * Tests shared widgets one at a time: the image view's choice of source, its loading and caching,
 * the loading spinner, the text input's limits, clear icon and line height, the pill button, the
 * ink-well icon, the title bar, the triangle clippers, the refresh footer, the context menu and
 * the page number bar. initTestCase serves pictures and an HTML page from a loopback server, saves
 * a local PNG in a temporary directory and empties the cache location, so downloads start from
 * nothing. Before each test, init empties the registry and installs a fresh RecordingNavigator,
 * and cleanup removes it.
 */
#include "base/navigator.h"
#include "base/registry.h"
#include "support/loopback_files.h"
#include "support/test_fakes.h"
#include "ui/image_cache.h"
#include "ui/material_icons.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ai_title_view.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/common_refresh_layout.h"
#include "ui/widgets/custom_context_menu.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/loading_image_view.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/page_number_bar.h"
#include "ui/widgets/triangle_clipper.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

class TestSharedWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void imageSource_data();
    void imageSource();
    void networkImageIsDownloadedOnce();
    void circleClipsCorners();
    void loadingImageText_data();
    void loadingImageText();
    void inputMaxLength_data();
    void inputMaxLength();
    void inputClearIcon();
    void inputLineHeight();
    void pillButtonRunsTapInBothLooks_data();
    void pillButtonRunsTapInBothLooks();
    void inkWellIconPadding_data();
    void inkWellIconPadding();
    void titleBackLeavesPage();
    void triangleMasks_data();
    void triangleMasks();
    void refreshFooterLoadsAtEnd();
    void contextMenuEntrySelectsAndCloses();
    void pageNumbersAroundTheCurrent_data();
    void pageNumbersAroundTheCurrent();

private:
    LoopbackFiles m_http;
    QTemporaryDir m_dir;
    // A 30 × 20 picture written once and used wherever a file on this machine is needed.
    QString m_localPng;
    RecordingNavigator m_nav;
};

void TestSharedWidgets::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    QVERIFY(m_http.isListening());
    // ok.png is 20 × 10; once.png only serves to count how often it is fetched.
    m_http.servePng("/ok.png", {20, 10});
    m_http.servePng("/once.png");
    // Served as HTML under a .png name, so only decoding can tell that it is not a picture.
    m_http.serve("/page.png", {200, "text/html", "<html>not an image</html>"});
    m_localPng = m_dir.filePath("local.png");
    QVERIFY(QImage(QSize(30, 20), QImage::Format_ARGB32).save(m_localPng));
}

void TestSharedWidgets::init()
{
    Registry::instance().resetForTest();
    // Reassigning keeps the member's address, so the navigator installed next records this test's
    // calls alone.
    m_nav = RecordingNavigator();
    Navigator::install(&m_nav);
}

void TestSharedWidgets::cleanup() { Navigator::install(nullptr); }

void TestSharedWidgets::imageSource_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("errorCalls");
    QTest::addColumn<int>("successCalls");
    QTest::addColumn<bool>("picked"); // the user picked it on this machine
    using S = CommonImageView::Source;
    using St = CommonImageView::State;
    // Empty text has no source and fails with one error call.
    QTest::newRow("empty") << QString() << int(S::none) << int(St::failed) << 1 << 0 << false;
    // An asset loads without calling the success callback.
    QTest::newRow("asset") << "assets/images/ic_launcher.png" << int(S::asset) << int(St::loaded) << 0 << 0 << false;
    // The same local path loads only when the user picked it. From a server it gets no source and
    // fails, as the row two below shows.
    QTest::newRow("local file") << m_localPng << int(S::file) << int(St::loaded) << 0 << 1 << true;
    QTest::newRow("local file gone") << m_localPng + ".gone" << int(S::file) << int(St::failed) << 1 << 0 << true;
    QTest::newRow("local path from a server") << m_localPng << int(S::none) << int(St::failed) << 1 << 0 << false;
    // A network picture loads once fetched; a 404 or an HTML page under a picture name fails.
    QTest::newRow("network ok") << m_http.url("/ok.png") << int(S::network) << int(St::loaded) << 0 << 1 << false;
    QTest::newRow("network 404") << m_http.url("/missing.png") << int(S::network) << int(St::failed) << 1 << 0 << false;
    QTest::newRow("network page") << m_http.url("/page.png") << int(S::network) << int(St::failed) << 1 << 0 << false;
    // Text that only looks like an http address is still treated as network and fails.
    QTest::newRow("http-like text") << "httpfoo/x.png" << int(S::network) << int(St::failed) << 1 << 0 << false;
}

void TestSharedWidgets::imageSource()
{
    QFETCH(QString, url);
    QFETCH(int, source);
    QFETCH(int, state);
    QFETCH(int, errorCalls);
    QFETCH(int, successCalls);
    QFETCH(bool, picked);
    // Clears the memory cache so a row cannot be served a picture loaded by an earlier row, such
    // as the shared local path.
    ImageCache::instance().clearMemory();

    int errors = 0;
    int successes = 0;
    CommonImageOptions options;
    options.width = 40;
    options.height = 40;
    options.onImageLoadErrorCallback = [&] { ++errors; };
    options.onImageLoadSucCallback = [&] { ++successes; };
    options.origin = picked ? ImageOrigin::pickedFile : ImageOrigin::server;
    CommonImageView view(url, options);
    QCOMPARE(int(view.source()), source);
    // State and callbacks settle asynchronously, so both are polled; successes are read after
    // errors have settled.
    QTRY_COMPARE(int(view.state()), state);
    QTRY_COMPARE(errors, errorCalls);
    QCOMPARE(successes, successCalls);
    // The view holds a picture exactly when it reports loaded.
    QCOMPARE(view.image().isNull(), state != int(CommonImageView::State::loaded));
}

void TestSharedWidgets::networkImageIsDownloadedOnce()
{
    const QString url = m_http.url("/once.png");
    CommonImageView first(url);
    // Created before the first has finished, so both views wait on one download.
    CommonImageView second(url); // while the first still downloads
    QTRY_COMPARE(int(first.state()), int(CommonImageView::State::loaded));
    QTRY_COMPARE(int(second.state()), int(CommonImageView::State::loaded));
    QCOMPARE(m_http.hits("/once.png"), 1);

    QCOMPARE(m_http.hits("/once.png"), 1);
    // With the memory cache empty, the third view must read the picture from disk, so the hit
    // count stays 1.
    ImageCache::instance().clearMemory(); // now it has to come from disk
    CommonImageView third(url);
    QTRY_COMPARE(int(third.state()), int(CommonImageView::State::loaded));
    QCOMPARE(m_http.hits("/once.png"), 1);
}

void TestSharedWidgets::circleClipsCorners()
{
    CommonImageOptions options;
    options.width = 40;
    options.height = 40;
    options.isCircle = true;
    // Picked origin is needed, because a local path from a server is not loaded at all.
    options.origin = ImageOrigin::pickedFile;
    CommonImageView view(m_localPng, options);
    // With width and height 40, the circle's corner radius is 40.0.
    QCOMPARE(view.effectiveCornerRadius(), 40.0);
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(m_dir.filePath("red.png")));
    CommonImageView circle(m_dir.filePath("red.png"), options);
    QTRY_COMPARE(int(circle.state()), int(CommonImageView::State::loaded));
    const QImage shot = circle.grab().toImage();
    // A corner pixel is transparent while the centre keeps the picture's red, so the painted image
    // is clipped to a circle.
    QCOMPARE(shot.pixelColor(1, 1).alpha(), 0);
    QCOMPARE(shot.pixelColor(20, 20), QColor(Qt::red));

    // Without a width or height, the circle gets no radius.
    options.width.reset();
    options.height.reset();
    CommonImageView noWidth(m_localPng, options);
    QCOMPARE(noWidth.effectiveCornerRadius(), 0.0);
}

void TestSharedWidgets::loadingImageText_data()
{
    QTest::addColumn<bool>("showText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // No text shows 0%, and with showText off nothing is shown, whatever the text.
    QTest::newRow("empty text") << true << QString() << "0%";
    QTest::newRow("progress") << true << "42%" << "42%";
    QTest::newRow("hidden") << false << "42%" << QString();
}

void TestSharedWidgets::loadingImageText()
{
    QFETCH(bool, showText);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // A 120 × 120 view; whether text shows is decided at construction.
    LoadingImageView view(120, 120, showText, text);
    QCOMPARE(view.shownText(), shown);
    view.show();
    // The animation runs only while the view is shown.
    QVERIFY(view.isAnimating());
    view.hide();
    QVERIFY(!view.isAnimating());
}

void TestSharedWidgets::inputMaxLength_data()
{
    QTest::addColumn<int>("maxLines");
    QTest::newRow("single line") << 1;
    QTest::newRow("multi line") << 4;
}

void TestSharedWidgets::inputMaxLength()
{
    QFETCH(int, maxLines);
    QString lastChanged;
    int changes = 0;
    AiInputOptions options;
    // Both the single-line and the multi-line field take at most 20 characters.
    options.maxLength = 20;
    AiInputView view("名称", maxLines, QString(), "请输入", [&](const QString &t) { lastChanged = t, ++changes; },
                     options);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget *field = view.field();
    field->setFocus();

    // Of 21 typed characters the last one is refused, and the callback's last value is the final
    // text.
    QTest::keyClicks(field, QString(21, QLatin1Char('a')));
    QCOMPARE(view.text(), QString(20, QLatin1Char('a')));
    QCOMPARE(lastChanged, view.text());
    QVERIFY(changes > 0);

    // A paste in the middle keeps the older text and takes only what fits.
    view.setText(QString(15, QLatin1Char('b')));
    // The cursor is placed at 5 in whichever editor this field uses.
    if (view.lineEdit())
        view.lineEdit()->setCursorPosition(5);
    else {
        QTextCursor c = view.textEdit()->textCursor();
        c.setPosition(5);
        view.textEdit()->setTextCursor(c);
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
    QTest::keySequence(field, QKeySequence::Paste);
    // With 15 b's and the cursor at 5, only 5 characters fit, so 01234 is inserted and 56789
    // dropped: 5 + 5 + 10 = 20.
    QCOMPARE(view.text(), QString(5, 'b') + "01234" + QString(10, 'b'));
    // Only the title label is built, so no length counter is shown.
    QCOMPARE(view.findChildren<QLabel *>().size(), 1); // the title, no counter
}

void TestSharedWidgets::inputClearIcon()
{
    int changes = 0;
    AiInputOptions options;
    options.isNeedClearIcon = true;
    AiInputView withText("", 1, "abc", "", [&](const QString &) { ++changes; }, options);
    QVERIFY(withText.clearIcon());
    QTest::mouseClick(withText.clearIcon(), Qt::LeftButton);
    // Clearing with the icon empties the text without calling the change callback.
    QCOMPARE(withText.text(), QString());
    QCOMPARE(changes, 0);

    // An empty field shows the icon once it holds text, and hides it when emptied again.
    AiInputView empty("", 1, "", "", {}, options);
    empty.show();
    // The icon exists from the start but stays hidden while the field is empty.
    QVERIFY(empty.clearIcon() && !empty.clearIcon()->isVisible());
    QTest::keyClicks(empty.lineEdit(), "x");
    QVERIFY(empty.clearIcon()->isVisible());
    QTest::mouseClick(empty.clearIcon(), Qt::LeftButton);
    QVERIFY(!empty.clearIcon()->isVisible());
}

// Every paragraph of the multi-line field keeps the line height of 1.5 × 14 px, however it
// came in, and the box is as high as its lines.
void TestSharedWidgets::inputLineHeight()
{
    int changes = 0;
    AiInputOptions options;
    options.isNeedClearIcon = true;
    AiInputView view("", 3, "start", "", [&](const QString &) { ++changes; }, options);
    // The height comes from sizeHint, so the field is sized for its three lines.
    view.resize(300, view.sizeHint().height());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTextEdit *edit = view.textEdit();
    QVERIFY(edit);
    // Every block must use a fixed line height of 21 px, which is 1.5 × 14.
    auto blocksAt150 = [edit] {
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
            const QTextBlockFormat f = b.blockFormat();
            if (f.lineHeightType() != QTextBlockFormat::FixedHeight || f.lineHeight() != 21)
                return false;
        }
        return true;
    };
    // Padding and border add 34 to twice the document margin. With the margin at 4, the
    // QTextDocument default, the field is 3 × 21 + 8 + 34 = 105 px high.
    const int margins = 2 * int(edit->document()->documentMargin()) + 32 + 2; // padding 16 twice, border
    QCOMPARE(edit->height(), 3 * 21 + margins);
    QVERIFY(blocksAt150());

    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "cd");
    // Typing ab, then Return, then cd after start gives two blocks: startab and cd.
    QCOMPARE(edit->document()->blockCount(), 2);
    QVERIFY(blocksAt150());

    // Several lines pasted: each becomes a paragraph at 1.5; rich text comes in as plain text.
    auto *mime = new QMimeData;
    // The clipboard holds plain text and HTML with bold and a 100 % line height. The paste lands
    // after cd and yields startab, cdone, two and three, in the plain text's shape.
    mime->setText("one\ntwo\nthree");
    mime->setHtml("<p style=\"line-height:100%\"><b>one</b></p><p>two</p><p>three</p>");
    QGuiApplication::clipboard()->setMimeData(mime);
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(view.text(), QStringLiteral("startab\ncdone\ntwo\nthree"));
    QCOMPARE(edit->document()->blockCount(), 4);
    QVERIFY(blocksAt150());
    // No character keeps the pasted bold.
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            QVERIFY(it.fragment().charFormat().fontWeight() != QFont::Bold);
    }
    QVERIFY(changes > 0);

    // The clear icon and setText leave formatted paragraphs and tell nobody.
    changes = 0;
    // From here the counter counts only changes the user makes.
    QTest::mouseClick(view.clearIcon(), Qt::LeftButton);
    QCOMPARE(view.text(), QString());
    QVERIFY(blocksAt150());
    QTest::keyClicks(edit, "x");
    QVERIFY(blocksAt150());
    // Typing x is the one reported change; setText below leaves the count at 1.
    QCOMPARE(changes, 1);
    view.setText("第一行\n第二行\n第三行");
    QVERIFY(blocksAt150());
    QCOMPARE(changes, 1);

    // The field is exactly maxLines lines high: three fit, a fourth scrolls.
    QCOMPARE(edit->verticalScrollBar()->maximum(), 0);
    // Three lines fill the field with no scroll range; a fourth line makes the range positive.
    view.setText("第一行\n第二行\n第三行\n第四行");
    QVERIFY(edit->verticalScrollBar()->maximum() > 0);
}

void TestSharedWidgets::pillButtonRunsTapInBothLooks_data()
{
    QTest::addColumn<bool>("isEnable");
    QTest::addColumn<QColor>("color");
    QTest::newRow("enabled") << true << QColor(0x02, 0x57, 0xF6);
    QTest::newRow("disabled") << false << QColor(0x44, 0x44, 0x44);
}

void TestSharedWidgets::pillButtonRunsTapInBothLooks()
{
    QFETCH(bool, isEnable);
    QFETCH(QColor, color);
    int taps = 0;
    // The last argument matches the colour that the disabled row expects to see.
    NewAiBtnView button([&] { ++taps; }, "刷新", 40, NewAiBtnView::style(14, true), isEnable, QColor(0x44, 0x44, 0x44));
    button.resize(140, 40);
    QCOMPARE(button.currentColor(), color);
    // A pixel at the top middle of the 140 × 40 button shows the current colour as painted.
    QCOMPARE(button.grab().toImage().pixelColor(70, 2), color);
    QTest::mouseClick(&button, Qt::LeftButton);
    // The tap runs even when the button looks disabled.
    QCOMPARE(taps, 1);
}

void TestSharedWidgets::inkWellIconPadding_data()
{
    QTest::addColumn<bool>("isNeedPadding");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    // A padding of 0 with padding wanted means half the size, so 24 gives 12. Without padding, the
    // given 10 is ignored.
    QTest::newRow("half the size when padding is 0") << true << 0 << 24 << 12;
    QTest::newRow("given padding") << true << 5 << 24 << 5;
    QTest::newRow("no padding") << false << 10 << 24 << 0;
}

void TestSharedWidgets::inkWellIconPadding()
{
    QFETCH(bool, isNeedPadding);
    QFETCH(int, padding);
    QFETCH(int, size);
    QFETCH(int, expected);
    int taps = 0;
    InkWellIcon icon(MaterialIcons::close, [&] { ++taps; }, size, isNeedPadding, padding);
    QCOMPARE(icon.effectivePadding(), expected);
    // The widget is the icon size plus the padding on each side: 24 + 2 × 5 = 34 in the second
    // row, and 48 in the first.
    QCOMPARE(icon.size(), QSize(size + 2 * expected, size + 2 * expected));
    QTest::mouseClick(&icon, Qt::LeftButton);
    QCOMPARE(taps, 1);
}

void TestSharedWidgets::titleBackLeavesPage()
{
    AiTitleView title("关于");
    QCOMPARE(title.title(), QStringLiteral("关于"));
    // The back button makes one back request to the navigator.
    QTest::mouseClick(title.backButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(1));
    QCOMPARE(m_nav.calls[0].op, QStringLiteral("back"));
}

void TestSharedWidgets::triangleMasks_data()
{
    QTest::addColumn<bool>("upward");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    // Points inside and outside each triangle in a 100 × 40 clipper. The upward one covers (50,
    // 35) but not the corner (5, 5); the downward one covers (50, 5) but not (10, 5).
    QTest::newRow("up") << true << QPoint(50, 35) << QPoint(5, 5);
    QTest::newRow("down") << false << QPoint(50, 5) << QPoint(10, 5);
}

void TestSharedWidgets::triangleMasks()
{
    QFETCH(bool, upward);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    auto *child = new QWidget;
    // The cast gives both branches of the conditional one pointer type.
    std::unique_ptr<ShapeClipper> clip(upward ? static_cast<ShapeClipper *>(new TriangleClipper(child))
                                              : new TriangleClipper2(child));
    clip->resize(100, 40);
    clip->show();
    QVERIFY(clip->mask().contains(inside));
    QVERIFY(!clip->mask().contains(outside));
}

void TestSharedWidgets::refreshFooterLoadsAtEnd()
{
    auto *list = new QListWidget;
    // A hundred items overflow the 300 px layout, so the list can scroll.
    for (int i = 0; i < 100; ++i)
        list->addItem(QStringLiteral("item %1").arg(i));
    int loads = 0;
    CommonRefreshLayout layout(list, true, [&] { ++loads; });
    layout.resize(200, 300);
    layout.show();
    QVERIFY(QTest::qWaitForWindowExposed(&layout));
    QCOMPARE(layout.footerText(), QStringLiteral("下拉加载更多"));

    // Scrolling to the end calls the load callback at once, and the footer switches to its loading
    // text.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCOMPARE(loads, 1);
    QCOMPARE(layout.footerText(), QStringLiteral("加载中"));

    // The list grew: the footer is idle again.
    for (int i = 0; i < 20; ++i)
        list->addItem(QStringLiteral("more %1").arg(i));
    // Once the list has grown, the layout goes back to idle, which may happen on a later turn.
    QTRY_COMPARE(int(layout.loadState()), int(CommonRefreshLayout::LoadState::idle));

    // With loading turned off, reaching the new end calls nothing.
    layout.setEnableLoad(false);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCOMPARE(loads, 1);
}

void TestSharedWidgets::contextMenuEntrySelectsAndCloses()
{
    int selected = 0;
    CustomContextMenu menu;
    // The entry builds its widget from the factory and runs the second callback when chosen.
    auto *entry = new CustomContextMenuItem([] { return new QLabel("保存"); }, [&] { ++selected; }, &menu);
    menu.addAction(entry);
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    // Clicking the row that holds the label runs the selection once and closes the menu.
    QWidget *widget = menu.findChild<QLabel *>()->parentWidget();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCOMPARE(selected, 1);
    QTRY_VERIFY(!menu.isVisible());
}

// Ten pages: five numbers around the current one, held inside the first and the last page.
void TestSharedWidgets::pageNumbersAroundTheCurrent_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("shown");
    const QStringList first{"1", "2", "3", "4", "5"};
    const QStringList last{"6", "7", "8", "9", "10"};
    // The first page shown is the current one minus 2, kept between 1 and 6: 4 shows 2 to 6, 1 and
    // 3 show 1 to 5, and 9 and 10 show 6 to 10.
    QTest::newRow("1") << 1 << first;
    QTest::newRow("3") << 3 << first;
    QTest::newRow("4") << 4 << QStringList{"2", "3", "4", "5", "6"};
    QTest::newRow("7") << 7 << QStringList{"5", "6", "7", "8", "9"};
    QTest::newRow("8") << 8 << last;
    QTest::newRow("9") << 9 << last;
    QTest::newRow("10") << 10 << last;
}

void TestSharedWidgets::pageNumbersAroundTheCurrent()
{
    QFETCH(int, current);
    QFETCH(QStringList, shown);
    QList<int> asked;
    PageNumberBar bar([&](int page) { asked << page; });
    // Current page first, then the page count of 10.
    bar.setPages(current, 10);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QList<QPushButton *> numbers;
    // Visible buttons other than previous and next are the page numbers, and sorting them by x
    // gives their order on screen.
    for (QPushButton *b : bar.findChildren<QPushButton *>()) {
        if (b->isVisible() && b != bar.previousButton() && b != bar.nextButton())
            numbers << b;
    }
    std::sort(numbers.begin(), numbers.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList texts;
    // A trailing * marks the checked button, which must be the current page.
    for (QPushButton *b : numbers)
        texts << b->text() + (b->isChecked() ? "*" : "");
    QStringList expected = shown;
    expected[shown.indexOf(QString::number(current))] += "*";
    QCOMPARE(texts, expected);
    // The last number shown is there to be chosen.
    QTest::mouseClick(numbers.last(), Qt::LeftButton);
    // Clicking the last number asks for that page unless it is the current one. At 7 the click
    // asks for 9; at 10 nothing is asked.
    QCOMPARE(asked, shown.last().toInt() == current ? QList<int>{} : QList<int>{shown.last().toInt()});
}

QTEST_MAIN(TestSharedWidgets)
#include "tst_shared_widgets.moc"
