#pragma once
// Commands answered from a table: a test sets what one full command line prints, or lets it hang.
#include <map>
#include <string>
#include <vector>

#include "platform/command_output.h"

namespace platform::fake {

class FakeCommandOutput : public ICommandOutput {
  public:
    std::string systemFolder = "C:\\Windows\\System32";
    // Answers by "path arguments"; a command without an answer does not start.
    std::map<std::string, CommandResult> answers;
    // Every command run, as "path arguments", with its time limit.
    std::vector<std::string> runs;
    std::vector<std::uint32_t> timeouts;

    // Answers the command with a program that prints `output` and ends with exit code 0.
    void Prints(const std::string& commandLine, std::string output) {
        answers[commandLine] = CommandResult{CommandEnd::Finished, 0, std::move(output), {}};
    }

    std::string SystemFolder() const override { return systemFolder; }
    CommandResult Run(std::string_view path, std::string_view arguments, std::uint32_t timeoutMs) override {
        std::string line = std::string(path) + " " + std::string(arguments);
        runs.push_back(line);
        timeouts.push_back(timeoutMs);
        const auto it = answers.find(line);
        if (it == answers.end()) {
            return CommandResult{CommandEnd::NotStarted, 0, {}, "The system cannot find the file specified."};
        }
        return it->second;
    }
};

}  // namespace platform::fake
