#include "platform/win32/captured_devices.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "core/log.h"
#include "platform/capture/device_capture.h"
#include "platform/fake/fake_device_io.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

std::unique_ptr<IDeviceIo> CapturedDevicesFromEnvironment() {
    std::wstring folder(MAX_PATH, L'\0');
    DWORD length =
        ::GetEnvironmentVariableW(kCapturedDevicesVariable, folder.data(), static_cast<DWORD>(folder.size()));
    if (length >= folder.size()) {
        folder.resize(length);
        length = ::GetEnvironmentVariableW(kCapturedDevicesVariable, folder.data(),
                                           static_cast<DWORD>(folder.size()));
    }
    if (length == 0 || length >= folder.size()) {
        return nullptr;
    }
    folder.resize(length);
    std::error_code error;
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
