#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace rss {
// This process's resident memory in MB.
inline double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The resident memory's peak above its level at the start, sampled apart from the UI thread.
class Peak
{
public:
    Peak() : m_base(residentMb()), m_sampler([this] {
        while (!m_stop) {
            m_peak = std::max(m_peak.load(), residentMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }) {}
    ~Peak()
    {
        m_stop = true;
        m_sampler.join();
    }
    Peak(const Peak &) = delete;
    Peak &operator=(const Peak &) = delete;
    double aboveBase() const { return std::max(0.0, m_peak.load() - m_base); }

private:
    double m_base;
    std::atomic<double> m_peak{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};
} // namespace rss
