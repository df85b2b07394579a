/*
 * Decides by content which kind of SMBIOS dump a byte span holds and returns the structure table
 * with its version. Entry-point anchors are tested first, then the plausibility of a raw block,
 * and what matches neither is taken whole as a bare table. Entry-point layouts pass the address
 * and length they state through TableAt, which clips them to the file. The structures themselves
 * are not examined here.
 */
#include "inventory/smbios/smbios_dump.h"

#include <algorithm>
#include <string_view>

#include "core/byte_reader.h"
#include "inventory/smbios/firmware.h"

namespace inventory {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view anchor) {
    return bytes.size() >= anchor.size() &&
           std::equal(anchor.begin(), anchor.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// The table `length` bytes from `address`, cut to the bytes present; a table address outside the
// file means the table follows the 32-byte entry-point area.
std::vector<std::uint8_t> TableAt(std::span<const std::uint8_t> file, std::uint64_t address,
                                  std::uint64_t length) {
    constexpr std::uint64_t kDumpTableOffset = 0x20;
    // A dump can keep the physical address the table had in memory, such as 0x000E0000 in a 4 KiB
    // file, which cannot be a file offset.
    if (address >= file.size()) {
        address = kDumpTableOffset;
    }
    // The fallback offset can also lie beyond a very short file. Returning here keeps the
    // subtraction below from wrapping.
    if (address >= file.size()) {
        return {};
    }
    const std::uint64_t present = file.size() - address;
    const auto count = static_cast<std::ptrdiff_t>(std::min(length, present));
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(address);
    return {begin, begin + count};
}

// The raw block has no anchor, so plausibility stands in for one: major version 2 or 3 in byte 1,
// and a nonzero length that fits behind the 8-byte prefix. The size test comes first because the
// other tests read those bytes.
bool LooksLikeRawBlock(std::span<const std::uint8_t> file) {
    if (file.size() < 8 || (file[1] != 2 && file[1] != 3)) {
        return false;
    }
    const core::ByteReader r(file);
    const std::uint32_t length = r.U32(4);
    return length > 0 && length <= file.size() - 8;
}

}  // namespace

SmbiosDump ReadSmbiosDump(std::span<const std::uint8_t> file, const TSMBIOSHeader& bareVersion) {
    SmbiosDump dump;
    const core::ByteReader r(file);
    if (StartsWith(file, "_SM3_")) {
        dump.layout = SmbiosDumpLayout::EntryPoint;
        dump.header.MajorVersion = r.U8(7);
        dump.header.MinorVersion = r.U8(8);
        dump.header.DmiRevision = r.U8(9);
        dump.table = TableAt(file, r.U64(0x10), r.U32(0x0C));
    } else if (StartsWith(file, "_SM_")) {
        dump.layout = SmbiosDumpLayout::EntryPoint;
        dump.header.MajorVersion = r.U8(6);
        dump.header.MinorVersion = r.U8(7);
        dump.table = TableAt(file, r.U32(0x18), r.U16(0x16));
    } else if (StartsWith(file, "_DMI_")) {
        dump.layout = SmbiosDumpLayout::EntryPoint;
        // One byte packs both numbers, major in the high nibble: 0x27 gives 2 and 7.
        dump.header.MajorVersion = static_cast<std::uint8_t>(r.U8(0x0E) >> 4);
        dump.header.MinorVersion = static_cast<std::uint8_t>(r.U8(0x0E) & 0x0F);
        dump.table = TableAt(file, r.U32(0x08), r.U16(0x06));
    } else if (LooksLikeRawBlock(file)) {
        auto raw = ParseRawSmbiosBlock(file);
        dump.layout = SmbiosDumpLayout::RawBlock;
        dump.header = raw->header;
        dump.table = std::move(raw->table);
    } else {
        dump.layout = SmbiosDumpLayout::BareTable;
        dump.header = bareVersion;
        dump.table.assign(file.begin(), file.end());
    }
    // The length is taken from the bytes kept, replacing what the file or the caller's bareVersion
    // stated.
    dump.header.Length = static_cast<std::uint32_t>(dump.table.size());
    return dump;
}

}  // namespace inventory
