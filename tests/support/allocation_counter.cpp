#include "tests/support/allocation_counter.h"

#include <atomic>
#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYQUEUE_ALLOCATION_HOOKS 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define SKYQUEUE_ALLOCATION_HOOKS 1
#endif

#ifdef SKYQUEUE_ALLOCATION_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace pulley::testing {

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocated{0};
std::atomic<std::size_t> largest{0};

#ifdef SKYQUEUE_ALLOCATION_HOOKS
void OnMalloc(const volatile void*, std::size_t size) {
    if (!counting.load(std::memory_order_relaxed)) {
        return;
    }
    allocated.fetch_add(size, std::memory_order_relaxed);
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void*) {}

// The sanitizer keeps installed hooks for good (at most five pairs): install one pair, once.
void InstallHooks() {
    static const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    if (installed == 0) {
        throw std::runtime_error("the allocation hooks could not be installed");
    }
}
#endif

} // namespace

bool AllocationCounter::Available() {
#ifdef SKYQUEUE_ALLOCATION_HOOKS
    return true;
#else
    return false;
#endif
}

AllocationCounter::AllocationCounter() {
#ifdef SKYQUEUE_ALLOCATION_HOOKS
    InstallHooks();
#endif
    if (counting.exchange(true)) {
        throw std::logic_error("one AllocationCounter at a time");
    }
    allocated = 0;
    largest = 0;
}

AllocationCounter::~AllocationCounter() {
    counting = false;
}

std::size_t AllocationCounter::AllocatedBytes() const {
    return allocated.load();
}

std::size_t AllocationCounter::LargestAllocationBytes() const {
    return largest.load();
}

} // namespace pulley::testing
