#pragma once
// A memory limit for tests: this test program replaces the global allocation
// functions so that, while a MemoryLimit lives, allocations are counted and every one
// after the first `allowed` throws std::bad_alloc, as when memory has run out (with
// `once`, only the one after the first `allowed`, as when memory ran short for a
// moment).
// Nothing that reports (gtest assertions among it) may run while a limit is set.

#include <cstddef>
#include <limits>

namespace zr::testing {

class MemoryLimit {
public:
    explicit MemoryLimit(std::size_t allowed = std::numeric_limits<std::size_t>::max(), bool once = false);
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
    ~MemoryLimit();

    // The allocations asked for so far under this limit, failed ones included.
    std::size_t Allocations() const;
};

} // namespace zr::testing
