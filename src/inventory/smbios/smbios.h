/*
 * Declares the record of decoded values and the collector that fills and exposes it. RefreshData
 * or DecodeTable must run first: they load the raw table into reader_, and the private decoders
 * copy from there into values_. The getters only read values_ and never trigger a decode, so
 * before a load, or for a structure the table lacks, they return zeros and empty texts. Scalar
 * properties have one getter each, while the record lists are read by a count and an indexed
 * getter that returns a copy.
 */
#pragma once
// The SMBIOS collector: acquires the firmware's structure table and decodes it into properties and
// one list per repeated structure type. Owned and refreshed by the machine collector.
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/ordex_component.h"
#include "inventory/smbios/smbios_enums.h"
#include "inventory/smbios/smbios_reader.h"
#include "inventory/smbios/smbios_records.h"

namespace inventory {

// Every decoded value; all zero or empty after Clear.
struct TSMBIOSValues {
    // The BIOS fields come from the first type 0 structure, and their texts are stored as the
    // structure view returns them, untrimmed.
    std::string BIOSVendor{};
    std::string BIOSVersion{};
    std::string BIOSDate{};
    // In bytes. A decoded BIOS structure yields at least 64 KiB, so 0 means that there was no such
    // structure.
    std::uint64_t BIOSSize{};
    // Release numbers are kept as raw bytes. SMBIOS uses FFh for "not supported" here, so 255 is
    // not a real version number.
    std::uint8_t BIOSMajorVersion{};
    std::uint8_t BIOSMinorVersion{};
    std::uint8_t BIOS_ECF_MajorVersion{};
    std::uint8_t BIOS_ECF_MinorVersion{};
    // Merged from the 64-bit characteristics field and up to two extension bytes, renumbered to
    // the enum's members; its bits are not at their table positions.
    TSMBIOS_BIOSChars BIOSCharacteristics{};
    std::string SystemManufacturer{};
    std::string SystemModel{};
    std::string SystemVersion{};
    std::string SystemSerial{};
    // 32 lowercase hex digits without dashes, in the byte order of the table. Tools that print the
    // first three UUID groups byte-swapped will show a different text for the same machine.
    std::string SystemUUID{};
    std::string MainBoardManufacturer{};
    std::string MainBoardModel{};
    std::string MainBoardVersion{};
    std::string MainBoardSerial{};
    std::string MainBoardAssetTag{};
    // This field and the board fields after it need a structure longer than 9 bytes; otherwise
    // they keep their defaults.
    std::string MainBoardLocationInChassis{};
    std::uint16_t MainBoardChassisHandle{};
    // The raw table code, not reduced by one as ChassisModel is, so the two cannot be turned into
    // texts by the same indexing rule.
    std::uint8_t MainBoardType{};
    // The count the firmware declares. The handle list below can be shorter, because handles
    // beyond the end of the structure are left out; loop over the list's size and not over this.
    std::uint8_t MainBoardNumberOfContainedObjectHandles{};
    std::vector<std::uint16_t> MainBoardContainedObjectHandles{};
    // The table code minus one, without its flag bit. A missing chassis structure leaves 0, which
    // is also the result of table code 1.
    TSMBIOS_Chassis ChassisModel{};
    std::string ChassisManufacturer{};
    std::string ChassisVersion{};
    std::string ChassisSerial{};
    std::string ChassisAssetTag{};
    // The three states and the security status are unconverted table codes, which count from 1; 0
    // therefore points to a field that was not filled.
    std::uint8_t ChassisBooUpState{};
    std::uint8_t ChassisPowerSupplyState{};
    std::uint8_t ChassisThermalState{};
    std::uint8_t ChassisSecurityStatus{};
    std::uint32_t ChassisOEM{};
    // Counted in rack units, with 0 for unspecified. Height and power cord count are read only
    // from structures longer than 17 bytes.
    std::uint8_t ChassisHeight{};
    std::uint8_t ChassisNumberOfPowerCords{};
    std::uint8_t ChassisContainedElementCount{};
    // One inner list per contained element, as many as the count above says. All have the record
    // length given by the structure, so a length of 0 produces empty inner lists.
    std::vector<std::vector<std::uint8_t>> ChassisContainedElements{};
    // Filled only from SMBIOS 2.7 on. Its offset depends on the size of the contained elements.
    std::string ChassisSKUNumber{};
    // Rack type and rack height are filled only from SMBIOS 3.9 on; with an older table they stay
    // 0.
    std::uint8_t ChassisRackType{};
    std::uint8_t ChassisRackHeight{};
    // Both interleave values are unconverted table codes.
    std::uint8_t MemCtrlSupportedInterleave{};
    std::uint8_t MemCtrlCurrentInterleave{};
    // Speeds, types and voltages are bit masks exactly as in the table, so several bits can be set
    // at once.
    std::uint16_t MemCtrlSupportedSpeeds{};
    std::uint16_t MemCtrlSupportedTypes{};
    std::uint8_t MemCtrlSupportedVoltages{};
    // Megabytes per module, expanded from a power of two: a stored 10 becomes 1024. It is 0 when
    // the power is 16 or more.
    std::uint16_t MemCtrlMaxSize{};
    std::uint8_t MemCtrlSlotCount{};
    // Read from behind the slot handles, so its position follows from MemCtrlSlotCount. The
    // handles themselves are not kept.
    std::uint8_t MemCtrlEnabledErrorCorrectingCapabilities{};
    // The three array enums hold the table code minus one and, like ChassisModel, read 0 both for
    // code 1 and for a missing structure.
    TSMBIOS_PMALocation PMALocation{};
    TSMBIOS_PMAUse PMAUse{};
    TSMBIOS_PMAErrorCorrectionType PMAErrorCorrectionType{};
    std::uint64_t PMAMaximumCapacity{};
    std::uint16_t PMANumberOfMemoryDevices{};
    std::uint8_t SystemPowerSupplyPowerUnitGroup{};
    // The seven power supply texts are trimmed while decoding. Only the first power supply
    // structure is represented, so a machine with redundant supplies shows one of them.
    std::string SystemPowerSupplyLocation{};
    std::string SystemPowerSupplyDeviceName{};
    std::string SystemPowerSupplyManufacturer{};
    std::string SystemPowerSupplySerialNumber{};
    std::string SystemPowerSupplyAssetTagNumber{};
    std::string SystemPowerSupplyModelPartNumber{};
    std::string SystemPowerSupplyRevisionLevel{};
    // The raw word, in watts by the standard, which reserves 8000h for an unknown capacity; check
    // for that before displaying or adding it.
    std::uint16_t SystemPowerSupplyMaxPowerCapacity{};
    std::uint16_t SystemPowerSupplyCharacteristics{};
    // The three handles name other structures of the same table and are not resolved here. They
    // have meaning only together with the table they were read from.
    std::uint16_t SystemPowerSupplyInputVoltageProbeHandle{};
    std::uint16_t SystemPowerSupplyCoolingDeviceHandle{};
    std::uint16_t SystemPowerSupplyInputCurrentProbeHandle{};
    // Taken from the same byte that sizes BIOSLanguages, so it equals the length of that list.
    std::uint8_t BIOSInstallableLangCount{};
    // A string number counting from 1, so the current language is BIOSLanguages[index - 1]. With 0
    // there is no current entry, and the subtraction must not be done.
    std::uint8_t BIOSCurrentLangIndex{};
    TSMBIOS_HardwareSecurity HardwareSecurity{};
    // Joined from all OEM string structures in table order. String numbers restart in each
    // structure, so a position in this list is not a string number once there are several.
    std::vector<std::string> OEMStrings{};
    std::vector<std::string> SystemConfigurationOptions{};
    std::vector<std::string> BIOSLanguages{};
    std::string HPProLiantSystemRackLocator{};
    // Not part of the SMBIOS table: RefreshData asks the firmware for it separately, while
    // DecodeTable does not look it up.
    std::string WindowsProductKey{};

