/*
 * Checks that building the about page, with its controller registered lazily, shows the
 * compiled-in version on the label, writes it into the shared app settings and puts it into the
 * stream headers. The header is read both before and after the page is built, so the change is
 * shown to come from the page.
 */
#include "account/about_controller.h"
#include "account/view/about_page.h"
#include "base/registry.h"
#include "config/app_setting_model.h"
#include "net/stream_utils.h"
#include "support/fake_service.h"

#include <QLabel>
#include <QtTest>

class TestAboutController : public QObject
{
    Q_OBJECT
private:
    // Scans the stream header list for the "version" entry. The "<missing>" fallback keeps an
    // absent header apart from an empty one; the first comparison in the test expects the header
    // to be present with an empty value.
    static QByteArray streamVersionHeader()
    {
        for (const auto &[name, value] : StreamUtils::getHeaderbuild())
            if (name == "version")
                return value;
        return "<missing>";
    }

private slots:
    void openingThePageSendsTheVersionWithTheNextStream()
    {
        FakeService fake;
        QCOMPARE(streamVersionHeader(), QByteArray());
        Registry::lazyPut<AboutController>([] { return new AboutController; });
        AboutPage page;
        QCOMPARE(page.versionLabel()->text(), QStringLiteral(SORVEL_VERSION));
        QVERIFY(!QStringLiteral(SORVEL_VERSION).isEmpty());
        QCOMPARE(fake.appSetting->deviceInfo.version, QStringLiteral(SORVEL_VERSION));
        QCOMPARE(streamVersionHeader(), QByteArray(SORVEL_VERSION));
    }
};

QTEST_MAIN(TestAboutController)
#include "tst_about_controller.moc"
