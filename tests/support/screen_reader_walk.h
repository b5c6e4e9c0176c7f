#pragma once

// A screen reader's walk of a program's accessible tree, for the tests that run the program as
// a second process of their own binary: an X display, a private session bus, and a walker in
// the system's Python (pyatspi, as Orca uses) that starts the program and says what it reads.

#include "support/xvfb_display.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>

namespace screen_reader_walk {

// Set in the program's environment: the binary runs as the program, not as the test.
inline const char *const kChildVariable = "SORVEL_ATSPI_CHILD";

// How every walker starts: pyatspi loaded, the bus told that a screen reader runs (as Orca
// tells it), this binary started as the program and its READY line passed on ("SKIP why"
// where any of it cannot be). The walker's own part follows, with `child` and `ready`.
inline const char *const kWalkerStart = R"PY(
import json, os, subprocess, sys, time
try:
    import pyatspi
    from gi.repository import Gio, GLib
except Exception as error:
    print("SKIP pyatspi cannot load: %s" % error)
    sys.exit(0)
try:
    Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
        None, Gio.DBusCallFlags.NONE, 10000, None)
except Exception as error:
    print("SKIP the accessibility bus does not start: %s" % error)
    sys.exit(0)
env = dict(os.environ, QT_QPA_PLATFORM="xcb", SORVEL_ATSPI_CHILD="1")
child = subprocess.Popen([sys.argv[1]], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
ready = child.stdout.readline().strip()
print(ready, flush=True)
if not ready.startswith("READY"):
    child.kill()
    sys.exit(0)
)PY";

struct Walk {
    QString skip; // why the walk could not run, when it could not
    bool finished = false;
    QString output; // from the walker's first line on
    QString errors;
};

// Runs the walker, its start and then `walker`, with this binary and `arguments` after it,
// and waits for it to end.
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
                  QStringList{"--", python, "-c", QString::fromUtf8(kWalkerStart) + QString::fromUtf8(walker), QCoreApplication::applicationFilePath()} + arguments);
    walk.finished = process.waitForFinished(240000);
    // The bus's daemons, started on demand, write to the same output before the walker's lines.
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression first(QStringLiteral("^(SKIP|READY|FAIL)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = first.match(output);
    walk.output = found.hasMatch() ? output.mid(found.capturedStart()) : output;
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
