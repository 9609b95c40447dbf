/*
 * Replaces the global operator new and delete for the test program, so that allocations and frees
 * can be counted per thread. Counting is on only while a ScopedAllocationCount lives on that
 * thread, and allocations on other threads never count. Every allocation still comes from malloc
 * or aligned_alloc, and every form of delete returns it with free. The counters only grow; each
 * scope remembers their values at its start and reports the difference, so scopes can nest.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingOnThisThread = false;
thread_local std::size_t allocationsOnThisThread = 0;
thread_local std::size_t freesOnThisThread = 0;

void release (void* p) noexcept
{
    // Deleting null is not counted as a free.
    if (p != nullptr && countingOnThisThread)
        ++freesOnThisThread;

    std::free (p);
}

void* allocate (std::size_t size)
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;

    // A zero-size request still gets a distinct, non-null block.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc needs a size that is a multiple of the alignment: 10 bytes at 16 become 16,
    // and 0 bytes become 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

// Snapshots taken here make allocations() and frees() report only what happened while this scope
// lived.
ScopedAllocationCount::ScopedAllocationCount()
    : startCount (allocationsOnThisThread), startFrees (freesOnThisThread), wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    // Restores the outer state, so an inner scope ending does not stop an outer one from counting.
    countingOnThisThread = wasCounting;
}

std::size_t ScopedAllocationCount::allocations() const
{
    return allocationsOnThisThread - startCount;
}

std::size_t ScopedAllocationCount::frees() const
{
    return freesOnThisThread - startFrees;
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms turn the bad_alloc from allocate into a null result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// <new> declares the sized forms only where the compiler emits them (clang: with
// -fsized-deallocation), but libraries built by gcc call them all the same.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

// free releases memory from both malloc and aligned_alloc, so each form of delete can share
// release.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
