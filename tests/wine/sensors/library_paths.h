#pragma once
// Paths of the libraries the loader tests use: test libraries beside the test program, the real
// stand-ins in the program folder next to it (../bin).
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/win32_modules.h"

namespace sensors::wine {

inline std::string TestFolder() {
    return platform::win32::Win32ModuleLoader().ProgramFolder();
}

inline std::string FullPath(const std::string& path) {
    const std::wstring wide = platform::win32::Widen(path);
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = ::GetFullPathNameW(wide.c_str(), MAX_PATH * 2, buffer, nullptr);
    return length > 0 && length < MAX_PATH * 2 ? platform::win32::Narrow(std::wstring_view(buffer, length))
                                               : path;
}

inline std::string ProgramBinFolder() {
    return FullPath(TestFolder() + "..\\bin\\");
}

inline bool IsLoaded(const wchar_t* fileName) {
    return ::GetModuleHandleW(fileName) != nullptr;
}

// The real loader, except that a load by bare name is answered from a chosen file: the disk-health
// library is asked for by name, and the file under test is not beside the test program under
// that name.
class RedirectingLoader : public platform::IModuleLoader {
  public:
    explicit RedirectingLoader(std::string target) : target_(std::move(target)) {}

    std::unique_ptr<platform::IModule> LoadFromPath(std::string_view path) override {
        return real_.LoadFromPath(path);
    }
    std::unique_ptr<platform::IModule> LoadByName(std::string_view fileName) override {
        names.emplace_back(fileName);
        return real_.LoadFromPath(target_);
    }
    std::string ProgramFolder() const override { return real_.ProgramFolder(); }

    std::vector<std::string> names;  // every bare name asked for

  private:
    platform::win32::Win32ModuleLoader real_;
    std::string target_;
};

}  // namespace sensors::wine
