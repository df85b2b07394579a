/*
 * Loads system libraries on demand and remembers the result per file name for the life of the
 * process.
 */
#include "platform/win32/system_library.h"

#include <map>
#include <mutex>
#include <string>

#include "core/log.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

HMODULE SystemLibrary(const wchar_t* fileName) {
    static std::mutex mutex;
    static std::map<std::wstring, HMODULE> loaded;
    // Held during the load too, so two threads asking for the same library load it once.
    const std::lock_guard lock(mutex);
    const auto known = loaded.find(fileName);
    if (known != loaded.end()) {
        return known->second;
    }
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    HMODULE module = nullptr;
    // GetSystemDirectoryW returns the size it needs when the buffer is too small.
    if (length > 0 && length < MAX_PATH) {
        const std::wstring path = std::wstring(folder, length) + L"\\" + fileName;
        // The library's own imports are looked for beside it, in the system folder.
        module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (module == nullptr) {
        core::log::Error("Libraries: loading from the system folder failed", Narrow(fileName));
    }
    // A failure is stored as well: later calls get nullptr at once, without another attempt or log
    // line.
    loaded.emplace(fileName, module);
    return module;
}

}  // namespace platform::win32
