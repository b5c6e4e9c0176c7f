/*
 * Tests the photo preview page and its image widgets against a local HTTP server that serves one
 * 400x300 PNG, with recording fakes standing in for feedback, navigation and file picking.
 * initTestCase sets up the server route and the shared page names once. init gives every test a
 * fresh registry and fresh fakes, installed as the global services, and cleanup uninstalls them
 * and restores the slide time. The flight test builds a shell window whose detail page holds a
 * tagged image. It then opens the preview and checks whether a hero flier carries that image into
 * place, the page slides, or it shows at once.
 */
#include "base/file_picker.h"
#include "base/navigator.h"
#include "base/durations.h"
#include "base/registry.h"
#include "ui/widgets/ai_paint_image_view.h"
#include "ui/photo_preview_page.h"
#include "support/loopback_files.h"
#include "support/test_fakes.h"
#include "ui/shared_pages.h"
#include "ui/shell/hero_transition.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QEnterEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace {
// A picker that always cancels. pickFiles reports no files at once, while pickSaveFile records the
// suggested name and reports an empty path on a later event-loop turn.
class CancellingPicker final : public FilePicker
{
public:
    // Names passed to pickSaveFile, in call order; init clears them.
    QStringList suggested;
    void pickFiles(Kind, bool, const QObject *, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        done({});
    }
    void pickSaveFile(const QString &, const QString &name, const QObject *context,
                      std::function<void(const QString &)> done) override
    {
        suggested << name;
        // Deferred, so the page sees the cancel arrive asynchronously, which is why the save check
        // waits with QTRY_COMPARE. Qt drops the call if the context is destroyed first.
        QTimer::singleShot(0, context, [done] { done({}); });
    }
};
} // namespace

class TestPhotoPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewPageButtonsAndTaps();
    void zoomAndPan();
    void tileShowsDeleteWhileHovered();
    void sharedPagesByName();
    void previewOpensWithFlight_data();
    void previewOpensWithFlight();

private:
    // Held by value and reassigned in init; init installs their addresses, so they live as long as
    // the test object.
    LoopbackFiles m_http;
    RecordingFeedback m_feedback;
    RecordingNavigator m_nav;
    CancellingPicker m_picker;
};

void TestPhotoPreview::initTestCase()
{
    // Keeps standard paths in Qt's test locations rather than the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_http.isListening());
    // The 400x300 size gives the 4:3 aspect that the flight's end rectangle is checked against.
    m_http.servePng("/p/photo.png", {400, 300});
    registerSharedPages();
}

void TestPhotoPreview::init()
{
    // Clears registry entries put by earlier tests, such as controllers.
    Registry::instance().resetForTest();
    m_feedback = RecordingFeedback();
    m_nav = RecordingNavigator();
    m_picker.suggested.clear();
    UiFeedback::install(&m_feedback);
    Navigator::install(&m_nav);
    FilePicker::install(&m_picker);
}

void TestPhotoPreview::cleanup()
{
    // previewOpensWithFlight changes the slide time per row, so it is put back to 250 ms even when
    // a check fails part way.
    Durations::pageSlide = Durations::ms(250);
    UiFeedback::install(nullptr);
    Navigator::install(nullptr);
    FilePicker::install(nullptr);
}

void TestPhotoPreview::previewPageButtonsAndTaps()
{
    const QString url = m_http.url("/p/photo.png");
    PhotoPreviewPage page(QVariantMap{{"url", url}});
    page.resize(800, 600);
    page.show();
    // Waits for the image to load before tapping the page's controls.
    QTRY_COMPARE(int(page.imageView()->state()), int(ZoomableImageView::State::loaded));

    // Share navigates nowhere and shows no toast.
    QTest::mouseClick(page.shareButton(), Qt::LeftButton);
    QVERIFY(m_nav.calls.empty());
    QVERIFY(m_feedback.toasts.empty());

    QTest::mouseClick(page.saveButton(), Qt::LeftButton);
    // The picker's empty path turns into exactly one toast.
    QTRY_COMPARE(m_feedback.toastTexts(), QStringList{"取消保存"});
    QCOMPARE(m_picker.suggested, QStringList{"photo.png"}); // no added extension
    QVERIFY(m_nav.calls.empty());

    // The centre of the 800x600 page lies on the image, and a tap there makes one navigator call;
    // close then adds a second call, a back.
    QTest::mouseClick(page.imageView(), Qt::LeftButton, {}, QPoint(400, 300)); // on the image
    QCOMPARE(m_nav.calls.size(), size_t(1));
    QTest::mouseClick(page.closeButton(), Qt::LeftButton);
    QCOMPARE(m_nav.calls.size(), size_t(2));
    QCOMPARE(m_nav.calls[1].op, QStringLiteral("back"));
}

