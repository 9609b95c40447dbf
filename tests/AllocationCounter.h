#pragma once

#include <cstddef>

// Counts heap allocations made on the calling thread while an instance is alive.
// The test binary replaces the global allocation functions to make this possible.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t allocations() const;

private:
    std::size_t startCount;
    bool wasCounting;
};
