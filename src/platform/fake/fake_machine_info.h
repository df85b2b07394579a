/*
 * Hands back public fields as they are, except for device descriptions, which are looked up by
 * class name. Until set, the flags are false, the lock keys are zero and the optional answers are
 * empty.
 */
#pragma once
// In-memory answers of the machine interface; every field is what the test sets.
#include <map>

#include "core/text.h"
#include "platform/machine_info.h"

namespace platform::fake {

class FakeMachineInfo : public IMachineInfo {
  public:
    bool wow64 = false;
    std::optional<Wow64Machines> wow64Machines;
    bool elevatedAdministrator = false;
    // Only the requested name is lowered, not the key: "display" is found for a request of
    // "DISPLAY", but a key stored as "Display" is not.
    std::map<std::string, std::string> deviceDescriptionByClass;  // class name in lower case
    std::array<std::uint8_t, 3> lockKeys{};
    std::optional<std::uint32_t> tpmVersion;

    bool IsWow64Process() const override { return wow64; }
    std::optional<Wow64Machines> Wow64Process2() const override { return wow64Machines; }
    bool IsElevatedAdministrator() const override { return elevatedAdministrator; }
    std::optional<std::string> FirstDeviceDescriptionOfClass(std::string_view className) const override {
        const auto it = deviceDescriptionByClass.find(core::LowerCase(className));
        return it == deviceDescriptionByClass.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::array<std::uint8_t, 3> LockKeyStates() const override { return lockKeys; }
    std::optional<std::uint32_t> TpmVersion() const override { return tpmVersion; }
};

}  // namespace platform::fake
