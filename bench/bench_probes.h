#pragma once
// What the benches measure of their own process: CPU time of the UI thread, resident memory,
// helper processes, and how long the UI thread went without serving its event loop.

#include "support/rss_peak.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <time.h>
#include <unistd.h>

namespace bench {

inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double rssMb() { return rss::residentMb(); }

// Processes whose parent is this one (the web engine's helpers).
inline int childProcessCount()
{
    int count = 0;
    const QByteArray self = QByteArray::number(qint64(getpid()));
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[1] == self)
            ++count;
    }
    return count;
}

// The longest stretch the UI thread spent away from its event loop: the largest gap between
// ticks of a 1 ms timer, less the period. (The dispatcher's awake/aboutToBlock signals do not
// bracket work on every dispatcher, so they cannot tell.)
class StallProbe
{
public:
    StallProbe()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(kPeriodMs);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            if (m_since.isValid())
                m_longest = std::max(m_longest, double(m_since.nsecsElapsed()) / 1e6 - kPeriodMs);
            m_since.start();
        });
        m_tick.start();
    }
    double longestMs() const { return std::max(0.0, m_longest); }
    void reset()
    {
        m_longest = 0;
        m_since.invalidate();
    }

private:
    static constexpr int kPeriodMs = 1;
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_longest = 0;
};
} // namespace bench
