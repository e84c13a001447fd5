#include "base/Expected.h"

#include "base/Messages.h"

#include <new>

namespace zr {

namespace {

// Fits the short-string buffer: making it needs no memory, also when none is left.
constexpr const char* kOutOfMemory = "out of memory";

TError MemoryError() noexcept {
    return {msgMemoryLimitsExceeded, kOutOfMemory};
}

} // namespace

TError CurrentExceptionError() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return MemoryError();
    } catch (const std::exception& e) {
        try {
            return {0, e.what()};
        } catch (...) {
            return MemoryError(); // copying the text ran out of memory
        }
    } catch (...) {
        return {0, "unknown error"};
    }
}

} // namespace zr
