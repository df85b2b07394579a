#pragma once
#include "platform/device_setup.h"

namespace platform::win32 {

// The setup API of setupapi.dll; the unified property call is looked up at run time (Vista and later).
class Win32DeviceSetup : public IDeviceSetup {
  public:
    std::vector<DeviceEntry> PresentDevicesOfClass(std::string_view classGuid) const override;
    bool HasPropertyQuery() const override;
    std::optional<DeviceProperty> GetDeviceProperty(std::string_view instanceId,
                                                    const DevicePropertyKey& key) const override;
    std::optional<RegValue> GetDeviceRegistryProperty(std::string_view instanceId,
                                                      std::uint32_t spdrp) const override;
};

}  // namespace platform::win32
