#pragma once
// How the entry points (the program and qinfo) learn where the diagnostics log goes: a "--log FILE"
// switch on the command line, else the environment variable QUILLON_LOG=FILE. Without either the
// log stays off.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::log {

inline constexpr std::string_view kLogSwitch = "--log";
inline constexpr std::string_view kLogEnvironmentVariable = "QUILLON_LOG";

// Takes every "--log FILE" pair (switch in any letter case) out of the arguments, so that the rest
// reads as if it had never been there, and returns the FILE of the last pair. A "--log" without a
// file after it stays where it is.
std::optional<std::string> TakeLogSwitch(std::vector<std::string>& arguments);

// The switch's file wins over the environment's; an empty value names no file.
std::optional<std::string> ChooseLogFile(const std::optional<std::string>& switchFile,
                                         const std::optional<std::string>& environmentValue);

struct StartResult {
    std::optional<std::string> file;  // the file named by the switch or the environment
    bool opened = false;
};
// Takes the switch out of the arguments and opens the file it or the environment names. Nothing
// named: the log stays off.
StartResult StartFromSwitchOrEnvironment(std::vector<std::string>& arguments,
                                         const std::optional<std::string>& environmentValue);

}  // namespace core::log
