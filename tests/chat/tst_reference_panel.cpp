// The reference panel beside the chat and the file preview page: which viewer an address
// gets, and which panel comes back when the reference panel closes.

#include "support/fake_service.h"
#include "support/widget_steps.h"

#include "base/durations.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "chat/new_home_chat_drawer_controller.h"
#include "chat/view/chat_doc_preview_widget.h"
#include "chat/view/chat_upload_file_preview_page.h"
#include "chat/view/new_home_conversation_list_view.h"
#include "chat/view/new_pc_chat_view.h"
#include "config/app_setting_model.h"
#include "ui/viewers/ai_html_viewer.h"
#include "ui/viewers/ai_pdf_viewer.h"
#include "ui/viewers/ai_txt_viewer.h"
#include "ui/widgets/ink_well_icon.h"
#include "ui/widgets/zoomable_image_view.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

using widget_steps::click;
using Body = ChatDocPreviewWidget::Body;
using PageBody = ChatUploadFilePreviewPage::Body;

// Each test builds the view it needs and talks to it through the drawer controller. The
// data-driven tests call the static bodyFor of ChatDocPreviewWidget and ChatUploadFilePreviewPage
// directly, with no widget.
class TestReferencePanel : public QObject
{
    Q_OBJECT
private:
    // Recreated in init and destroyed in cleanup, so no test sees service state or files left by
    // another.
    std::unique_ptr<FakeService> m_fs;
    // Pointer handed back by Registry::put. This class never deletes it.
    NewHomeChatDrawerController *m_drawer = nullptr;

    // Turns a path known to the fake service into a full address by putting the AI service's
    // origin in front of it.
    QString served(const QString &path) const { return m_fs->ai().origin() + path; }

private slots:
    void init()
    {
        m_fs = std::make_unique<FakeService>();
        // initSetting is called on the HomeChatController right after it is registered, and before
        // the drawer controller exists.
        Registry::put(new HomeChatController)->initSetting();
        m_drawer = Registry::put(new NewHomeChatDrawerController);
    }
    void cleanup() { m_fs.reset(); }