void TestPhotoPreview::zoomAndPan()
{
    ZoomableImageView view(m_http.url("/p/photo.png"));
    view.resize(400, 300);
    view.show();
    QTRY_COMPARE(int(view.state()), int(ZoomableImageView::State::loaded));
    // Zoom multiplies the scale and clamps it to 1..5. So 2 gives 2, then ×10 would be 20 and
    // clamps to 5, and ×0.01 gives 0.05 and clamps to 1. Back at scale 1 the offset returns to the
    // origin.
    view.zoomBy(2.0, QPointF(200, 150));
    QCOMPARE(view.scale(), 2.0);
    view.zoomBy(10.0, QPointF(200, 150));
    QCOMPARE(view.scale(), 5.0);
    view.zoomBy(0.01, QPointF(200, 150));
    QCOMPARE(view.scale(), 1.0);
    QCOMPARE(view.offset(), QPointF());

    // At scale 2 a 60 px drag to the right moves the offset 60 px on x.
    view.zoomBy(2.0, QPointF(200, 150));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(&view, QPoint(260, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(260, 150));
    QCOMPARE(view.offset().x(), 60.0);

    // The server has no such path, so the load fails even though this view is never shown.
    ZoomableImageView missing(m_http.url("/p/none.png"));
    QTRY_COMPARE(int(missing.state()), int(ZoomableImageView::State::failed));
}

void TestPhotoPreview::tileShowsDeleteWhileHovered()
{
    // Shared flag that the tile sets on enter and clears on leave; the delete button follows it.
    auto hover = std::make_shared<Rx<bool>>(false);
    int deletes = 0;
    AiPaintImageView tile(m_http.url("/p/photo.png"), hover, [&] { ++deletes; });
    tile.resize(100, 100);
    tile.show();
    QVERIFY(!tile.deleteButton()->isVisible());

    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(&tile, &enter);
    QVERIFY(hover->value());
    QVERIFY(tile.deleteButton()->isVisible());
    // A 25 px square in the top-right corner of the 100 px tile: x = 100 - 25 = 75.
    QCOMPARE(tile.deleteButton()->geometry(), QRect(75, 0, 25, 25));
    QTest::mouseClick(tile.deleteButton(), Qt::LeftButton);
    QCOMPARE(deletes, 1);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tile, &leave);
    QVERIFY(!hover->value());
    QVERIFY(!tile.deleteButton()->isVisible());
}

void TestPhotoPreview::sharedPagesByName()
{
    // Looks up a page among the names registered in initTestCase; an unknown name yields null.
    std::unique_ptr<QWidget> preview(buildSharedPage("PhotoPreviewPage", QVariantMap{{"url", "x.png"}}));
    QVERIFY(qobject_cast<PhotoPreviewPage *>(preview.get()));
    QCOMPARE(static_cast<PhotoPreviewPage *>(preview.get())->url(), QStringLiteral("x.png"));
    QVERIFY(!buildSharedPage("NoSuchPage", {}));
}

