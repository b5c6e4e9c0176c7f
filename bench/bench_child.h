#pragma once
// What the start-up and memory benches share: the bench runs itself as a child process with
// a fresh profile (no keychain: the session goes to the fallback file), while the parent
// serves the local service on the ports the app's default environment names.

#include "base/secret_store.h"
#include "config/pref_keys.h"
#include "devserver/dev_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

namespace bench {

inline void nameApp()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Sorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("sorvel-bench"));
}

inline constexpr const char *kSeedFlag = "--seed";

// Child side: when started with `kSeedFlag` user-id token, stores the session record a
// previous sign-in would have left and gives the exit code; nothing otherwise.
inline std::optional<int> seedIfAsked(int argc, char **argv)
{
    if (argc < 4 || qstrcmp(argv[1], kSeedFlag) != 0)
        return std::nullopt;
    QCoreApplication app(argc, argv);
    nameApp();
    SecretStore store(QStringLiteral("Sorvel"),
                      QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("secrets")));
    QObject::connect(&store, &SecretStore::stored, &app, [] { QCoreApplication::exit(0); });
    store.write(PrefKeys::userInfoModel, QStringLiteral(R"({"user_id":%1,"access":"%2","refresh":""})")
                                             .arg(QString::fromLatin1(argv[2]), QString::fromLatin1(argv[3])));
    const int code = app.exec();
    std::printf("seeded\n");
    return code;
}

struct ChildRun {
    QStringList lines;     // what it printed, one report a line
    double firstLineMs = 0; // from launch to its first line
};

// Parent side: one profile for one or more child runs.
class ChildProfile
{
public:
    // The children draw on `platform` ("offscreen", or "xcb" on the X server `display`).
    void setPlatform(const QString &platform, const QString &display = {})
    {
        m_platform = platform;
        m_display = display;
    }

    QProcessEnvironment env() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!m_platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
        if (!m_display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), m_display);
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        return env;
    }

    // Runs the bench itself with `args` until it exits, serving events meanwhile (the parent
    // may host the local service). False when it failed or printed nothing.
    bool run(const QStringList &args, ChildRun &out, int timeoutMs = 120'000) const
    {
        QProcess process;
        process.setProcessEnvironment(env());
        QEventLoop loop;
        QElapsedTimer timer;
        QByteArray pending;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
            pending += process.readAllStandardOutput();
            for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1)) {
                if (out.lines.isEmpty())
                    out.firstLineMs = double(timer.nsecsElapsed()) / 1e6;
                out.lines << QString::fromUtf8(pending.left(nl));
            }
        });
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        timer.start();
        process.start(QCoreApplication::applicationFilePath(), args);
        loop.exec();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || out.lines.isEmpty()) {
            std::fprintf(stderr, "%s: failed (exit %d)\n%s\n", qPrintable(args.join(' ')), process.exitCode(),
                         process.readAllStandardError().constData());
            return false;
        }
        return true;
    }

private:
    QTemporaryDir m_home;
    QString m_platform;
    QString m_display;
};

// Parent side: the local service on the default environment's ports, with a session for
// its sample user.
struct LocalService {
    devserver::DevService service;
    qint64 userId = 0;
    QString token;

    bool start()
    {
        if (!service.listen(8000, 8088)) {
            std::fprintf(stderr, "the local service cannot listen on 127.0.0.1:8000 and :8088 (is sorvel-devserver running?)\n");
            return false;
        }
        userId = service.data.userByPhone(QString::fromLatin1(devserver::ModelData::kSamplePhone))->id;
        token = service.data.openSession(userId);
        return true;
    }
    // A child run with these arguments stores the session.
    QStringList seedArgs() const
    {
        return {QString::fromLatin1(kSeedFlag), QString::number(userId), token};
    }
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace bench