    void bodyByAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Body>("body");
        QTest::newRow("pdf, any case") << "https://h/docs/GUIDE.PDF" << Body::pdf;
        // A name holding both ".pdf" and ".txt" must give the PDF viewer, so the PDF test has to
        // come before the TXT test.
        QTest::newRow("pdf tested first") << "https://h/a.pdf.txt" << Body::pdf;
        // A query string after the extension still counts as HTML.
        QTest::newRow("html") << "http://h/faq.html?x=1" << Body::html;
        QTest::newRow("txt") << "https://h/notes.TXT" << Body::txt;
        QTest::newRow("other kind") << "https://h/report.docx" << Body::none;
        QTest::newRow("empty") << "" << Body::none;
        QTest::newRow("not a web address") << "file:///etc/a.pdf" << Body::none;
        QTest::newRow("local path") << "/tmp/a.txt" << Body::none;
    }
    void bodyByAddress()
    {
        QFETCH(QString, url);
        QFETCH(Body, body);
        // bodyFor is static, so the choice can be checked without building a panel.
        QCOMPARE(ChatDocPreviewWidget::bodyFor(url), body);
    }

    // The panel that was open before the reference comes back when it closes.
    void closingReturnsToThePanelBefore_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("drawer") << "drawer" << "drawer";
        QTest::newRow("role settings") << "settings" << "settings";
        QTest::newRow("none") << "none" << "none";
    }
    void closingReturnsToThePanelBefore()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Zero slide time lets the geometry checks below see final positions instead of a drawer
        // in mid-slide.
        ScopedDuration noSlide(Durations::drawerSlide, Durations::ms{0});
        NewPcChatView page;
        // The width 1196 feeds the expected sizes checked after the document opens.
        page.resize(1196, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Sets up the panel state that should return. For the "drawer" row nothing is changed, so
        // the state is whatever the view starts with.
        if (before == u"settings")
            m_drawer->showMoreSettingView();
        else if (before == u"none")
            m_drawer->setShowLeftDrawer(false);
        ChatDocPreviewWidget *panel = page.referencePanel();
        // Each wait() below needs a new bodyChanged emission after the call just before it: one
        // when the document opens and one when it closes.
        QSignalSpy rebuilt(panel, &ChatDocPreviewWidget::bodyChanged);
        m_drawer->showDocument(QStringLiteral("使用指南.pdf"), served(m_fs->service.data.guidePdf), {}, 2);
        QVERIFY(rebuilt.wait());
        QVERIFY(qobject_cast<AiPdfViewer *>(panel->body()));
        // Splits the width with integer division. If kLeftMenuWidth were 96, the panel would be
        // (1196-96)/2 = 550 wide, with its right edge on the page's right edge, and the pane would
        // get 1196-550 = 646.
        QCOMPARE(panel->geometry().right(), page.rect().right());
        QCOMPARE(panel->width(), (1196 - NewPcChatView::kLeftMenuWidth) / 2);
        QCOMPARE(page.pane()->width(), 1196 - panel->width());

        click(panel->closeButton());
        // Closing hides the right drawer. The left drawer comes back only if it was open before,
        // and the settings view only if it was shown before.
        QCOMPARE(m_drawer->showRightDrawer(), false);
        QCOMPARE(m_drawer->showLeftDrawer(), after == u"drawer");
        QCOMPARE(m_fs->appSetting->showMoreSetting(), after == u"settings");
        QVERIFY(rebuilt.wait());
        // Once closed, the panel drops its viewer and is moved to the page's right edge or beyond
        // it.
        QVERIFY(!panel->body());
        QVERIFY(panel->x() >= page.width());
    }

    // A second citation of the open document opens it again at its own page.
    void anotherCitationOfTheSameDocumentReopens()
    {
        ScopedDuration noSlide(Durations::drawerSlide, Durations::ms{0});
        NewPcChatView page;
        page.resize(1196, 800);
        page.show();
        ChatDocPreviewWidget *panel = page.referencePanel();
        QSignalSpy rebuilt(panel, &ChatDocPreviewWidget::bodyChanged);
        const QString url = served(m_fs->service.data.notesTxt);
        // The same title and address are used in both calls; only the list argument differs.
        m_drawer->showDocument(QStringLiteral("笔记"), url, {QStringLiteral("甲")}, 1);
        QVERIFY(rebuilt.wait());
        auto *first = qobject_cast<AiTxtViewer *>(panel->body());
        QVERIFY(first);
        m_drawer->showDocument(QStringLiteral("笔记"), url, {QStringLiteral("乙")}, 1);
        QVERIFY(rebuilt.wait());
        // The second call must build a fresh viewer, not keep the first one.
        QVERIFY(panel->body() && panel->body() != first);
        QCOMPARE(panel->titleLabel()->text(), QStringLiteral("笔记"));
    }

    void previewPageBody_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<PageBody>("body");
        // An image only counts as a network image when it is addressed over http(s).
        QTest::newRow("network image") << "https://h/a.png" << PageBody::networkImage;
        QTest::newRow("pdf, any case") << "https://h/A.PDF" << PageBody::pdf;
        QTest::newRow("html") << "https://h/a.html" << PageBody::html;
        QTest::newRow("txt") << "http://h/a.txt" << PageBody::txt;
        // The kind is decided from the extension before the file is looked for. An unknown
        // extension gives unsupported even for a name that doesn't exist, while a missing .png or
        // .pdf gives unavailable.
        QTest::newRow("unsupported") << "report.docx" << PageBody::unsupported;
        QTest::newRow("no dot") << "README" << PageBody::unsupported;
        QTest::newRow("empty") << "" << PageBody::unsupported;
        QTest::newRow("missing local image") << "/nowhere/a.png" << PageBody::unavailable;
        QTest::newRow("missing local pdf") << "/nowhere/a.pdf" << PageBody::unavailable;
        // A scheme other than http(s) gives unavailable even for a supported extension.
        QTest::newRow("other scheme") << "ftp://h/a.pdf" << PageBody::unavailable;
    }
    void previewPageBody()
    {
        QFETCH(QString, path);
        QFETCH(PageBody, body);
        QCOMPARE(ChatUploadFilePreviewPage::bodyFor(path), body);
    }

    void previewPageTexts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // The extension is written in upper case inside the message. With no dot, that slot is
        // simply empty.
        QTest::newRow("docx") << "report.docx" << "暂时不支持预览DOCX格式的文件";
        QTest::newRow("no dot") << "report" << "暂时不支持预览格式的文件";
    }
    void previewPageTexts()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        // The page reads the file path from the "filePath" key of its argument map.
        ChatUploadFilePreviewPage page({{QStringLiteral("filePath"), path}});
        auto *label = qobject_cast<QLabel *>(page.body());
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        // Plain text, so a file name is shown as written and never read as rich text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // An existing local image is shown; a click on the body goes back.
    void previewPageShowsALocalImageAndGoesBackOnAClick()
    {
        // A real 40x30 PNG is written into the fake service's directory, so this path exists,
        // unlike the missing-file rows above.
        const QString file = m_fs->dir.filePath(QStringLiteral("shot.png"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));
        // Two routes: "/home" to go back to, and the preview page, built from the route's argument
        // map.
        auto window = widget_steps::openWindow(
            {widget_steps::emptyRoute(QStringLiteral("/home")),
             {QStringLiteral("/chat_upload_file_preview"),
              [](const QVariant &a) -> QWidget * { return new ChatUploadFilePreviewPage(a.toMap()); }, {}}},
            QStringLiteral("/home"));
        nav().toNamed(QStringLiteral("/chat_upload_file_preview"), QVariantMap{{QStringLiteral("filePath"), file}});
        QTRY_COMPARE(nav().currentRoute(), QStringLiteral("/chat_upload_file_preview"));
        auto *page = window->findChild<ChatUploadFilePreviewPage *>();
        QVERIFY(page);
        auto *view = qobject_cast<ZoomableImageView *>(page->body());
        QVERIFY(view);
        // The click is only sent once the image has loaded.
        QTRY_COMPARE(int(view->state()), int(ZoomableImageView::State::loaded));
        click(view);
        QTRY_COMPARE(nav().currentRoute(), QStringLiteral("/home"));
    }
};

QTEST_MAIN(TestReferencePanel)
#include "tst_reference_panel.moc"
