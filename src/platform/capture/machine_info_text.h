#pragma once
// machine.txt of a captured machine: what the machine collector asks beyond the registry, WMI and the
// firmware — the machine interface (process machine types, rights, the "computer" device, lock keys,
// TPM version), the clock at capture time and the last-write times of the registry keys it asked for.
// "key=value" lines escaped like WMI rows; keys in tests/machines/README.md.
#include <array>
#include <cstdint>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/fake/fake_platform.h"
#include "platform/machine_info.h"
#include "platform/registry.h"

namespace platform::capture {

// Machine-interface calls pass through; the device classes asked for are kept, so that the capture
// can answer them (a class that has no device is written as absent, which reads back the same).
class RecordingMachineInfo : public IMachineInfo {
  public:
    explicit RecordingMachineInfo(const IMachineInfo& inner) : inner_(inner) {}

    bool IsWow64Process() const override { return inner_.IsWow64Process(); }
    std::optional<Wow64Machines> Wow64Process2() const override { return inner_.Wow64Process2(); }
    bool IsElevatedAdministrator() const override { return inner_.IsElevatedAdministrator(); }
    std::optional<std::string> FirstDeviceDescriptionOfClass(std::string_view className) const override;
    std::array<std::uint8_t, 3> LockKeyStates() const override { return inner_.LockKeyStates(); }
    std::optional<std::uint32_t> TpmVersion() const override { return inner_.TpmVersion(); }

    const std::set<std::string>& DeviceClasses() const { return deviceClasses_; }

  private:
    const IMachineInfo& inner_;
    mutable std::set<std::string> deviceClasses_;  // lower case
};

struct MachineTextSource {
    const IMachineInfo* machine = nullptr;
    std::set<std::string> deviceClasses;
    const IClock* clock = nullptr;
    // (root, key path) -> FILETIME of each key whose last-write time was asked and answered.
    std::map<std::pair<RegRoot, std::string>, std::uint64_t> registryWriteTimes;
};

std::string FormatMachineInfo(const MachineTextSource& from);

// Applies the lines to the in-memory machine; registry write times need the keys loaded before.
// Unknown keys and values that are not numbers of the field's range are ignored; nothing throws.
void ApplyMachineInfoText(fake::FakePlatform& machine, std::string_view text);

// A captured machine without machine.txt: not elevated, no devices, no TPM, no lock key on, no clock,
// no registry write times (the loader stamps its keys 0).
void ClearMachineAnswers(fake::FakePlatform& machine);

}  // namespace platform::capture