    // From here on, one list per repeated record kind. The indexed getters below go through
    // ItemOr; code using Values() directly has to check bounds itself.
    std::vector<TSMBIOS_Processor> Processors;
    std::vector<TSMBIOS_MemoryModule> MemoryModules;
    std::vector<TSMBIOS_MemoryDevice> MemoryDevices;
    std::vector<TSMBIOS_Port> Ports;
    std::vector<TSMBIOS_Slot> Slots;
    std::vector<TSMBIOS_Cache> Caches;
    std::vector<TSMBIOS_OnBoardDevice> OnBoardDevices;
    std::vector<TSMBIOS_OnBoardDeviceEx> OnBoardDevicesEx;
    std::vector<TSMBIOS_TemperatureProbe> TemperatureProbes;
    std::vector<TSMBIOS_VoltageProbe> VoltageProbes;
    std::vector<TSMBIOS_CoolingDevice> CoolingDevices;
    std::vector<TSMBIOS_CurrentProbe> CurrentProbes;
    std::vector<TSMBIOS_Battery> Batteries;
    std::vector<TSMBIOS_ManagementDevice> ManagementDevices;
    std::vector<TSMBIOS_TPMDevice> TPMDevices;
    std::vector<TSMBIOS_HP_204> HP209;
    std::vector<TSMBIOS_HP_221> HP221;
};

// Pairs the raw table with its decoded values and replaces both on every load. Getters that return
// references point into this object, so they must not outlive it, and references to list elements
// end with the next Clear or load.
class TOrdex_SMBIOS : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_SMBIOS"; }
    // Acquires the table (firmware call, then WMI, then the registry) and decodes it.
    void RefreshData(TScanObjects scanObjects) override;
    // Empties the reader and the values together. RefreshData and DecodeTable call it themselves,
    // so callers need it only to drop data without loading more.
    void Clear() override;
    // Decodes a table acquired elsewhere (a file); the collector keeps its own copy.
    void DecodeTable(const TSMBIOSHeader& header, std::vector<std::uint8_t> table);

