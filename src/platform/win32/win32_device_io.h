#pragma once
#include "platform/device_io.h"

namespace platform::win32 {

// CreateFileW + DeviceIoControl on "\\.\..." names and interface paths; SetupAPI for the disk interfaces.
class Win32DeviceIo : public IDeviceIo {
  public:
    std::unique_ptr<IDevice> Open(std::string_view name) override;
    std::vector<std::string> DiskInterfaces(std::size_t limit) override;
};

}  // namespace platform::win32
