#include "base/registry.h"
#include "paint/paint_recommend_list_controller.h"
#include "paint/view/paint_recommend_list_item_view.h"
#include "paint/view/paint_recommend_list_panel.h"
#include "support/fake_service.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using devserver::Reply;

namespace {
const QString kPath = QStringLiteral("/api/v1/chat/get-categories-with-drawings/");
}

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
