/*
 * Plain value holders for decoded firmware structures. There are no methods, so the code that
 * fills a record and the code that reads it meet only at these public fields. Plain integers start
 * at 0 and texts start empty, so a partly filled record still holds defined values. Strings are
 * owned text, not string numbers into the table, so a record does not depend on the table's
 * buffer. The three probe names are aliases of one type, so overloads cannot tell them apart.
 */
#pragma once
// One record per SMBIOS structure of the repeated types; fields follow DSP0134.
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/smbios/smbios_enums.h"

namespace inventory {

struct TSMBIOS_Processor {
    std::uint8_t Typ = 0, Family = 0;
    std::string Socket, Manufacturer, Version;
    TSMBIOS_Upgrade Upgrade = 0;
    double Voltage = 0;  // volts
    std::uint16_t Frequency = 0, ExternalClock = 0;
    std::string SerialNumber, AssetTag, PartNumber;
    // Word-wide because the standard's one-byte counts use 0xFF to refer to a later word field:
    // 300 threads do not fit a byte. Family2 serves Family in the same way when that byte is 0xFE.
    std::uint16_t CoreCount = 0, CoreEnabled = 0, ThreadCount = 0, Flags = 0, Family2 = 0, ThreadEnabled = 0;
    std::string SocketType;
};

struct TSMBIOS_MemoryModule {
    std::string Socket;
    std::uint8_t Speed = 0;
    std::uint8_t Size = 0;
    std::uint16_t Types = 0;
};

struct TSMBIOS_Cache {
    std::string Designation;
    // The standard's word form counts in 64 KB units when bit 15 is set, so 0x8010 stands for 16 *
    // 64 = 1024 here.
    std::uint32_t MaxSize = 0, InstalledSize = 0;  // kilobytes
    std::uint16_t SRAMType = 0;
    std::uint8_t Typ = 0, Associativity = 0, Speed = 0;
};

struct TSMBIOS_Port {
    std::string InternalDesignator, ExternalDesignator;
    std::uint8_t InternalConnector = 0, ExternalConnector = 0, Typ = 0;
};

struct TSMBIOS_Slot {
    std::string Designation;
    std::uint8_t Typ = 0, DataBus = 0;
    std::uint16_t ID = 0;
    std::uint8_t Usage = 0, Length = 0;
    std::uint16_t SegmentGroup = 0;
    // The standard packs device and function into one byte, bits 3-7 and 0-2: 0x1A is device 3,
    // function 2.
    std::uint8_t BusNumber = 0, DevNumber = 0, FuncNumber = 0, DataBusWidth = 0, PeerGroupingCount = 0;
    // Kept flat: peer i starts at index 5 * i, so peer 2 takes indexes 10 to 14.
    std::vector<std::uint8_t> PeerGroups;  // 5 bytes per peer
    std::uint8_t Info = 0, PhysWidth = 0;
    std::uint16_t Pitch = 0;
};

struct TSMBIOS_OnBoardDevice {
    std::string DeviceName;
    std::uint8_t Typ = 0;  // bits 0-6
    bool Status = false;   // bit 7: enabled
};

struct TSMBIOS_MemoryDevice {
    std::uint32_t TotalWidth = 0, DataWidth = 0, Size = 0;
    std::uint64_t SizeB = 0;
    TSMBIOS_MemoryFormFactor FormFactor{};
    std::string DeviceLocator, BankLocator;
    TSMBIOS_MemoryDeviceType Device{};
    TSMBIOS_MemoryTypeDetails TypeDetails;
    std::uint16_t Speed = 0, MaxSpeed = 0;
    std::string Manufacturer, SerialNumber, AssetTag, PartNumber;
    // Millivolts in the standard, unlike the processor's Voltage: 1200 is 1.2 V.
    std::uint16_t MinimumVoltage = 0, MaximumVoltage = 0, ConfiguredVoltage = 0;
    TSMBIOS_MemoryTechnology MemoryTechnology{};
    std::uint16_t OperatingModeCapability = 0;
    std::uint8_t FirmwareVersion = 0;
    std::uint16_t ModuleManufacturerID = 0, ModuleProductID = 0, SubsystemControllerManufacturerID = 0,
                  SubsystemControllerProductID = 0;
    std::uint64_t NonVolatileSize = 0, VolatileSize = 0, CacheSize = 0, LogicalSize = 0;
    // The 16-bit speeds use 0xFFFF in the standard to refer to these fields.
    std::uint32_t ExtendedSpeed = 0, ExtendedConfiguredMemorySpeed = 0;
    std::uint16_t PMIC0ManufacturerID = 0, PMIC0RevisionNumber = 0, RCDManufacturerID = 0,
                  RCDRevisionNumber = 0;
};

struct TSMBIOS_Battery {
    std::string Location, Manufacturer, ManufacturerDate, SerialNumber, DeviceName;
    std::uint8_t DeviceChemistry = 0;
    std::uint16_t DesignCapacity = 0, DesignVoltage = 0;
    std::string SBDSVersionNumber;
    std::uint8_t MaxErrorInBatData = 0;
    std::uint16_t SBDSSerialNumber = 0, SBDSManufactureDate = 0;
    std::string SBDSDeviceChemistry;
    // Scales DesignCapacity: 5000 with a multiplier of 10 is 50000 mWh.
    std::uint8_t DesignCapacityMultiplier = 0;
    std::uint32_t OEMSpec = 0;
};

struct TSMBIOS_HardwareSecurity {
    // Four two-bit settings of one byte, highest bits first: 0x64 splits into 1, 2, 1, 0.
    std::uint8_t PowerOnPassword = 0, KeyboardPassword = 0, AdministratorPassword = 0, FrontPanelReset = 0;
};

// Voltage, temperature and current probes share one layout.
struct TSMBIOS_Probe {
    std::string Description;
    std::uint8_t Location = 0, Status = 0;  // bits 0-4 and 5-7 of the location-and-status byte
    // 0x8000 is the standard's mark for an unknown value, so test for it before scaling.
    std::uint16_t Min = 0, Max = 0, Resolution = 0, Tolerance = 0, Accuracy = 0, NominalValue = 0;
};
using TSMBIOS_VoltageProbe = TSMBIOS_Probe;
using TSMBIOS_TemperatureProbe = TSMBIOS_Probe;
using TSMBIOS_CurrentProbe = TSMBIOS_Probe;

struct TSMBIOS_CoolingDevice {
    std::uint16_t TemperatureProbeHandle = 0;
    std::string Description;
    // 0x65 splits into Status 3 and Typ 5.
    std::uint8_t Status = 0, Typ = 0;  // bits 5-7 and 0-4 of the type-and-status byte
    std::uint16_t NominalSpeed = 0;
    std::uint8_t GroupUnit = 0;
};

struct TSMBIOS_ManagementDevice {
    std::string Description;
    std::uint8_t Typ = 0;
    std::uint32_t Address = 0;
    std::uint8_t AddressType = 0;
};

struct TSMBIOS_OnBoardDeviceEx {
    std::string DeviceName;
    std::uint8_t Typ = 0, Instance = 0;
    std::uint16_t SegmentGroupNumber = 0;
    std::uint8_t BusNumber = 0, DeviceNumber = 0, FunctionNumber = 0;
    bool Status = false;
};

struct TSMBIOS_TPMDevice {
    std::string VendorID;  // four characters
    std::uint8_t MajorSpecVersion = 0, MinorSpecVersion = 0;
    std::uint32_t FirmwareVersion1 = 0, FirmwareVersion2 = 0;
    std::string Description;
    std::uint64_t Chars = 0;
    std::uint32_t OEMDef = 0;
};

// Vendor type 209: one NIC per record.
struct TSMBIOS_HP_204 {
    std::uint8_t BusNumber = 0, DeviceFunction = 0;
    std::string MAC;  // "xx:xx:xx:xx:xx:xx"
};

// Vendor type 221: firmware component name and version.
struct TSMBIOS_HP_221 {
    std::string Name, Version;
};

}  // namespace inventory
