// The main window opens fitted to the screen it opens on: real windows on offscreen screens
// of laptop sizes (with window frames), and the fitting itself over a table of screens.

#include "support/widget_steps.h"
#include "ui/shell/shell_window.h"
#include "ui/shell/window_fit.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr QSize kPreferred(1280, 800);
constexpr QSize kMinimum = ShellWindow::minimumWindowSize;
const QMargins kFrame(8, 31, 8, 8);

// 1366 × 768 at 125 % beside a 48 px taskbar, and 1920 × 1080 at 100 % to its right.
const QRect kLaptop(0, 0, 1093, 566);
const QRect kDesktop(1093, 0, 1920, 1080);
} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void fitting_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("holds it: centred") << QRect(0, 0, 1920, 1040) << QRect(QPoint(312 + 8, 100 + 31), kPreferred);
        QTest::newRow("holds it just") << QRect(100, 50, 1296, 839) << QRect(QPoint(108, 81), kPreferred);
        QTest::newRow("1366 x 768 at 125 %") << QRect(0, 0, 1093, 566) << QRect(8, 31, 1077, 527);
        QTest::newRow("1920 x 1080 at 150 %") << QRect(0, 0, 1280, 680) << QRect(8, 31, 1264, 641);
        // Too low for the minimum: the title bar stays on the screen.
        QTest::newRow("second screen, taskbar on top") << QRect(1920, 40, 1093, 526) << QRect(1928, 71, 1077, 520);
        QTest::newRow("smaller than the minimum") << QRect(0, 0, 800, 600) << QRect(8, 31, 960, 561);
    }
    void fitting()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(fittedWindowGeometry(kPreferred, kMinimum, available, kFrame), expected);
    }

    // On the screen under the pointer, the window and its frame lie within the available
    // area: 1280 × 800 where it fits, the whole laptop screen where it does not.
    void opensFittedToItsScreen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("size");
        QTest::newRow("laptop") << kLaptop << QSize(1093 - 4, 566 - 4);
        QTest::newRow("desktop") << kDesktop << kPreferred;
    }
    void opensFittedToItsScreen()
    {
        QFETCH(QRect, screen);
        QFETCH(QSize, size);
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCursor::setPos(screen.center());
        ShellWindow window({widget_steps::emptyRoute(QStringLiteral("/"))}, QStringLiteral("/"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.screen()->availableGeometry(), screen);
        QVERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
        QCOMPARE(window.size(), size);
        QCOMPARE(window.minimumSize(), kMinimum);
        window.resize(640, 400); // the user cannot make it smaller
        QCOMPARE(window.size(), kMinimum);
    }
};

int main(int argc, char **argv)
{
    // Two screens side by side, windows with frames.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [
        {"name": "laptop", "x": %1, "y": %2, "width": %3, "height": %4, "logicalDpi": 96},
        {"name": "desktop", "x": %5, "y": %6, "width": %7, "height": %8, "logicalDpi": 96}]})")
                   .arg(kLaptop.x())
                   .arg(kLaptop.y())
                   .arg(kLaptop.width())
                   .arg(kLaptop.height())
                   .arg(kDesktop.x())
                   .arg(kDesktop.y())
                   .arg(kDesktop.width())
                   .arg(kDesktop.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_fit.moc"
