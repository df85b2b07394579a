/*
 * Appends each start request to one of two lists, depending on the call used, and answers with the
 * success flag the test has set for that call.
 */
#pragma once
// Records the programs the code starts instead of starting them.
#include <string>
#include <vector>

#include "platform/process_launcher.h"

namespace platform::fake {

class FakeProcessLauncher : public IProcessLauncher {
  public:
    struct Start {
        std::string path;
        std::string parameters;
        bool operator==(const Start&) const = default;
    };
    std::vector<Start> started;
    // Decides the answer alone: the request is recorded first, so a start that is reported as
    // failed still appears in the list.
    bool result = true;

    bool ShellOpen(std::string_view path, std::string_view parameters) override {
        started.push_back({std::string(path), std::string(parameters)});
        return result;
    }

    std::vector<Start> shellStarts;  // ShellStart requests, in order
    bool shellStartResult = true;
    bool ShellStart(std::string_view path, std::string_view parameters) override {
        shellStarts.push_back({std::string(path), std::string(parameters)});
        return shellStartResult;
    }
};

}  // namespace platform::fake
