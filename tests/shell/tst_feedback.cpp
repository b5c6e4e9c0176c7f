/*
 * Drives the shell window's feedback widgets on screen: toasts, the loading overlay, the common
 * confirm dialog, the AI confirm view and the error view. init builds a fresh ShellWindow whose
 * single route shows a button named pageButton, so hit tests can tell whether a click reaches the
 * page or is taken by a layer above it. Page slides and fades are set to zero so state changes
 * show at once, while toasts stay up for a minute unless a test shortens them. cleanup destroys
 * the window, checks that the feedback instance is cleared and resets the registry, so no test
 * sees another's globals.
 */
#include "base/durations.h"
#include "base/registry.h"
#include "base/ui_feedback.h"
#include "ui/shell/kavri_common_dialog.h"
#include "ui/shell/kavri_error_view.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/shell_window.h"
#include "ui/shell/toast.h"
#include "ui/widgets/new_ai_btn_view.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// findChild searches recursively and returns null when no button has that name.
QPushButton *buttonNamed(QWidget *root, const char *name)
{
    return root->findChild<QPushButton *>(QString::fromLatin1(name));
}
} // namespace

class TestFeedback : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Cleared before the window is built, so only this window's entries are registered.
        Registry::instance().resetForTest();
        Durations::pageSlide = Durations::ms(0);
        Durations::toastFade = Durations::ms(0);
        // A minute of display keeps toasts alive through each test; zero fades let them reach full
        // opacity almost at once.
        Durations::toastShow = Durations::ms(60'000);
        Durations::loadingFade = Durations::ms(0);
        std::vector<PageRouter::Route> routes{
            {QStringLiteral("/page"),
             [](const QVariant &) {
                 // The route's factory ignores its argument and builds the page that the hit tests
                 // look for.
                 auto *page = new QPushButton(QStringLiteral("page"));
                 page->setObjectName(QStringLiteral("pageButton"));
                 return page;
             },
             {}},
        };
        window = std::make_unique<ShellWindow>(std::move(routes), QStringLiteral("/page"));
        window->install();
        window->resize(800, 600);
        window->show();
        // Geometry, childAt and grab need a window that is actually exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        // Destroying the window must leave no feedback instance behind for the next test's calls
        // to reach.
        QCOMPARE(UiFeedback::instance(), nullptr);
        Registry::instance().resetForTest();
    }

    // Type 1 maps to success and 2 to error. Any other value, including 5 and -1, maps to warning.
    void toastKinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::newRow("0 warning") << 0 << int(ToastView::Kind::warning);
        QTest::newRow("1 success") << 1 << int(ToastView::Kind::success);
        QTest::newRow("2 error") << 2 << int(ToastView::Kind::error);
        QTest::newRow("5 warning") << 5 << int(ToastView::Kind::warning);
        QTest::newRow("-1 warning") << -1 << int(ToastView::Kind::warning);
    }
    void toastKinds()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        // This free function reaches the window's toast host without a reference to it.
        kavriCommonToast(QStringLiteral("已保存"), type);
        const auto toasts = window->toastHost()->toasts();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(int(toasts.first()->kind()), kind);
        QCOMPARE(toasts.first()->lines(), QStringList{QStringLiteral("已保存")});
    }

    // Toast text keeps at most two lines. Anything more, from an extra '\n' or from wrapping, is
    // cut, and the last line ends with U+2026.
    void toastTextAtMostTwoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << QStringLiteral("网络异常") << 1 << false;
        QTest::newRow("two lines") << QStringLiteral("第一行\n第二行") << 2 << false;
        QTest::newRow("three lines") << QStringLiteral("第一行\n第二行\n第三行") << 2 << true;
        // Repeating the text 20 times forces wrapping past two lines.
        QTest::newRow("long wrapped") << QString(QStringLiteral("很长的提示文字")).repeated(20) << 2 << true;
    }
    void toastTextAtMostTwoLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, elided);
        ToastView *toast = window->toastHost()->showToast(text, 0);
        QCOMPARE(toast->lines().size(), lines);
        QCOMPARE(toast->lines().last().endsWith(QChar(0x2026)), elided);
        if (text.contains(QLatin1Char('\n')))
            QVERIFY(toast->lines().first() == QStringLiteral("第一行"));
        // 16 + icon 20 + gap 10 + text (at most 250) + 16.
        QVERIFY(toast->width() <= 16 + 20 + 10 + 250 + 16);
    }

    void toastsOverlapNewestOnTopEachOnItsOwnClock()
    {
        // toastShow is read when each toast is shown, so the first lives 30 ms and the second a
        // minute.
        Durations::toastShow = Durations::ms(30);
        QPointer<ToastView> first = window->toastHost()->showToast(QStringLiteral("一"), 1);
        Durations::toastShow = Durations::ms(60'000);
        QPointer<ToastView> second = window->toastHost()->showToast(QStringLiteral("第二条提示"), 2);
        // The list order is the stacking order, so the newest toast is last and drawn on top.
        QCOMPARE(window->toastHost()->toasts(), (QList<ToastView *>{first, second})); // stacking order
        QCOMPARE(first->geometry().center(), second->geometry().center());
        QCOMPARE(first->geometry().center(), window->rect().center());

        // The first toast is deleted when its own time runs out, and the second stays fully
        // visible.
        QTRY_VERIFY(first.isNull());
        QVERIFY(!second.isNull());
        QTRY_COMPARE(second->opacity(), 1.0);
    }

    void toastsFollowTheWindowAndLetClicksThrough()
    {
        ToastView *toast = window->toastHost()->showToast(QStringLiteral("提示"), 0);
        window->resize(1000, 700);
        // QTRY allows the toast to move after the resize rather than during it.
        QTRY_COMPARE(toast->geometry().center(), window->rect().center());
        // The page button is hit at the centre, not the toast, so toasts let mouse clicks pass
        // through.
        QWidget *hit = window->childAt(window->rect().center());
        QCOMPARE(hit->objectName(), QStringLiteral("pageButton"));
    }

    void overlayReplacedNotStacked()
    {
        showLoading(QStringLiteral("登录中"));
        QPointer<LoadingOverlay> first = window->loadingHost()->current();
        showLoading(QStringLiteral("提交中"));
        // A new overlay replaces the old one at once, with no fade for the old one.
        QVERIFY(first.isNull()); // removed at once
        QCOMPARE(window->findChildren<LoadingOverlay *>().size(), 1);
        QCOMPARE(window->loadingHost()->current()->content(), QStringLiteral("提交中"));
        dismissLoading();
        // current() is cleared immediately, but the widget stays until its fade ends, so the count
        // is polled.
        QCOMPARE(window->loadingHost()->current(), nullptr);
        QTRY_COMPARE(window->findChildren<LoadingOverlay *>().size(), 0);
        dismissLoading(); // nothing shown: nothing happens
    }

    void overlayTapDismissesAndBlocksThePage()
    {
        auto *page = buttonNamed(window.get(), "pageButton");
        QSignalSpy pageClicks(page, &QPushButton::clicked);
        // With no arguments the text is the default loading text and tapping dismisses.
        showLoading();
        LoadingOverlay *overlay = window->loadingHost()->current();
        QCOMPARE(overlay->content(), QStringLiteral("加载中"));
        QCOMPARE(window->childAt(window->rect().center()), overlay);
        // The click lands on the overlay: it dismisses the overlay and never reaches the page
        // button.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(window->loadingHost()->current(), nullptr);
        QCOMPARE(pageClicks.count(), 0);
        // The request's own completion later: a no-op, nothing shows again.
        dismissLoading();
        QCOMPARE(window->loadingHost()->current(), nullptr);
        // Once the fading overlay is gone, the page is the hit target again.
        QTRY_COMPARE(window->childAt(window->rect().center()), page);
    }

    void overlayWithoutTapDismissLetsClicksThrough()
    {
        // Passing false turns off tap dismissal, and the overlay no longer catches clicks, though
        // it stays current.
        showLoading(QString(), false);
        QCOMPARE(window->childAt(window->rect().center())->objectName(), QStringLiteral("pageButton"));
        QVERIFY(window->loadingHost()->current());
    }

    void toastDrawnAboveOverlayAndDialog()
    {
        KavriCommonDialog::show(QStringLiteral("确定删除吗？"), [] {});
        showLoading(QStringLiteral("删除中"));
        ToastView *toast = window->toastHost()->showToast(QStringLiteral("好"), 1);
        // Waits for full opacity so the sampled pixel is not blended with what lies beneath.
        QTRY_COMPARE(toast->opacity(), 1.0);
        const QImage shot = window->grab().toImage();
        // A point of the toast's box, away from its rounded corners, icon and text.
        const QPoint probe = toast->geometry().topLeft() + QPoint(toast->width() / 2, 4);
        // The probe must show the toast's own colour even though it lies inside the overlay's box,
        // so the toast is drawn above both the overlay and the dialog.
        QCOMPARE(QColor(shot.pixel(probe)), QColor::fromRgba(0xFF1F1F1F));
        QVERIFY(window->loadingHost()->current()->boxRect().contains(probe));
    }

    void commonDialogButtons_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::newRow("without onCancel") << false;
        QTest::newRow("with onCancel") << true;
    }
    void commonDialogButtons()
    {
        QFETCH(bool, withCancel);
        int confirms = 0;
        int cancels = 0;
        QPointer<KavriCommonDialog> dialog = KavriCommonDialog::show(
            QStringLiteral("确定删除吗？"), [&] { ++confirms; },
            withCancel ? std::function<void()>([&] { ++cancels; }) : std::function<void()>());
        QCOMPARE(dialog->size(), QSize(218, 125));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("message"))->text(), QStringLiteral("确定删除吗？"));

        QTest::mouseClick(buttonNamed(dialog, "confirm"), Qt::LeftButton);
        QCOMPARE(confirms, 1);
        // The confirm callback runs, but only cancel closes the dialog.
        QCOMPARE(window->router()->dialogCount(), 1); // confirm alone does not close

        QTest::mouseClick(buttonNamed(dialog, "cancel"), Qt::LeftButton);
        QCOMPARE(cancels, withCancel ? 1 : 0);
        QCOMPARE(window->router()->dialogCount(), 0);
        // The dialog is deleted later, after the router has already stopped counting it.
        QTRY_VERIFY(dialog.isNull());
    }

    void aiDialogAsksFixedQuestionAndClosesItsPopup()
    {
        QWidget popup(window.get(), Qt::Popup);
        int cancels = 0;
        // The given message is not shown; the view always asks the same question (checked below).
        auto *view = new KavriCommonAiDialogView([] {}, [&] { ++cancels; }, QStringLiteral("删除会话？"), &popup);
        view->resize(240, view->height());
        popup.resize(240, 116);
        popup.show();
        // The view's height is expected to match the popup's 116.
        QCOMPARE(view->height(), 116);
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("message"))->text(), QStringLiteral("是否确认删除？"));
        QTest::mouseClick(buttonNamed(view, "cancel"), Qt::LeftButton);
        QCOMPARE(cancels, 1);
        // Cancel runs the callback and also hides the popup that holds the view.
        QVERIFY(!popup.isVisible());
    }

    void errorViewLayers_data()
    {
        QTest::addColumn<bool>("netError");
        QTest::addColumn<bool>("loading");
        QTest::newRow("list") << false << false;
        QTest::newRow("network error") << true << false;
        QTest::newRow("loading") << false << true;
        QTest::newRow("both") << true << true;
    }
    // The list shows only when there is neither an error nor loading. The loading layer sits above
    // the error block when both are set.
    void errorViewLayers()
    {
        QFETCH(bool, netError);
        QFETCH(bool, loading);
        int refreshes = 0;
        auto *list = new QLabel(QStringLiteral("list"));
        KavriErrorView view(list, false, false, [&] { ++refreshes; });
        view.resize(400, 300);
        view.show();
        view.setNetError(netError);
        view.setLoading(loading);
        QCOMPARE(list->isVisible(), !netError && !loading);
        QCOMPARE(view.errorBlock()->isVisible(), netError);
        QCOMPARE(view.loadingLayer()->isVisible(), loading);
        QWidget *top = view.childAt(view.rect().center());
        if (loading)
            QCOMPARE(top, view.loadingLayer()); // takes the clicks
        // The refresh button is clicked only when the error block is shown and nothing covers it.
        if (netError && !loading) {
            auto *refresh = view.findChild<NewAiBtnView *>(QStringLiteral("refresh"));
            QTest::mouseClick(refresh, Qt::LeftButton);
            QCOMPARE(refreshes, 1);
            QCOMPARE(refresh->size(), QSize(140, 40));
            QCOMPARE(refresh->text(), QStringLiteral("刷新"));
        }
    }

private:
    // Built in init and reset in cleanup, so each test gets a new window.
    std::unique_ptr<ShellWindow> window;
};

// QTEST_MAIN creates a QApplication, which the real widgets need.
QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
