#include "inventory/smbios/firmware.h"

#include <cstdio>

namespace inventory {
namespace {

std::uint32_t Dword(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at > bytes.size() || bytes.size() - at < 4) {
        return 0;
    }
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

constexpr std::size_t kAcpiHeaderSize = 36;
constexpr std::size_t kMsdmKeyLengthOffset = 52;

}  // namespace

std::string GuidToString(const TGUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

std::optional<RawSmbios> ParseRawSmbiosBlock(std::span<const std::uint8_t> block) {
    if (block.size() < 8) {
        return std::nullopt;
    }
    RawSmbios raw;
    raw.header.MajorVersion = block[1];
    raw.header.MinorVersion = block[2];
    raw.header.DmiRevision = block[3];
    const std::size_t claimed = Dword(block, 4);
    const std::size_t present = block.size() - 8;
    const std::size_t length = claimed < present ? claimed : present;
    raw.table.assign(block.begin() + 8, block.begin() + 8 + static_cast<std::ptrdiff_t>(length));
    raw.header.Length = static_cast<std::uint32_t>(length);
    return raw;
}

std::string ProductKeyFromMsdm(std::span<const std::uint8_t> table) {
    const std::size_t total = Dword(table, 4);
    const std::size_t keyLength = Dword(table, kMsdmKeyLengthOffset);
    if (total > table.size() || keyLength > total || total - keyLength < kMsdmKeyLengthOffset + 4) {
        return {};
    }
    std::string key;
    for (std::size_t i = total - keyLength; i < total; ++i) {
        key += static_cast<char>(table[i] < 0x80 ? table[i] : '?');
    }
    return key;
}

bool TFirmware::DumpSystemFirmwareTable(const platform::IFirmware* firmware, std::uint32_t signature,
                                        std::uint32_t tableId, std::vector<std::uint8_t>& data) {
    data.clear();
    if (!firmware) {
        return false;
    }
    auto table = firmware->GetSystemFirmwareTable(signature, tableId);
    if (!table || table->empty()) {
        return false;
    }
    data = std::move(*table);
    return true;
}

bool TFirmware::GetSystemFirmwareTables(const platform::IFirmware* firmware, std::uint32_t signature,
                                        std::vector<std::string>& list) {
    if (!firmware) {
        return false;
    }
    const auto ids = firmware->EnumSystemFirmwareTables(signature);
    if (!ids) {
        return false;
    }
    for (std::uint32_t id : *ids) {
        std::string name;
        for (int i = 0; i < 4; ++i) {
            name += static_cast<char>((id >> (8 * i)) & 0xFF);
        }
        list.push_back(name);
    }
    return !list.empty();
}

bool TFirmware::SMBIOS(const platform::IFirmware* firmware, TSMBIOSHeader& header,
                       std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> block;
    if (!DumpSystemFirmwareTable(firmware, platform::kProviderRSMB, 0, block)) {
        return false;
    }
    auto raw = ParseRawSmbiosBlock(block);
    if (!raw) {
        return false;
    }
    header = raw->header;
    data = std::move(raw->table);
    return true;
}

std::string TFirmware::SMBIOSVersion(const platform::IFirmware* firmware) {
    TSMBIOSHeader header;
    std::vector<std::uint8_t> data;
    if (!SMBIOS(firmware, header, data)) {
        return {};
    }
    return std::to_string(header.MajorVersion) + "." + std::to_string(header.MinorVersion) + "." +
           std::to_string(header.DmiRevision);
}

bool TFirmware::IsUEFI(const platform::IFirmware* firmware) {
    if (!firmware) {
        return false;
    }
    const auto result = firmware->ReadFirmwareVariable("", kNullGuid, 0);
    return result && result->lastError != platform::kErrorInvalidFunction;
}

TUEFISecureBoot TFirmware::UEFISecureBoot(const platform::IFirmware* firmware) {
    if (!firmware) {
        return uefisbNotPresent;
    }
    const auto result = firmware->ReadFirmwareVariable("SecureBoot", kGlobalVariableGuid, 1);
    if (!result || result->lastError != 0 || result->data.empty()) {
        return uefisbNotPresent;
    }
    switch (result->data[0]) {
        case 0:
            return uefisbDisabled;
        case 1:
            return uefisbEnabled;
        default:
            return uefisbNotPresent;
    }
}

TGUID TFirmware::UEFIGUID(const platform::IFirmware* firmware) {
    std::vector<std::uint8_t> table;
    TGUID guid;
    if (!DumpSystemFirmwareTable(firmware, platform::kProviderACPI, platform::AcpiTableId("UEFI"), table) ||
        table.size() < kAcpiHeaderSize + 16) {
        return guid;
    }
    const std::span<const std::uint8_t> bytes(table);
    guid.Data1 = Dword(bytes, kAcpiHeaderSize);
    guid.Data2 = static_cast<std::uint16_t>(bytes[kAcpiHeaderSize + 4] | (bytes[kAcpiHeaderSize + 5] << 8));
    guid.Data3 = static_cast<std::uint16_t>(bytes[kAcpiHeaderSize + 6] | (bytes[kAcpiHeaderSize + 7] << 8));
    for (std::size_t i = 0; i < 8; ++i) {
        guid.Data4[i] = bytes[kAcpiHeaderSize + 8 + i];
    }
    return guid;
}

std::string TFirmware::WindowsProductKey(const platform::IFirmware* firmware) {
    std::vector<std::uint8_t> table;
    if (!DumpSystemFirmwareTable(firmware, platform::kProviderACPI, platform::AcpiTableId("MSDM"), table)) {
        return {};
    }
    return ProductKeyFromMsdm(table);
}

}  // namespace inventory
