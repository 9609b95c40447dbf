#pragma once

#include <cstddef>

// Counts heap allocations and frees made through operator new and delete on the calling
// thread while an instance is alive. The test binary replaces the global allocation
// functions to make this possible.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t allocations() const;
    std::size_t frees() const;

private:
    std::size_t startCount;
    std::size_t startFrees;
    bool wasCounting;
};
