/*
 * Translates raw replies from Windows storage requests into device record fields or small result
 * values. The Apply functions write into a caller's record, and only after their length check has
 * passed; the Decode and Data functions return an optional and touch no record. Table replies go
 * through a shared bound on the entry count, then are built in a local list that replaces the old
 * one. The Data functions return views into the reply buffer, so that buffer must outlive them.
 * ApplyLayout and ApplyLayoutEx fill the same Layout field, so the later successful call wins.
 */
#include "inventory/storage/storage_answers.h"

#include <algorithm>
#include <cstdio>

#include "core/byte_reader.h"
#include "core/text.h"
#include "inventory/storage/storage_text.h"
#include "inventory/storage/storage_wire.h"

namespace inventory::storage {
namespace {

// Entries that lie whole inside the answer, at most `count`.
std::size_t EntriesInside(const core::ByteReader& r, std::size_t first, std::size_t size,
                          std::uint32_t count) {
    // Without this test the unsigned subtraction below would wrap for a short answer and allow a
    // huge count.
    if (r.Size() < first) {
        return 0;
    }
    // The count in the answer is only an upper limit: with 100 bytes, entries from byte 8 and 32
    // bytes each, a claimed 5 becomes (100 - 8) / 32 = 2.
    return std::min<std::size_t>(count, (r.Size() - first) / size);
}

// A NUL-ended text inside the answer at `offset`; empty for offset 0 or outside.
std::string TextAt(Bytes answer, std::uint32_t offset) {
    if (offset == 0 || offset >= answer.size()) {
        return {};
    }
    std::string text;
    // The end of the answer also ends the text, so a missing NUL cannot lead the loop outside.
    for (std::size_t i = offset; i < answer.size() && answer[i] != 0; ++i) {
        text += static_cast<char>(answer[i]);
    }
    return text;
}

}  // namespace

bool ApplyDeviceNumber(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    // Eight bytes cover the device type and the number; the partition number that follows is not
    // needed, so its absence is no failure.
    if (!b.Has(0, 8)) {
        return false;
    }
    r.Number = b.U32(4);
    return true;
}

bool ApplyLengthInfo(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    if (!b.Has(0, 8)) {
        return false;
    }
    r.LengthInBytes = static_cast<std::int64_t>(b.U64(0));
    return true;
}

bool ApplyScsiAddress(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    if (!b.Has(0, wire::kScsiAddressSize)) {
        return false;
    }
    // The first four bytes hold the structure's own length, so the address starts at byte 4.
    r.HaId = b.U8(4);
    r.PathId = b.U8(5);
    r.Target = b.U8(6);
    r.Lun = b.U8(7);
    return true;
}

bool ApplyMediaTypes(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    if (!b.Has(0, wire::kMediaInfoEntries)) {
        return false;
    }
    constexpr std::uint32_t kTape = 31;
    r.DeviceType = b.U32(0);
    // The device type is kept and the call succeeds even when no media entry is present. Only the
    // first entry is used.
    if (b.U32(4) >= 1 && b.Has(wire::kMediaInfoEntries, wire::kDeviceMediaInfoSize)) {
        const std::size_t info = wire::kMediaInfoEntries;
        // The entry is a union. The tape form starts with the media type and has the bus type at
        // 12, while the disk forms start with a 64-bit cylinder count, which moves the media type
        // to 8.
        if (r.DeviceType == kTape) {
            r.MediaType = b.U32(info);
            r.BusType = b.U32(info + 12);
        } else {
            r.MediaType = b.U32(info + 8);
        }
    }
    return true;
}

bool ApplyGeometry(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    if (!b.Has(0, wire::kGeometrySize)) {
        return false;
    }
    r.Geometry.Cylinders = static_cast<std::int64_t>(b.U64(0));
    r.Geometry.MediaType = b.U32(8);
    r.Geometry.TracksPerCylinder = b.U32(12);
    r.Geometry.SectorsPerTrack = b.U32(16);
    r.Geometry.BytesPerSector = b.U32(20);
    return true;
}

bool ApplyLayout(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    if (!b.Has(0, wire::kLayoutEntries)) {
        return false;
    }
    TDiskLayout layout;
    const std::size_t n = EntriesInside(b, wire::kLayoutEntries, wire::kPartitionInfoSize, b.U32(0));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = wire::kLayoutEntries + i * wire::kPartitionInfoSize;
        TPartitionInfo p;
        p.StartingOffset = static_cast<std::int64_t>(b.U64(at));
        p.Length = static_cast<std::int64_t>(b.U64(at + 8));
        // Empty slots are dropped, so a position in Layout can differ from the slot in the answer;
        // Number keeps the value the system gave.
        if (p.Length <= 0) {
            continue;
        }
        p.HiddenSectors = b.U32(at + 16);
        p.Number = b.U32(at + 20);
        p.Typ = b.U8(at + 24);
        p.BootIndicator = b.U8(at + 25) != 0;
        p.Recognized = b.U8(at + 26) != 0;
        p.Rewrite = b.U8(at + 27) != 0;
        p.Style = TPartStyle::psMBR;
        layout.push_back(std::move(p));
    }
    r.Layout = std::move(layout);
    return true;
}

