#include "base/durations.h"
#include "base/registry.h"
#include "paint/paint_recommend_list_controller.h"
#include "paint/view/paint_recommend_detail_page.h"
#include "paint/view/paint_recommend_list_item_view.h"
#include "paint/view/paint_recommend_list_panel.h"
#include "support/fake_service.h"
#include "support/scoped_value.h"
#include "support/widget_steps.h"
#include "ui/desktop_services.h"
#include "ui/shell/ex_theme.h"
#include "ui/widgets/common_image_view.h"
#include "ui/widgets/elided_lines.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using devserver::Reply;

namespace {
const QString kPath = QStringLiteral("/api/v1/chat/get-categories-with-drawings/");

// A left-button drag across `w` by `by`, as a mouse (or a finger) makes it.
void drag(QWidget *w, QPoint by)
{
    const QPoint from = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(w, from + by * step / 4);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
}

QWidget *firstImage(PaintRecommendMasonryPage *page) { return page->cells().front()->image(); }
} // namespace

class TestPaintRecommendList : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeService> m_fake;

private slots:
    void init() { m_fake = std::make_unique<FakeService>(); }
    void cleanup() { m_fake.reset(); }

    // The gallery of the local service: tabs in reply order, cells at their works' ratios.
    void galleryShowsTheCategories()
    {
        auto *controller = Registry::put(new PaintRecommendListController);
        PaintRecommendListPanel panel(controller);
        panel.resize(1000, 700);
        panel.show();
        QTRY_COMPARE(panel.tabs().size(), 3);
        QCOMPARE(panel.tabs()[0]->text(), QStringLiteral("风景"));
        QCOMPARE(panel.tabs()[2]->text(), QStringLiteral("插画"));
        QCOMPARE(panel.currentIndex(), 0);
        QCOMPARE(m_fake->feedback.loadingShown, QStringList{"加载中"});
        int works = 0;
        for (int i = 0; i < 3; ++i)
            works += int(panel.page(i)->cells().size());
        QVERIFY(works >= 12);
        const auto &served = m_fake->service.data.recommends.front().items;
        const auto wide = [](const std::optional<QString> &ratio) { return ratio == QStringLiteral("radio_16_9"); };
        const auto servedWide = std::count_if(served.begin(), served.end(), [&](const auto &w) { return wide(w.ratio); });
        QVERIFY(servedWide > 0);
        qsizetype shownWide = 0;
        for (PaintRecommendListItemView *cell : panel.page(0)->cells()) {
            if (wide(cell->work().ratio)) {
                ++shownWide;
                QVERIFY(qAbs(double(cell->width()) / cell->height() - 16.0 / 9.0) < 0.02);
            }
        }
        QCOMPARE(shownWide, qsizetype(servedWide)); // the ratio is read, not lost
        // The band shows only once the image has settled and the pointer is over the cell.
        PaintRecommendListItemView *cell = panel.page(0)->cells().front();
        QVERIFY(!cell->band()->isVisible());
        QTest::mouseMove(cell, cell->rect().center());
        QTRY_VERIFY(cell->imageSettled());
        QTRY_VERIFY(cell->band()->isVisible());
        QTest::mouseClick(panel.tabs()[1], Qt::LeftButton);
        QCOMPARE(panel.currentIndex(), 1);
    }

    // A sideways drag over the pages turns to the neighbouring category, and is no tap on
    // the work it started on; a short or upright drag turns nothing.
    void swipingTurnsThePage()
    {
        RecordingNavigator nav;
        Navigator::install(&nav);
        auto *controller = Registry::put(new PaintRecommendListController);
        PaintRecommendListPanel panel(controller);
        panel.resize(1000, 700);
        panel.show();
        QTRY_COMPARE(panel.tabs().size(), 3);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        drag(firstImage(panel.page(0)), QPoint(-200, 10));
        QCOMPARE(panel.currentIndex(), 1);
        drag(firstImage(panel.page(1)), QPoint(-200, 0));
        QCOMPARE(panel.currentIndex(), 2);
        drag(firstImage(panel.page(2)), QPoint(-200, 0)); // the last category stays
        QCOMPARE(panel.currentIndex(), 2);
        drag(firstImage(panel.page(2)), QPoint(-30, 0));
        QCOMPARE(panel.currentIndex(), 2);
        drag(firstImage(panel.page(2)), QPoint(40, 200));
        QCOMPARE(panel.currentIndex(), 2);
        drag(firstImage(panel.page(2)), QPoint(200, 0));
        QCOMPARE(panel.currentIndex(), 1);
        QVERIFY(nav.calls.empty());

        // A tap still opens the work.
        QTest::mouseClick(firstImage(panel.page(1)), Qt::LeftButton);
        QCOMPARE(nav.calls.size(), size_t(1));
        QCOMPARE(nav.calls[0].target, QStringLiteral("/paint_recommend_detail_page"));
        Navigator::install(nullptr);
    }

    // Many categories: the strip scrolls and keeps the chosen tab in view; a name that never
    // ends is cut, and the other tabs still show beside it.
    void tabStripScrollsAndCutsLongNames()
    {
        const QString endless(200000, QChar(u'长'));
        m_fake->service.data.recommends.push_back({7, endless, QString(), {}});
        for (int i = 0; i < 12; ++i)
            m_fake->service.data.recommends.push_back({10 + i, QStringLiteral("分类%1").arg(i), QString(), {}});
        auto *controller = Registry::put(new PaintRecommendListController);
        PaintRecommendListPanel panel(controller);
        panel.resize(1000, 700);
        panel.show();
        QTRY_COMPARE(panel.tabs().size(), 16);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        QPushButton *longTab = panel.tabs()[3];
        QVERIFY(longTab->text().endsWith(QChar(0x2026)));
        QTRY_VERIFY2(longTab->isVisible() && longTab->width() <= 250, qPrintable(QString::number(longTab->width())));
        QCOMPARE(panel.tabs()[0]->text(), QStringLiteral("风景"));
        QCOMPARE(panel.tabs()[4]->text(), QStringLiteral("分类0"));
        QScrollArea *strip = panel.tabStrip();
        const auto inView = [strip](QWidget *tab) {
            const QRect r(tab->mapTo(strip->viewport(), QPoint()), tab->size());
            return strip->viewport()->rect().contains(r);
        };
        QVERIFY(inView(panel.tabs()[4]));

        QScrollBar *bar = strip->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QWheelEvent wheel(QPointF(100, 20), strip->viewport()->mapToGlobal(QPointF(100, 20)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip->viewport(), &wheel);
        QCOMPARE(bar->value(), 120);

        // Turning page by page to the last category brings its tab into view.
        for (int i = 0; i < 15; ++i) {
            QWidget *area = panel.page(panel.currentIndex())->parentWidget();
            drag(area, QPoint(-200, 0));
        }
        QCOMPARE(panel.currentIndex(), 15);
        QVERIFY(inView(panel.tabs()[15]));
    }

    // A work whose prompt never ends: the card's band shows its start on one line, cut with an
    // ellipsis to the card's width; the label never held more than a line's worth of it.
    void aCardCutsAnEndlessPromptToItsWidth()
    {
        const QString endless = QStringLiteral("海边的灯塔，黄昏 ").repeated(200000 / 9);
        // Before any layout measures it, a card holds only a line's worth.
        PaintRecommendModel work;
        work.prompt = endless;
        const PaintRecommendListItemView unshown(work);
        QVERIFY(unshown.band()->findChild<QLabel *>()->text().size() <= kLongestShownLine + 1);

        m_fake->service.data.recommends.front().items.front().prompt = endless;
        auto *controller = Registry::put(new PaintRecommendListController);
        PaintRecommendListPanel panel(controller);
        panel.resize(1000, 700);
        panel.show();
        QTRY_COMPARE(panel.tabs().size(), 3);
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        PaintRecommendListItemView *cell = panel.page(0)->cells().front();
        QCOMPARE(cell->work().prompt, endless);
        auto *prompt = cell->band()->findChild<QLabel *>();
        QVERIFY(prompt);
        QVERIFY(prompt->text().size() <= kLongestShownLine + 1);
        QTest::mouseMove(cell, cell->rect().center());
        QTRY_VERIFY(cell->band()->isVisible());
        QVERIFY(prompt->isVisible());
        QVERIFY(prompt->text().startsWith(QStringLiteral("海边的灯塔")));
        QVERIFY(prompt->text().endsWith(QChar(0x2026)));
        QVERIFY(prompt->fontMetrics().horizontalAdvance(prompt->text()) <= cell->width());
        QVERIFY(prompt->height() < 2 * prompt->fontMetrics().height());
    }

    // The work's own page rounds the picture's corners, also when the picture does not fill
    // its box.
    void detailPictureHasRoundCorners()
    {
        RecordingNavigator nav;
        Navigator::install(&nav);
        const QString url = m_fake->ai().origin() + m_fake->service.data.addImage("wide.png", 320, 180, 9);
        nav.topArguments = QVariantMap{{"image_url", url}, {"prompt", "猫"}};
        std::unique_ptr<PaintRecommendDetailPage> page(makePage<PaintRecommendDetailPage>());
        page->resize(1200, 800);
        page->show();
        auto *image = page->findChild<CommonImageView *>(QStringLiteral("paintDetailImage"));
        QVERIFY(image);
        QTRY_COMPARE(image->state(), CommonImageView::State::loaded);
        // The picture, fitted to the box at its own ratio, centred in it.
        QSize drawn = image->image().size().scaled(image->size(), Qt::KeepAspectRatio);
        QVERIFY(drawn.height() < image->height()); // the box has room above and below
        const QPoint corner = image->mapTo(page.get(), QPoint((image->width() - drawn.width()) / 2,
                                                              (image->height() - drawn.height()) / 2));
        const QImage shot = page->grab().toImage();
        const QColor ground = ExTheme::pcHomeLeftMenuColor();
        for (const QPoint at : {corner + QPoint(1, 1), corner + QPoint(drawn.width() - 2, drawn.height() - 2)})
            QCOMPARE(shot.pixelColor(at), ground);
        QVERIFY(shot.pixelColor(corner + QPoint(drawn.width() / 2, drawn.height() / 2)) != ground);
        page.reset();
        Navigator::install(nullptr);
    }

    // Escape closes a work's own page as its × does, back to the gallery as it was left; over
    // the page, the picture's preview closes first and leaves the keys with the page.
    void escapeClosesTheWorksPage()
    {
        ScopedDuration slide(Durations::pageSlide, Durations::ms(0));
        auto *controller = Registry::put(new PaintRecommendListController);
        QPointer<PaintRecommendListPanel> panel;
        const auto forget = qScopeGuard([] { Navigator::install(nullptr); });
        auto window = widget_steps::openWindow(
            {{QStringLiteral("/home"),
              [&](const QVariant &) -> QWidget * { return panel = new PaintRecommendListPanel(controller); }, {}},
             {QStringLiteral("/paint_recommend_detail_page"),
              [](const QVariant &) -> QWidget * { return makePage<PaintRecommendDetailPage>(); }, {}}},
            QStringLiteral("/home"));
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(panel->tabs().size(), 3);
        QTest::mouseClick(panel->tabs()[1], Qt::LeftButton);
        QTRY_VERIFY(!panel->page(1)->cells().empty());
        QTest::mouseClick(firstImage(panel->page(1)), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PaintRecommendDetailPage *>(window->router()->currentPage())
                    && window->router()->currentPage()->isVisible());
        DesktopServices desktop(window.get());
        SystemServices::install(&desktop);
        const auto uninstall = qScopeGuard([] { SystemServices::install(nullptr); });
        auto *image = window->router()->currentPage()->findChild<CommonImageView *>(QStringLiteral("paintDetailImage"));
        QVERIFY(image);
        QTest::mouseClick(image, Qt::LeftButton);
        QTRY_COMPARE(window->router()->dialogCount(), 1);
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(window->router()->dialogCount(), 0);
        QCOMPARE(window->router()->currentRoute(), QStringLiteral("/paint_recommend_detail_page"));

        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(window->router()->currentRoute(), QStringLiteral("/home"));
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->currentIndex(), 1);
    }

    void failedLoadSetsTheErrorUntilASuccess()
    {
        m_fake->ai().scriptOnce(kPath, Reply::envelope(500, QStringLiteral("服务繁忙")));
        auto *controller = Registry::put(new PaintRecommendListController);
        QTRY_VERIFY(controller->loadError());
        QCOMPARE(m_fake->feedback.toastTexts(), QStringList{"服务繁忙"});
        QVERIFY(controller->categoryList.isEmpty());
        controller->getPaintRecommendInfo();
        QTRY_VERIFY(!controller->loadError());
        QCOMPARE(controller->categoryList.size(), 3);
    }

    void detailArgumentsKeepAbsentValuesAbsent()
    {
        PaintRecommendModel work;
        work.imageUrl = QStringLiteral("http://a/b.png");
        work.prompt = QStringLiteral("猫");
        const QVariantMap args = PaintRecommendListItemView::detailArguments(work);
        QCOMPARE(args.keys(), (QStringList{"image_url", "prompt"}));
    }
};

QTEST_MAIN(TestPaintRecommendList)
#include "tst_paint_recommend_list.moc"
