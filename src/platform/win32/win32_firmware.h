/*
 * Declares firmware access whose function pointers are set in the constructor and only read
 * afterwards. In the results, nullopt means the function does not exist on this Windows, while an
 * empty list or a stored error code means it exists but gave no data.
 */
#pragma once
#include "platform/firmware.h"

namespace platform::win32 {

// The firmware-table and firmware-variable calls of kernel32, looked up at run time.
class Win32Firmware : public IFirmware {
  public:
    Win32Firmware();

    std::optional<std::vector<std::uint8_t>> GetSystemFirmwareTable(std::uint32_t provider,
                                                                    std::uint32_t tableId) const override;
    std::optional<std::vector<std::uint32_t>> EnumSystemFirmwareTables(std::uint32_t provider) const override;
    std::optional<FirmwareVariable> ReadFirmwareVariable(std::string_view name, std::string_view guid,
                                                         std::size_t size) const override;

  private:
    using GetTableFn = unsigned long(__stdcall*)(unsigned long, unsigned long, void*, unsigned long);
    using EnumTablesFn = unsigned long(__stdcall*)(unsigned long, void*, unsigned long);
    using GetVariableFn = unsigned long(__stdcall*)(const wchar_t*, const wchar_t*, void*, unsigned long);

    // Each pointer stays null if its function is not found, and the matching query then returns
    // nullopt.
    GetTableFn getTable_ = nullptr;
    EnumTablesFn enumTables_ = nullptr;
    GetVariableFn getVariable_ = nullptr;
};

}  // namespace platform::win32
