/*
 * Replaces the process's C allocation functions and global `operator new`/`delete` with versions
 * that forward to glibc's internal `__libc_*` functions. On the way, each call passes through
 * `note`, which reads thread-local flags set by `ScopedCount` and `ScopedFailure`. Counting and
 * failure injection therefore affect only the thread that created the scope object. Freeing is
 * forwarded without being counted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    thread_local bool counting = false;
    thread_local bool failing = false;
    // Reset to zero by each new `ScopedCount`, and left readable after the scope ends until the
    // next one starts.
    thread_local long allocations = 0;

    // True when the allocation may go ahead.
    bool note() noexcept
    {
        // An allocation is counted even when it is made to fail.
        if (counting)
            ++allocations;

        return ! failing;
    }
}

namespace AllocationCounter
{
    ScopedCount::ScopedCount() { allocations = 0; counting = true; }
    ScopedCount::~ScopedCount() { counting = false; }
    long ScopedCount::count() const { return allocations; }
    ScopedFailure::ScopedFailure() { failing = true; }
    ScopedFailure::~ScopedFailure() { failing = false; }
}

extern "C"
{
    void* malloc (size_t size) { return note() ? __libc_malloc (size) : nullptr; }
    void* calloc (size_t n, size_t size) { return note() ? __libc_calloc (n, size) : nullptr; }
    void* realloc (void* p, size_t size) { return note() ? __libc_realloc (p, size) : nullptr; }
    void* memalign (size_t alignment, size_t size) { return note() ? __libc_memalign (alignment, size) : nullptr; }
    // Goes through `memalign`, so it is counted and can be failed exactly once.
    void* aligned_alloc (size_t alignment, size_t size) { return memalign (alignment, size); }
    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        *out = memalign (alignment, size);
        // Returns 0 on success; on failure `*out` is left null.
        return *out != nullptr ? 0 : 12;
    }
    void free (void* p) { __libc_free (p); }
}

void* operator new (size_t size)
{
    // A zero-byte request asks for 1 byte, so it still yields a non-null pointer unless allocation
    // fails.
    if (auto* p = malloc (size == 0 ? 1 : size))
        return p;
    // Under `ScopedFailure`, plain `new` reports failure by throwing `std::bad_alloc`.
    throw std::bad_alloc();
}

void* operator new[] (size_t size) { return operator new (size); }
// The nothrow forms report the same failure by returning null.
void* operator new (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
