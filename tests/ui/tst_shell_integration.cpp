/*
 * Exercises the shared pages and the preview dialog inside a real, exposed shell window, with a
 * 64x48 PNG served from a loopback HTTP server. initTestCase builds the window with a single
 * "/home" route and installs the desktop services as both system and file-picker services. It then
 * registers the shared pages, which both tests depend on. The page test expects a router depth of
 * 1 when it starts.
 */
#include "base/registry.h"
#include "config/kavri_utils.h"
#include "ui/photo_preview_page.h"
#include "support/loopback_files.h"
#include "ui/desktop_services.h"
#include "ui/preview_file_dialog.h"
#include "ui/shared_pages.h"
#include "ui/shell/shell_window.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QStandardPaths>
#include <QtTest>

// The shared pages and the preview dialog inside the real shell window.
class TestShellIntegration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewDialogOpensAndCloses();
    void photoPreviewPagePushedByClassName();

private:
    LoopbackFiles m_http;
    std::unique_ptr<ShellWindow> m_window;
    std::unique_ptr<DesktopServices> m_services;
};

void TestShellIntegration::initTestCase()
{
    // Test mode keeps QStandardPaths lookups away from the user's real locations.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_http.isListening());
    m_http.servePng("/img/a.png", {64, 48});
    Registry::instance().resetForTest();
    m_window = std::make_unique<ShellWindow>(
        std::vector<PageRouter::Route>{{QStringLiteral("/home"), [](const QVariant &) { return new QWidget; }, {}}},
        QStringLiteral("/home"));
    m_window->resize(1000, 800);
    m_window->install();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_services = std::make_unique<DesktopServices>(m_window.get());
    SystemServices::install(m_services.get());
    FilePicker::install(m_services.get());
    registerSharedPages();
    // Depth 1 means only the start route is on the stack, so a later depth of 2 is exactly one
    // pushed page.
    QTRY_COMPARE(m_window->router()->depth(), 1);
}

void TestShellIntegration::previewDialogOpensAndCloses()
{
    KavriUtils::showPreviewFileDialog(m_http.url("/img/a.png"));
    QTRY_COMPARE(m_window->router()->dialogCount(), 1);
    auto *dialog = m_window->findChild<PreviewFileDialog *>();
    QVERIFY(dialog);
    // The dialog's size is fixed at 700x560, whatever the 1000x800 window and the 64x48 image.
    QCOMPARE(dialog->size(), QSize(700, 560));
    auto *image = dialog->findChild<ZoomableImageView *>();
    QTRY_COMPARE(int(image->state()), int(ZoomableImageView::State::loaded));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QTRY_COMPARE(m_window->router()->dialogCount(), 0);
}

void TestShellIntegration::photoPreviewPagePushedByClassName()
{
    // Only the class name selects the page here, so it must already be registered by
    // registerSharedPages.
    nav().toPage(QStringLiteral("PhotoPreviewPage"), QVariantMap{{"url", m_http.url("/img/a.png")}});
    QTRY_COMPARE(m_window->router()->depth(), 2);
    PhotoPreviewPage *page = nullptr;
    QTRY_VERIFY((page = m_window->findChild<PhotoPreviewPage *>()) && page->isVisible());
    // The click lands 20 pixels in from the right edge at mid-height, outside the image, and is
    // expected to pop back to depth 1.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() - 20, page->height() / 2)); // beside the image
    QTRY_COMPARE(m_window->router()->depth(), 1);
}

QTEST_MAIN(TestShellIntegration)
#include "tst_shell_integration.moc"