bool ApplyLayoutEx(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    if (!b.Has(0, wire::kLayoutExEntries)) {
        return false;
    }
    TDiskLayout layout;
    // The extended form starts with the partition style of the disk, so the entry count is at byte
    // 4 and not at 0.
    const std::size_t n = EntriesInside(b, wire::kLayoutExEntries, wire::kPartitionInfoExSize, b.U32(4));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = wire::kLayoutExEntries + i * wire::kPartitionInfoExSize;
        TPartitionInfo p;
        const std::uint32_t style = b.U32(at);
        p.StartingOffset = static_cast<std::int64_t>(b.U64(at + 8));
        p.Length = static_cast<std::int64_t>(b.U64(at + 16));
        if (p.Length <= 0) {
            continue;
        }
        p.Number = b.U32(at + 24);
        p.Rewrite = b.U8(at + 28) != 0;
        // From byte 32 on the entry is a union chosen by style: 1 is GPT, 0 is MBR, and other
        // values are recorded as raw.
        if (style == 1) {
            p.Style = TPartStyle::psGPT;
            p.GPTType = GuidText(b.Sub(at + 32, 16));
            std::u16string name;
            // The name field holds at most 36 UTF-16 units and has no terminator when full, so the
            // loop needs both limits.
            for (std::size_t c = 0; c < 36; ++c) {
                const char16_t ch = b.U16(at + wire::kGptNameOffset + 2 * c);
                if (ch == 0) {
                    break;
                }
                name += ch;
            }
            p.Name = core::Utf16ToUtf8(name);
        } else {
            p.Style = style == 0 ? TPartStyle::psMBR : TPartStyle::psRAW;
            p.Typ = b.U8(at + 32);
            p.BootIndicator = b.U8(at + 33) != 0;
            p.Recognized = b.U8(at + 34) != 0;
            p.HiddenSectors = b.U32(at + 36);
        }
        layout.push_back(std::move(p));
    }
    r.Layout = std::move(layout);
    return true;
}

bool ApplyVolumeExtents(Bytes answer, TDeviceInfo& r) {
    const core::ByteReader b(answer);
    if (!b.Has(0, wire::kExtentsEntries)) {
        return false;
    }
    TDiskExtents extents;
    const std::size_t n = EntriesInside(b, wire::kExtentsEntries, wire::kDiskExtentSize, b.U32(0));
    for (std::size_t i = 0; i < n; ++i) {
        // The disk number takes four bytes and is followed by four of padding, because the 64-bit
        // offset is aligned to 8.
        const std::size_t at = wire::kExtentsEntries + i * wire::kDiskExtentSize;
        TDiskExtent e{b.U32(at), static_cast<std::int64_t>(b.U64(at + 8)),
                      static_cast<std::int64_t>(b.U64(at + 16))};
        if (e.ExtentLength != 0) {
            extents.push_back(e);
        }
    }
    r.DiskExtents = std::move(extents);
    return true;
}

bool ApplyCapabilitiesPage(Bytes page, TDeviceInfo& r) {
    // The page code is the low six bits; the mask drops the flag bits above it, so 0xAA is
    // accepted as well as 0x2A.
    if (page.size() < 4 || (page[0] & 0x3F) != 0x2A) {
        return false;
    }
    // Byte 2 holds the read abilities and byte 3 the write abilities, one bit each: a read byte of
    // 0x0B means CD-R, CD-RW and DVD-ROM.
    const std::uint8_t read = page[2];
    const std::uint8_t write = page[3];
    r.Read_CDR = (read & 0x01) != 0;
    r.Read_CDRW = (read & 0x02) != 0;
    r.Read_DVDROM = (read & 0x08) != 0;
    r.Read_DVDR = (read & 0x10) != 0;
    r.Read_DVDRAM = (read & 0x20) != 0;
    r.Write_CDR = (write & 0x01) != 0;
    r.Write_CDRW = (write & 0x02) != 0;
    r.Write_DVDR = (write & 0x10) != 0;
    r.Write_DVDRAM = (write & 0x20) != 0;
    return true;
}

