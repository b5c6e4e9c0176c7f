/*
 * Keeps one process-wide handler in a function-local static and routes caught exceptions from run,
 * and errors passed to report, to it; with no handler set they are dropped.
 */
#include "base/error_zone.h"

#include <exception>

namespace {
ErrorZone::Handler &handler()
{
    static ErrorZone::Handler h;
    return h;
}
} // namespace

void ErrorZone::setHandler(Handler h) { handler() = std::move(h); }

void ErrorZone::report(const QString &error)
{
    if (handler())
        handler()(error);
}

void ErrorZone::run(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("unknown exception"));
    }
}
