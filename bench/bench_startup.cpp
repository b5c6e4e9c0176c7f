// Time from process start to the first paint of the first real page: on a fresh profile the
// splash page hands over to sign-in; with a stored session, to the main window. Each run is
// a fresh child process; the parent measures from its launch and serves the local service.
//   bench_startup [runs]      (target: under 300 ms)

#include "bench_child.h"

#include "app/app_init.h"
#include "app/sorvel_application.h"
#include "ui/shell/shell_window.h"
#include "ui/web/web_view_environment.h"

#include <QGuiApplication>

namespace {
constexpr const char *kChildFlag = "--child";
constexpr const char *kProfileFlag = "--profile";

// Prints "painted <ms since main>" when the page of `route` first paints (the first frame of
// its slide), then quits.
class FirstPaint : public QObject
{
public:
    FirstPaint(const QElapsedTimer &sinceMain, QString route) : m_sinceMain(sinceMain), m_route(std::move(route)) {}
    PageRouter *router = nullptr;
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_done || !router || router->currentRoute() != m_route)
            return false;
        QWidget *page = router->currentPage();
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (page && widget && (widget == page || page->isAncestorOf(widget))) {
            m_done = true;
            QMetaObject::invokeMethod(qApp, [this] {
                std::printf("painted %.1f\n", double(m_sinceMain.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QElapsedTimer &m_sinceMain;
    const QString m_route;
    bool m_done = false;
};

int child(int argc, char **argv, const QString &route)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    bench::nameApp();
    SorvelApplication app(argc, argv);
    FirstPaint probe(sinceMain, route);
    app.installEventFilter(&probe);
    AppInit::start([&](ShellWindow *window) { probe.router = window->router(); });
    return app.exec();
}

// Only the web-engine profile, which start-up no longer creates, to show what it would cost.
int profileOnly(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    webViewEnvironment();
    std::printf("painted %.1f\n", double(timer.nsecsElapsed()) / 1e6);
    return 0;
}

struct Sample {
    double fromLaunch = 0;
    double inProcess = 0;
};

bool runChild(const bench::ChildProfile &profile, const QStringList &args, Sample &sample)
{
    bench::ChildRun run;
    if (!profile.run(args, run) || !run.lines.front().startsWith(QLatin1String("painted ")))
        return false;
    sample.fromLaunch = run.firstLineMs;
    sample.inProcess = run.lines.front().mid(8).toDouble();
    return true;
}

struct Row {
    const char *what;
    std::vector<double> fromLaunch;
    std::vector<double> inProcess;
    void add(const Sample &s)
    {
        fromLaunch.push_back(s.fromLaunch);
        inProcess.push_back(s.inProcess);
    }
    void print() const
    {
        std::printf("%s: median %.1f ms from launch, %.1f ms from main\n", what, bench::median(fromLaunch),
                    bench::median(inProcess));
    }
};

int parent(int runs)
{
    bench::LocalService local;
    if (!local.start())
        return 1;
    Row signIn{"start-up to the sign-in page painted (fresh profile)", {}, {}};
    Row stored{"start-up to the main window painted (stored session)", {}, {}};
    Row profile{"the web-engine profile alone (created by the first web page)", {}, {}};
    for (int i = 0; i < runs; ++i) {
        const bench::ChildProfile fresh;
        const bench::ChildProfile seeded;
        bench::ChildRun seed;
        Sample a, b, c;
        if (!runChild(fresh, {QString::fromLatin1(kChildFlag), QStringLiteral("/login")}, a)
            || !seeded.run(local.seedArgs(), seed)
            || !runChild(seeded, {QString::fromLatin1(kChildFlag), QStringLiteral("/home")}, b)
            || !runChild(fresh, {QString::fromLatin1(kProfileFlag)}, c))
            return 1;
        signIn.add(a);
        stored.add(b);
        profile.add(c);
        std::printf("run %d: sign-in %.1f ms, main window %.1f ms from launch (web-engine profile alone: %.1f ms)\n",
                    i + 1, a.fromLaunch, b.fromLaunch, c.inProcess);
    }
    signIn.print();
    stored.print();
    profile.print();
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], kChildFlag) == 0)
        return child(argc, argv, QString::fromLatin1(argv[2]));
    if (auto seeded = bench::seedIfAsked(argc, argv))
        return *seeded;
    if (argc > 1 && qstrcmp(argv[1], kProfileFlag) == 0)
        return profileOnly(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the local service draws its pictures
    const int runs = argc > 1 ? qMax(1, QString::fromLatin1(argv[1]).toInt()) : 5;
    return parent(runs);
}
