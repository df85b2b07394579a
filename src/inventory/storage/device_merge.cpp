/*
 * Turns raw identify, SMART and NVMe health bytes into fields of a device record, and combines two
 * records of the same device. The Apply and Store functions keep the raw bytes beside the decoded
 * values, so later readers can decode them again. The attribute scan works on the block held in
 * the record, so that block must be stored before the scan runs. Merging fills gaps in the target
 * field by field, treating a marker value such as 0, -1 or an empty string as unknown.
 */
#include "inventory/storage/device_merge.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/text.h"
#include "inventory/storage/ata_identify.h"
#include "inventory/storage/nvme.h"
#include "inventory/storage/smart_attributes.h"

namespace inventory::storage {
namespace {

// Indexed directly by the bus type number, so the order of the entries matters and a new name goes
// at the end. Entry 0 is a filler that BusTypeText skips.
constexpr std::string_view kBusTypes[] = {
    "",
    "SCSI",
    "ATAPI",
    "ATA",
    "IEEE 1394 (FireWire)",
    "SSA",
    "Fibre channel",
    "USB",
    "RAID",
    "iSCSI",
    "Serial SCSI",
    "SATA",
    "SD",
    "MMC",
    "Virtual",
    "File-backed Virtual",
    "Spaces",
    "NVMe",
    "SCM",
    "UFS",
};

// The marker is passed per call because a field may have more than one. When the source is unknown
// too, the copy does no harm.
template <typename T>
void TakeIfUnknown(T& target, const T& source, const T& unknown) {
    if (target == unknown) {
        target = source;
    }
}

// Writes one 12-byte table entry: the identifier at byte 0 and up to six raw bytes from byte 5.
// The bytes between are left as they are, so the caller clears the block first.
void SetEntry(SMART_DATA& block, std::size_t index, std::uint8_t id, std::span<const std::uint8_t> raw) {
    const std::size_t at = kSmartTableOffset + index * kSmartAttributeSize;
    block[at] = id;
    for (std::size_t i = 0; i < raw.size() && i < 6; ++i) {
        block[at + 5 + i] = raw[i];
    }
}

}  // namespace

bool ApplyIdentifyBlock(std::span<const std::uint8_t> block, TDeviceInfo& r) {
    if (block.size() < kIdentifySize) {
        return false;
    }
    std::copy_n(block.begin(), kIdentifySize, r.IdentifyDeviceData.begin());
    const auto id = DecodeAtaIdentify(block);
    if (!id) {
        // The raw block stays stored and the result is still true, so a caller sees an answered
        // query with an empty model.
        r.Model.clear();
        return true;
    }
    r.Model = id->Model;
    r.Revision = id->Revision;
    r.SerialNumber = id->Serial;
    // Unlike the fields above, an absent name does not erase one the record already holds.
    if (!id->WorldWideName.empty()) {
        r.WorldWideName = id->WorldWideName;
    }
    r.NominalMediaRotationRate = id->RotationRate;
    r.SMARTSupport = id->SMARTSupport;
    r.SMARTActive = id->SMARTActive;
    r.CtlBufSize = id->CtlBufSize;
    r.ECCCode = id->ECCCode;
    return true;
}

bool ScanSmartAttributes(TDeviceInfo& r, bool hostCounters) {
    bool any = false;
    for (std::size_t i = 0; i < kSmartAttributeCount; ++i) {
        const std::size_t at = kSmartTableOffset + i * kSmartAttributeSize;
        const std::uint8_t id = r.SMART[at];
        const std::uint8_t* raw = &r.SMART[at + 5];
        any = any || id != 0;
        if (id == 190 || id == 194) {
            r.Temperature = raw[0];
        } else if (id == 9) {
            // The raw value is little-endian: bytes 10 27 00 00 (hex) give 0x2710, or 10000 hours.
            // Each byte is widened to unsigned before the shift, so a top byte of 80h or more
            // cannot run into a sign bit.
            r.PowerOnHours = static_cast<std::uint32_t>(raw[0]) | (static_cast<std::uint32_t>(raw[1]) << 8) |
                             (static_cast<std::uint32_t>(raw[2]) << 16) |
                             (static_cast<std::uint32_t>(raw[3]) << 24);
        }
        if (hostCounters && (id == 241 || id == 242)) {
            std::uint64_t value = 0;
            // Runs from the highest byte down, so raw byte 0 ends up as the lowest of the 48 bits.
            for (int b = 5; b >= 0; --b) {
                value = (value << 8) | raw[b];
            }
            (id == 242 ? r.TotalLBARead : r.TotalLBAWritten) = value;
        }
    }
    return any;
}

void StoreSmartBlock(std::span<const std::uint8_t> data, SMART_DATA& block) {
    // Clearing first keeps bytes of an earlier, longer block from surviving behind short data.
    block.fill(0);
    std::copy_n(data.begin(), std::min(data.size(), block.size()), block.begin());
}

bool ApplyNvmeHealthLog(std::span<const std::uint8_t> log, TDeviceInfo& r) {
    const auto h = DecodeNvmeHealth(log);
    if (!h) {
        return false;
    }
    r.SMARTSupport = r.SMARTActive = true;
    r.Temperature = static_cast<std::int16_t>(static_cast<int>(h->CompositeKelvin) - 273);
    r.PowerOnHours = static_cast<std::uint32_t>(h->PowerOnHours);
    r.UsedPercentage = h->PercentageUsed;
    r.TotalLBARead = h->DataUnitsRead;
    r.TotalLBAWritten = h->DataUnitsWritten;
    // Entry 194 carries kelvin here, low byte first: 310 K is stored as 36 01 (hex). Temperature
    // is therefore set above from the decoded log; ScanSmartAttributes on this block would read 54
    // instead of 37.
    const std::uint8_t kelvin[2] = {log[1], log[2]};
    r.SMART.fill(0);
    SetEntry(r.SMART, 0, 194, kelvin);
    SetEntry(r.SMART, 1, 9, log.subspan(128, 6));
    r.NvmeHealthLog.assign(log.begin(), log.begin() + kNvmeHealthLogSize);
    return true;
}

void MergeDeviceInfo(const TDeviceInfo& s, TDeviceInfo& t) {
    TakeIfUnknown(t.Removable, s.Removable, false);
    // Two markers mean unknown here, 34 and 0, so a target holding either takes the source's type.
    TakeIfUnknown(t.DeviceType, s.DeviceType, 34u);
    TakeIfUnknown(t.DeviceType, s.DeviceType, 0u);
    TakeIfUnknown(t.MediaType, s.MediaType, 0u);
    for (auto field : {&TDeviceInfo::VolumeLabel, &TDeviceInfo::Model, &TDeviceInfo::Description,
                       &TDeviceInfo::LogicalSerial, &TDeviceInfo::Revision, &TDeviceInfo::WorldWideName,
                       &TDeviceInfo::DosDevice, &TDeviceInfo::FileSystem}) {
        TakeIfUnknown(t.*field, s.*field, std::string());
    }
    TakeIfUnknown(t.Number, s.Number, kUnknownNumber);
    TakeIfUnknown(t.Number, s.Number, 0u);
    TakeIfUnknown(t.BusType, s.BusType, 0u);
    for (auto field : {&TDeviceInfo::HaId, &TDeviceInfo::PathId, &TDeviceInfo::Target, &TDeviceInfo::Lun,
                       &TDeviceInfo::LayoutIndex}) {
        TakeIfUnknown(t.*field, s.*field, -1);
    }
    TakeIfUnknown(t.CtlBufSize, s.CtlBufSize, 0u);
    TakeIfUnknown(t.ECCCode, s.ECCCode, 0u);
    for (auto field :
         {&TDeviceInfo::SMARTSupport, &TDeviceInfo::SMARTActive, &TDeviceInfo::HasNoSeekPenalty,
          &TDeviceInfo::SSD, &TDeviceInfo::Read_CDR, &TDeviceInfo::Read_CDRW, &TDeviceInfo::Write_CDR,
          &TDeviceInfo::Write_CDRW, &TDeviceInfo::Read_DVDROM, &TDeviceInfo::Read_DVDR,
          &TDeviceInfo::Read_DVDRAM, &TDeviceInfo::Write_DVDR, &TDeviceInfo::Write_DVDRAM}) {
        TakeIfUnknown(t.*field, s.*field, false);
    }
    TakeIfUnknown(t.Temperature, s.Temperature, std::int16_t{0});
    TakeIfUnknown(t.PowerOnHours, s.PowerOnHours, 0u);
    TakeIfUnknown(t.ClusterSize, s.ClusterSize, 0u);
    TakeIfUnknown(t.LengthInBytes, s.LengthInBytes, std::int64_t{0});
    TakeIfUnknown(t.LogicalSize, s.LogicalSize, std::uint64_t{0});
    TakeIfUnknown(t.NominalMediaRotationRate, s.NominalMediaRotationRate, std::uint16_t{0});
    // Lengths are compared after trimming, but the serial is copied untrimmed. A target of "A1"
    // yields to "A1B2C3", while "12345" stays even against a longer one.
    if (core::Trim(t.SerialNumber).size() < 5 &&
        core::Trim(s.SerialNumber).size() > core::Trim(t.SerialNumber).size()) {
        t.SerialNumber = s.SerialNumber;
    }
    // Copied without a test, so a source whose block was not read clears the target's block.
    t.SMART = s.SMART;
    // Beyond the listed fields: the identify block and the health log follow the data they explain.
    if (t.IdentifyDeviceData == std::array<std::uint8_t, 512>{}) {
        t.IdentifyDeviceData = s.IdentifyDeviceData;
    }
    if (t.NvmeHealthLog.empty()) {
        t.NvmeHealthLog = s.NvmeHealthLog;
    }
}

std::string BusTypeText(std::uint32_t busType, bool blank) {
    // 17 gives "NVMe"; 20 is past the table and gives "Unknown (0x14)" or an empty string.
    if (busType >= 1 && busType < std::size(kBusTypes)) {
        return std::string(kBusTypes[busType]);
    }
    if (blank) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "Unknown (0x%x)", busType);
    return text;
}

}  // namespace inventory::storage