    // Gives access to the raw structures, for types or fields that have no property. It holds no
    // table when the last refresh found none.
    const TSMBIOS& Reader() const { return reader_; }
    // The live record and not a snapshot: a later refresh changes what the reference shows. Copy
    // it to compare two states.
    const TSMBIOSValues& Values() const { return values_; }

    // The text and list getters return references to avoid copying; numbers and enums are returned
    // by value.
    const std::string& BIOSVendor() const { return values_.BIOSVendor; }
    const std::string& BIOSVersion() const { return values_.BIOSVersion; }
    const std::string& BIOSDate() const { return values_.BIOSDate; }
    std::uint64_t BIOSSize() const { return values_.BIOSSize; }
    std::uint8_t BIOSMajorVersion() const { return values_.BIOSMajorVersion; }
    std::uint8_t BIOSMinorVersion() const { return values_.BIOSMinorVersion; }
    std::uint8_t BIOS_ECF_MajorVersion() const { return values_.BIOS_ECF_MajorVersion; }
    std::uint8_t BIOS_ECF_MinorVersion() const { return values_.BIOS_ECF_MinorVersion; }
    TSMBIOS_BIOSChars BIOSCharacteristics() const { return values_.BIOSCharacteristics; }
    const std::string& SystemManufacturer() const { return values_.SystemManufacturer; }
    const std::string& SystemModel() const { return values_.SystemModel; }
    const std::string& SystemVersion() const { return values_.SystemVersion; }
    const std::string& SystemSerial() const { return values_.SystemSerial; }
    const std::string& SystemUUID() const { return values_.SystemUUID; }
    const std::string& MainBoardManufacturer() const { return values_.MainBoardManufacturer; }
    const std::string& MainBoardModel() const { return values_.MainBoardModel; }
    const std::string& MainBoardVersion() const { return values_.MainBoardVersion; }
    const std::string& MainBoardSerial() const { return values_.MainBoardSerial; }
    const std::string& MainBoardAssetTag() const { return values_.MainBoardAssetTag; }
    const std::string& MainBoardLocationInChassis() const { return values_.MainBoardLocationInChassis; }
    std::uint16_t MainBoardChassisHandle() const { return values_.MainBoardChassisHandle; }
    std::uint8_t MainBoardType() const { return values_.MainBoardType; }
    // May be larger than the size of the list returned by the next getter.
    std::uint8_t MainBoardNumberOfContainedObjectHandles() const {
        return values_.MainBoardNumberOfContainedObjectHandles;
    }
    const std::vector<std::uint16_t>& MainBoardContainedObjectHandles() const {
        return values_.MainBoardContainedObjectHandles;
    }
    TSMBIOS_Chassis ChassisModel() const { return values_.ChassisModel; }
    const std::string& ChassisManufacturer() const { return values_.ChassisManufacturer; }
    const std::string& ChassisVersion() const { return values_.ChassisVersion; }
    const std::string& ChassisSerial() const { return values_.ChassisSerial; }
    const std::string& ChassisAssetTag() const { return values_.ChassisAssetTag; }
    std::uint8_t ChassisBooUpState() const { return values_.ChassisBooUpState; }
    std::uint8_t ChassisPowerSupplyState() const { return values_.ChassisPowerSupplyState; }
    std::uint8_t ChassisThermalState() const { return values_.ChassisThermalState; }
    std::uint8_t ChassisSecurityStatus() const { return values_.ChassisSecurityStatus; }
    std::uint32_t ChassisOEM() const { return values_.ChassisOEM; }
    std::uint8_t ChassisHeight() const { return values_.ChassisHeight; }
    std::uint8_t ChassisNumberOfPowerCords() const { return values_.ChassisNumberOfPowerCords; }
    std::uint8_t ChassisContainedElementCount() const { return values_.ChassisContainedElementCount; }
    // Outer index is the element, inner index the byte within its record.
    const std::vector<std::vector<std::uint8_t>>& ChassisContainedElements() const {
        return values_.ChassisContainedElements;
    }
    const std::string& ChassisSKUNumber() const { return values_.ChassisSKUNumber; }
    std::uint8_t ChassisRackType() const { return values_.ChassisRackType; }
    std::uint8_t ChassisRackHeight() const { return values_.ChassisRackHeight; }
    std::uint8_t MemCtrlSupportedInterleave() const { return values_.MemCtrlSupportedInterleave; }
    std::uint8_t MemCtrlCurrentInterleave() const { return values_.MemCtrlCurrentInterleave; }
    std::uint16_t MemCtrlSupportedSpeeds() const { return values_.MemCtrlSupportedSpeeds; }
    std::uint16_t MemCtrlSupportedTypes() const { return values_.MemCtrlSupportedTypes; }
    std::uint8_t MemCtrlSupportedVoltages() const { return values_.MemCtrlSupportedVoltages; }
    std::uint16_t MemCtrlMaxSize() const { return values_.MemCtrlMaxSize; }
    std::uint8_t MemCtrlSlotCount() const { return values_.MemCtrlSlotCount; }
    std::uint8_t MemCtrlEnabledErrorCorrectingCapabilities() const {
        return values_.MemCtrlEnabledErrorCorrectingCapabilities;
    }
    TSMBIOS_PMALocation PMALocation() const { return values_.PMALocation; }
    TSMBIOS_PMAUse PMAUse() const { return values_.PMAUse; }
    TSMBIOS_PMAErrorCorrectionType PMAErrorCorrectionType() const { return values_.PMAErrorCorrectionType; }
    std::uint64_t PMAMaximumCapacity() const { return values_.PMAMaximumCapacity; }
    std::uint16_t PMANumberOfMemoryDevices() const { return values_.PMANumberOfMemoryDevices; }
    std::uint8_t SystemPowerSupplyPowerUnitGroup() const { return values_.SystemPowerSupplyPowerUnitGroup; }
    const std::string& SystemPowerSupplyLocation() const { return values_.SystemPowerSupplyLocation; }
    const std::string& SystemPowerSupplyDeviceName() const { return values_.SystemPowerSupplyDeviceName; }
    const std::string& SystemPowerSupplyManufacturer() const { return values_.SystemPowerSupplyManufacturer; }
    const std::string& SystemPowerSupplySerialNumber() const { return values_.SystemPowerSupplySerialNumber; }
    const std::string& SystemPowerSupplyAssetTagNumber() const {
        return values_.SystemPowerSupplyAssetTagNumber;
    }
    const std::string& SystemPowerSupplyModelPartNumber() const {
        return values_.SystemPowerSupplyModelPartNumber;
    }
    const std::string& SystemPowerSupplyRevisionLevel() const {
        return values_.SystemPowerSupplyRevisionLevel;
    }
    std::uint16_t SystemPowerSupplyMaxPowerCapacity() const {
        return values_.SystemPowerSupplyMaxPowerCapacity;
    }
    std::uint16_t SystemPowerSupplyCharacteristics() const {
        return values_.SystemPowerSupplyCharacteristics;
    }
    std::uint16_t SystemPowerSupplyInputVoltageProbeHandle() const {
        return values_.SystemPowerSupplyInputVoltageProbeHandle;
    }
    std::uint16_t SystemPowerSupplyCoolingDeviceHandle() const {
        return values_.SystemPowerSupplyCoolingDeviceHandle;
    }
    std::uint16_t SystemPowerSupplyInputCurrentProbeHandle() const {
        return values_.SystemPowerSupplyInputCurrentProbeHandle;
    }
    std::uint8_t BIOSInstallableLangCount() const { return values_.BIOSInstallableLangCount; }
    std::uint8_t BIOSCurrentLangIndex() const { return values_.BIOSCurrentLangIndex; }
    const TSMBIOS_HardwareSecurity& HardwareSecurity() const { return values_.HardwareSecurity; }
    const std::vector<std::string>& OEMStrings() const { return values_.OEMStrings; }
    const std::vector<std::string>& SystemConfigurationOptions() const {
        return values_.SystemConfigurationOptions;
    }
    const std::vector<std::string>& BIOSLanguages() const { return values_.BIOSLanguages; }
    const std::string& HPProLiantSystemRackLocator() const { return values_.HPProLiantSystemRackLocator; }
    const std::string& WindowsProductKey() const { return values_.WindowsProductKey; }

