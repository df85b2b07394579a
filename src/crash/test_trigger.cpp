/*
 * Finds the kind of test failure by comparing the text with a fixed table. The match is exact and
 * case-sensitive, so "handler" is accepted, while "Handler", "handler " and an empty text give
 * nullopt.
 */
#include "crash/test_trigger.h"

#include <array>
#include <utility>

namespace crash {

std::optional<TCrashTest> ParseCrashTest(std::string_view value) {
    static constexpr std::array<std::pair<std::string_view, TCrashTest>, 6> kNames = {{
        {"access-violation", TCrashTest::AccessViolation},
        {"stack-overflow", TCrashTest::StackOverflow},
        {"terminate", TCrashTest::Terminate},
        {"pure-virtual", TCrashTest::PureVirtualCall},
        {"invalid-parameter", TCrashTest::InvalidParameter},
        {"handler", TCrashTest::HandlerException},
    }};
    for (const auto& [name, kind] : kNames) {
        if (value == name) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace crash
