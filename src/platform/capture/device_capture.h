#pragma once
// The captured-machine form of devices (layout in tests/machines/README.md):
//   devices/<NAME>/<request>.bin   the raw answer of each allowed control request (names of
//                                  platform/device_requests.h) of the device "\\.\<NAME>"
//   devices/<NAME>/identify.bin, smart.bin, thresholds.bin, nvme-identify.bin, nvme-health.bin,
//   drive.txt                      the hand-written form: raw blocks and what the storage stack
//                                  reports, turned into the answers a real device gives
//   devices/interfaces.txt         "<interface path>=<NAME>", the disk interfaces in system order
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device_io.h"
#include "platform/fake/fake_device_io.h"

namespace platform::capture {

// Fills the fake devices from DIR/devices; a machine without the folder has no devices.
void LoadCapturedDevices(fake::FakeDeviceIo& devices, const std::filesystem::path& machineFolder);

// The answers a real device gives for the hand-written drive form: the raw blocks wrapped in the
// structures of their requests, and drive.txt ("key=value": busType, vendor, product, revision,
// serial, removable, size, deviceNumber, deviceType, mediaType, noSeekPenalty, scsiAddress,
// partition) as descriptor, device number, length, geometry, media types, seek penalty and layout.
std::map<std::string, std::vector<std::uint8_t>> DriveAnswersFromBlocks(
    const std::map<std::string, std::vector<std::uint8_t>>& files);

// Device access passes through to the inner one; every answer given is kept for WriteTo.
class RecordingDeviceIo : public IDeviceIo {
  public:
    explicit RecordingDeviceIo(IDeviceIo& inner) : inner_(inner) {}
    std::unique_ptr<IDevice> Open(std::string_view name) override;
    std::vector<std::string> DiskInterfaces(std::size_t limit) override;
    // Writes devices/ under `dir`; false when a file could not be written.
    bool WriteTo(const std::filesystem::path& dir) const;

    std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>> answers;  // by device name
    std::vector<std::string> interfaces;

  private:
    IDeviceIo& inner_;
};

}  // namespace platform::capture