    // Valid indexes for the matching getter run from 0 to the count minus 1. The other count and
    // getter pairs below work the same way.
    std::size_t ProcessorCount() const { return values_.Processors.size(); }
    // Returns a copy, so it stays usable after a refresh, and changing it does not affect the
    // collector. An index past the end gives a default record, which looks like a decoded one with
    // empty fields; use the count to tell them apart.
    TSMBIOS_Processor GetProc(std::size_t index) const { return ItemOr(values_.Processors, index); }
    std::size_t MemoryModuleCount() const { return values_.MemoryModules.size(); }
    TSMBIOS_MemoryModule GetMemoryModule(std::size_t index) const {
        return ItemOr(values_.MemoryModules, index);
    }
    std::size_t MemoryDeviceCount() const { return values_.MemoryDevices.size(); }
    TSMBIOS_MemoryDevice GetMemoryDevice(std::size_t index) const {
        return ItemOr(values_.MemoryDevices, index);
    }
    std::size_t PortCount() const { return values_.Ports.size(); }
    TSMBIOS_Port GetPort(std::size_t index) const { return ItemOr(values_.Ports, index); }
    std::size_t SystemSlotCount() const { return values_.Slots.size(); }
    TSMBIOS_Slot GetSlot(std::size_t index) const { return ItemOr(values_.Slots, index); }
    std::size_t CacheCount() const { return values_.Caches.size(); }
    TSMBIOS_Cache GetCache(std::size_t index) const { return ItemOr(values_.Caches, index); }
    std::size_t OnBoardDeviceCount() const { return values_.OnBoardDevices.size(); }
    TSMBIOS_OnBoardDevice GetOBD(std::size_t index) const { return ItemOr(values_.OnBoardDevices, index); }
    std::size_t OnBoardDeviceExCount() const { return values_.OnBoardDevicesEx.size(); }
    TSMBIOS_OnBoardDeviceEx GetOBDX(std::size_t index) const {
        return ItemOr(values_.OnBoardDevicesEx, index);
    }
    std::size_t TemperatureProbeCount() const { return values_.TemperatureProbes.size(); }
    TSMBIOS_TemperatureProbe GetTempProbe(std::size_t index) const {
        return ItemOr(values_.TemperatureProbes, index);
    }
    std::size_t VoltageProbeCount() const { return values_.VoltageProbes.size(); }
    TSMBIOS_VoltageProbe GetVoltProbe(std::size_t index) const {
        return ItemOr(values_.VoltageProbes, index);
    }
    std::size_t CoolingDeviceCount() const { return values_.CoolingDevices.size(); }
    TSMBIOS_CoolingDevice GetCoolDev(std::size_t index) const {
        return ItemOr(values_.CoolingDevices, index);
    }
    std::size_t CurrentProbeCount() const { return values_.CurrentProbes.size(); }
    TSMBIOS_CurrentProbe GetCurrProbe(std::size_t index) const {
        return ItemOr(values_.CurrentProbes, index);
    }
    std::size_t BatteryCount() const { return values_.Batteries.size(); }
    TSMBIOS_Battery GetBat(std::size_t index) const { return ItemOr(values_.Batteries, index); }
    std::size_t ManagementDeviceCount() const { return values_.ManagementDevices.size(); }
    TSMBIOS_ManagementDevice GetMgmtDev(std::size_t index) const {
        return ItemOr(values_.ManagementDevices, index);
    }
    std::size_t TPMDeviceCount() const { return values_.TPMDevices.size(); }
    TSMBIOS_TPMDevice GetTPMD(std::size_t index) const { return ItemOr(values_.TPMDevices, index); }
    std::size_t HP209Count() const { return values_.HP209.size(); }
    TSMBIOS_HP_204 GetHP209(std::size_t index) const { return ItemOr(values_.HP209, index); }
    std::size_t HP221Count() const { return values_.HP221.size(); }
    // All-zero record for an index outside the list.
    TSMBIOS_HP_221 GetHP221(std::size_t index) const { return ItemOr(values_.HP221, index); }

