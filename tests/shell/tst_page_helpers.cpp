/*
 * Tests three shell helpers in real shown windows. PageLifecycle wraps a content widget and
 * reports through a callback when that widget comes into or goes out of sight. Pages made with
 * makePage build their content once and send their visibility to a virtual hook.
 * RouterUtils::_launchUrl is expected to hand only well-formed http and https addresses to the
 * desktop services. The visibility tests wait for the window to be exposed before the first
 * report, then expect each later report to arrive within the call that moves, hides or shows a
 * widget.
 */
#include "ui/shell/page_lifecycle.h"
#include "ui/shell/router_utils.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <memory>

// Stands in for the system's handlers, so nothing is really opened.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Every URL the desktop services hand over, in order; the URL test only counts them.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name "open" passed to setUrlHandler, so the slot and
    // that string must match.
    void open(const QUrl &url) { opened << url; }
};

// A page as the main window is one: content built once, visibility through the hook.
class ProbePage : public PageLifeCyclePage
{
public:
    // The list belongs to the test; the page only appends to it, so the list must outlive the
    // page.
    explicit ProbePage(QList<bool> *reports) : m_reports(reports) {}
    int builds = 0;

protected:
    QWidget *buildRealContent() override
    {
        // Counts real builds so the test can show that a second build() does not call this again.
        ++builds;
        return new QLabel(QStringLiteral("content"));
    }
    // Appends each report in order, so the test can compare the whole sequence of appearances and
    // disappearances.
    void onPageVisibilityChanged(bool appeared) override { *m_reports << appeared; }

private:
    QList<bool> *m_reports;
};

class TestPageHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Reports come only when the page flips between seen and unseen, not when its visible share
    // changes: 0.5 to 1.0 sends nothing, and going fully out of sight sends false.
    void lifecycleReportsOnlyFlips()
    {
        QList<bool> reports;
        QWidget window;
        window.resize(200, 200);
        auto *content = new QLabel(QStringLiteral("page"));
        // The window is declared after reports and owns the lifecycle, so both are destroyed
        // before the list the callback writes to.
        auto *lifecycle = new PageLifecycle(content, [&](bool appeared) { reports << appeared; }, &window);
        // Rows 100 to 199 of the 200-high lifecycle lie inside the 200-high window, so 100 of 200
        // rows are visible, a fraction of 0.5.
        lifecycle->setGeometry(0, 100, 200, 200); // half outside the window
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QTRY because the first report can follow exposure by a few events.
        QTRY_COMPARE(reports, QList<bool>{true});
        QCOMPARE(lifecycle->visibleFraction(), 0.5);

        lifecycle->move(0, 0); // fully visible: nothing more
        QCOMPARE(lifecycle->visibleFraction(), 1.0);
        QCOMPARE(reports, QList<bool>{true});

        // At y 250 no row lies inside the window, so the page counts as gone.
        lifecycle->move(0, 250); // out of sight
        // A plain QCOMPARE: the report is expected within the move itself.
        QCOMPARE(reports, (QList<bool>{true, false}));
        lifecycle->move(0, 0);
        // Moving back reports true; hiding the lifecycle itself then reports false.
        lifecycle->hide();
        QCOMPARE(reports, (QList<bool>{true, false, true, false}));
    }

    // The lifecycle stays shown itself; only its parent is hidden and shown, and the reports must
    // still follow.
    void lifecycleFollowsAHiddenAncestor()
    {
        QList<bool> reports;
        QWidget window;
        window.resize(200, 200);
        auto *holder = new QWidget(&window);
        holder->resize(200, 200);
        auto *lifecycle = new PageLifecycle(new QLabel(QStringLiteral("page")),
                                            [&](bool appeared) { reports << appeared; }, holder);
        lifecycle->resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(reports, QList<bool>{true});
        holder->hide(); // a page covered by another is hidden by the router
        QCOMPARE(reports, (QList<bool>{true, false}));
        holder->show();
        QCOMPARE(reports, (QList<bool>{true, false, true}));
    }

    // makePage already builds the page once, which is why the build() below leaves the count at 1.
    void lifecyclePageBuildsOnceAndReportsThroughItsHook()
    {
        QList<bool> reports;
        auto window = std::make_unique<QWidget>();
        window->resize(200, 200);
        ProbePage *page = makePage<ProbePage>(&reports);
        page->build(); // a second build keeps the first content
        QCOMPARE(page->builds, 1);
        page->setParent(window.get());
        page->resize(200, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(reports, QList<bool>{true});
        page->hide();
        QCOMPARE(reports, (QList<bool>{true, false}));
        page->show();
        // Only the count is checked here; the third entry is the report sent when the page is
        // shown again.
        QCOMPARE(reports.size(), 3);
        // Destroying the window deletes the page it now parents, and the page is expected to
        // report false while it is still a whole page.
        window.reset(); // closing the window hides the page while it is still whole
        QCOMPARE(reports, (QList<bool>{true, false, true, false}));
    }

    // Each row gives a URL and whether _launchUrl should pass it to a handler.
    void launchUrlHandsOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/a?b=1" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("mail") << "mailto:a@example.org" << false;
        QTest::newRow("custom scheme") << "ms-settings:privacy" << false;
        // The space in the host makes the URL invalid, so it must be refused even though its
        // scheme is http.
        QTest::newRow("not an address") << "http://exa mple.org" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("empty") << "" << false;
    }
    void launchUrlHandsOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        UrlSink sink;
        // Rejected schemes get the sink as well, so a file, mailto or custom-scheme URL that is
        // wrongly passed on is counted instead of reaching a real handler.
        const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                  QStringLiteral("mailto"), QStringLiteral("ms-settings")};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &sink, "open");
        RouterUtils::_launchUrl(url);
        // The handlers are removed before the comparison, which may return early, so none is left
        // pointing at the sink after it is destroyed.
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        // A URL that is passed on reaches the sink exactly once.
        QCOMPARE(sink.opened.size(), opened ? 1 : 0);
    }
};

QTEST_MAIN(TestPageHelpers)
#include "tst_page_helpers.moc"
