/*
 * Writes a decoded SMBIOS collector as JSON members into an object the caller has opened. The
 * public function takes the summary values from the collector, hands its TSMBIOSValues to one
 * helper per subject, and closes with an index of the tables the reader found. The helpers share
 * the one writer and no other state, so the order of calls is the order of keys in the output. A
 * few enums become names through position tables or MemoryDeviceTypeText; the other codes, sizes
 * and handles go out as plain decimal numbers. Nothing is decoded or refreshed here, so the
 * collector must be filled first.
 */
#include "qinfo/smbios_json.h"

#include <array>
#include <string_view>

#include "inventory/smbios/memory_device_types.h"

namespace qinfo {
namespace {

using namespace inventory;

// The names start with smchOther at position 0, while the SMBIOS standard numbers chassis types
// from 1. A position is therefore one below the standard's type: a notebook is type 10 there and
// position 9 here. Keep the order equal to the enum behind ChassisModel, since NameOf looks up by
// number alone.
constexpr std::array<std::string_view, kChassisCount> kChassisNames = {
    "smchOther",       "smchUnknown",     "smchDesktop",     "smchLowProfileDesktop",
    "smchPizzaBox",    "smchMiniTower",   "smchTower",       "smchPortable",
    "smchLapTop",      "smchNotebook",    "smchHandHeld",    "smchDockingStation",
    "smchAllInOne",    "smchSubNotebook", "smchSpaceSaving", "smchLunchBox",
    "smchMainServer",  "smchExpansion",   "smchSubChassis",  "smchBusExpansion",
    "smchPeripheral",  "smchRAID",        "smchRackMount",   "smchSealedCasePC",
    "smchMultiSystem", "smchCompactPCI",  "smchAdvTCA",      "smchBlade",
    "smchBladeEnc"};
// Positions follow the form factor enum, again counted from 0 for Other, so 8 is smffDIMM and 12
// is smffSODIMM. The size comes from kMemoryFormFactorCount: too many names fail to compile, but
// too few leave empty strings at the end.
constexpr std::array<std::string_view, kMemoryFormFactorCount> kFormFactorNames = {
    "smffOther",    "smffUnknown", "smffSIMM", "smffSIP",     "smffChip",   "smffDIP",    "smffZIP",
    "smffPropCard", "smffDIMM",    "smffTSOP", "smffRowChip", "smffRIMM",   "smffSODIMM", "smffSRIMM",
    "smffFBDIMM",   "smffDie",     "smffCAMM", "smffCUDIMM",  "smffCSODIMM"};
// These names are matched with TSMBIOS_BIOSChar by position, for example 3 for smbcPCI and 17 for
// smbcACPI. The length is a literal 30 rather than a count constant, and WriteBios loops over this
// array, so a new enumerator stays out of the JSON until both the length and the list grow.
constexpr std::array<std::string_view, 30> kBiosCharNames = {"smbcISA",
                                                             "smbcMCA",
                                                             "smbcEISA",
                                                             "smbcPCI",
                                                             "smbcPCMCIA",
                                                             "smbcPNP",
                                                             "smbcAPM",
                                                             "smbcFlashBIOS",
                                                             "smbcBIOSShadow",
                                                             "smbcVLVESA",
                                                             "smbcESCD",
                                                             "smbcBootFromCD",
                                                             "smbcSelectableBoot",
                                                             "smbcBIOSROMSocketed",
                                                             "smbcBootFromPCCard",
                                                             "smbcEDD",
                                                             "smbcNECPC98",
                                                             "smbcACPI",
                                                             "smbcUSBLegacy",
                                                             "smbcAGP",
                                                             "smbcI2OBoot",
                                                             "smbcLS120Boot",
                                                             "smbcATAPIZIPDriveBoot",
                                                             "smbcIEE1394Boot",
                                                             "smbcSmartBattery",
                                                             "smbcBIOSBootSpec",
                                                             "smbcFKINSBoot",
                                                             "smbcTCD",
                                                             "smbcUEFISpec",
                                                             "smbcVM"};

// Returns a view of static text, so the result may outlive the call. An index past the table gives
// a question mark: with 19 form factors, 18 is smffCSODIMM and 19 is "?". A negative number passed
// in becomes a huge unsigned one and ends in the same branch.
template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, unsigned index) {
    return index < N ? names[index] : std::string_view("?");
}

// Brings integer fields of different widths to the one signed type used for numbers. Values below
// 2^63 come out unchanged, so 65535 stays 65535. A 64-bit field with all bits set comes out as -1,
// and a negative argument survives the round trip: -5 turns into 2^64 - 5 on the way in and back
// into -5 on the way out.
std::int64_t N(std::uint64_t v) {
    return static_cast<std::int64_t>(v);
}

// Opens and closes its own unnamed object, so it has to be called inside an open array and must
// not be passed through List, which would wrap it in a second object. Type, family and upgrade
// codes stay numeric; a reader of the JSON has to look them up.
void WriteProcessor(core::JsonWriter& json, const TSMBIOS_Processor& p) {
    json.BeginObject();
    json.String("Socket", p.Socket);
    json.Number("Typ", N(p.Typ));
    json.Number("Family", N(p.Family));
    json.Number("Family2", N(p.Family2));
    json.String("Manufacturer", p.Manufacturer);
    json.String("Version", p.Version);
    json.Number("Upgrade", N(p.Upgrade));
    // Voltage skips N, whose integer parameter would turn a value such as 1.2 into 1.
    json.Number("Voltage", p.Voltage);
    json.Number("Frequency", N(p.Frequency));
    json.Number("ExternalClock", N(p.ExternalClock));
    json.String("SerialNumber", p.SerialNumber);
    json.String("AssetTag", p.AssetTag);
    json.String("PartNumber", p.PartNumber);
    json.Number("CoreCount", N(p.CoreCount));
    json.Number("CoreEnabled", N(p.CoreEnabled));
    json.Number("ThreadCount", N(p.ThreadCount));
    json.Number("ThreadEnabled", N(p.ThreadEnabled));
    json.Number("Flags", N(p.Flags));
    json.String("SocketType", p.SocketType);
    json.EndObject();
}

// Like WriteProcessor, writes one complete array element. Only the form factor and the device type
// are turned into text; the rest are strings from the record or raw numbers. Size and SizeB are
// separate fields of the record and both are written, as are the plain and extended speeds, with
// no choice made between them here.
void WriteMemoryDevice(core::JsonWriter& json, const TSMBIOS_MemoryDevice& d) {
    json.BeginObject();
    json.Number("TotalWidth", N(d.TotalWidth));
    json.Number("DataWidth", N(d.DataWidth));
    json.Number("Size", N(d.Size));
    json.Number("SizeB", N(d.SizeB));
    json.String("FormFactor", NameOf(kFormFactorNames, d.FormFactor));
    json.String("DeviceLocator", d.DeviceLocator);
    json.String("BankLocator", d.BankLocator);
    json.String("Device", MemoryDeviceTypeText(d.Device));
    // The set of details goes out as its bit mask in a single number, not as a list of names like
    // BIOSCharacteristics: bits 3 and 7 together would read 8 + 128 = 136.
    json.Number("TypeDetails", N(d.TypeDetails.Mask()));
    json.Number("Speed", N(d.Speed));
    json.Number("MaxSpeed", N(d.MaxSpeed));
    json.String("Manufacturer", d.Manufacturer);
    json.String("SerialNumber", d.SerialNumber);
    json.String("AssetTag", d.AssetTag);
    json.String("PartNumber", d.PartNumber);
    json.Number("MinimumVoltage", N(d.MinimumVoltage));
    json.Number("MaximumVoltage", N(d.MaximumVoltage));
    json.Number("ConfiguredVoltage", N(d.ConfiguredVoltage));
    json.Number("MemoryTechnology", N(d.MemoryTechnology));
    json.Number("OperatingModeCapability", N(d.OperatingModeCapability));
    json.Number("FirmwareVersion", N(d.FirmwareVersion));
    json.Number("ModuleManufacturerID", N(d.ModuleManufacturerID));
    json.Number("ModuleProductID", N(d.ModuleProductID));
    json.Number("SubsystemControllerManufacturerID", N(d.SubsystemControllerManufacturerID));
    json.Number("SubsystemControllerProductID", N(d.SubsystemControllerProductID));
    json.Number("NonVolatileSize", N(d.NonVolatileSize));
    json.Number("VolatileSize", N(d.VolatileSize));
    json.Number("CacheSize", N(d.CacheSize));
    json.Number("LogicalSize", N(d.LogicalSize));
    json.Number("ExtendedSpeed", N(d.ExtendedSpeed));
    json.Number("ExtendedConfiguredMemorySpeed", N(d.ExtendedConfiguredMemorySpeed));
    json.Number("PMIC0ManufacturerID", N(d.PMIC0ManufacturerID));
    json.Number("PMIC0RevisionNumber", N(d.PMIC0RevisionNumber));
    json.Number("RCDManufacturerID", N(d.RCDManufacturerID));
    json.Number("RCDRevisionNumber", N(d.RCDRevisionNumber));
    json.EndObject();
}

// Shared by the voltage, temperature and current lists, whose records have the same type. The
// element does not say which kind of probe it is; only the key of the surrounding array does.
// Limits and tolerances are written as stored, without scaling to a unit.
void WriteProbe(core::JsonWriter& json, const TSMBIOS_Probe& p) {
    json.BeginObject();
    json.String("Description", p.Description);
    json.Number("Location", N(p.Location));
    json.Number("Status", N(p.Status));
    json.Number("Min", N(p.Min));
    json.Number("Max", N(p.Max));
    json.Number("Resolution", N(p.Resolution));
    json.Number("Tolerance", N(p.Tolerance));
    json.Number("Accuracy", N(p.Accuracy));
    json.Number("NominalValue", N(p.NominalValue));
    json.EndObject();
}

// Writes an array of objects and leaves only the members to the callback. List opens the object
// before each call and closes it after, so a callback must not open or close the element itself.
// The callback receives the item but no writer, which is why the lambdas in WriteLists capture
// json by reference; they run before List returns, so the captured references stay valid. An empty
// vector still produces its key with an empty array.
template <typename T, typename Fn>
void List(core::JsonWriter& json, std::string_view key, const std::vector<T>& items, Fn write) {
    json.BeginArray(key);
    for (const auto& item : items) {
        json.BeginObject();
        write(item);
        json.EndObject();
    }
    json.EndArray();
}

void WriteBios(core::JsonWriter& json, const TSMBIOSValues& v) {
    json.String("BIOSVendor", v.BIOSVendor);
    json.String("BIOSVersion", v.BIOSVersion);
    json.String("BIOSDate", v.BIOSDate);
    json.Number("BIOSSize", N(v.BIOSSize));
    json.Number("BIOSMajorVersion", N(v.BIOSMajorVersion));
    json.Number("BIOSMinorVersion", N(v.BIOSMinorVersion));
    json.Number("BIOS_ECF_MajorVersion", N(v.BIOS_ECF_MajorVersion));
    json.Number("BIOS_ECF_MinorVersion", N(v.BIOS_ECF_MinorVersion));
    std::vector<std::string> chars;
    // Tests each named position against the set, so names appear in table order and
    // characteristics that are not set are left out. A set holding smbcACPI and smbcPCI gives
    // smbcPCI (3) and then smbcACPI (17).
    for (unsigned n = 0; n < kBiosCharNames.size(); ++n) {
        if (v.BIOSCharacteristics.Contains(static_cast<TSMBIOS_BIOSChar>(n))) {
            chars.emplace_back(kBiosCharNames[n]);
        }
    }
    json.Strings("BIOSCharacteristics", chars);
}

void WriteSystemAndBoard(core::JsonWriter& json, const TSMBIOSValues& v) {
    json.String("SystemManufacturer", v.SystemManufacturer);
    json.String("SystemModel", v.SystemModel);
    json.String("SystemVersion", v.SystemVersion);
    json.String("SystemSerial", v.SystemSerial);
    json.String("SystemUUID", v.SystemUUID);
    json.String("MainBoardManufacturer", v.MainBoardManufacturer);
    json.String("MainBoardModel", v.MainBoardModel);
    json.String("MainBoardVersion", v.MainBoardVersion);
    json.String("MainBoardSerial", v.MainBoardSerial);
    json.String("MainBoardAssetTag", v.MainBoardAssetTag);
    json.String("MainBoardLocationInChassis", v.MainBoardLocationInChassis);
    // Written in decimal, as is the Handle of each entry in the Tables array, so the two can be
    // compared directly: handle 0x0003 reads 3 in both places.
    json.Number("MainBoardChassisHandle", N(v.MainBoardChassisHandle));
    json.Number("MainBoardType", N(v.MainBoardType));
    json.Number("MainBoardNumberOfContainedObjectHandles", N(v.MainBoardNumberOfContainedObjectHandles));
}

// The model is the only code turned into a name here; states, security status and rack type stay
// numeric. Keys repeat the field names letter for letter, ChassisBooUpState included, so
// correcting a spelling in a key changes what readers of the JSON have to ask for.
void WriteChassis(core::JsonWriter& json, const TSMBIOSValues& v) {
    json.String("ChassisModel", NameOf(kChassisNames, v.ChassisModel));
    json.String("ChassisManufacturer", v.ChassisManufacturer);
    json.String("ChassisVersion", v.ChassisVersion);
    json.String("ChassisSerial", v.ChassisSerial);
    json.String("ChassisAssetTag", v.ChassisAssetTag);
    json.Number("ChassisBooUpState", N(v.ChassisBooUpState));
    json.Number("ChassisPowerSupplyState", N(v.ChassisPowerSupplyState));
    json.Number("ChassisThermalState", N(v.ChassisThermalState));
    json.Number("ChassisSecurityStatus", N(v.ChassisSecurityStatus));
    json.Number("ChassisOEM", N(v.ChassisOEM));
    json.Number("ChassisHeight", N(v.ChassisHeight));
    json.Number("ChassisNumberOfPowerCords", N(v.ChassisNumberOfPowerCords));
    json.Number("ChassisContainedElementCount", N(v.ChassisContainedElementCount));
    json.String("ChassisSKUNumber", v.ChassisSKUNumber);
    json.Number("ChassisRackType", N(v.ChassisRackType));
    json.Number("ChassisRackHeight", N(v.ChassisRackHeight));
}

// TSMBIOSValues holds a single set of the MemCtrl and PMA fields, so the output has one set too,
// however many such structures a table contains. Supported speeds, types and voltages are passed
// on as numbers without being split into lists.
void WriteMemoryArrays(core::JsonWriter& json, const TSMBIOSValues& v) {
    json.Number("MemCtrlSupportedInterleave", N(v.MemCtrlSupportedInterleave));
    json.Number("MemCtrlCurrentInterleave", N(v.MemCtrlCurrentInterleave));
    json.Number("MemCtrlSupportedSpeeds", N(v.MemCtrlSupportedSpeeds));
    json.Number("MemCtrlSupportedTypes", N(v.MemCtrlSupportedTypes));
    json.Number("MemCtrlSupportedVoltages", N(v.MemCtrlSupportedVoltages));
    json.Number("MemCtrlMaxSize", N(v.MemCtrlMaxSize));
    json.Number("MemCtrlSlotCount", N(v.MemCtrlSlotCount));
    json.Number("MemCtrlEnabledErrorCorrectingCapabilities", N(v.MemCtrlEnabledErrorCorrectingCapabilities));
    json.Number("PMALocation", N(v.PMALocation));
    json.Number("PMAUse", N(v.PMAUse));
    json.Number("PMAErrorCorrectionType", N(v.PMAErrorCorrectionType));
    json.Number("PMAMaximumCapacity", N(v.PMAMaximumCapacity));
    json.Number("PMANumberOfMemoryDevices", N(v.PMANumberOfMemoryDevices));
}

void WritePowerSupplyAndMisc(core::JsonWriter& json, const TSMBIOSValues& v) {
    json.Number("SystemPowerSupplyPowerUnitGroup", N(v.SystemPowerSupplyPowerUnitGroup));
    json.String("SystemPowerSupplyLocation", v.SystemPowerSupplyLocation);
    json.String("SystemPowerSupplyDeviceName", v.SystemPowerSupplyDeviceName);
    json.String("SystemPowerSupplyManufacturer", v.SystemPowerSupplyManufacturer);
    json.String("SystemPowerSupplySerialNumber", v.SystemPowerSupplySerialNumber);
    json.String("SystemPowerSupplyAssetTagNumber", v.SystemPowerSupplyAssetTagNumber);
    json.String("SystemPowerSupplyModelPartNumber", v.SystemPowerSupplyModelPartNumber);
    json.String("SystemPowerSupplyRevisionLevel", v.SystemPowerSupplyRevisionLevel);
    json.Number("SystemPowerSupplyMaxPowerCapacity", N(v.SystemPowerSupplyMaxPowerCapacity));
    json.Number("SystemPowerSupplyCharacteristics", N(v.SystemPowerSupplyCharacteristics));
    // The three handles in this group refer to other structures by number and are not resolved.
    // Nothing is filtered either: a handle stored as 0xFFFF appears as 65535.
    json.Number("SystemPowerSupplyInputVoltageProbeHandle", N(v.SystemPowerSupplyInputVoltageProbeHandle));
    json.Number("SystemPowerSupplyCoolingDeviceHandle", N(v.SystemPowerSupplyCoolingDeviceHandle));
    json.Number("SystemPowerSupplyInputCurrentProbeHandle", N(v.SystemPowerSupplyInputCurrentProbeHandle));
    json.Strings("OEMStrings", v.OEMStrings);
    json.Strings("SystemConfigurationOptions", v.SystemConfigurationOptions);
    json.Strings("BIOSLanguages", v.BIOSLanguages);
    json.Number("BIOSInstallableLangCount", N(v.BIOSInstallableLangCount));
    // The index is written as stored and is not used to pick an entry from BIOSLanguages, so a
    // reader that wants the language name has to do that step.
    json.Number("BIOSCurrentLangIndex", N(v.BIOSCurrentLangIndex));
    // The four settings share a nested object, which must be closed before the next keys or those
    // would land inside HardwareSecurity.
    json.BeginObject("HardwareSecurity");
    json.Number("PowerOnPassword", N(v.HardwareSecurity.PowerOnPassword));
    json.Number("KeyboardPassword", N(v.HardwareSecurity.KeyboardPassword));
    json.Number("AdministratorPassword", N(v.HardwareSecurity.AdministratorPassword));
    json.Number("FrontPanelReset", N(v.HardwareSecurity.FrontPanelReset));
    json.EndObject();
    json.String("HPProLiantSystemRackLocator", v.HPProLiantSystemRackLocator);
    json.String("WindowsProductKey", v.WindowsProductKey);
}

void WriteLists(core::JsonWriter& json, const TSMBIOSValues& v) {
    // Processors and memory devices have writers that open their own objects, so they use plain
    // loops between BeginArray and EndArray. The simpler records below go through List with a
    // lambda that writes members only. Moving a record from one style to the other means moving
    // the BeginObject and EndObject calls as well.
    json.BeginArray("Processors");
    for (const auto& p : v.Processors) {
        WriteProcessor(json, p);
    }
    json.EndArray();
    json.BeginArray("MemoryDevices");
    for (const auto& d : v.MemoryDevices) {
        WriteMemoryDevice(json, d);
    }
    json.EndArray();
    List(json, "MemoryModules", v.MemoryModules, [&](const TSMBIOS_MemoryModule& m) {
        json.String("Socket", m.Socket);
        json.Number("Speed", N(m.Speed));
        json.Number("Size", N(m.Size));
        // A single number covers all the module's types; unlike the Device text of MemoryDevices,
        // it is not translated.
        json.Number("Types", N(m.Types));
    });
    List(json, "Caches", v.Caches, [&](const TSMBIOS_Cache& c) {
        json.String("Designation", c.Designation);
        // Both sizes and the speed go out without a unit or any conversion.
        json.Number("MaxSize", N(c.MaxSize));
        json.Number("InstalledSize", N(c.InstalledSize));
        json.Number("SRAMType", N(c.SRAMType));
        json.Number("Typ", N(c.Typ));
        json.Number("Associativity", N(c.Associativity));
        json.Number("Speed", N(c.Speed));
    });
    List(json, "Ports", v.Ports, [&](const TSMBIOS_Port& p) {
        json.String("InternalDesignator", p.InternalDesignator);
        json.String("ExternalDesignator", p.ExternalDesignator);
        json.Number("InternalConnector", N(p.InternalConnector));
        json.Number("ExternalConnector", N(p.ExternalConnector));
        json.Number("Typ", N(p.Typ));
    });
    List(json, "Slots", v.Slots, [&](const TSMBIOS_Slot& s) {
        json.String("Designation", s.Designation);
        json.Number("Typ", N(s.Typ));
        json.Number("DataBus", N(s.DataBus));
        json.Number("ID", N(s.ID));
        json.Number("Usage", N(s.Usage));
        json.Number("Length", N(s.Length));
        // Together with the next three members this gives the slot's bus location, already split
        // into parts. The keys differ from those in OnBoardDevicesEx, which uses
        // SegmentGroupNumber, DeviceNumber and FunctionNumber, so code that matches a device to a
        // slot has to map the names.
        json.Number("SegmentGroup", N(s.SegmentGroup));
        json.Number("BusNumber", N(s.BusNumber));
        json.Number("DevNumber", N(s.DevNumber));
        json.Number("FuncNumber", N(s.FuncNumber));
        json.Number("DataBusWidth", N(s.DataBusWidth));
        json.Number("PeerGroupingCount", N(s.PeerGroupingCount));
        json.Number("Info", N(s.Info));
        json.Number("PhysWidth", N(s.PhysWidth));
        json.Number("Pitch", N(s.Pitch));
    });
    List(json, "OnBoardDevices", v.OnBoardDevices, [&](const TSMBIOS_OnBoardDevice& d) {
        json.String("DeviceName", d.DeviceName);
        json.Number("Typ", N(d.Typ));
        // Status is a yes or no value for both on-board lists, while the Status of probes and
        // cooling devices is a numeric code.
        json.Bool("Status", d.Status);
    });
    // Kept apart from OnBoardDevices because these records carry more: an instance number and a
    // bus location. The two lists are not merged or checked for duplicates, so a device described
    // by both kinds of record appears in both arrays.
    List(json, "OnBoardDevicesEx", v.OnBoardDevicesEx, [&](const TSMBIOS_OnBoardDeviceEx& d) {
        json.String("DeviceName", d.DeviceName);
        json.Number("Typ", N(d.Typ));
        json.Number("Instance", N(d.Instance));
        json.Number("SegmentGroupNumber", N(d.SegmentGroupNumber));
        json.Number("BusNumber", N(d.BusNumber));
        json.Number("DeviceNumber", N(d.DeviceNumber));
        json.Number("FunctionNumber", N(d.FunctionNumber));
        json.Bool("Status", d.Status);
    });
    // Only the first pair spells out its type; the compiler deduces the element type of the list
    // from it and converts the two braces that follow. The pairs hold pointers because whole
    // vectors in the list would be copied. They point at members of v, so they are never null and
    // remain valid during the loop. The arrays come out in the order voltage, temperature,
    // current.
    for (const auto& [key, probes] :
         {std::pair<std::string_view, const std::vector<TSMBIOS_Probe>*>{"VoltageProbes", &v.VoltageProbes},
          {"TemperatureProbes", &v.TemperatureProbes},
          {"CurrentProbes", &v.CurrentProbes}}) {
        json.BeginArray(key);
        for (const auto& p : *probes) {
            WriteProbe(json, p);
        }
        json.EndArray();
    }
    List(json, "CoolingDevices", v.CoolingDevices, [&](const TSMBIOS_CoolingDevice& c) {
        // A reference by handle, comparable with the Handle values in Tables; the temperature
        // probe itself is not looked up, and the entries of TemperatureProbes carry no handle to
        // match it with.
        json.Number("TemperatureProbeHandle", N(c.TemperatureProbeHandle));
        json.String("Description", c.Description);
        json.Number("Status", N(c.Status));
        json.Number("Typ", N(c.Typ));
        json.Number("NominalSpeed", N(c.NominalSpeed));
        json.Number("GroupUnit", N(c.GroupUnit));
    });
    // Several facts appear in two forms, one plain and one with the SBDS prefix, and neither
    // replaces the other. The types differ too: SerialNumber is text but SBDSSerialNumber is a
    // number, while DeviceChemistry is a number but SBDSDeviceChemistry is text.
    List(json, "Batteries", v.Batteries, [&](const TSMBIOS_Battery& b) {
        json.String("Location", b.Location);
        json.String("Manufacturer", b.Manufacturer);
        json.String("ManufacturerDate", b.ManufacturerDate);
        json.String("SerialNumber", b.SerialNumber);
        json.String("DeviceName", b.DeviceName);
        json.Number("DeviceChemistry", N(b.DeviceChemistry));
        json.Number("DesignCapacity", N(b.DesignCapacity));
        json.Number("DesignVoltage", N(b.DesignVoltage));
        json.String("SBDSVersionNumber", b.SBDSVersionNumber);
        json.Number("MaxErrorInBatData", N(b.MaxErrorInBatData));
        json.Number("SBDSSerialNumber", N(b.SBDSSerialNumber));
        json.Number("SBDSManufactureDate", N(b.SBDSManufactureDate));
        json.String("SBDSDeviceChemistry", b.SBDSDeviceChemistry);
        // Written beside DesignCapacity and not applied to it here.
        json.Number("DesignCapacityMultiplier", N(b.DesignCapacityMultiplier));
        json.Number("OEMSpec", N(b.OEMSpec));
    });
    List(json, "ManagementDevices", v.ManagementDevices, [&](const TSMBIOS_ManagementDevice& m) {
        json.String("Description", m.Description);
        json.Number("Typ", N(m.Typ));
        json.Number("Address", N(m.Address));
        json.Number("AddressType", N(m.AddressType));
    });
    List(json, "TPMDevices", v.TPMDevices, [&](const TSMBIOS_TPMDevice& t) {
        json.String("VendorID", t.VendorID);
        json.Number("MajorSpecVersion", N(t.MajorSpecVersion));
        json.Number("MinorSpecVersion", N(t.MinorSpecVersion));
        // The two firmware values stay separate numbers, since they are not joined or formatted as
        // a version at this point.
        json.Number("FirmwareVersion1", N(t.FirmwareVersion1));
        json.Number("FirmwareVersion2", N(t.FirmwareVersion2));
        json.String("Description", t.Description);
        json.Number("Chars", N(t.Chars));
        json.Number("OEMDef", N(t.OEMDef));
    });
    // The key follows the field in TSMBIOSValues, not the record type, which ends in 204.
    // DeviceFunction is one number here, whereas Slots and OnBoardDevicesEx give device and
    // function separately.
    List(json, "HP209", v.HP209, [&](const TSMBIOS_HP_204& n) {
        json.Number("BusNumber", N(n.BusNumber));
        json.Number("DeviceFunction", N(n.DeviceFunction));
        json.String("MAC", n.MAC);
    });
    List(json, "HP221", v.HP221, [&](const TSMBIOS_HP_221& f) {
        json.String("Name", f.Name);
        json.String("Version", f.Version);
    });
}

}  // namespace

