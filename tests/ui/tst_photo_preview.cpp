#include "base/file_picker.h"
#include "base/navigator.h"
#include "base/registry.h"
#include "paint/view/ai_paint_image_view.h"
#include "paint/view/photo_preview_page.h"
#include "support/loopback_files.h"
#include "support/test_fakes.h"
#include "ui/shared_pages.h"
#include "ui/widgets/ink_well.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QEnterEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace {
class CancellingPicker final : public FilePicker
{
public:
    QStringList suggested;
    void pickFiles(Kind, bool, const QObject *, std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        done({});
    }
    void pickSaveFile(const QString &, const QString &name, const QObject *context,
                      std::function<void(const QString &)> done) override
    {
        suggested << name;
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

private:
    LoopbackFiles m_http;
    RecordingFeedback m_feedback;
    RecordingNavigator m_nav;
    CancellingPicker m_picker;
};

void TestPhotoPreview::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_http.isListening());
    m_http.servePng("/p/photo.png", {400, 300});
}

void TestPhotoPreview::init()
{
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
    QTRY_COMPARE(int(page.imageView()->state()), int(ZoomableImageView::State::loaded));

    QTest::mouseClick(page.shareButton(), Qt::LeftButton);
    QVERIFY(m_nav.calls.empty());
    QVERIFY(m_feedback.toasts.empty());

    QTest::mouseClick(page.saveButton(), Qt::LeftButton);
    QTRY_COMPARE(m_feedback.toastTexts(), QStringList{"取消保存"});
    QCOMPARE(m_picker.suggested, QStringList{"photo.png"}); // no added extension
    QVERIFY(m_nav.calls.empty());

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
    view.zoomBy(2.0, QPointF(200, 150));
    QCOMPARE(view.scale(), 2.0);
    view.zoomBy(10.0, QPointF(200, 150));
    QCOMPARE(view.scale(), 5.0);
    view.zoomBy(0.01, QPointF(200, 150));
    QCOMPARE(view.scale(), 1.0);
    QCOMPARE(view.offset(), QPointF());

    view.zoomBy(2.0, QPointF(200, 150));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(&view, QPoint(260, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(260, 150));
    QCOMPARE(view.offset().x(), 60.0);

    ZoomableImageView missing(m_http.url("/p/none.png"));
    QTRY_COMPARE(int(missing.state()), int(ZoomableImageView::State::failed));
}

void TestPhotoPreview::tileShowsDeleteWhileHovered()
{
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
    std::unique_ptr<QWidget> preview(buildSharedPage("PhotoPreviewPage", QVariantMap{{"url", "x.png"}}));
    QVERIFY(qobject_cast<PhotoPreviewPage *>(preview.get()));
    QCOMPARE(static_cast<PhotoPreviewPage *>(preview.get())->url(), QStringLiteral("x.png"));
    QVERIFY(!buildSharedPage("NoSuchPage", {}));
}

QTEST_MAIN(TestPhotoPreview)
#include "tst_photo_preview.moc"
