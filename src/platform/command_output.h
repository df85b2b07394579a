#pragma once
// Running a console program hidden and collecting what it prints.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class CommandEnd {
    Finished,    // the program ended by itself; ExitCode is its exit code
    TimedOut,    // it did not end in time and was ended; Output holds what it printed until then
    NotStarted,  // the pipe or the process could not be created
};

struct CommandResult {
    CommandEnd End = CommandEnd::NotStarted;
    std::uint32_t ExitCode = 0;
    std::string Output;  // standard output and standard error, converted to UTF-8
    std::string Reason;  // why it did not finish (the system's error text, or the time limit)
};

class ICommandOutput {
  public:
    virtual ~ICommandOutput() = default;
    // The system folder ("C:\Windows\System32"), without a trailing separator.
    virtual std::string SystemFolder() const = 0;
    // Starts the program given by its full path with the arguments, without a window, and reads its
    // output to the end. A program that has not ended after `timeoutMs` is ended.
    virtual CommandResult Run(std::string_view path, std::string_view arguments, std::uint32_t timeoutMs) = 0;
};

}  // namespace platform
