#pragma once
// One caught error as the Windows side of the reporter sees it.
#include <windows.h>

#include <string>

#include "crash/crash_facts.h"

namespace crash::win32 {

struct TCrashEvent {
    TCrashKind kind = TCrashKind::StructuredException;
    // The exception record and the faulting thread's registers. Errors that are no structured
    // exception get a record made up at the point where they were caught.
    EXCEPTION_POINTERS* pointers = nullptr;
    std::string message;
    DWORD threadId = 0;
    bool canContinue = false;
};

}  // namespace crash::win32
