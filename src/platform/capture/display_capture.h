#pragma once
// The captured-machine form of the device-setup and kernel graphics answers (layout in
// tests/machines/README.md):
//   display/devices.txt          "propertyQuery=0|1", then one "[instance id]" section per present device:
//                                "class={GUID}", "{FMTID}:pid=VALUE" per device property read and
//                                "registry.<SPDRP>=VALUE" per registry property read
//   display/kernel_graphics.txt  one "[luid HIGH:LOW]" section per adapter opened by LUID (eight hex digits
//                                each): "open=0|1", "info.<type>=VALUE" per adapter information query that
//                                answered, "node.<index>=VALUE" per node metadata answer,
//                                "statistics=VALUE" the adapter information of the statistics
// VALUE: "string:TEXT" (a string with its terminator), "guid:{...}", "uint32:N", "uint64:N" (decimal), or
// "hex(T):aa bb ..." (T the property or registry type in hex); kernel graphics answers are the bare bytes
// "aa bb ..." (uint32:N and uint64:N also read).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device_setup.h"
#include "platform/fake/fake_device_setup.h"
#include "platform/fake/fake_kernel_graphics.h"
#include "platform/kernel_graphics.h"

namespace platform::capture {

std::string FormatDevices(const fake::FakeDeviceSetup& devices);
void ParseDevices(fake::FakeDeviceSetup& devices, std::string_view text);
std::string FormatKernelGraphics(const fake::FakeKernelGraphics& kernelGraphics);
void ParseKernelGraphics(fake::FakeKernelGraphics& kernelGraphics, std::string_view text);

// Fills both from DIR/display/; without devices.txt no device is present, without kernel_graphics.txt
// the kernel graphics calls are missing.
void LoadCapturedDisplay(fake::FakeDeviceSetup& devices, fake::FakeKernelGraphics& kernelGraphics,
                         const std::filesystem::path& machineFolder);

// Device-setup reads pass through to the inner interface; every answer is kept.
class RecordingDeviceSetup : public IDeviceSetup {
  public:
    explicit RecordingDeviceSetup(const IDeviceSetup& inner) : inner_(inner) {}

    std::vector<DeviceEntry> PresentDevicesOfClass(std::string_view classGuid) const override;
    bool HasPropertyQuery() const override;
    std::optional<DeviceProperty> GetDeviceProperty(std::string_view instanceId,
                                                    const DevicePropertyKey& key) const override;
    std::optional<RegValue> GetDeviceRegistryProperty(std::string_view instanceId,
                                                      std::uint32_t spdrp) const override;

    // Writes display/devices.txt under `dir`; false when it could not be written.
    bool WriteTo(const std::filesystem::path& dir) const;

    mutable fake::FakeDeviceSetup recorded;

  private:
    const IDeviceSetup& inner_;
};

// Kernel graphics calls pass through; every answer is kept by the adapter's LUID.
class RecordingKernelGraphics : public IKernelGraphics {
  public:
    explicit RecordingKernelGraphics(const IKernelGraphics& inner) : inner_(inner) {}

    bool CanOpenFromLuid() const override;
    std::optional<std::uint32_t> OpenAdapterFromLuid(AdapterLuid luid) const override;
    std::optional<std::vector<std::uint8_t>> QueryAdapterInfo(std::uint32_t adapter, std::uint32_t type,
                                                              std::vector<std::uint8_t> data) const override;
    std::optional<std::vector<std::uint8_t>> QueryAdapterStatistics(AdapterLuid luid) const override;
    void CloseAdapter(std::uint32_t adapter) const override;

    // Writes display/kernel_graphics.txt under `dir` when the calls exist; false when it could not be
    // written.
    bool WriteTo(const std::filesystem::path& dir) const;

    mutable fake::FakeKernelGraphics recorded;

  private:
    const IKernelGraphics& inner_;
    mutable std::map<std::uint32_t, AdapterLuid> open_;
};

}  // namespace platform::capture
