// AllocationCounter: the bytes the program takes from the heap while one is alive, counted by
// the address sanitizer's allocation hooks (every malloc and operator new, whoever calls them).
// Tests of memory budgets use it to measure what a call really allocates.
#pragma once

#include <cstddef>

namespace pulley::testing {

class AllocationCounter {
public:
    /// True when the program runs under the address sanitizer, which the counting needs; a test
    /// skips itself otherwise.
    static bool Available();

    /// Starts counting; one counter at a time.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Every byte allocated since construction, freed or not.
    std::size_t AllocatedBytes() const;
    /// The largest single allocation since construction.
    std::size_t LargestAllocationBytes() const;
};

} // namespace pulley::testing
