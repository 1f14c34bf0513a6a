#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

/** Holds a thread at a known point inside the processor, so a test can keep one side of
    the capture gate inside its scope for as long as it likes, without timing.

    The hooks sit on the program's own calls to malloc, calloc and realloc (how JUCE's
    buffers allocate) and to sched_yield (how std::this_thread::yield waits). A program that
    uses them links with -Wl,--wrap for each, which leaves a sanitizer's own allocator in
    place, unlike replacing malloc as AllocationCounter does.
*/
namespace ThreadHooks
{
    /** Set once; threads may wait for it. */
    class Event
    {
    public:
        void set();
        bool isSet() const;

        /** False if the event is still not set after a deadline that no loaded machine
            should reach: for a test that must not hang when what it waits for never comes.
        */
        bool wait() const;

    private:
        mutable std::mutex mutex;
        mutable std::condition_variable changed;
        bool flag = false;
    };

    class AllocationStall;
    void stopIfArmed();

    /** The first allocation that an armed thread makes stops here until release(). */
    class AllocationStall
    {
    public:
        /** Arms the calling thread; disarm() again once the call under test is over. */
        void armThisThread() noexcept;
        static void disarmThisThread() noexcept;

        bool waitUntilReached() const { return reached.wait(); }
        bool isReached() const { return reached.isSet(); }

        /** Lets the stopped thread go on, or one that has yet to arrive pass straight through. */
        void release() { released.set(); }

    private:
        friend void stopIfArmed();
        void stop();

        Event reached, released;
    };

    /** Counts the calling thread's yields into `count` until called again with nullptr. */
    void countYieldsOnThisThread (std::atomic<long>* count) noexcept;
}
