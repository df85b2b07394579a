/*
 * Connects the core log to the debugger output. StartDiagnosticsLog lets the core decide from
 * arguments and environment whether a log is wanted, and adds the sink only then.
 */
#include "platform/win32/debug_output_log.h"

#include <windows.h>

#include "core/log.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_environment.h"

namespace platform::win32 {

void AddDebugOutputSink() {
    core::log::AddSink([](core::log::Level, std::string_view line) {
        const std::wstring text = Widen("Quillon: " + std::string(line) + "\n");
        ::OutputDebugStringW(text.c_str());
    });
}

core::log::StartResult StartDiagnosticsLog(std::vector<std::string>& arguments) {
    // Read directly, not through the platform: the log has to run before the platform is built.
    const auto result = core::log::StartFromSwitchOrEnvironment(
        arguments, Win32Environment().GetVariable(core::log::kLogEnvironmentVariable));
    // A file name means logging was asked for, even if opening failed. The sink goes in before the
    // error is logged, because the debugger output is then the one place that can show it.
    if (result.file) {
        AddDebugOutputSink();
        if (!result.opened) {
            core::log::Error("Diagnostics log",
                             "cannot open " + *result.file + "; lines go to the debugger output only");
        }
    }
    return result;
}

}  // namespace platform::win32
