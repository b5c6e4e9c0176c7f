// Time from process start to the first paint of the first real page: on a fresh profile the
// splash page hands over to sign-in; with a stored session, to the main window. Beside them, in
// the same interleaved run, a bare Qt window of the same kind of form, and the first web page
// of a run: from the user's click on the service agreement to its text drawn in the view (the
// web-view helper's start included). On the offscreen platform, and on xcb under an X server
// the bench starts itself (Xvfb, software GL), where a real window's cost shows. Each run is a
// fresh child process; the parent measures from its launch and serves the local service.
//   bench_startup [runs]      (targets: within 2x the bare window; the web page's text within 1.5 s)

#include "bare_window.h"
#include "bench_child.h"

#include "app/app_init.h"
#include "app/sorvel_application.h"
#include "config/api_config.h"
#include "config/kavri_utils.h"
#include "support/xvfb_display.h"
#include "ui/shell/shell_window.h"
#include "ui/web/web_page.h"
#include "ui/web/web_view_host.h"

#include <QGuiApplication>

namespace {
constexpr const char *kChildFlag = "--child";
constexpr const char *kBareFlag = "--bare";
constexpr const char *kWebFlag = "--web";

void print(const char *what, const QElapsedTimer &since)
{
    std::printf("%s %.1f\n", what, double(since.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
}

// Calls `painted` once when a widget in `within()` (or it) paints.
class FirstPaint : public QObject
{
public:
    FirstPaint(std::function<QWidget *()> within, std::function<void()> painted)
        : m_within(std::move(within)), m_painted(std::move(painted))
    {
    }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_done)
            return false;
        QWidget *page = m_within();
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (page && widget && (widget == page || page->isAncestorOf(widget))) {
            m_done = true;
            QMetaObject::invokeMethod(qApp, m_painted, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<QWidget *()> m_within;
    std::function<void()> m_painted;
    bool m_done = false;
};

// The app's start until the page of `route` first paints (the first frame of its slide); with
// `openWeb`, then the service agreement as the sign-in page's link opens it, until its text is
// drawn.
int child(int argc, char **argv, const QString &route, bool openWeb)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    bench::nameApp();
    SorvelApplication app(argc, argv);
    PageRouter *router = nullptr;
    QElapsedTimer sinceClick;
    QTimer poll;
    const auto textDrawn = [&] {
        auto *web = qobject_cast<WebPage *>(router->currentPage());
        WebViewSession *view = web ? web->body()->webView() : nullptr;
        if (!view)
            return;
        poll.stop();
        // The frame after the text is in the page's body.
        QObject::connect(view, &WebViewSession::stateChanged, &app, [view, &sinceClick] {
            if (view->title() == u"drawn") {
                print("web", sinceClick);
                QCoreApplication::exit(0);
            }
        });
        QObject::connect(view, &WebViewSession::loadFinished, &app, [view] {
            view->runJavaScript("requestAnimationFrame(() => requestAnimationFrame(() => document.title = "
                                "document.body.innerText.length ? 'drawn' : 'empty'))",
                                [](const QVariant &) {});
        });
    };
    QObject::connect(&poll, &QTimer::timeout, &app, textDrawn);
    FirstPaint probe([&] { return router && router->currentRoute() == route ? router->currentPage() : nullptr; },
                     [&] {
                         if (!openWeb) {
                             print("painted", sinceMain);
                             QCoreApplication::exit(0);
                             return;
                         }
                         sinceClick.start();
                         KavriUtils::goToWebPage(AppH5UrlConfig::getUserProtocolUrl(), false, QStringLiteral("服务协议"));
                         poll.start(1);
                     });
    app.installEventFilter(&probe);
    AppInit::start([&](ShellWindow *window) { router = window->router(); });
    return app.exec();
}

int bare(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    QWidget *window = bench::newBareWindow();
    FirstPaint probe([window] { return window; }, [&] {
        print("painted", sinceMain);
        QCoreApplication::exit(0);
    });
    app.installEventFilter(&probe);
    window->show();
    const int code = app.exec();
    delete window;
    return code;
}

struct Row {
    QString what;
    std::vector<double> fromLaunch;
    std::vector<double> inProcess;
    void add(const bench::ChildRun &run)
    {
        fromLaunch.push_back(run.firstLineMs);
        inProcess.push_back(run.lines.front().section(' ', 1).toDouble());
    }
    double median() const { return bench::median(fromLaunch); }
};

bool runChild(const bench::ChildProfile &profile, const QStringList &args, Row &row, const char *report = "painted ")
{
    bench::ChildRun run;
    if (!profile.run(args, run) || !run.lines.front().startsWith(QLatin1String(report)))
        return false;
    row.add(run);
    return true;
}

struct Platform {
    QString name;
    QString display;
    Row bare, signIn, stored, web;
};

int parent(int runs)
{
    bench::LocalService local;
    if (!local.start())
        return 1;
    XvfbDisplay x;
    std::vector<Platform> platforms;
    platforms.push_back({QStringLiteral("offscreen"), {}, {}, {}, {}, {}});
    if (x.start())
        platforms.push_back({QStringLiteral("xcb"), x.display(), {}, {}, {}, {}});
    else
        std::printf("no xcb rows: %s\n", qPrintable(x.why));
    const QString child = QString::fromLatin1(kChildFlag);
    for (int i = 0; i < runs; ++i) {
        for (Platform &p : platforms) {
            bench::ChildProfile fresh, seeded, web;
            for (bench::ChildProfile *profile : {&fresh, &seeded, &web})
                profile->setPlatform(p.name, p.display);
            bench::ChildRun seed;
            if (!runChild(fresh, {QString::fromLatin1(kBareFlag)}, p.bare)
                || !runChild(fresh, {child, QStringLiteral("/login")}, p.signIn)
                || !seeded.run(local.seedArgs(), seed)
                || !runChild(seeded, {child, QStringLiteral("/home")}, p.stored)
                || !runChild(web, {child, QStringLiteral("/login"), QString::fromLatin1(kWebFlag)}, p.web, "web "))
                return 1;
            std::printf("run %d, %s: bare window %.1f ms, sign-in %.1f ms, main window %.1f ms from launch; "
                        "first web page's text %.1f ms after the click\n",
                        i + 1, qPrintable(p.name), p.bare.fromLaunch.back(), p.signIn.fromLaunch.back(),
                        p.stored.fromLaunch.back(), p.web.inProcess.back());
            std::fflush(stdout);
        }
    }
    for (const Platform &p : platforms) {
        std::printf("%s: median from launch: bare Qt window %.1f ms; sign-in page %.1f ms (%.2fx); main window "
                    "(stored session) %.1f ms (%.2fx); first web page's text %.1f ms after the click\n",
                    qPrintable(p.name), p.bare.median(), p.signIn.median(), p.signIn.median() / p.bare.median(),
                    p.stored.median(), p.stored.median() / p.bare.median(), bench::median(p.web.inProcess));
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], kChildFlag) == 0)
        return child(argc, argv, QString::fromLatin1(argv[2]), argc > 3 && qstrcmp(argv[3], kWebFlag) == 0);
    if (argc > 1 && qstrcmp(argv[1], kBareFlag) == 0)
        return bare(argc, argv);
    if (auto seeded = bench::seedIfAsked(argc, argv))
        return *seeded;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the local service draws its pictures
    const int runs = argc > 1 ? qMax(1, QString::fromLatin1(argv[1]).toInt()) : 5;
    return parent(runs);
}
