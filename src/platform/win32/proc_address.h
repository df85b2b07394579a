#pragma once
// Functions that may be missing on older Windows are found at run time.
#include <windows.h>

namespace platform::win32 {

// The export as a typed function pointer, or nullptr. Goes through void(*)() because casting
// FARPROC straight to another function type draws -Wcast-function-type.
template <typename Fn>
Fn ProcAddress(HMODULE module, const char* name) {
    if (!module) {
        return nullptr;
    }
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace platform::win32
