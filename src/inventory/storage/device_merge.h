#pragma once
// Filling and combining device records: identify blocks, the SMART attribute scan, merging.
#include <cstdint>
#include <span>
#include <string>

#include "inventory/storage/device_info.h"

namespace inventory::storage {

// Stores the block in IdentifyDeviceData and takes model, revision, serial, world wide name, rotation
// rate, SMART support and state, buffer size and ECC code from it. A block whose model holds a control
// character empties Model and gives nothing else. False when the block is shorter than 512 bytes.
bool ApplyIdentifyBlock(std::span<const std::uint8_t> block, TDeviceInfo& r);

// Walks the 30 entries of the SMART block: 190 or 194 set Temperature from raw byte 0 (a later entry
// wins), 9 sets PowerOnHours from raw bytes 0-3. With `hostCounters` also 242 -> TotalLBARead and
// 241 -> TotalLBAWritten (the six raw bytes). Returns whether some entry has a non-zero identifier.
bool ScanSmartAttributes(TDeviceInfo& r, bool hostCounters);

// Copies the first 362 bytes of a SMART data area into the block (short data leaves the rest zero).
void StoreSmartBlock(std::span<const std::uint8_t> data, SMART_DATA& block);

// The NVMe health log into the record: temperature, hours, percentage used, data units, the two
// SMART entries (194 and 9) that keep the attribute form readable, and the log itself.
bool ApplyNvmeHealthLog(std::span<const std::uint8_t> log, TDeviceInfo& r);

// Takes each field of `source` whose value in `target` is still unknown (empty, 0, false, -1; device
// type 34); a serial shorter than 5 characters yields to a longer one; the SMART block always comes
// from the source.
void MergeDeviceInfo(const TDeviceInfo& source, TDeviceInfo& target);

// "SCSI", "ATA", "SATA", "NVMe", ...; any other value "Unknown (0x%x)", or empty when `blank`.
std::string BusTypeText(std::uint32_t busType, bool blank);

}  // namespace inventory::storage
