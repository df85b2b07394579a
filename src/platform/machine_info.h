#pragma once
// What the machine collector asks of the system beyond registry, WMI and the clock: machine types of
// the process, the process's rights, the "computer" device, the lock keys and the TPM.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint16_t kImageMachineI386 = 0x014C;
inline constexpr std::uint16_t kImageMachineAmd64 = 0x8664;

struct Wow64Machines {
    std::uint16_t process = 0;  // 0: the process is not emulated
    std::uint16_t native = 0;
};

class IMachineInfo {
  public:
    virtual ~IMachineInfo() = default;
    // IsWow64Process for the own process.
    virtual bool IsWow64Process() const = 0;
    // IsWow64Process2 for the own process; nullopt when the call is missing or fails.
    virtual std::optional<Wow64Machines> Wow64Process2() const = 0;
    // The process token is elevated and holds the local Administrators group.
    virtual bool IsElevatedAdministrator() const = 0;
    // Description of the first device whose setup class is `className` (ignoring case); nullopt
    // when there is none.
    virtual std::optional<std::string> FirstDeviceDescriptionOfClass(std::string_view className) const = 0;
    // Keyboard state bytes of Scroll Lock, Num Lock and Caps Lock (GetKeyboardState).
    virtual std::array<std::uint8_t, 3> LockKeyStates() const = 0;
    // TPM version of Tbsi_GetDeviceInfo (1 or 2); nullopt when the call is missing or fails.
    virtual std::optional<std::uint32_t> TpmVersion() const = 0;
};

}  // namespace platform
