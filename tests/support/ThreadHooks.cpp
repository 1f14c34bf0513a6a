#include "ThreadHooks.h"

#include <chrono>
#include <cstddef>
#include <utility>

#include <sched.h>

namespace ThreadHooks
{
    namespace
    {
        thread_local AllocationStall* armedStall = nullptr;
        thread_local std::atomic<long>* yieldCount = nullptr;
    }

    void Event::set()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            flag = true;
        }

        changed.notify_all();
    }

    bool Event::isSet() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return flag;
    }

    bool Event::wait() const
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (60), [this] { return flag; });
    }

    void AllocationStall::armThisThread() noexcept { armedStall = this; }
    void AllocationStall::disarmThisThread() noexcept { armedStall = nullptr; }

    void AllocationStall::stop()
    {
        reached.set();

        // Released only by the test: a stopped thread that wandered off on its own would
        // let the test look at a state that no longer holds.
        while (! released.wait())
        {
        }
    }

    // Disarmed first: waiting may itself allocate, and the stall is for one allocation only.
    void stopIfArmed()
    {
        if (auto* stall = std::exchange (armedStall, nullptr))
            stall->stop();
    }

    void countYieldsOnThisThread (std::atomic<long>* count) noexcept { yieldCount = count; }
}

extern "C"
{
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);
    int __real_sched_yield();

    void* __wrap_malloc (size_t size)
    {
        ThreadHooks::stopIfArmed();
        return __real_malloc (size);
    }

    void* __wrap_calloc (size_t n, size_t size)
    {
        ThreadHooks::stopIfArmed();
        return __real_calloc (n, size);
    }

    void* __wrap_realloc (void* p, size_t size)
    {
        ThreadHooks::stopIfArmed();
        return __real_realloc (p, size);
    }

    int __wrap_sched_yield()
    {
        if (auto* count = ThreadHooks::yieldCount)
            count->fetch_add (1);

        return __real_sched_yield();
    }
}
