/*
 * Loads libraries from a narrow set of folders and wraps them as modules whose exports can be
 * resolved. The first loader made restricts the default search of the whole process, and each
 * loader remembers whether that worked. This choice then selects between the search flags and
 * explicit full paths with the older altered search. Either way a failed load comes back as a null
 * pointer.
 */
#include "platform/win32/win32_modules.h"

#include <windows.h>

#include <mutex>

#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// Owns the library handle, so pointers from Resolve must not be used after this object is gone.
class Win32Module : public IModule {
  public:
    explicit Win32Module(HMODULE module) : module_(module) {}
    void* Resolve(std::string_view exportName) const override {
        // A string_view need not be terminated, but GetProcAddress needs a C string.
        const std::string name(exportName);
        return reinterpret_cast<void*>(::GetProcAddress(module_.Get(), name.c_str()));
    }

  private:
    UniqueModule module_;
};

std::unique_ptr<IModule> Wrap(HMODULE module) {
    if (!module) {
        return nullptr;
    }
    return std::make_unique<Win32Module>(module);
}

// Present from Windows 8 on, and on Windows 7 with its library-search update.
bool RestrictDefaultSearch() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto set = ProcAddress<SetDefaultDllDirectoriesFn>(::GetModuleHandleW(L"kernel32.dll"),
                                                             "SetDefaultDllDirectories");
    // True also tells that the LOAD_LIBRARY_SEARCH flags are understood, which the loader relies
    // on.
    return set && set(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

std::wstring SystemFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH + 1);
    // When the buffer is too small the call returns the size it needs, so a length above MAX_PATH
    // is no path.
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) + L"\\" : std::wstring();
}

}  // namespace

Win32ModuleLoader::Win32ModuleLoader() {
    static std::once_flag once;
    static bool restricted = false;
    // The setting is process-wide and cannot be undone, so it is made once; call_once also makes
    // the result visible to loaders on other threads.
    std::call_once(once, [] { restricted = RestrictDefaultSearch(); });
    searchFlags_ = restricted;
}

// The path must be absolute, as both flag sets take the library's folder from it.
std::unique_ptr<IModule> Win32ModuleLoader::LoadFromPath(std::string_view path) {
    const std::wstring widePath = Widen(path);
    // The library's own folder resolves its dependencies, then the safe default folders.
    const DWORD flags = searchFlags_ ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                                     : LOAD_WITH_ALTERED_SEARCH_PATH;
    return Wrap(::LoadLibraryExW(widePath.c_str(), nullptr, flags));
}

std::unique_ptr<IModule> Win32ModuleLoader::LoadByName(std::string_view fileName) {
    // Accepts a bare file name only: "sub\a.dll" or "C:a.dll" would lead out of the two permitted
    // folders.
    if (fileName.empty() || fileName.find_first_of("\\/:") != std::string_view::npos) {
        return nullptr;
    }
    const std::wstring name = Widen(fileName);
    if (searchFlags_) {
        return Wrap(::LoadLibraryExW(name.c_str(), nullptr,
                                     LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    // Without the search flags: the same two folders by full path.
    for (const std::wstring& folder : {Widen(ProgramFolder()), SystemFolder()}) {
        // Without a folder the bare name would go through the system's own search order.
        if (folder.empty()) {
            continue;
        }
        const std::wstring full = folder + name;
        if (::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
            continue;
        }
        // A file that exists but does not load does not end the search; the next folder is still
        // tried.
        if (auto module = Wrap(::LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))) {
            return module;
        }
    }
    return nullptr;
}

std::string Win32ModuleLoader::ProgramFolder() const {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A truncated path returns the full buffer size. A 300-character path fills 260, the
        // buffer doubles to 520, and the next call returns 300.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768) {
            return {};
        }
        buffer.resize(buffer.size() * 2);  // truncated
    }
    const auto slash = buffer.rfind(L'\\');
    // Keeps the trailing backslash, since LoadByName appends the file name directly.
    return slash == std::wstring::npos ? std::string()
                                       : Narrow(std::wstring_view(buffer).substr(0, slash + 1));
}

}  // namespace platform::win32
