#include "tests/support/allocation_watch.h"

#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYQUEUE_ALLOCATOR_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SKYQUEUE_ALLOCATOR_HOOKS)
#define SKYQUEUE_ALLOCATOR_HOOKS 1
#endif

#ifdef SKYQUEUE_ALLOCATOR_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace pulley::testing {

namespace {

thread_local AllocationWatch* tWatch = nullptr;

#ifdef SKYQUEUE_ALLOCATOR_HOOKS
// The hook runs inside malloc: it must not allocate.
void OnMalloc(const volatile void*, std::size_t bytes) {
    if (AllocationWatch* watch = tWatch) {
        watch->Count(bytes);
    }
}
void OnFree(const volatile void*) {}

// Installed while the program starts, before any test starts a thread (as the hooks require).
const bool kHooked = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
#else
const bool kHooked = false;
#endif

} // namespace

bool AllocationWatch::Available() {
    return kHooked;
}

AllocationWatch::AllocationWatch()
    : _outer(tWatch) {
    if (!kHooked) {
        throw std::logic_error("allocations cannot be counted in this build");
    }
    tWatch = this;
}

AllocationWatch::~AllocationWatch() {
    tWatch = _outer;
}

} // namespace pulley::testing
