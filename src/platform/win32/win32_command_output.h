/*
 * Declares how Windows runs a program hidden, captures its output and finds the system folder.
 */
#pragma once
#include "platform/command_output.h"

namespace platform::win32 {

class Win32CommandOutput : public ICommandOutput {
  public:
    std::string SystemFolder() const override;
    CommandResult Run(std::string_view path, std::string_view arguments, std::uint32_t timeoutMs) override;
};

}  // namespace platform::win32
