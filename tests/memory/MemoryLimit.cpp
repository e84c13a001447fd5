/*
 * Replaces every global operator new and delete for the test program. While a MemoryLimit lives,
 * each allocation is counted and may be made to throw std::bad_alloc. The constructor sets the
 * shared atomics and the destructor switches them off; Allocate reads them on each request, and
 * the delete forms give memory back with free.
 */
#include "MemoryLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace zr::testing {

namespace {

// The counters are atomics read with relaxed order, since allocations can come from any thread.
std::atomic<bool> g_limited{false};
std::atomic<bool> g_once{false};
std::atomic<std::size_t> g_allowed{0};
std::atomic<std::size_t> g_asked{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    if (g_limited.load(std::memory_order_relaxed)) {
        // fetch_add returns the count from before this call, so the first allocation sees 0. With
        // allowed = 2, calls 0 and 1 succeed; without `once`, every later call throws, and with
        // `once`, only call 2 throws.
        const std::size_t asked = g_asked.fetch_add(1, std::memory_order_relaxed);
        const std::size_t allowed = g_allowed.load(std::memory_order_relaxed);
        if (g_once.load(std::memory_order_relaxed) ? asked == allowed : asked >= allowed)
            throw std::bad_alloc();
    }
    // A zero-size request is made 1 byte so that malloc never returns null for a request that
    // succeeded.
    if (size == 0) size = 1;
    // Plain new passes alignment 0 and uses malloc. aligned_alloc needs a size that is a multiple
    // of the alignment, so the size is rounded up; for example, 100 bytes at alignment 64 becomes
    // 128.
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

MemoryLimit::MemoryLimit(std::size_t allowed, bool once) {
    g_allowed = allowed;
    g_once = once;
    // The count is reset before the limit is switched on, so allocations start from zero under the
    // new limit.
    g_asked = 0;
    g_limited = true;
}

MemoryLimit::~MemoryLimit() {
    g_limited = false;
}

// The count includes failed requests, so for a run with no limit hit it gives the number of
// allowed values to try.
std::size_t MemoryLimit::Allocations() const {
    return g_asked;
}

} // namespace zr::testing

// Every form of the global allocation functions goes through Allocate; memory from
// any of them is given back with free.
void* operator new(std::size_t n) {
    return zr::testing::Allocate(n, 0);
}
void* operator new[](std::size_t n) {
    return zr::testing::Allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return zr::testing::Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return zr::testing::Allocate(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return zr::testing::Allocate(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return zr::testing::Allocate(n, 0);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
