/*
 * Gives names to the numeric codes and bit positions found in SMBIOS structures, so that decoders
 * can cast a table byte or mask straight to a member. The order of the members is therefore the
 * data: inserting, removing or reordering one shifts the meaning of those after it. Plain
 * enumerations are reached by a cast, while the bit-numbered ones are wrapped in an EnumSet over
 * an integer mask. New values belong at the end, together with the matching count or set size.
 */
#pragma once
// Enumerations of decoded SMBIOS values. Unless said otherwise member n stands for table value n + 1;
// a value outside an enumeration keeps its number (the member names stop there).
#include <cstdint>

#include "inventory/enum_set.h"

namespace inventory {

// Table value 3 is smchDesktop, stored as 2, and the last member, smchBladeEnc, is table value 29.
enum TSMBIOS_Chassis : std::uint8_t {
    smchOther,
    smchUnknown,
    smchDesktop,
    smchLowProfileDesktop,
    smchPizzaBox,
    smchMiniTower,
    smchTower,
    smchPortable,
    smchLapTop,
    smchNotebook,
    smchHandHeld,
    smchDockingStation,
    smchAllInOne,
    smchSubNotebook,
    smchSpaceSaving,
    smchLunchBox,
    smchMainServer,
    smchExpansion,
    smchSubChassis,
    smchBusExpansion,
    smchPeripheral,
    smchRAID,
    smchRackMount,
    smchSealedCasePC,
    smchMultiSystem,
    smchCompactPCI,
    smchAdvTCA,
    smchBlade,
    smchBladeEnc
};
// Equals the number of members above and has to grow with them.
inline constexpr unsigned kChassisCount = 29;

// Table value 9 becomes 8, smffDIMM. A table value of 0 wraps to 255 when one is subtracted in a
// byte, which lies outside the named members.
enum TSMBIOS_MemoryFormFactor : std::uint8_t {
    smffOther,
    smffUnknown,
    smffSIMM,
    smffSIP,
    smffChip,
    smffDIP,
    smffZIP,
    smffPropCard,
    smffDIMM,
    smffTSOP,
    smffRowChip,
    smffRIMM,
    smffSODIMM,
    smffSRIMM,
    smffFBDIMM,
    smffDie,
    smffCAMM,
    smffCUDIMM,
    smffCSODIMM
};
inline constexpr unsigned kMemoryFormFactorCount = 19;

// Member n is bit n of the type-detail word.
enum TSMBIOS_MemoryTypeDetail : std::uint8_t {
    // Bit 0 has a member of its own so that the later ones keep their bit numbers: mtdSynchronous
    // is bit 7, mask 0x0080, and mtdRegistered is bit 13, mask 0x2000.
    mtdReserved,
    mtdOther,
    mtdUnknown,
    mtdFastPaged,
    mtdStaticColumn,
    mtdPseudoStatic,
    mtdRAMBUS,
    mtdSynchronous,
    mtdCMOS,
    mtdEDO,
    mtdWindowDRAM,
    mtdCacheDRAM,
    mtdNonVolatile,
    mtdRegistered,
    mtdUnbuffered,
    mtdLRDIMM
};
using TSMBIOS_MemoryTypeDetails = EnumSet<TSMBIOS_MemoryTypeDetail, std::uint16_t, 16>;

// Member n is table value n.
enum TSMBIOS_MemoryTechnology : std::uint8_t {
    // There is no offset of one here: table value 3 is mtDRAM itself, so the byte is cast without
    // subtracting.
    mtNA,
    mtOther,
    mtUnknown,
    mtDRAM,
    mtNVDIMMN,
    mtNVDIMMF,
    mtNVDIMMP,
    mtIntelPersistentMemory
};

enum TSMBIOS_MemoryDeviceType : std::uint8_t {
    smmdOther,
    smmdUnknown,
    smmdDRAM,
    smmdEDRAM,
    smmdVRAM,
    smmdSRAM,
    smmdRAM,
    smmdROM,
    smmdFLASH,
    smmdEEPROM,
    smmdFEPROM,
    smmdEPROM,
    smmdCDRAM,
    smmd3DRAM,
    smmdSDRAM,
    smmdSGRAM,
    smmdRDRAM,
    smmdDDR,
    smmdDDR2,
    smmdDDR2FBDIMM,
    // The three reserved members hold places for table values 15h to 17h. Without them smmdDDR3,
    // table value 18h stored as 23, and its successors would be three too low.
    smmdReserved15h,
    smmdReserved16h,
    smmdReserved17h,
    smmdDDR3,
    smmdFBD2,
    smmdDDR4,
    smmdLPDDR,
    smmdLPDDR2,
    smmdLPDDR3,
    smmdLPDDR4,
    smmdLogicalNonVolatiledevice,
    smmdHBM,
    smmdHBM2,
    smmdDDR5,
    smmdLPDDR5,
    smmdHBM3,
    smmdMRDIMM
};
// One more than the last member, smmdMRDIMM, which is 36.
inline constexpr unsigned kMemoryDeviceTypeCount = 37;

// Bit n of BIOSCharacteristics is member n.
enum TSMBIOS_BIOSChar : std::uint8_t {
    // Members are positions in a 32-bit mask, so smbcUEFISpec at position 28 is 0x10000000. The
    // set size of 30 covers positions 0 to 29.
    smbcISA,
    smbcMCA,
    smbcEISA,
    smbcPCI,
    smbcPCMCIA,
    smbcPNP,
    smbcAPM,
    smbcFlashBIOS,
    smbcBIOSShadow,
    smbcVLVESA,
    smbcESCD,
    smbcBootFromCD,
    smbcSelectableBoot,
    smbcBIOSROMSocketed,
    smbcBootFromPCCard,
    smbcEDD,
    smbcNECPC98,
    smbcACPI,
    smbcUSBLegacy,
    smbcAGP,
    smbcI2OBoot,
    smbcLS120Boot,
    smbcATAPIZIPDriveBoot,
    smbcIEE1394Boot,
    smbcSmartBattery,
    smbcBIOSBootSpec,
    smbcFKINSBoot,
    smbcTCD,
    smbcUEFISpec,
    smbcVM
};
using TSMBIOS_BIOSChars = EnumSet<TSMBIOS_BIOSChar, std::uint32_t, 30>;

enum TSMBIOS_PMALocation : std::uint8_t {
    pmalOther,
    pmalUnknown,
    pmalSystemBoard,
    pmalISAAddOnCard,
    pmalEISAAddOnCard,
    pmalPCIAddOnCard,
    pmalMCAAddOnCard,
    pmalPCMCIAAddOnCard,
    pmalProprietaryAddOnCard,
    pmalNuBus,
    pmalPC98C20,
    pmalPC98C24,
    pmalPC98E,
    pmalPC98LocalBus
};
// Table value 3 is pmauSystemMemory, stored as 2.
enum TSMBIOS_PMAUse : std::uint8_t {
    pmauOther,
    pmauUnknown,
    pmauSystemMemory,
    pmauVideoMemory,
    pmauFlashMemory,
    pmauNonVolatileRAM,
    pmauCacheMemory
};
// Table value 6 is pmaectMultibitECC, stored as 5.
enum TSMBIOS_PMAErrorCorrectionType : std::uint8_t {
    pmaectOther,
    pmaectUnknown,
    pmaectNone,
    pmaectParity,
    pmaectSinglebitECC,
    pmaectMultibitECC,
    pmaectCRC
};

// Processor upgrade (socket) kinds; member n for table value n + 1.
using TSMBIOS_Upgrade = std::uint8_t;

}  // namespace inventory
