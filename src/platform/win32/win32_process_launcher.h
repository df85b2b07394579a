/*
 * Starts programs and opens files through the Windows shell; ShellOpen requires a full path,
 * ShellStart does not.
 */
#pragma once
#include "platform/process_launcher.h"

namespace platform::win32 {

class Win32ProcessLauncher : public IProcessLauncher {
  public:
    bool ShellOpen(std::string_view path, std::string_view parameters) override;
    bool ShellStart(std::string_view path, std::string_view parameters) override;
};

}  // namespace platform::win32
