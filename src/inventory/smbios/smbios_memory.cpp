// Memory devices (type 17) and the texts derived from the decoded table.
#include "core/text.h"
#include "inventory/smbios/memory_device_types.h"
#include "inventory/smbios/smbios.h"
#include "inventory/smbios/structure_view.h"

namespace inventory {
namespace {

constexpr std::uint8_t kTypeMemoryDevice = 17;
constexpr std::uint32_t kSizeInKilobytes = 0x8000;  // bit 15 of the size word
constexpr std::uint32_t kSizeExtended = 0x7FFF;     // the size lies in the extended dword

std::string WithoutControlCharacters(std::string text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
    // 32 and be erased, breaking the UTF-8 sequences that GetAddressString produces.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
    return text;
}

TSMBIOS_MemoryDevice DecodeMemoryDevice(const StructureView& s, const TSMBIOS& reader) {
    TSMBIOS_MemoryDevice d;
    d.TotalWidth = s.Word(0x08);
    d.DataWidth = s.Word(0x0A);
    d.Size = s.Word(0x0C);
    // SizeB is in bytes. A size word of 0x8200 is 512 KiB, or 524288 bytes; 0x2000 is 8192 MiB, or
    // 8 GiB. Widening to 64 bits before the shift is needed, as 4096 MiB already exceeds 32 bits.
    d.SizeB = (d.Size & kSizeInKilobytes) ? std::uint64_t{d.Size & ~kSizeInKilobytes} * 1024
                                          : std::uint64_t{d.Size} << 20;
    d.FormFactor = static_cast<TSMBIOS_MemoryFormFactor>(s.Byte(0x0E) - 1);
    d.DeviceLocator = WithoutControlCharacters(s.String(0x10));
    d.BankLocator = s.String(0x11);
    std::uint8_t device = s.Byte(0x12);
    // Drops the top bit before the lookup: 0x9A becomes 26, then 25 after the subtraction below,
    // which is smmdDDR4.
    if (device > 128) {
        device = static_cast<std::uint8_t>(device - 128);
    }
    d.Device = static_cast<TSMBIOS_MemoryDeviceType>(device - 1);
    d.TypeDetails = TSMBIOS_MemoryTypeDetails::FromMask(s.Word(0x13));
    if (reader.VersionAtLeast(2, 3)) {
        d.MaxSpeed = s.Word(0x15);
        d.Manufacturer = s.String(0x17);
        d.SerialNumber = s.String(0x18);
        d.AssetTag = s.String(0x19);
        d.PartNumber = s.String(0x1A);
    }
    if (reader.VersionAtLeast(2, 7)) {
        // The marker is compared with the word read above, so Size must not be altered in between.
        // Both fields are replaced: a dword of 65536 MiB gives a SizeB of 64 GiB. Before 2.7 the
        // dword is not read and 7FFFh counts as 32767 MiB.
        if (d.Size == kSizeExtended) {
            d.Size = s.Dword(0x1C);
            d.SizeB = std::uint64_t{d.Size} << 20;
        }
        d.Speed = s.Word(0x20);
        d.MinimumVoltage = s.Word(0x22);
        d.MaximumVoltage = s.Word(0x24);
        d.ConfiguredVoltage = s.Word(0x26);
    }
    if (reader.VersionAtLeast(3, 2)) {
        // No subtraction here, because this enumeration is numbered exactly as the table is.
        d.MemoryTechnology = static_cast<TSMBIOS_MemoryTechnology>(s.Byte(0x28));
        d.OperatingModeCapability = s.Word(0x29);
        d.FirmwareVersion = s.Byte(0x2B);
        d.ModuleManufacturerID = s.Word(0x2C);
        d.ModuleProductID = s.Word(0x2E);
        d.SubsystemControllerManufacturerID = s.Word(0x30);
        d.SubsystemControllerProductID = s.Word(0x32);
        d.NonVolatileSize = s.Qword(0x34);
        d.VolatileSize = s.Qword(0x3C);
        d.CacheSize = s.Qword(0x44);
        d.LogicalSize = s.Qword(0x4C);
        d.ExtendedSpeed = s.Dword(0x54);
        d.ExtendedConfiguredMemorySpeed = s.Dword(0x58);
    }
    if (reader.VersionAtLeast(3, 7)) {
        d.PMIC0ManufacturerID = s.Word(0x5C);
        d.PMIC0RevisionNumber = s.Word(0x5E);
        d.RCDManufacturerID = s.Word(0x60);
        d.RCDRevisionNumber = s.Word(0x62);
    }
    return d;
}

}  // namespace

// Devices of size 0 are added too, so the list can be longer than the number of modules fitted. It
// appends, so values_.MemoryDevices should be empty beforehand.
void TOrdex_SMBIOS::DecodeMemoryDevices() {
    for (const auto& entry : reader_.Tables()) {
        if (entry.Header.Typ == kTypeMemoryDevice) {
            values_.MemoryDevices.push_back(DecodeMemoryDevice(StructureView(reader_, entry), reader_));
        }
    }
}

std::string TOrdex_SMBIOS::SystemString() const {
    const std::string version = core::Trim(values_.SystemVersion);
    std::string result;
    // A space inside the trimmed version suggests a readable product name, which is preferred to
    // the model. A single word such as "1.0" is used only if the model is blank.
    if (version.find(' ') != std::string::npos) {
        result = version;
    } else {
        result = core::Trim(values_.SystemModel);
        if (result.empty()) {
            result = version;
        }
    }
    // The manufacturer is put in front unless the text already contains it, which avoids naming it
    // twice.
    if (!core::Trim(values_.SystemManufacturer).empty() &&
        result.find(values_.SystemManufacturer) == std::string::npos) {
        result = core::Trim(values_.SystemManufacturer) + " " + result;
    }
    return result;
}

std::string TOrdex_SMBIOS::VersionString() const {
    // to_string widens the byte-sized numbers to int, so they print as digits: 3, 2 and 0 give
    // "3.2.0".
    return std::to_string(reader_.MajorVersion()) + "." + std::to_string(reader_.MinorVersion()) + "." +
           std::to_string(reader_.DMIRevision());
}

// Sums bytes, not the Size fields, whose unit varies between KiB and MiB. Without devices the
// total is 0.
std::uint64_t TOrdex_SMBIOS::InstalledMemory() const {
    std::uint64_t total = 0;
    for (const auto& device : values_.MemoryDevices) {
        total += device.SizeB;
    }
    return total;
}

// The first device with a nonzero size speaks for the whole machine; with mixed modules the later
// types are not reported. With no such device the result is empty.
std::string TOrdex_SMBIOS::MemoryType() const {
    for (const auto& device : values_.MemoryDevices) {
        if (device.Size != 0) {
            return std::string(MemoryDeviceTypeText(device.Device));
        }
    }
    return {};
}

}  // namespace inventory
