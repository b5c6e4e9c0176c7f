#pragma once

#include <chrono>

// Sets a process-wide value (a duration, a limit) for the scope of one test, then puts the
// old value back, also when a failed check leaves the test early.
template <typename T>
class ScopedValue
{
public:
    ScopedValue(T &target, T value)
        : m_target(target), m_saved(target)
    {
        m_target = value;
    }
    ~ScopedValue() { m_target = m_saved; }
    ScopedValue(const ScopedValue &) = delete;
    ScopedValue &operator=(const ScopedValue &) = delete;

private:
    T &m_target;
    T m_saved;
};
using ScopedDuration = ScopedValue<std::chrono::milliseconds>;
