/*
 * Turns an SMBIOS table into the plain values held in values_. RefreshData obtains the table
 * through the platform and DecodeTable is given one, but both clear the old state, load reader_
 * and then run Decode, and that order matters because the decoders read only what reader_ holds. A
 * decoder here looks up its structure by type number, wraps it in a StructureView and copies
 * fields from fixed offsets. When the structure is absent it returns early, so the zero or empty
 * defaults set by Clear remain.
 */
#include "inventory/smbios/smbios.h"

#include <array>

#include "core/text.h"
#include "inventory/smbios/firmware.h"
#include "inventory/smbios/smbios_acquire.h"
#include "inventory/smbios/structure_view.h"

namespace inventory {
namespace {

// Structure type numbers from the SMBIOS standard, matched against the type byte in a structure's
// header.
constexpr std::uint8_t kTypeBios = 0, kTypeSystem = 1, kTypeBaseBoard = 2, kTypeChassis = 3,
                       kTypeMemoryController = 5, kTypeOemStrings = 11, kTypeConfigurationOptions = 12,
                       kTypeBiosLanguages = 13, kTypePhysicalMemoryArray = 16, kTypeHardwareSecurity = 24,
                       kTypePowerSupply = 39;

// 64-bit on purpose: the extended ROM size can reach 16383 GiB, which would overflow 32-bit
// arithmetic.
constexpr std::uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;

// Writes two lowercase digits per byte, high half first, in table order and without separators:
// the bytes 4Ch 0Ah become "4c0a".
std::string HexBytes(const StructureView& s, std::size_t offset, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = s.Byte(offset + i);
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

// The strings of a structure whose formatted area holds only their count at 04h.
std::vector<std::string> CountedStrings(const StructureView& s) {
    std::vector<std::string> strings;
    const unsigned count = s.Byte(0x04);
    // SMBIOS numbers strings from 1, because 0 means "no string", so the loop runs from 1 up to
    // and including the count.
    for (unsigned n = 1; n <= count; ++n) {
        strings.push_back(s.StringNumber(n));
    }
    return strings;
}

}  // namespace

void TOrdex_SMBIOS::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    // Clearing before the acquisition keeps values of an earlier run from surviving when no table
    // can be read this time.
    Clear();
    TSMBIOSHeader header;
    std::vector<std::uint8_t> table;
    if (AcquireSmbiosTable(Platform(), header, table)) {
        reader_.LoadTable(header, std::move(table));
        Decode();
    }
    // The key comes from the firmware interface and not from the table, so it is read even when no
    // table was found. It has to follow Clear, which would wipe it.
    values_.WindowsProductKey = TFirmware::WindowsProductKey(Platform().firmware);
    SetDataAvailable(true);
}

// Raw table and decoded values go together, so the getters never describe a table the reader no
// longer holds. Assigning a fresh record also empties the lists.
void TOrdex_SMBIOS::Clear() {
    reader_.Clear();
    values_ = TSMBIOSValues{};
}

// Skips the acquisition and the product key lookup of RefreshData; a key found by an earlier
// refresh is dropped by Clear.
void TOrdex_SMBIOS::DecodeTable(const TSMBIOSHeader& header, std::vector<std::uint8_t> table) {
    Clear();
    reader_.LoadTable(header, std::move(table));
    Decode();
    SetDataAvailable(true);
}

// Expects a loaded reader_ and freshly cleared values_. Some decoders append to lists, so a second
// run without Clear would duplicate their entries.
void TOrdex_SMBIOS::Decode() {
    DecodeBios();
    DecodeSystem();
    DecodeBaseBoard();
    DecodeChassis();
    DecodeMemoryController();
    DecodeStringLists();
    DecodePhysicalMemoryArray();
    DecodeHardwareSecurity();
    DecodePowerSupply();
    DecodeLists();
    DecodeMemoryDevices();
    DecodeVendorTypes();
}

void TOrdex_SMBIOS::DecodeBios() {
    // A negative index means the table has no such structure; the test must come before the cast
    // to an unsigned index.
    const int i = reader_.FindTableIndex(kTypeBios, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    auto& v = values_;
    v.BIOSVendor = s.String(0x04);
    v.BIOSVersion = s.String(0x05);
    v.BIOSDate = s.String(0x08);
    const std::uint8_t romSize = s.Byte(0x09);
    // FFh says the size does not fit the byte and is in the word at 18h: the top two bits choose
    // the unit, the low 14 bits hold the count. 0020h is 32 MiB and 4020h is 32 GiB; the other two
    // unit codes leave the size at 0.
    if (romSize == 0xFF) {
        const std::uint16_t extended = s.Word(0x18);
        const std::uint64_t count = extended & 0x3FFF;
        switch (extended >> 14) {
            case 0:
                v.BIOSSize = count * kMiB;
                break;
            case 1:
                v.BIOSSize = count * kGiB;
                break;
            default:
                break;
        }
    }
    // Still 0 when the byte was not FFh or the extended word gave nothing usable. The byte counts
    // 64 KiB blocks minus one: 7Fh gives 128 * 64 KiB = 8 MiB, and FFh falls back to 16 MiB.
    if (v.BIOSSize == 0) {
        v.BIOSSize = (std::uint64_t{romSize} + 1) * 64 * kKiB;
    }
    v.BIOSMajorVersion = s.Byte(0x14);
    v.BIOSMinorVersion = s.Byte(0x15);
    v.BIOS_ECF_MajorVersion = s.Byte(0x16);
    v.BIOS_ECF_MinorVersion = s.Byte(0x17);

    std::uint32_t chars = 0;
    const std::uint64_t characteristics = s.Qword(0x0A);
    // Bit 3 says the characteristics are not supported.
    if ((characteristics & 0x08) == 0) {
        // Bits 4 to 19 move down to members 0 to 15, so table bit 7 becomes member 3. Bit 31 lies
        // outside that run and is placed on its own.
        chars = static_cast<std::uint32_t>((characteristics >> 4) & 0xFFFF);
        chars |= static_cast<std::uint32_t>((characteristics >> 31) & 1) << smbcNECPC98;
    }
    // The extension bytes exist only in longer structures. They are merged even if the main
    // characteristics were marked unsupported, because they are separate fields.
    if (s.Length() > 0x12) {
        chars |= static_cast<std::uint32_t>(s.Byte(0x12)) << smbcACPI;
    }
    if (s.Length() > 0x13) {
        // Only the low five bits are taken over; the upper three are masked off so they cannot set
        // bits beyond the intended members.
        chars |= static_cast<std::uint32_t>(s.Byte(0x13) & 0x1F) << smbcBIOSBootSpec;
    }
    v.BIOSCharacteristics = TSMBIOS_BIOSChars::FromMask(chars);
}

void TOrdex_SMBIOS::DecodeSystem() {
    const int i = reader_.FindTableIndex(kTypeSystem, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    values_.SystemManufacturer = s.String(0x04);
    values_.SystemModel = s.String(0x05);
    values_.SystemVersion = s.String(0x06);
    values_.SystemSerial = s.String(0x07);
    // A structure of 8 bytes ends right after the serial number's string index, so the UUID stays
    // empty instead of being built from bytes that are not there.
    if (s.Length() > 8) {
        values_.SystemUUID = HexBytes(s, 0x08, 16);
    }
}

void TOrdex_SMBIOS::DecodeBaseBoard() {
    const int i = reader_.FindTableIndex(kTypeBaseBoard, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    auto& v = values_;
    v.MainBoardManufacturer = s.String(0x04);
    v.MainBoardModel = s.String(0x05);
    v.MainBoardVersion = s.String(0x06);
    v.MainBoardSerial = s.String(0x07);
    v.MainBoardAssetTag = s.String(0x08);
    // The short form ends before the fields from 0Ah on. The byte at 09h is not decoded.
    if (s.Length() > 9) {
        v.MainBoardLocationInChassis = s.String(0x0A);
        v.MainBoardChassisHandle = s.Word(0x0B);
        v.MainBoardType = s.Byte(0x0D);
        v.MainBoardNumberOfContainedObjectHandles = s.Byte(0x0E);
        for (unsigned n = 0; n < v.MainBoardNumberOfContainedObjectHandles; ++n) {
            // The declared count may exceed what the structure holds, so each two-byte handle is
            // checked first. Handle n starts at 0Fh + 2n, the third one at 13h.
            if (s.Has(0x0F + 2 * n, 2)) {
                v.MainBoardContainedObjectHandles.push_back(s.Word(0x0F + 2 * n));
            }
        }
    }
}

void TOrdex_SMBIOS::DecodeChassis() {
    const int i = reader_.FindTableIndex(kTypeChassis, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    auto& v = values_;
    // Bit 7 is a separate flag and is masked off; the rest counts from 1 while the enum counts
    // from 0. 83h becomes 3, then member 2.
    v.ChassisModel = static_cast<TSMBIOS_Chassis>((s.Byte(0x05) & 0x7F) - 1);
    v.ChassisManufacturer = s.String(0x04);
    v.ChassisVersion = s.String(0x06);
    v.ChassisSerial = s.String(0x07);
    v.ChassisAssetTag = s.String(0x08);
    v.ChassisBooUpState = s.Byte(0x09);
    v.ChassisPowerSupplyState = s.Byte(0x0A);
    v.ChassisThermalState = s.Byte(0x0B);
    v.ChassisSecurityStatus = s.Byte(0x0C);
    if (s.Length() > 13) {
        v.ChassisOEM = s.Dword(0x0D);
    }
    if (s.Length() > 17) {
        v.ChassisHeight = s.Byte(0x11);
        v.ChassisNumberOfPowerCords = s.Byte(0x12);
    }
    std::size_t elements = 0;  // n * m
    if (s.Length() > 19) {
        v.ChassisContainedElementCount = s.Byte(0x13);
        const std::size_t recordLength = s.Byte(0x14);
        for (std::size_t n = 0; n < v.ChassisContainedElementCount; ++n) {
            std::vector<std::uint8_t> element;
            for (std::size_t b = 0; b < recordLength; ++b) {
                // Records lie back to back from 15h, so with a record length of 3 the second one
                // starts at 18h.
                element.push_back(s.Byte(0x15 + n * recordLength + b));
            }
            v.ChassisContainedElements.push_back(std::move(element));
        }
        // Bytes taken up by the contained elements, by which the later fields are shifted. Two
        // records of 3 bytes give 6, putting the SKU string index at 1Bh and the rack type at 1Ch.
        elements = v.ChassisContainedElementCount * recordLength;
    }
    if (reader_.VersionAtLeast(2, 7)) {
        v.ChassisSKUNumber = s.String(0x15 + elements);
    }
    if (reader_.VersionAtLeast(3, 9)) {
        v.ChassisRackType = s.Byte(0x16 + elements);
        v.ChassisRackHeight = s.Byte(0x17 + elements);
    }
}

void TOrdex_SMBIOS::DecodeMemoryController() {
    const int i = reader_.FindTableIndex(kTypeMemoryController, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    auto& v = values_;
    v.MemCtrlSupportedInterleave = s.Byte(0x06);
    v.MemCtrlCurrentInterleave = s.Byte(0x07);
    const std::uint8_t maxSizePower = s.Byte(0x08);  // 2^n megabytes per module
    // A power of 16 or more would not fit the 16-bit field and is stored as 0; a power of 5 gives
    // 32.
    v.MemCtrlMaxSize = maxSizePower < 16 ? static_cast<std::uint16_t>(1u << maxSizePower) : 0;
    v.MemCtrlSupportedSpeeds = s.Word(0x09);
    v.MemCtrlSupportedTypes = s.Word(0x0B);
    v.MemCtrlSupportedVoltages = s.Byte(0x0D);
    v.MemCtrlSlotCount = s.Byte(0x0E);
    // The module slots' two-byte handles sit between the slot count and this byte. With 4 slots it
    // is found at 0Fh + 8 = 17h.
    v.MemCtrlEnabledErrorCorrectingCapabilities = s.Byte(0x0F + 2 * std::size_t{v.MemCtrlSlotCount});
}

// Walks the whole table because OEM strings and configuration options may be spread over several
// structures, whose texts are appended in table order. The languages are assigned from a single
// entry instead.
void TOrdex_SMBIOS::DecodeStringLists() {
    for (const auto& entry : reader_.Tables()) {
        const StructureView s(reader_, entry);
        if (entry.Header.Typ == kTypeOemStrings) {
            for (auto& text : CountedStrings(s)) {
                values_.OEMStrings.push_back(std::move(text));
            }
        } else if (entry.Header.Typ == kTypeConfigurationOptions) {
            for (auto& text : CountedStrings(s)) {
                values_.SystemConfigurationOptions.push_back(std::move(text));
            }
        } else if (entry.Header.Typ == kTypeBiosLanguages && entry.Index == 0) {
            values_.BIOSLanguages = CountedStrings(s);
            values_.BIOSInstallableLangCount = s.Byte(0x04);
            values_.BIOSCurrentLangIndex = s.Byte(0x15);
        }
    }
}

void TOrdex_SMBIOS::DecodePhysicalMemoryArray() {
    const int i = reader_.FindTableIndex(kTypePhysicalMemoryArray, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    auto& v = values_;
    // The table codes of these three fields count from 1 and the enums from 0, so code 3 becomes
    // member 2.
    v.PMALocation = static_cast<TSMBIOS_PMALocation>(s.Byte(0x04) - 1);
    v.PMAUse = static_cast<TSMBIOS_PMAUse>(s.Byte(0x05) - 1);
    v.PMAErrorCorrectionType = static_cast<TSMBIOS_PMAErrorCorrectionType>(s.Byte(0x06) - 1);
    v.PMAMaximumCapacity = s.Dword(0x07);
    if (v.PMAMaximumCapacity == 0x80000000u && reader_.VersionAtLeast(2, 7)) {
        v.PMAMaximumCapacity = s.Qword(0x0F);
    }
    v.PMANumberOfMemoryDevices = s.Word(0x0D);
}

void TOrdex_SMBIOS::DecodeHardwareSecurity() {
    const int i = reader_.FindTableIndex(kTypeHardwareSecurity, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    const std::uint8_t settings = s.Byte(0x04);
    // Four two-bit settings, highest pair first; 1Bh splits into 0, 1, 2, 3. They are assigned by
    // position, so the member order of TSMBIOS_HardwareSecurity must match.
    values_.HardwareSecurity = {
        static_cast<std::uint8_t>((settings >> 6) & 3), static_cast<std::uint8_t>((settings >> 4) & 3),
        static_cast<std::uint8_t>((settings >> 2) & 3), static_cast<std::uint8_t>(settings & 3)};
}

void TOrdex_SMBIOS::DecodePowerSupply() {
    const int i = reader_.FindTableIndex(kTypePowerSupply, 0);
    if (i < 0) {
        return;
    }
    const StructureView s(reader_, reader_.Tables()[static_cast<std::size_t>(i)]);
    auto& v = values_;
    v.SystemPowerSupplyPowerUnitGroup = s.Byte(0x04);
    // Unlike the other decoders here, this one trims its texts, so surrounding padding does not
    // reach the getters.
    v.SystemPowerSupplyLocation = core::Trim(s.String(0x05));
    v.SystemPowerSupplyDeviceName = core::Trim(s.String(0x06));
    v.SystemPowerSupplyManufacturer = core::Trim(s.String(0x07));
    v.SystemPowerSupplySerialNumber = core::Trim(s.String(0x08));
    v.SystemPowerSupplyAssetTagNumber = core::Trim(s.String(0x09));
    v.SystemPowerSupplyModelPartNumber = core::Trim(s.String(0x0A));
    v.SystemPowerSupplyRevisionLevel = core::Trim(s.String(0x0B));
    v.SystemPowerSupplyMaxPowerCapacity = s.Word(0x0C);
    v.SystemPowerSupplyCharacteristics = s.Word(0x0E);
    v.SystemPowerSupplyInputVoltageProbeHandle = s.Word(0x10);
    v.SystemPowerSupplyCoolingDeviceHandle = s.Word(0x12);
    v.SystemPowerSupplyInputCurrentProbeHandle = s.Word(0x14);
}

// The manufacturer is compared as passed in, without trimming, against a fixed list; a further
// spelling needs its own entry.
bool IsHpManufacturer(std::string_view manufacturer) {
    for (std::string_view name : {"HP", "HPE", "Hewlett-Packard", "Hewlett Packard Enterprise"}) {
        if (core::SameText(manufacturer, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace inventory