    // The machine model shown to the user, built from the system's version, model and manufacturer.
    std::string SystemString() const;
    // "major.minor.revision" of the table.
    std::string VersionString() const;
    // Bytes of all memory devices together.
    std::uint64_t InstalledMemory() const;
    // Type text of the first memory device with a size; empty when there is none.
    std::string MemoryType() const;

  private:
    // Shared bounds check of the indexed getters. It returns by value because the fallback is a
    // temporary, to which a reference would dangle. The record type must be copyable and default
    // constructible.
    template <typename T>
    static T ItemOr(const std::vector<T>& list, std::size_t index) {
        // The index is unsigned, so a negative number passed by a caller turns into a huge one and
        // also ends in the default record. An empty list takes the same path.
        return index < list.size() ? list[index] : T{};
    }
    // Runs the decoders below in a fixed order. Call it only after Clear and a load of reader_; a
    // new decoder has to be added to its body to take effect.
    void Decode();
    // The decoders take no arguments and return nothing: they read reader_ and write values_, and
    // a missing structure is not an error.
    void DecodeBios();
    void DecodeSystem();
    void DecodeBaseBoard();
    void DecodeChassis();
    void DecodeMemoryController();
    // Appends to the OEM and option lists, so it relies on them being empty when decoding starts.
    void DecodeStringLists();
    void DecodePhysicalMemoryArray();
    void DecodeHardwareSecurity();
    void DecodePowerSupply();
    void DecodeLists();
    void DecodeMemoryDevices();
    void DecodeVendorTypes();

    // Owns the table bytes; both loading paths move their vector into it.
    TSMBIOS reader_;
    // Replaced as a whole by Clear, so a field added to the struct is reset without further code
    // as long as it has a default.
    TSMBIOSValues values_;
};

// Manufacturer names whose vendor structure types are decoded.
bool IsHpManufacturer(std::string_view manufacturer);

}  // namespace inventory
