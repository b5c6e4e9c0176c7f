// The feedback form, its history and the detail page as a user meets them: real pages in a
// real window against the local service, real image files picked from disk.

#include "account/feed_back_controller.h"
#include "account/feedback_history_controller.h"
#include "account/view/feed_back_detail_page.h"
#include "account/view/feed_back_page.h"
#include "account/view/feed_back_type_buttons.h"
#include "account/view/feedback_history_page.h"
#include "app/app_pages.h"
#include "base/durations.h"
#include "base/file_picker.h"
#include "base/registry.h"
#include "config/app_setting_model.h"
#include "support/fake_service.h"
#include "support/loopback_files.h"
#include "support/web_steps.h"
#include "support/widget_steps.h"
#include "ui/photo_preview_page.h"
#include "ui/shared_pages.h"
#include "ui/shell/hero_transition.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/shell/shell_window.h"
#include "ui/web/web_page.h"
#include "ui/widgets/add_image_tile.h"
#include "ui/widgets/ai_input_view.h"
#include "ui/widgets/ai_paint_image_view.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/new_ai_btn_view.h"
#include "ui/widgets/square_grid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <memory>

using devserver::Reply;
using web_steps::js;
using widget_steps::click;
// Registers Reply with Qt's meta-type system so values of it can be held in a QVariant.
Q_DECLARE_METATYPE(devserver::Reply)

namespace {
// The history list endpoint: tests script failures or empty pages on it, and these replace the
// fake service's default answer until clearScripts.
const QString kFeedbackList = QStringLiteral("/api/app/user/feedback/userFeedbackList");
// The endpoint that fills the form's help list. openForm waits until the controller's copy of this
// list is non-empty.
const QString kProblems = QStringLiteral("/api/app/user/common/problem/list");

// The native picker as the user answers it: the files queued by the test, or a cancel.
class QueuedPicker final : public FilePicker
{
public:
    // Files handed to the next pickFiles call. std::exchange empties the queue as it is taken, so
    // each batch is delivered once, and an empty queue answers like a cancelled dialog.
    std::vector<KavriPickerResult> next;
    // Counts calls to pickFiles. It is reset in init because the picker outlives each test.
    int opened = 0;
    // Raised only after `done` has run, so a QTRY on it waits until the page has handled the
    // answer, including an empty one.
    int answered = 0;
    // Answers on the next event-loop pass, as a native dialog would, and only while `context`
    // still exists. If the QVERIFY fails, it returns before scheduling, so `done` is never called.
    void pickFiles(Kind kind, bool multiple, const QObject *context,
                   std::function<void(std::vector<KavriPickerResult>)> done) override
    {
        ++opened;
        QVERIFY(kind == Kind::image && multiple);
        QTimer::singleShot(0, context, [this, done, files = std::exchange(next, {})] {
            done(files);
            ++answered;
        });
    }
    // Never calls its callback, so anything waiting on a save dialog stays unanswered.
    void pickSaveFile(const QString &, const QString &, const QObject *, std::function<void(const QString &)>) override
    {
    }
};

// Returns the index of the first button whose "selected" property is true, or -1 when none is. For
// example, after buttons()[2] is tapped on the form, it gives 2.
int selectedType(FeedBackTypeButtons *row)
{
    for (size_t i = 0; i < row->buttons().size(); ++i) {
        if (row->buttons()[i]->property("selected").toBool())
            return int(i);
    }
    return -1;
}
} // namespace

// Drives the feedback pages through a real ShellWindow. A fresh FakeService and window are made
// per test, while the picker object is shared and reset in init.
class TestFeedbackPages : public QObject
{
    Q_OBJECT
private:
    // Made in init and destroyed in cleanup after the window, so pages go before the service they
    // call.
    std::unique_ptr<FakeService> m_fake;
    // Created lazily by openWindow. It stays null in tests that never open one.
    std::unique_ptr<ShellWindow> m_window;
    // Installed as the process-wide FilePicker in init and uninstalled in cleanup.
    QueuedPicker m_picker;