// Expects a collector that has already been through DecodeTable or RefreshData, as both callers in
// the dump command code arrange. It opens no object of its own, which lets WriteMachineSmbios put
// the identity values in front of these members in the same object.
void WriteSmbios(core::JsonWriter& json, const TOrdex_SMBIOS& smbios) {
    const auto& reader = smbios.Reader();
    const auto& v = smbios.Values();
    json.String("VersionString", smbios.VersionString());
    json.Number("Size", N(reader.Size()));
    json.Number("TableCount", N(reader.TableCount()));
    json.String("SystemString", smbios.SystemString());
    json.Number("InstalledMemory", N(smbios.InstalledMemory()));
    json.String("MemoryType", smbios.MemoryType());
    WriteBios(json, v);
    WriteSystemAndBoard(json, v);
    WriteChassis(json, v);
    WriteMemoryArrays(json, v);
    WritePowerSupplyAndMisc(json, v);
    WriteLists(json, v);
    json.BeginArray("Tables");
    // Lists every table the reader holds, including types that have no helper above, but gives
    // only its header and position, not its contents.
    for (const auto& t : reader.Tables()) {
        json.BeginObject();
        json.Number("Typ", N(t.Header.Typ));
        // In SMBIOS this length covers the formatted part of a structure and not the strings after
        // it. A structure at offset 0 with length 24 is followed by at least two zero bytes, so
        // the next one starts at 26 or later; use the Offset of the next entry instead of adding
        // up lengths.
        json.Number("Length", N(t.Header.Length));
        json.Number("Handle", N(t.Header.Handle));
        json.Number("Offset", N(t.Offset));
        json.String("Name", t.Name);
        json.Number("Index", N(t.Index));
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace qinfo
