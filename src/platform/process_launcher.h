#pragma once
// Starting other programs.
#include <string_view>

namespace platform {

class IProcessLauncher {
  public:
    virtual ~IProcessLauncher() = default;
    // Opens a program by its full path through the shell ("open", shown normally), which also
    // asks for elevation when the program needs it. True when it started.
    virtual bool ShellOpen(std::string_view path, std::string_view parameters) = 0;
    // Starts a program by its full path through the shell without a verb, shown (Explorer with
    // "/select,"). True when it started.
    virtual bool ShellStart(std::string_view /*path*/, std::string_view /*parameters*/) { return false; }
};

}  // namespace platform
