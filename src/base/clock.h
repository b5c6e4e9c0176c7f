#pragma once

#include <QDateTime>

#include <functional>

// Wall-clock and monotonic time in one place, so tests can set both.
class Clock
{
public:
    static QDateTime now();
    static qint64 nowMs() { return now().toMSecsSinceEpoch(); }
    // Milliseconds on a clock that never goes back; for gates between two events.
    static qint64 monotonicMs();

    static void setNowForTest(std::function<QDateTime()> fn);
    static void setMonotonicForTest(std::function<qint64()> fn);
    static void resetForTest();
};
