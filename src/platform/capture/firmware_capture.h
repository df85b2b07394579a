#pragma once
// The captured-machine form of the firmware (layout in tests/machines/README.md):
//   firmware/<PROVIDER>/<TABLE>.bin   each table read, byte for byte as the system returned it
//                                     ('RSMB' block: firmware/RSMB/00000000.bin; ACPI:
//                                     firmware/ACPI/MSDM.bin)
//   firmware/variables.txt            UEFI variable reads, "{GUID}:Name=hex bytes" or "{GUID}:Name=!error"
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/firmware.h"

namespace platform::capture {

// The four characters of a provider signature ("RSMB").
std::string FirmwareProviderName(std::uint32_t provider);
std::optional<std::uint32_t> FirmwareProviderFromName(std::string_view name);
// A table identifier as a file stem: its four bytes in memory order when they are letters or digits
// ("MSDM"), else eight hexadecimal digits ("00000000").
std::string FirmwareTableStem(std::uint32_t tableId);
std::optional<std::uint32_t> FirmwareTableFromStem(std::string_view stem);

std::string FormatFirmwareVariables(const std::map<std::string, FirmwareVariable>& variables);
std::map<std::string, FirmwareVariable> ParseFirmwareVariables(std::string_view text);

// Firmware reads pass through to the inner firmware; every table and variable answered is kept.
class RecordingFirmware : public IFirmware {
  public:
    explicit RecordingFirmware(const IFirmware& inner) : inner_(inner) {}

    std::optional<std::vector<std::uint8_t>> GetSystemFirmwareTable(std::uint32_t provider,
                                                                    std::uint32_t tableId) const override;
    std::optional<std::vector<std::uint32_t>> EnumSystemFirmwareTables(std::uint32_t provider) const override;
    std::optional<FirmwareVariable> ReadFirmwareVariable(std::string_view name, std::string_view guid,
                                                         std::size_t size) const override;

    // Writes firmware/ under `dir`; false when a file could not be written.
    bool WriteTo(const std::filesystem::path& dir) const;

    mutable std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> tables;
    mutable std::map<std::string, FirmwareVariable> variables;

  private:
    const IFirmware& inner_;
};

}  // namespace platform::capture
