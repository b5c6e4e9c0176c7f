#pragma once

// A screen reader's walk of a program's accessible tree, for the tests that run the program as
// a second process of their own binary: an X display, a private session bus, and a walker in
// the system's Python (pyatspi, as Orca uses) that starts the program and says what it reads.

#include "support/xvfb_display.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>

namespace screen_reader_walk {

struct Walk {
    QString skip; // why the walk could not run, when it could not
    bool finished = false;
    QString output;
    QString errors;
};

// Runs `walker` with this binary and `arguments` after it, and waits for it to end.
inline Walk run(const char *walker, const QStringList &arguments = {})
{
    Walk walk;
    for (const char *tool : {"Xvfb", "dbus-run-session"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            walk.skip = QStringLiteral("%1 is not installed (scripts/install-deps)").arg(QString::fromLatin1(tool));
            return walk;
        }
    }
    // The system's Python, which Debian's pyatspi is for, before any other on the path.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        walk.skip = QStringLiteral("python3 is not installed (scripts/install-deps)");
        return walk;
    }
    XvfbDisplay display;
    if (!display.start("1280x800x24")) {
        walk.skip = display.why;
        return walk;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.display());
    for (const char *name : {"QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("dbus-run-session"),
                  QStringList{"--", python, "-c", QString::fromUtf8(walker), QCoreApplication::applicationFilePath()} + arguments);
    walk.finished = process.waitForFinished(240000);
    walk.output = QString::fromUtf8(process.readAllStandardOutput());
    walk.errors = QString::fromUtf8(process.readAllStandardError());
    return walk;
}

// The program's side: says READY with `ready` to the walker, then runs until its input closes.
inline int serveUntilInputCloses(QApplication &app, const QJsonObject &ready)
{
    std::printf("READY %s\n", QJsonDocument(ready).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (std::fread(&byte, 1, 1, stdin) != 1)
            app.quit();
    });
    return app.exec();
}

} // namespace screen_reader_walk
