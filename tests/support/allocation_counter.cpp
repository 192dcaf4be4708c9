#include "tests/support/allocation_counter.h"

#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYQUEUE_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SKYQUEUE_ALLOCATION_HOOKS)
#define SKYQUEUE_ALLOCATION_HOOKS 1
#endif

#ifdef SKYQUEUE_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace pulley::testing {

namespace {

thread_local AllocationCounter* tCounter = nullptr;

#ifdef SKYQUEUE_ALLOCATION_HOOKS
// The hook runs inside malloc: it must not allocate.
void OnMalloc(const volatile void*, std::size_t bytes) {
    if (AllocationCounter* counter = tCounter) {
        counter->Count(bytes);
    }
}
void OnFree(const volatile void*) {}

// The sanitizer wants its hooks installed at start-up, before any other thread exists: a static
// initialiser of the test program runs then.
const bool kHooked = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
#else
const bool kHooked = false;
#endif

} // namespace

bool AllocationCounter::Available() {
    return kHooked;
}

AllocationCounter::AllocationCounter()
    : _outer(tCounter) {
    if (!kHooked) {
        throw std::logic_error("allocations cannot be counted in this build");
    }
    tCounter = this;
}

AllocationCounter::~AllocationCounter() {
    tCounter = _outer;
}

void AllocationCounter::Count(std::size_t bytes) {
    for (AllocationCounter* counter = this; counter != nullptr; counter = counter->_outer) {
        counter->_allocated += bytes;
        counter->_largest = bytes > counter->_largest ? bytes : counter->_largest;
    }
}

} // namespace pulley::testing
