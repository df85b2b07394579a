/*
 * Decodes two raw NVMe blocks into plain structs by fixed byte offsets. Each decoder checks the
 * length once, before any field is read, and returns nullopt if the block is too short. The health
 * decoder narrows its 16-byte counters through one helper, which records lost high bits in a flag
 * they share.
 */
#include "inventory/storage/nvme.h"

#include "core/byte_reader.h"
#include "inventory/storage/storage_text.h"

namespace inventory::storage {
namespace {

std::uint64_t Counter128(const core::ByteReader& r, std::size_t offset, bool& saturated) {
    // The flag is only ever raised here, so one oversized counter keeps it set whatever the
    // following counters hold.
    if (r.U64(offset + 8) != 0) {
        saturated = true;
    }
    return r.U64(offset);
}

}  // namespace

std::optional<NvmeIdentify> DecodeNvmeIdentify(std::span<const std::uint8_t> block) {
    if (block.size() < 72) {
        return std::nullopt;
    }
    NvmeIdentify id;
    // The identifier is little-endian: bytes 34 12 give 0x1234.
    id.VendorId = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
    id.Serial = FieldText(block.subspan(4, 20));
    id.Model = FieldText(block.subspan(24, 40));
    id.Firmware = FieldText(block.subspan(64, 8));
    return id;
}

std::optional<NvmeHealth> DecodeNvmeHealth(std::span<const std::uint8_t> log) {
    if (log.size() < kNvmeHealthLogSize) {
        return std::nullopt;
    }
    // A longer buffer is accepted, but the reader is confined to the log page itself.
    const core::ByteReader r(log.first(kNvmeHealthLogSize));
    NvmeHealth h;
    h.CriticalWarning = r.U8(0);
    h.CompositeKelvin = r.U16(1);
    h.AvailableSpare = r.U8(3);
    h.SpareThreshold = r.U8(4);
    h.PercentageUsed = r.U8(5);
    bool& s = h.Saturated;
    h.DataUnitsRead = Counter128(r, 32, s);
    h.DataUnitsWritten = Counter128(r, 48, s);
    h.HostReadCommands = Counter128(r, 64, s);
    h.HostWriteCommands = Counter128(r, 80, s);
    h.BusyMinutes = Counter128(r, 96, s);
    h.PowerCycles = Counter128(r, 112, s);
    h.PowerOnHours = Counter128(r, 128, s);
    h.UnsafeShutdowns = Counter128(r, 144, s);
    h.MediaErrors = Counter128(r, 160, s);
    h.ErrorLogEntries = Counter128(r, 176, s);
    h.WarningTempMinutes = r.U32(192);
    h.CriticalTempMinutes = r.U32(196);
    for (std::size_t i = 0; i < 8; ++i) {
        h.SensorKelvin[i] = r.U16(200 + 2 * i);
    }
    return h;
}

}  // namespace inventory::storage
