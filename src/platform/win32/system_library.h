#pragma once
// Libraries of the system folder that only some features need (updates, signature checks, the
// connection state) are loaded on first use instead of at process start: each library the program
// imports is loaded, with its own imports, before the window can appear.
#include <windows.h>

#include "platform/win32/proc_address.h"

namespace platform::win32 {

// The library from the system folder by full path, loaded on the first call and then kept for the
// rest of the process, as an imported library would be (workers of a transfer may still run while
// the process ends, so it is never unloaded). nullptr when it cannot be loaded. Thread-safe.
HMODULE SystemLibrary(const wchar_t* fileName);

// One export of such a library; nullptr when the library or the export is missing.
template <typename Fn>
Fn SystemFunction(const wchar_t* fileName, const char* name) {
    return ProcAddress<Fn>(SystemLibrary(fileName), name);
}

}  // namespace platform::win32