void TestPhotoPreview::previewOpensWithFlight_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("slideMs");
    QTest::addColumn<bool>("deleteSource");
    QTest::addColumn<bool>("hideWindow");
    QTest::addColumn<bool>("flies");
    const QString url = m_http.url("/p/photo.png");
    // Only a source tagged with the preview's URL, with a non-zero slide and a visible window,
    // gets a flight.
    QTest::newRow("tagged image flies") << url << 200 << false << false << true;
    QTest::newRow("source deleted mid-flight") << url << 200 << true << false << true;
    QTest::newRow("other tag slides") << "elsewhere" << 200 << false << false << false;
    QTest::newRow("no slide shows at once") << url << 0 << false << false << false;
    QTest::newRow("hidden window shows at once") << url << 200 << false << true << false;
}

// Opening the preview over a page whose image carries the address flies that image into place.
void TestPhotoPreview::previewOpensWithFlight()
{
    QFETCH(QString, tag);
    QFETCH(int, slideMs);
    QFETCH(bool, deleteSource);
    QFETCH(bool, hideWindow);
    QFETCH(bool, flies);
    const QString url = m_http.url("/p/photo.png");
    QPointer<CommonImageView> source;
    // The opener page holds a 120x90 image at (40, 60), tagged with the row's tag. QPointer
    // becomes null if the image is deleted mid-flight.
    std::vector<PageRouter::Route> routes{{"/detail", [&](const QVariant &) {
        auto *page = new QWidget;
        source = new CommonImageView(url, {}, page);
        source->setGeometry(40, 60, 120, 90);
        HeroTransition::setTag(source, tag);
        return page;
    }, {}}};
    // With no slide, the window shows /detail at once.
    Durations::pageSlide = Durations::ms(0);
    ShellWindow window(std::move(routes), "/detail");
    window.install();
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(int(source->state()), int(CommonImageView::State::loaded));
    QWidget *layer = window.pagesLayer();
    PageRouter *router = window.router();
    if (hideWindow)
        window.hide();

    // Set per row, before navigating, so the open and the back both use it.
    Durations::pageSlide = Durations::ms(slideMs);
    QSignalSpy shown(router, &PageRouter::pageShown);
    nav().toPage("PhotoPreviewPage", QVariantMap{{"url", url}});
    auto *preview = qobject_cast<PhotoPreviewPage *>(router->currentPage());
    QVERIFY(preview);
    auto *flier = layer->findChild<HeroFlier *>();
    QCOMPARE(flier != nullptr, flies);
    if (flies) {
        // The page is there at once; the picture starts on the source and ends on the
        // preview's image, its 4:3 aspect fitted inside.
        QCOMPARE(preview->pos(), QPoint(0, 0));
        QVERIFY(preview->isVisible());
        QCOMPARE(flier->geometry(), QRect(source->mapTo(layer, QPoint()), source->size()));
        // The image is fitted inside the layer and centred. For example, a 900x600 layer gives
        // 800x600 at x 50.
        QRect end(QPoint(), QSize(400, 300).scaled(layer->size(), Qt::KeepAspectRatio));
        end.moveCenter(layer->rect().center());
        QCOMPARE(flier->endRect(), end);
        QVERIFY(preview->imageView()->graphicsEffect()); // the target stays unseen meanwhile
        if (deleteSource)
            delete source.data();
        // pageShown fires when the flight ends, and by then the flier is gone and the effect is
        // removed, even if the source was deleted.
        QVERIFY(shown.wait());
        QVERIFY(!layer->findChild<HeroFlier *>());
        QVERIFY(!preview->imageView()->graphicsEffect());
    } else if (slideMs > 0 && !hideWindow) {
        // The page starts just off the right edge and slides in.
        QCOMPARE(preview->pos().x(), layer->width()); // the usual slide
        QVERIFY(shown.wait());
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(preview->pos(), QPoint(0, 0));

    // Back again: the page slides away and nothing stays over the opener.
    nav().back();
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(router->currentRoute(), QStringLiteral("/detail"));
    int visible = 0;
    for (QWidget *w : layer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        visible += w->isVisible() ? 1 : 0;
    // After back only the opener remains visible; with a hidden window none count as visible.
    QCOMPARE(visible, hideWindow ? 0 : 1);
}

QTEST_MAIN(TestPhotoPreview)
#include "tst_photo_preview.moc"
