#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/device_setup.h"

namespace platform::win32 {

// The setup API of setupapi.dll; the unified property call is looked up at run time (Vista and later).
class Win32DeviceSetup : public IDeviceSetup {
  public:
    Win32DeviceSetup();
    ~Win32DeviceSetup() override;
    std::vector<DeviceEntry> PresentDevicesOfClass(std::string_view classGuid) const override;
    bool HasPropertyQuery() const override;
    std::optional<DeviceProperty> GetDeviceProperty(std::string_view instanceId,
                                                    const DevicePropertyKey& key) const override;
    std::optional<RegValue> GetDeviceRegistryProperty(std::string_view instanceId,
                                                      std::uint32_t spdrp) const override;

  private:
    struct OpenedDevice;
    // The device of `instanceId`, opened now or kept from a question moments ago; nullptr when it
    // cannot be opened. The caller holds lock_.
    const OpenedDevice* Open(std::string_view instanceId) const;

    mutable std::mutex lock_;
    mutable std::unique_ptr<OpenedDevice> opened_;
};

}  // namespace platform::win32
