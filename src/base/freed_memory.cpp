#include "base/freed_memory.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstdlib>

#if defined(__GLIBC__) || defined(_WIN32)
#include <malloc.h>
#endif

namespace {
std::atomic<bool> g_queued = false;

void release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(_WIN32)
    _heapmin();
#endif
}
} // namespace

void FreedMemory::releaseSoon()
{
    if (g_queued.exchange(true))
        return;
    // After the current turn of the event loop: the widgets deleted later are gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        QThreadPool::globalInstance()->start([] {
            g_queued = false;
            release();
        });
    });
}
