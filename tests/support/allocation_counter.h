// AllocationCounter: the bytes the calling thread takes from the heap while one is alive, counted
// by the address sanitizer's allocation hooks (every malloc and operator new, whoever calls them).
// Tests of memory budgets use it to measure what a call really allocates; it works only in the
// sanitized test configuration (tools/test): check Available() and skip otherwise.
//
//   AllocationCounter counter;
//   Decode(bytes);
//   EXPECT_LE(counter.LargestAllocationBytes(), 16 * bytes.size());
#pragma once

#include <cstddef>

namespace pulley::testing {

class AllocationCounter {
public:
    /// True when the program runs under the address sanitizer, which the counting needs; a test
    /// skips itself otherwise.
    static bool Available();

    /// Starts counting this thread's allocations. Counters nest: an inner one sees only what is
    /// allocated during its own life, and the outer one sees that too.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Every byte allocated since construction, freed or not.
    std::size_t AllocatedBytes() const { return _allocated; }
    /// The largest single allocation since construction.
    std::size_t LargestAllocationBytes() const { return _largest; }

    /// Called by the hook; must not allocate.
    void Count(std::size_t bytes);

private:
    AllocationCounter* _outer;
    std::size_t _allocated = 0;
    std::size_t _largest = 0;
};

} // namespace pulley::testing
