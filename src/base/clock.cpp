/*
 * Gives wall-clock and monotonic time through two function-local overrides that tests set and
 * reset; an empty override falls back to the system clock.
 */
#include "base/clock.h"

#include <QElapsedTimer>

namespace {
std::function<QDateTime()> &wallOverride()
{
    static std::function<QDateTime()> f;
    return f;
}
std::function<qint64()> &monotonicOverride()
{
    static std::function<qint64()> f;
    return f;
}
} // namespace

QDateTime Clock::now() { return wallOverride() ? wallOverride()() : QDateTime::currentDateTime(); }

qint64 Clock::monotonicMs()
{
    if (monotonicOverride())
        return monotonicOverride()();
    // The timer starts at the first real reading, so monotonic values count from that call; the
    // lambda runs once.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Offset so that the first reading is far from 0, the "never happened" value of gates.
    return timer.elapsed() + 1'000'000;
}

void Clock::setNowForTest(std::function<QDateTime()> fn) { wallOverride() = std::move(fn); }
void Clock::setMonotonicForTest(std::function<qint64()> fn) { monotonicOverride() = std::move(fn); }
void Clock::resetForTest()
{
    wallOverride() = nullptr;
    monotonicOverride() = nullptr;
}
