#pragma once
// Gathers the facts of the report on the reporter's own thread while the faulting thread waits.
#include <string>

#include "crash/crash_facts.h"
#include "crash/log_tail.h"
#include "crash/win32/crash_event.h"
#include "crash/win32/dbghelp_library.h"

namespace crash::win32 {

TCrashFacts GatherFacts(const TCrashEvent& event, const TDbgHelp& dbghelp, const std::string& programVersion,
                        const TLogTail& logTail);

// "Windows 10.0.22631" (the true version, not the one the compatibility layer shows), with the
// Wine version where the program runs under Wine.
std::string WindowsVersionText();

}  // namespace crash::win32
