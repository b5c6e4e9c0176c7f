// Time from process start to the first paint of the first real page (the splash page
// hands over to sign-in on a fresh profile), with the web-engine profile created.
// Each run is a fresh child process; the parent measures from its launch.
//   bench_startup [runs]      (target: under 300 ms)

#include "app/app_init.h"
#include "app/sorvel_application.h"
#include "ui/shell/shell_window.h"
#include "ui/web/web_view_environment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr const char *kChildFlag = "--child";
constexpr const char *kProfileFlag = "--profile";

// Prints "painted <ms since main>" when the sign-in page first paints (the first frame of
// its slide), then quits.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &sinceMain) : m_sinceMain(sinceMain) {}
    PageRouter *router = nullptr;
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_done || !router || router->currentRoute() != QLatin1String("/login"))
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
    bool m_done = false;
};

int child(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("sorvel-bench"));
    SorvelApplication app(argc, argv);
    FirstPaint probe(sinceMain);
    app.installEventFilter(&probe);
    AppInit::start([&](ShellWindow *window) { probe.router = window->router(); });
    return app.exec();
}

// Only the web-engine profile, to show its share of the start-up.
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
    double fromLaunch;
    double inProcess;
};

// Runs one child; false when it never reported.
bool runChild(const QString &self, const char *mode, Sample &sample)
{
    QTemporaryDir home; // a fresh profile: no session, so the splash goes to sign-in
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(self, {QString::fromLatin1(mode)});
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(30'000))
        out += process.readAllStandardOutput();
    sample.fromLaunch = double(timer.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(10'000))
        process.kill();
    if (!out.startsWith("painted ")) {
        std::fprintf(stderr, "%s: no report\n%s\n", mode, process.readAllStandardError().constData());
        return false;
    }
    sample.inProcess = out.mid(8).trimmed().toDouble();
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int parent(const QString &self, int runs)
{
    std::vector<double> total;
    std::vector<double> inProcess;
    std::vector<double> profile;
    for (int i = 0; i < runs; ++i) {
        Sample run;
        Sample web;
        if (!runChild(self, kChildFlag, run) || !runChild(self, kProfileFlag, web))
            return 1;
        total.push_back(run.fromLaunch);
        inProcess.push_back(run.inProcess);
        profile.push_back(web.inProcess);
        std::printf("run %d: %.1f ms from launch, %.1f ms from main (web-engine profile alone: %.1f ms)\n", i + 1,
                    run.fromLaunch, run.inProcess, web.inProcess);
    }
    std::printf("start-up to first page painted: median %.1f ms from launch, %.1f ms from main; "
                "of which the web-engine profile %.1f ms\n",
                median(total), median(inProcess), median(profile));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return child(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kProfileFlag) == 0)
        return profileOnly(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLatin1(argv[1]).toInt()) : 5;
    return parent(QCoreApplication::applicationFilePath(), runs);
}
