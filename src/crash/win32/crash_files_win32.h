#pragma once
// Writes one report and minidump pair into the crash folder and keeps the folder at ten pairs.
#include <atomic>
#include <string>

#include "crash/log_tail.h"
#include "crash/win32/crash_event.h"
#include "crash/win32/dbghelp_library.h"

namespace crash::win32 {

struct TWrittenFiles {
    std::wstring folder;  // where the pair went (the configured folder or the temporary fallback)
    std::wstring report;  // full path; empty when no report could be written
    std::wstring dump;    // full path; empty when no dump could be written
};

// The configured folder (created with its parents) or, when that fails, "Quillon Crashes\" in the
// temporary folder, so a folder without write access still gives the user a report.
// `reportWritten` (when given) is set once the text report is on disk, before the dump is begun.
TWrittenFiles WriteCrashFiles(const TCrashEvent& event, const TDbgHelp& dbghelp, const std::string& folder,
                              const std::string& programVersion, const TLogTail& logTail,
                              std::atomic<bool>* reportWritten = nullptr);

}  // namespace crash::win32