    PageRouter *router() const { return m_window->router(); }
    template <typename Page>
    Page *page() const
    {
        // Returns null when the current page is of another type, which is why callers QVERIFY the
        // result.
        return qobject_cast<Page *>(router()->currentPage());
    }
    void openWindow()
    {
        // Only an empty "/home" plus the feedback routes exist. "/home" is both the start page and
        // where a successful submit lands.
        std::vector<PageRouter::Route> routes{widget_steps::emptyRoute(QStringLiteral("/home"))};
        // The "/feed_back" prefix also matches "/feed_back_history" and "/feed_back_detail", so
        // all three pages are routable.
        for (PageRouter::Route &r : AppPages::newPcRoutes()) {
            if (r.name.startsWith(QLatin1String("/feed_back")))
                routes.push_back(std::move(r));
        }
        m_window = widget_steps::openWindow(std::move(routes), QStringLiteral("/home"));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    FeedBackPage *openForm()
    {
        openWindow();
        // nav() is called after openWindow, once the window exists.
        nav().toNamed(QStringLiteral("/feed_back"));
        // The form as the user sees it once its help list is in; null when it never is.
        auto *controller = Registry::find<FeedBackController>();
        // Returns null when the controller is not registered or the list stays empty through
        // qWaitFor's timeout. That is why the empty-list test navigates by hand instead of calling
        // openForm.
        if (!controller || !QTest::qWaitFor([&] { return !controller->problemList.isEmpty(); }))
            return nullptr;
        return page<FeedBackPage>();
    }
    FeedbackHistoryPage *openHistory()
    {
        // Reuses a window already opened in the same test, such as the one left on "/home" after a
        // submit.
        if (!m_window)
            openWindow();
        nav().toNamed(QStringLiteral("/feed_back_history"));
        return page<FeedbackHistoryPage>();
    }
    QString imageFile(const QString &name, QColor color = Qt::darkCyan)
    {
        // Writes into the fake service's directory. The returned path is what the picture cell
        // reports as its url.
        const QString path = m_fake->dir.filePath(name);
        QFile f(path);
        // The path is returned even when the write fails, and the image then has no file to load.
        if (f.open(QIODevice::WriteOnly))
            f.write(LoopbackFiles::png({64, 48}, color));
        return path;
    }
    void queuePictures(int count)
    {
        // Files are named p0.png, p1.png, and so on. The fifth cell is therefore expected to hold
        // p4.png.
        for (int i = 0; i < count; ++i)
            m_picker.next.push_back({imageFile(QStringLiteral("p%1.png").arg(i))});
    }
    // Moves the pointer onto `w` as the user does, so hover states follow.
    static void hover(QWidget *w) { QTest::mouseMove(w, w->rect().center()); }
    // Counts the cells that qobject_cast accepts as T. A grid mixing pictures and an add tile
    // gives a separate count for each type.
    template <class T>
    static int cellsOf(SquareGrid *grid)
    {
        int n = 0;
        for (QWidget *cell : grid->cells())
            n += qobject_cast<T *>(cell) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        // Points QStandardPaths at test-mode locations so that anything written there stays out of
        // the user's real directories.
        QStandardPaths::setTestModeEnabled(true);
        // Called once per process, since initTestCase runs a single time before all tests.
        registerSharedPages();
    }
    void init()
    {
        // Zero-length slides let navigation finish within the same event processing. cleanup
        // restores 250 ms.
        Durations::pageSlide = Durations::ms(0);
        m_fake = std::make_unique<FakeService>();
        m_picker.next.clear();
        m_picker.opened = 0;
        m_picker.answered = 0;
        // Every picker call in a test is routed to m_picker, with an empty queue and zeroed
        // counters.
        FilePicker::install(&m_picker);
    }
    void cleanup()
    {
        // The window is torn down first so that its pages and controllers are gone before the
        // navigator, picker and service are removed.
        m_window.reset();
        Navigator::install(nullptr);
        FilePicker::install(nullptr);
        m_fake.reset();
        Durations::pageSlide = Durations::ms(250);
    }

    // The add tile opens the picker. Picked files fill the grid up to nine, and each picture's
    // delete icon removes it.
    void picturesComeThroughTheAddCell()
    {
        FeedBackPage *form = openForm();
        QVERIFY(form);
        // A fresh form counts 0 of 9 pictures, and its grid holds only the add tile.
        QCOMPARE(form->picLabel()->text(), QStringLiteral("图片描述 0/9（选填）"));
        QCOMPARE(form->picGrid()->cells().size(), size_t(1));
        QVERIFY(qobject_cast<AddImageTile *>(form->picGrid()->cells().front()));

        // A cancelled picker adds nothing.
        click(form->picGrid()->cells().front());
        // The queue is empty, so the picker answers with no files.
        QTRY_COMPARE(m_picker.answered, 1);
        QCOMPARE(form->picGrid()->cells().size(), size_t(1));
        QCOMPARE(form->picLabel()->text(), QStringLiteral("图片描述 0/9（选填）"));

        // Twelve files are queued. The form keeps only nine, and the counter stops at 9/9.
        queuePictures(12);
        click(form->picGrid()->cells().front());
        QTRY_COMPARE(form->picLabel()->text(), QStringLiteral("图片描述 9/9（选填）"));
        QCOMPARE(cellsOf<AiPaintImageView>(form->picGrid()), 9);
        // With nine pictures the grid is full, and the add tile is dropped.
        QCOMPARE(cellsOf<AddImageTile>(form->picGrid()), 0);
        // Pictures keep the picker's order, so index 4 holds p4.png.
        auto *fifth = qobject_cast<AiPaintImageView *>(form->picGrid()->cells()[4]);
        QCOMPARE(fifth->image()->url(), m_fake->dir.filePath("p4.png"));
        QTRY_COMPARE(int(fifth->image()->state()), int(CommonImageView::State::loaded));

        // Over a picture its delete icon shows; a tap on it removes that one.
        hover(fifth);
        // The delete icon appears only after the pointer has moved onto the cell.
        QTRY_VERIFY(fifth->deleteButton()->isVisible());
        click(fifth->deleteButton());
        // After one removal the counter reads 8/9, and the add tile comes back as the last cell.
        QCOMPARE(form->picLabel()->text(), QStringLiteral("图片描述 8/9（选填）"));
        QCOMPARE(cellsOf<AiPaintImageView>(form->picGrid()), 8);
        QVERIFY(qobject_cast<AddImageTile *>(form->picGrid()->cells().back()));
        for (QWidget *cell : form->picGrid()->cells()) {
            if (auto *tile = qobject_cast<AiPaintImageView *>(cell))
                QVERIFY(tile->image()->url() != m_fake->dir.filePath("p4.png"));
        }
    }

    // The first type is chosen by default. Tapping the chosen button again does not clear it.
    void oneTypeIsChosenAtATime()
    {
        FeedBackPage *form = openForm();
        FeedBackTypeButtons *types = form->typeButtons();
        QCOMPARE(selectedType(types), 0);
        click(types->buttons()[2]);
        QCOMPARE(selectedType(types), 2);
        // The controller's typeController mirrors the index of the chosen button.
        QCOMPARE(Registry::find<FeedBackController>()->typeController(), 2);
        click(types->buttons()[2]); // the chosen one stays chosen
        QCOMPARE(selectedType(types), 2);
        click(types->buttons()[1]);
        QCOMPARE(selectedType(types), 1);
    }

    void theFormsChecksShowAsToasts()
    {
        FeedBackPage *form = openForm();
        // Submitting with no description raises only the empty-content toast.
        click(form->submitButton());
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("反馈描述不能为空")});
        form->contentInput()->textEdit()->setFocus();
        QTest::keyClicks(form->contentInput()->textEdit(), QStringLiteral("ok"));
        // The number has ten digits. The eleven-digit number used in the submit test passes, while
        // this one is refused.
        QTest::keyClicks(form->contactInput()->lineEdit(), QStringLiteral("1380013800"));
        click(form->submitButton());
        QCOMPARE(m_fake->feedback.toastTexts().last(), QStringLiteral("请先输入正确的手机号"));
        // Waits for outstanding requests before checking that no save request was made.
        QVERIFY(m_fake->awaitSentRequests());
        QVERIFY(m_fake->business().requestsTo(QStringLiteral("/api/app/user/feedback/save")).empty());
        QCOMPARE(router()->currentRoute(), QStringLiteral("/feed_back"));
    }

    // Each help row opens a WebPage titled with that problem, showing the answer served by the
    // fake service.
    void helpRowsOpenTheirAnswer()
    {
        FeedBackPage *form = openForm();
        const auto &problems = m_fake->service.data.problems;
        QVERIFY(form->helpBlock()->isVisible());
        // One row is shown per problem in the service's data.
        QCOMPARE(form->helpRows().size(), problems.size());
        click(form->helpRows()[1]);
        auto *web = page<WebPage>();
        QVERIFY(web);
        QVERIFY(web->body()->findChild<QLabel *>() &&
                web->body()->findChildren<QLabel *>().front()->text() == problems[1].title);
        WebViewSession *view = nullptr;
        // The web view is created only once the page has been drawn. Twenty seconds leaves room
        // for the web engine to start.
        QTRY_VERIFY_WITH_TIMEOUT((view = web->body()->webView()), 20000); // once the page has been drawn
        QTRY_COMPARE_WITH_TIMEOUT(js(view, "(document.querySelector('h2') || {}).innerText || ''"),
                                  QStringLiteral("创建助手"), 20000);
        QCOMPARE(js(view, "document.querySelectorAll('li').length"), QStringLiteral("3"));
        // Its picture comes from the service.
        QTRY_COMPARE_WITH_TIMEOUT(js(view, "String(document.querySelector('img').naturalWidth)"),
                                  QStringLiteral("560"), 20000);
    }

    void anEmptyHelpListStaysHidden()
    {
        // Answers the problem list with an empty page in the standard envelope.
        m_fake->business().script(kProblems, Reply::envelope(200, "ok", Json{{"current", 1}, {"pages", 0}, {"total", 0},
                                                                              {"size", 10}, {"records", Json::array()}}));
        // openForm would wait for a non-empty list that never arrives, so navigation is done by
        // hand.
        openWindow();
        nav().toNamed(QStringLiteral("/feed_back"));
        FeedBackPage *form = page<FeedBackPage>();
        // Waits until the form's own request has been made and answered.
        QTRY_VERIFY(!m_fake->business().requestsTo(kProblems).empty() && m_fake->business().pendingCount() == 0);
        // The same answer once more, through the form's own controller: it has been handled by then.
        Registry::find<FeedBackController>()->getProblemList();
        // A second request proves the extra call reached the scripted endpoint.
        QTRY_COMPARE(m_fake->business().requestsTo(kProblems).size(), size_t(2));
        // With nothing pending, both empty answers have been delivered before visibility is
        // checked.
        QTRY_COMPARE(m_fake->business().pendingCount(), 0);
        QVERIFY(!form->helpBlock()->isVisible());
        QVERIFY(form->helpRows().empty());
    }

    // The whole way: two pictures sent with the form, the entry in the history with both,
    // its detail page, and a picture flying into the preview.
    void sentFeedbackReachesTheHistoryAndItsDetail()
    {
        // Loads and stores the user's profile before the form opens, so the new history entry
        // shows that profile rather than the default avatar.
        UserService().getUserInfo2(m_fake->context.get(), [this](const UserInfoModel2 &u) {
            m_fake->appSetting->userInfo2.set(std::make_shared<UserInfoModel2>(u));
        });
        QTRY_VERIFY(m_fake->appSetting->userInfo2());
        FeedBackPage *form = openForm();
        // Distinct colours let the later pixel check tell which file ended up in which cell.
        m_picker.next = {{imageFile("first.png", Qt::red)}, {imageFile("second.png", Qt::green)}};
        click(form->picGrid()->cells().front());
        QTRY_COMPARE(form->picLabel()->text(), QStringLiteral("图片描述 2/9（选填）"));
        click(form->typeButtons()->buttons()[1]);
        form->contentInput()->textEdit()->setFocus();
        QTest::keyClicks(form->contentInput()->textEdit(), QStringLiteral("upload stalls"));
        QTest::keyClicks(form->contactInput()->lineEdit(), QStringLiteral("13800138000"));
        click(form->submitButton());
        // A successful submit leaves the form for "/home". The assertion below checks that the
        // form's controller is unregistered by then.
        QTRY_COMPARE(router()->currentRoute(), QStringLiteral("/home"));
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{QStringLiteral("提交成功")});
        QVERIFY(!Registry::isRegistered<FeedBackController>());

        FeedbackHistoryPage *history = openHistory();
        QVERIFY(history);
        QTRY_VERIFY(!history->rows().empty());
        // The last loading call carried no text, and the indicator is hidden once rows arrive.
        QCOMPARE(m_fake->feedback.loadingShown.last(), QString());
        QVERIFY(!m_fake->feedback.loadingVisible);
        // The list holds the service's entries, with the newly sent one first.
        QCOMPARE(history->rows().size(), m_fake->service.data.feedback.size());
        QWidget *newest = history->rows().front();
        QStringList texts;
        for (QLabel *l : newest->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("upload stalls")));
        QVERIFY(texts.contains(QStringLiteral("小索")));
        auto *grid = newest->findChild<SquareGrid *>();
        QVERIFY(grid);
        QCOMPARE(cellsOf<CommonImageView>(grid), 2);
        // Two pictures fit in one row, so the grid is exactly one cell tall.
        QTRY_COMPARE(grid->height(), grid->cellSide());
        const auto cell = [&](int i) { return qobject_cast<CommonImageView *>(grid->cells()[size_t(i)]); };
        // Uploaded files keep their names, so each cell's url ends with the picked file's name.
        QVERIFY(cell(0)->url().endsWith(QLatin1String("/first.png")));
        QVERIFY(cell(1)->url().endsWith(QLatin1String("/second.png")));
        QTRY_COMPARE(int(cell(0)->state()), int(CommonImageView::State::loaded));
        // A red pixel confirms that the first cell shows the first picked file, not merely a file
        // with that name.
        QCOMPARE(cell(0)->image().toImage().pixelColor(2, 2), QColor(Qt::red));

        click(newest);
        auto *detail = page<FeedBackDetailPage>();
        QVERIFY(detail);
        QCOMPARE(detail->entry().content, QStringLiteral("upload stalls"));
        QCOMPARE(selectedType(detail->typeRow()), 1);
        QCOMPARE(detail->images().size(), size_t(2));
        QCOMPARE(detail->contactLabel()->text(), QStringLiteral("13800138000"));
        CommonImageView *second = detail->images()[1];
        // The hero tag is the image url, which pairs the thumbnail with the preview it flies into.
        QCOMPARE(HeroTransition::tagOf(second), second->url());
        QTRY_COMPARE(int(second->state()), int(CommonImageView::State::loaded));

        // A non-zero slide keeps the flying copy alive long enough to be inspected.
        Durations::pageSlide = Durations::ms(200);
        // The spy is created before the tap so the pageShown signal cannot be missed.
        QSignalSpy shown(router(), &PageRouter::pageShown);
        click(second);
        auto *preview = page<PhotoPreviewPage>();
        QVERIFY(preview);
        QCOMPARE(preview->url(), second->url());
        auto *flier = m_window->pagesLayer()->findChild<HeroFlier *>();
        QVERIFY(flier);
        // The flight starts exactly over the thumbnail, in the pages layer's coordinates.
        QCOMPARE(flier->startRect(), QRect(second->mapTo(m_window->pagesLayer(), QPoint()), second->size()));
        QVERIFY(shown.wait());
        // Once the new page is shown, the flying copy is removed.
        QVERIFY(!m_window->pagesLayer()->findChild<HeroFlier *>());
    }

    void aFailedHistoryLoadOffersARefresh()
    {
        // A 500 envelope makes every history load fail until the script is cleared.
        m_fake->business().script(kFeedbackList, Reply::envelope(500, QStringLiteral("服务繁忙")));
        FeedbackHistoryPage *history = openHistory();
        QTRY_VERIFY(history->errorView()->isNetError());
        QVERIFY(history->errorView()->errorBlock()->isVisible());
        // The failure is shown in the error view only, with no toast and no loading indicator left
        // up.
        QVERIFY(m_fake->feedback.toasts.empty());
        QVERIFY(!m_fake->feedback.loadingVisible);

        // Clearing scripts lets the refresh reach the service's default data.
        m_fake->business().clearScripts();
        auto *refresh = history->errorView()->findChild<NewAiBtnView *>(QStringLiteral("refresh"));
        click(refresh);
        // One empty-text loading call per load: the first attempt and the refresh.
        QCOMPARE(m_fake->feedback.loadingShown, (QStringList{QString(), QString()}));
        QTRY_VERIFY(!history->rows().empty());
        QVERIFY(!history->errorView()->isNetError());
        QVERIFY(history->errorView()->child()->isVisible());
        QVERIFY(!m_fake->feedback.loadingVisible);
        const size_t shown = history->rows().size();

        // A later failure hides the entries but keeps them; an empty answer keeps them too.
        m_fake->business().script(kFeedbackList, Reply::envelope(500, QStringLiteral("服务繁忙")));
        Registry::find<FeedbackHistoryController>()->getFeedbackList();
        QTRY_VERIFY(history->errorView()->isNetError());
        // The entry list is hidden, but its rows stay in place.
        QVERIFY(!history->errorView()->child()->isVisible());
        QCOMPARE(history->rows().size(), shown);
        m_fake->business().script(kFeedbackList, Reply::envelope(200, "ok", Json{{"current", 1}, {"pages", 0}, {"total", 0},
                                                                                  {"size", 10}, {"records", Json::array()}}));
        click(refresh);
        QTRY_VERIFY(!history->errorView()->isNetError());
        QVERIFY(history->errorView()->child()->isVisible());
        // An empty page clears the error without replacing the rows already loaded.
        QCOMPARE(history->rows().size(), shown);
    }

    // No profile is loaded in this test, so every row falls back to the bundled avatar and shows
    // no name.
    void withoutAProfileRowsShowTheDefaultAvatar()
    {
        FeedbackHistoryPage *history = openHistory();
        QTRY_VERIFY(!history->rows().empty());
        for (QWidget *row : history->rows()) {
            auto *avatar = row->findChildren<CommonImageView *>().front();
            QCOMPARE(avatar->url(), QStringLiteral("assets/images/default_avater.jpg"));
            // The avatar is drawn with rounded corners.
            QVERIFY(avatar->effectiveCornerRadius() > 0);
            for (QLabel *l : row->findChildren<QLabel *>())
                QVERIFY(l->text() != QStringLiteral("小索"));
        }
    }

    // imgPath holds urls joined by "||", with {a} and {b} replaced by real image urls. The
    // trailing "||" yields one picture plus one empty cell.
    void detailShowsItsEntry_data()
    {
        QTest::addColumn<QString>("imgPath");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("images");
        QTest::addColumn<int>("emptyCells");
        QTest::newRow("two pictures") << "{a}||{b}" << "13800138000" << 2 << 2 << 0;
        QTest::newRow("trailing separator") << "{a}||" << QString() << 0 << 1 << 1;
        QTest::newRow("no pictures") << QString() << QString() << 1 << 0 << 0;
    }
    // The entry's text wraps with its lines 1.5 × 14 px apart, whatever the font's own spacing.
    void detailTextStandsItsLineHeightApart()
    {
        FeedbackModelEntity entry;
        // Repeated twenty times so the text wraps over several lines in the detail column.
        entry.content = QStringLiteral("一段很长的反馈内容，会折成好几行。").repeated(20);
        openWindow();
        nav().toNamed(QStringLiteral("/feed_back_detail"), QVariant::fromValue(entry));
        auto *detail = page<FeedBackDetailPage>();
        QVERIFY(detail);
        const QTextLayout *layout = detail->contentBox()->document()->begin().layout();
        QTRY_VERIFY(layout->lineCount() > 1);
        // Line positions are qreal, so the gap is rounded before it is compared.
        QCOMPARE(qRound(layout->lineAt(1).y() - layout->lineAt(0).y()), 21);
    }
    void detailShowsItsEntry()
    {
        QFETCH(QString, imgPath);
        QFETCH(QString, contact);
        QFETCH(int, type);
        QFETCH(int, images);
        QFETCH(int, emptyCells);
        // addImage returns a path on the fake service, and the origin turns it into a full url.
        const QString a = m_fake->business().origin() + m_fake->service.data.addImage("a.png", 40, 30, 1);
        const QString b = m_fake->business().origin() + m_fake->service.data.addImage("b.png", 40, 30, 2);
        FeedbackModelEntity entry;
        entry.content = QStringLiteral("内容");
        // A copy is edited, because QString::replace works in place.
        entry.imgPath = QString(imgPath).replace(QLatin1String("{a}"), a).replace(QLatin1String("{b}"), b);
        entry.contactTel = contact;
        entry.type = type;
        openWindow();
        nav().toNamed(QStringLiteral("/feed_back_detail"), QVariant::fromValue(entry));
        auto *detail = page<FeedBackDetailPage>();
        QVERIFY(detail);
        QCOMPARE(detail->contentBox()->toPlainText(), QStringLiteral("内容"));
        // The image section exists only when there is at least one picture or empty cell. In the
        // "no pictures" row it is null.
        QCOMPARE(detail->imageSection() != nullptr, images + emptyCells > 0);
        int shown = 0;
        int empty = 0;
        // A null entry in images() stands for an empty cell left by the separator.
        for (CommonImageView *v : detail->images())
            (v ? shown : empty) += 1;
        QCOMPARE(shown, images);
        QCOMPARE(empty, emptyCells);
        if (auto *grid = detail->findChild<SquareGrid *>()) {
            // One row of squares as wide as a sixth of the column, never clipped.
            QTRY_COMPARE(grid->height(), grid->cellSide());
            // Cells must be larger than 100 px on a side.
            QVERIFY(grid->cellSide() > 100);
            QCOMPARE(grid->cells().front()->height(), grid->cellSide());
        }
        // The contact label is created only when the entry has a contact number.
        QCOMPARE(detail->contactLabel() != nullptr, !contact.isEmpty());

        // The type is the entry's, whatever is tapped.
        QCOMPARE(selectedType(detail->typeRow()), type);
        // (type + 1) % 3 picks another of the three buttons. For example, type 2 taps button 0.
        click(detail->typeRow()->buttons()[(type + 1) % 3]);
        QCOMPARE(selectedType(detail->typeRow()), type);
        // typeButtons() still reports the entry's type after the tap.
        QCOMPARE(detail->typeButtons(), type);
    }
};

int main(int argc, char **argv)
{
    // QApplication is needed because the tests create widgets.
    QApplication app(argc, argv);
    // qExec runs each private slot, wrapping every test in init and cleanup.
    TestFeedbackPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_feedback_pages.moc"
