/*
 * Checks TExpected, which holds either a value or a TError with a message id and a text, and
 * CatchAll, which runs a callable and turns whatever it throws into such an error. Results are
 * read through boolean conversion, dereference and error(). The void form, which carries only
 * success or failure, is covered too.
 */
#include "base/Expected.h"
#include "base/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

namespace zr {
namespace {

TEST(Expected, HoldsAValueOrAnError) {
    TExpected<std::string> value(std::string("abc"));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, "abc");
    EXPECT_EQ(value->size(), 3u);

    const TExpected<std::string> failed(TError{msgNetworkReadError, "cut short"});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().messageId, msgNetworkReadError);
    EXPECT_EQ(failed.error().text, "cut short");

    // The void form is true when default-built and false once built from an error.
    EXPECT_TRUE(TExpected<void>());
    EXPECT_FALSE(TExpected<void>(TError{0, "x"}));
}

// What escapes the work becomes the error the top of the program reports.
TEST(Expected, CatchAllTurnsEveryExceptionIntoAnError) {
    // Each row pairs a callable that throws with the message id and text its error must carry. The
    // system_error text is rebuilt from an identical exception because the standard leaves the
    // what() string of std::system_error to the library.
    struct Case {
        const char* what;
        std::function<int()> work;
        int messageId;
        std::string text;
    } cases[] = {
        {"memory", []() -> int { throw std::bad_alloc(); }, msgMemoryLimitsExceeded, "out of memory"},
        {"array size", []() -> int { throw std::bad_array_new_length(); }, msgMemoryLimitsExceeded,
         "out of memory"},
        {"standard", []() -> int { throw std::runtime_error("index 7 out of range"); }, 0,
         "index 7 out of range"},
        {"system",
         []() -> int { throw std::system_error(std::make_error_code(std::errc::io_error), "disk"); }, 0,
         std::system_error(std::make_error_code(std::errc::io_error), "disk").what()},
        {"not a standard exception", []() -> int { throw 42; }, 0, "unknown error"},
    };
    for (const Case& c : cases) {
        const TExpected<int> r = CatchAll(c.work);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().messageId, c.messageId) << c.what;
        EXPECT_EQ(r.error().text, c.text) << c.what;
    }
    const TExpected<int> ok = CatchAll([] { return 5; });
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, 5);
    // A callable returning void yields a true TExpected<void>, and the counter shows it ran
    // exactly once.
    int ran = 0;
    EXPECT_TRUE(CatchAll([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace zr
