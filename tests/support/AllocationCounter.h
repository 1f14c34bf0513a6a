#pragma once

/** Counts heap allocations made on the calling thread while a ScopedCount lives:
    operator new and malloc, calloc, realloc and aligned allocations alike.
*/
namespace AllocationCounter
{
    struct ScopedCount
    {
        ScopedCount();
        ~ScopedCount();
        long count() const;
    };
}
