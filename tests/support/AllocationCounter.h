#pragma once

/** Counts heap allocations made on the calling thread while a ScopedCount lives:
    operator new and malloc, calloc, realloc and aligned allocations alike. While a
    ScopedFailure lives, every such allocation on the calling thread fails instead.
*/
namespace AllocationCounter
{
    struct ScopedCount
    {
        ScopedCount();
        ~ScopedCount();
        long count() const;
    };

    struct ScopedFailure
    {
        ScopedFailure();
        ~ScopedFailure();
    };
}
