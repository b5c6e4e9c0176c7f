/*
 * Writes timestamped log lines. error and info go to stderr, tagged "E" or "I", and only while a
 * process-wide switch is on; consolePrint writes to stdout whatever the switch says.
 */
#include "base/my_log.h"

#include "base/clock.h"

#include <cstdio>

namespace {
bool &switchOn()
{
    // Starts on, so messages logged before start-up turns the switch off still appear.
    static bool on = true;
    return on;
}

void write(FILE *stream, const char *level, const QString &message)
{
    // Example: level "E" and message "boom" give "12:00:00.000 -- E boom". Each line is flushed at
    // once rather than left in the stream buffer.
    const QByteArray line = MyLog::consoleLine(QStringLiteral("%1 %2").arg(QLatin1String(level), message)).toUtf8();
    std::fprintf(stream, "%s\n", line.constData());
    std::fflush(stream);
}
} // namespace

void MyLog::setEnabled(bool on) { switchOn() = on; }
bool MyLog::isEnabled() { return switchOn(); }

void MyLog::error(const QString &message)
{
    if (switchOn())
        write(stderr, "E", message);
}

void MyLog::info(const QString &message)
{
    if (switchOn())
        write(stderr, "I", message);
}

QString MyLog::consoleLine(const QString &text)
{
    return Clock::now().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" -- ") + text;
}

void MyLog::consolePrint(const QString &text)
{
    const QByteArray line = consoleLine(text).toUtf8();
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

ExceptionUpload &ExceptionUpload::_getInstance()
{
    static ExceptionUpload instance;
    return instance;
}

// Goes through the error path, so uncaught errors are silenced too while the switch is off.
void ExceptionUpload::upload(const QString &error) { MyLog::error(QStringLiteral("uncaught: ") + error); }
