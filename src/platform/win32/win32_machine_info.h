/*
 * Declares the Windows machine queries; the optional results separate "could not be found out"
 * from a real value, while the plain ones fold failure into false or zeros.
 */
#pragma once
#include "platform/machine_info.h"

namespace platform::win32 {

class Win32MachineInfo : public IMachineInfo {
  public:
    bool IsWow64Process() const override;
    std::optional<Wow64Machines> Wow64Process2() const override;
    bool IsElevatedAdministrator() const override;
    std::optional<std::string> FirstDeviceDescriptionOfClass(std::string_view className) const override;
    std::array<std::uint8_t, 3> LockKeyStates() const override;
    std::optional<std::uint32_t> TpmVersion() const override;
};

}  // namespace platform::win32