std::optional<DeviceDescriptor> DecodeDeviceDescriptor(Bytes answer, bool swapSerialPairs) {
    const core::ByteReader b(answer);
    // Only the fixed part is required. The texts lie behind it at offsets from the start of the
    // answer, and a missing one gives an empty string without failing the call.
    if (!b.Has(0, offsetof(wire::StorageDeviceDescriptor, RawDeviceProperties))) {
        return std::nullopt;
    }
    DeviceDescriptor d;
    d.DeviceType = b.U8(8);
    d.Removable = b.U8(10) != 0;
    d.Vendor = TextAt(answer, b.U32(12));
    d.Product = TextAt(answer, b.U32(16));
    d.Revision = core::Trim(TextAt(answer, b.U32(20)));
    d.BusType = b.U32(28);
    const std::uint32_t serialOffset = b.U32(24);
    // Both 0 and 0xFFFFFFFF stand for no serial number. DecodeSerial gets everything from the
    // offset to the end of the answer.
    if (serialOffset != 0 && serialOffset < answer.size() && serialOffset != 0xFFFFFFFFu) {
        d.Serial = DecodeSerial(answer.subspan(serialOffset), swapSerialPairs);
    }
    return d;
}

std::optional<bool> DecodeSeekPenalty(Bytes answer) {
    // The flag is the byte after the 4-byte version and 4-byte size.
    if (answer.size() < 9) {
        return std::nullopt;
    }
    return answer[8] != 0;
}

std::optional<std::uint8_t> DecodeSmartVersionDeviceMap(Bytes answer) {
    if (answer.size() < wire::kVersionParamsSize) {
        return std::nullopt;
    }
    return answer[wire::kVersionIdeDeviceMap];
}

std::optional<Bytes> DriveCommandData(Bytes answer, std::size_t length) {
    // The length is tested first, so the error byte is read only from an answer long enough to
    // hold it.
    if (answer.size() < wire::kSendCmdOutData + length || answer[wire::kSendCmdOutDriverError] != 0) {
        return std::nullopt;
    }
    return answer.subspan(wire::kSendCmdOutData, length);
}

std::optional<Bytes> ScsiPassThroughData(Bytes answer, std::size_t length) {
    if (answer.size() < wire::kScsiDataOffset + length) {
        return std::nullopt;
    }
    return answer.subspan(wire::kScsiDataOffset, length);
}

std::optional<Bytes> AtaPassThroughData(Bytes answer, std::size_t length) {
    // On return the task file holds the output registers, and the one at index 6 is the status.
    constexpr std::size_t kStatus = offsetof(wire::AtaPassThroughEx, CurrentTaskFile) + 6;
    if (answer.size() < sizeof(wire::AtaPassThroughEx) + length || (answer[kStatus] & 1) != 0) {
        return std::nullopt;
    }
    return answer.subspan(sizeof(wire::AtaPassThroughEx), length);
}

std::optional<Bytes> NvmeProtocolData(Bytes answer, std::size_t length) {
    const core::ByteReader b(answer);
    constexpr std::size_t kBlock = 8;  // version, size
    if (!b.Has(0, kBlock + sizeof(wire::ProtocolSpecificData))) {
        return std::nullopt;
    }
    const std::uint32_t offset = b.U32(kBlock + offsetof(wire::ProtocolSpecificData, DataOffset));
    const std::uint32_t given = b.U32(kBlock + offsetof(wire::ProtocolSpecificData, DataLength));
    // The data offset counts from the protocol block, not from the answer, so an offset of 40
    // means byte 48. An offset inside the block itself would overlap its header fields and is
    // refused.
    if (offset < sizeof(wire::ProtocolSpecificData) || given < length || !b.Has(kBlock + offset, length)) {
        return std::nullopt;
    }
    return answer.subspan(kBlock + offset, length);
}

std::optional<Inquiry> DecodeInquiry(Bytes data, bool swapSerialPairs) {
    if (data.size() < 36) {
        return std::nullopt;
    }
    Inquiry q;
    std::string model(reinterpret_cast<const char*>(data.data() + 8), 24);
    // Control characters become spaces before trimming, so those at either end disappear too.
    q.Model = CollapseSpaces(core::Trim(ControlToSpace(model)));
    q.Revision = core::Trim(std::string(reinterpret_cast<const char*>(data.data() + 32), 4));
    // The serial number is optional: an answer of 36 to 55 bytes still gives the model and
    // revision.
    if (data.size() >= 56) {
        q.Serial = ControlToUnderscore(core::Trim(DecodeSerial(data.subspan(36, 20), swapSerialPairs)));
    }
    return q;
}

std::string GuidText(Bytes g) {
    if (g.size() < 16) {
        return {};
    }
    char text[40];
    // The first three groups are stored little-endian and are printed byte-reversed; the last
    // eight bytes keep their order. The text is 38 characters plus the NUL, which fits the 40-byte
    // buffer.
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  g[3], g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13],
                  g[14], g[15]);
    return text;
}

}  // namespace inventory::storage
