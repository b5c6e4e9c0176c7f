// The style draws the check boxes' ticks from SVG: Qt's SVG image and icon-engine plugins load,
// and the sign-in page's consent box, under the start-up theme, shows its tick when ticked.

#include "account/view/new_login_page.h"
#include "app/app_pages.h"
#include "app/app_theme.h"
#include "base/durations.h"
#include "base/registry.h"
#include "chat/home_chat_controller.h"
#include "support/fake_service.h"
#include "support/widget_steps.h"
#include "ui/shell/ex_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {
// Whether a plugin of `type` (a plugin folder's name) that answers to `key` is where Qt looks.
bool pluginFor(const QString &type, const QString &key)
{
    for (const QString &root : QCoreApplication::libraryPaths()) {
        const QDir dir(root + QLatin1Char('/') + type);
        for (const QString &file : dir.entryList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
            if (meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray().contains(key))
                return true;
        }
    }
    return false;
}

bool closeTo(QRgb a, const QColor &b, int within)
{
    return qAbs(qRed(a) - b.red()) <= within && qAbs(qGreen(a) - b.green()) <= within
           && qAbs(qBlue(a) - b.blue()) <= within;
}

// What the box shows on screen: its pixels in the theme's primary colour (the ticked square)
// and, inside that square, the much lighter ones (the white tick, smoothed at its edges).
struct Drawn {
    int square = 0;
    int tick = 0;
};

Drawn drawn(QCheckBox *box)
{
    QWidget *window = box->window();
    const QImage shot = window->grab(QRect(box->mapTo(window, QPoint()), box->size())).toImage();
    const QColor primary = ExTheme::themePrimaryColor();
    QRect square;
    Drawn d;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (closeTo(shot.pixel(x, y), primary, 24)) {
                ++d.square;
                square |= QRect(x, y, 1, 1);
            }
        }
    }
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x)
            d.tick += qGray(shot.pixel(x, y)) - qGray(primary.rgb()) >= 64 ? 1 : 0;
    }
    return d;
}
} // namespace

class TestSvgPlugins : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<FakeService> m_fake;
    std::unique_ptr<ShellWindow> m_window;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Durations::pageSlide = Durations::ms(0);
        AppPages::registerPageClasses();
        AppTheme::apply(); // as start-up does before the first window
    }

    void cleanup()
    {
        m_window.reset();
        Navigator::install(nullptr);
        m_fake.reset();
    }

    void theSvgPluginsLoad()
    {
        const QString where = QCoreApplication::libraryPaths().join(QLatin1Char(' '));
        QVERIFY2(QImageReader::supportedImageFormats().contains("svg"),
                 qPrintable(QStringLiteral("no SVG image plugin (imageformats) in ") + where));
        QVERIFY2(pluginFor(QStringLiteral("iconengines"), QStringLiteral("svg")),
                 qPrintable(QStringLiteral("no SVG icon engine (iconengines) in ") + where));
    }

    void theConsentBoxDrawsItsTick()
    {
        m_fake = std::make_unique<FakeService>(std::nullopt);
        Registry::put(new HomeChatController)->initSetting(); // start-up registers the chat before any page
        m_window = widget_steps::openWindow(AppPages::newPcRoutes(), QStringLiteral("/login"));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *login = qobject_cast<NewLoginPage *>(m_window->router()->currentPage());
        QVERIFY(login);
        QCheckBox *box = login->agreeBox();
        QVERIFY(box->isChecked()); // ticked on a first start

        // A ticked box is the primary square with a white tick in it; without the SVG plugins
        // it is a filled square.
        const auto ticked = [&] {
            const Drawn d = drawn(box);
            return d.square > 0 && d.tick >= 8;
        };
        QVERIFY2(ticked(), "the ticked consent box shows no tick");
        widget_steps::click(box);
        QVERIFY(!box->isChecked());
        const Drawn cleared = drawn(box);
        QCOMPARE(cleared.square, 0);
        widget_steps::click(box);
        QVERIFY(box->isChecked());
        QVERIFY2(ticked(), "the ticked consent box shows no tick");
    }
};

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSvgPlugins test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_svg_plugins.moc"
