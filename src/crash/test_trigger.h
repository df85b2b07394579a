#pragma once
// Test hook: QUILLON_CRASH_TEST=<kind> makes the program provoke one kind of failure shortly after
// start, so that the tests can check the reporter end to end. Without the variable nothing happens.
#include <optional>
#include <string_view>

namespace crash {

inline constexpr char kCrashTestVariable[] = "QUILLON_CRASH_TEST";

enum class TCrashTest {
    AccessViolation,   // null pointer written in a window handler
    StackOverflow,     // unbounded recursion
    Terminate,         // an exception leaving a worker thread
    PureVirtualCall,   // a pure virtual function called from a base constructor
    InvalidParameter,  // a C runtime function given an invalid argument
    HandlerException,  // a C++ exception escaping a window event handler
};

std::optional<TCrashTest> ParseCrashTest(std::string_view value);

}  // namespace crash
