/*
 * Provides a replayed set of drives when an environment variable names a capture folder, and null
 * when this machine's drives are to be used. With administrator rights the folder must lie inside
 * the program's own, because whoever starts the program can set the variable. Only then is the
 * folder checked for its "devices" directory and loaded.
 */
#include "platform/win32/captured_devices.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "core/log.h"
#include "platform/capture/device_capture.h"
#include "platform/fake/fake_device_io.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

std::wstring EnvironmentValue(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    // A short buffer makes the call return the needed size with the terminator, a sufficient one
    // the length without it. 259 characters fit at once, while 260 return 261 and need the second
    // call.
    if (length >= value.size()) {
        value.resize(length);
        length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    }
    // An unset and an empty variable both end here, as does one that grew between the two calls.
    if (length == 0 || length >= value.size()) {
        return {};
    }
    value.resize(length);
    return value;
}

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return {};
    }
    full.resize(length);
    return full;
}

// The folder of quillon.exe with a closing backslash.
std::wstring ProgramFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path comes back with the full buffer size, so that counts as failure too.
    if (length == 0 || length >= path.size()) {
        return {};
    }
    path.resize(length);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// True when `folder` lies inside the program's own folder, which is as well protected as the program.
bool InsideProgramFolder(const std::wstring& folder) {
    const std::wstring program = ProgramFolder();
    // Resolving first removes ".." parts, so C:\App\..\Other is compared as C:\Other.
    const std::wstring full = FullPath(folder);
    // The length test rules out the program folder itself and keeps the comparison, which ignores
    // case, within full.
    return !program.empty() && full.size() > program.size() &&
           ::CompareStringOrdinal(full.c_str(), static_cast<int>(program.size()), program.c_str(),
                                  static_cast<int>(program.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::unique_ptr<IDeviceIo> CapturedDevicesFromEnvironment(bool elevated) {
    const std::wstring folder = EnvironmentValue(kCapturedDevicesVariable);
    if (folder.empty()) {
        return nullptr;
    }
    if (elevated && !InsideProgramFolder(folder)) {
        core::log::Warning("devices",
                           "with administrator rights captured drives are read only from inside "
                           "the program folder: this machine's are used");
        return nullptr;
    }
    std::error_code error;
    // With the error_code overload a failed check does not throw and reads as no directory.
    if (!std::filesystem::is_directory(std::filesystem::path(folder) / L"devices", error)) {
        core::log::Warning("devices",
                           "no captured drives in " + Narrow(folder) + ": this machine's are used");
        return nullptr;
    }
    auto devices = std::make_unique<fake::FakeDeviceIo>();
    capture::LoadCapturedDevices(*devices, std::filesystem::path(folder));
    core::log::Info("devices", "drives replayed from the captured machine in " + Narrow(folder) + " (" +
                                   std::to_string(devices->interfaces.size()) + " disks)");
    return devices;
}

}  // namespace platform::win32
