#pragma once
// The Windows side of the diagnostics log: lines also go to the debugger output, where a debugger
// or a debug-output viewer shows them even when no log file could be written.
#include <string>
#include <vector>

#include "core/log_switch.h"

namespace platform::win32 {

// Sends every log line to OutputDebugStringW.
void AddDebugOutputSink();

// Switches the diagnostics log on when the command line ("--log FILE", taken out of `arguments`)
// or the environment variable QUILLON_LOG names a file; every line then also reaches the debugger
// output, including the complaint about a file that cannot be opened.
core::log::StartResult StartDiagnosticsLog(std::vector<std::string>& arguments);

}  // namespace platform::win32
