/*
 * Sets the launcher picture as every window's icon, catches any exception thrown while an event is
 * delivered and hands its text to the error zone so the run goes on, and can route Qt's log
 * messages to standard error in Qt's standard format.
 */
#include "app/sorvel_application.h"

#include "base/error_zone.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
void toolkitMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // qFormatLogMessage applies the message pattern set for Qt, and the text is converted to the
    // local 8-bit encoding for the console.
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    // Flushed at once so the line is written even when a fatal message aborts right after.
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}
} // namespace

SorvelApplication::SorvelApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Every window and the taskbar show the launcher picture (Windows' .exe icon is the .rc's).
    setWindowIcon(QIcon(QStringLiteral(":/assets/images/ic_launcher.png")));
}

bool SorvelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ErrorZone::report(QString::fromUtf8(e.what()));
    } catch (...) {
        ErrorZone::report(QStringLiteral("unknown exception"));
    }
    // Reached only after a caught exception: the event counts as not handled.
    return false;
}

void SorvelApplication::installMessageHandler() { qInstallMessageHandler(toolkitMessage); }
