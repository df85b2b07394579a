/*
 * Obtains the raw SMBIOS table and its header from the first source that delivers a non-empty one.
 * AcquireSmbiosTable tries the firmware call, WMI and the registry in that order, and a source
 * that is unavailable or unreadable simply returns false so the next one runs. Header and table
 * are meaningful only when the result is true.
 */
#include "inventory/smbios/smbios_acquire.h"

#include <charconv>

#include "core/text.h"
#include "inventory/smbios/firmware.h"

namespace inventory {
namespace {

constexpr const char* kSmbiosDataKey = "SYSTEM\\CurrentControlSet\\Services\\mssmbios\\Data";

// A missing or unreadable number gives 0, since from_chars leaves the value untouched on failure.
// Larger numbers keep only their low byte.
std::uint8_t SmallNumber(const platform::WmiRow& row, std::string_view name) {
    const auto text = platform::WmiValue(row, name);
    unsigned value = 0;
    if (text) {
        std::from_chars(text->data(), text->data() + text->size(), value);
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

// Parses decimal text such as "95, 83" into the bytes 5Fh 53h. One bad item rejects the whole
// list, because a skipped byte would shift every offset after it.
std::vector<std::uint8_t> ParseByteList(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    for (const auto& item : core::Split(text, ',')) {
        const std::string number = core::Trim(item);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // Comparing the end pointer also refuses trailing characters, as in "12x".
        if (error != std::errc() || end != number.data() + number.size() || value > 0xFF) {
            return {};
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

bool LoadFromAPI(const platform::Platform& platform, TSMBIOSHeader& header,
                 std::vector<std::uint8_t>& table) {
    // A successful call with an empty table counts as failure, so the next source gets its turn.
    return TFirmware::SMBIOS(platform.firmware, header, table) && !table.empty();
}

bool LoadFromWMI(const platform::Platform& platform, TSMBIOSHeader& header,
                 std::vector<std::uint8_t>& table) {
    if (!platform.wmi) {
        return false;
    }
    const auto rows = platform.wmi->QueryInstances("root\\WMI", "MSSmBios_RawSMBiosTables");
    if (!rows || rows->empty()) {
        return false;
    }
    const auto& row = rows->front();
    const auto data = platform::WmiValue(row, "SMBiosData");
    if (!data) {
        return false;
    }
    table = ParseByteList(*data);
    if (table.empty()) {
        return false;
    }
    header.MajorVersion = SmallNumber(row, "SmbiosMajorVersion");
    header.MinorVersion = SmallNumber(row, "SmbiosMinorVersion");
    header.DmiRevision = SmallNumber(row, "DmiRevision");
    // The length is set from the bytes actually parsed, keeping header and table consistent.
    header.Length = static_cast<std::uint32_t>(table.size());
    return true;
}

bool LoadFromRegistry(const platform::Platform& platform, TSMBIOSHeader& header,
                      std::vector<std::uint8_t>& table) {
    if (!platform.registry) {
        return false;
    }
    const auto block = platform::ReadBinary(*platform.registry, platform::RegRoot::LocalMachine,
                                            kSmbiosDataKey, "SMBiosData");
    if (!block) {
        return false;
    }
    // The registry value holds header and table in one block, so they are split here instead of
    // being read separately as with WMI.
    auto raw = ParseRawSmbiosBlock(*block);
    if (!raw || raw->table.empty()) {
        return false;
    }
    header = raw->header;
    table = std::move(raw->table);
    return true;
}

bool AcquireSmbiosTable(const platform::Platform& platform, TSMBIOSHeader& header,
                        std::vector<std::uint8_t>& table) {
    return LoadFromAPI(platform, header, table) || LoadFromWMI(platform, header, table) ||
           LoadFromRegistry(platform, header, table);
}

}  // namespace inventory
