// AllocationWatch: what a stretch of code asks of the heap, for tests that a decoder of outside
// data does not believe the counts it reads ("allocates nothing" for a claim of a billion items).
//
// It counts through the sanitizer allocator's malloc hook, so it works in the sanitized test
// configuration (tools/test) and nowhere else: check Available() and skip otherwise.
//
//   AllocationWatch watch;                 // counts this thread's allocations from now on
//   Decode(bytes);
//   EXPECT_LT(watch.LargestBytes(), 64 * 1024);
#pragma once

#include <cstddef>

namespace pulley::testing {

class AllocationWatch {
public:
    /// Whether this build can count allocations.
    static bool Available();

    /// Starts counting the allocations (malloc, operator new, ...) of the calling thread; one
    /// watch at a time per thread.
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    /// Bytes asked for so far, all together and in the largest single allocation.
    std::size_t TotalBytes() const { return _total; }
    std::size_t LargestBytes() const { return _largest; }

    /// Called by the hook.
    void Count(std::size_t bytes) {
        _total += bytes;
        _largest = bytes > _largest ? bytes : _largest;
    }

private:
    AllocationWatch* _outer;
    std::size_t _total = 0;
    std::size_t _largest = 0;
};

} // namespace pulley::testing
