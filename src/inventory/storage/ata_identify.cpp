/*
 * Decodes a raw ATA IDENTIFY DEVICE block into typed fields. A block that is too short, or whose
 * model text holds control characters, gives no result, so callers must test for one. ATA numbers
 * its data in 16-bit words, so offsets are word numbers doubled.
 */
#include "inventory/storage/ata_identify.h"

#include <cstdio>

#include "core/byte_reader.h"
#include "core/text.h"
#include "inventory/storage/storage_text.h"

namespace inventory::storage {
namespace {

std::uint16_t Word(const core::ByteReader& r, std::size_t word) {
    return r.U16(word * 2);
}

}  // namespace

std::string IdentifyString(std::span<const std::uint8_t> block, std::size_t firstWord, std::size_t lastWord) {
    std::string text;
    // ATA puts the first character of a pair in the high byte, so the stored bytes "BA" come out
    // as "AB". A short block ends the text early.
    for (std::size_t w = firstWord; w <= lastWord && w * 2 + 1 < block.size(); ++w) {
        text += static_cast<char>(block[w * 2 + 1]);
        text += static_cast<char>(block[w * 2]);
    }
    return text;
}

std::optional<AtaIdentify> DecodeAtaIdentify(std::span<const std::uint8_t> block) {
    if (block.size() < kIdentifySize) {
        return std::nullopt;
    }
    const core::ByteReader r(block.first(kIdentifySize));
    AtaIdentify id;
    id.Model = CollapseSpaces(core::Trim(IdentifyString(block, 27, 46)));
    for (char c : id.Model) {
        if (static_cast<unsigned char>(c) < 32) {
            return std::nullopt;
        }
    }
    id.Revision = core::Trim(IdentifyString(block, 23, 26));
    id.Serial = ControlToUnderscore(core::Trim(IdentifyString(block, 10, 19)));
    const std::uint16_t w87 = Word(r, 87);
    if ((w87 & 0xC100) == 0x4100) {
        const std::uint64_t w108 = Word(r, 108), w109 = Word(r, 109), w110 = Word(r, 110),
                            w111 = Word(r, 111);
        char text[64];
        // Splits 64 bits into 4, 24 and 36: words 5001, 2345, 6789, ABCD in hex give "5 1234
        // 56789abcd", without leading zeros.
        std::snprintf(text, sizeof text, "%llx %llx %llx", static_cast<unsigned long long>(w108 >> 12),
                      static_cast<unsigned long long>(((w108 << 12) & 0xFFFFFF) | (w109 >> 4)),
                      static_cast<unsigned long long>(((w109 & 0xF) << 32) | (w110 << 16) | w111));
        id.WorldWideName = text;
    }
    id.RotationRate = Word(r, 217);
    id.SMARTSupport = Word(r, 83) > 0x3FFF && (Word(r, 82) & 1) != 0;
    id.SMARTActive = id.SMARTSupport && w87 > 0x3FFF && (Word(r, 85) & 1) != 0;
    id.CtlBufSize = static_cast<std::uint32_t>(Word(r, 21)) * 512;
    id.ECCCode = Word(r, 22);
    id.Sectors28 = r.U32(60 * 2) & 0x0FFFFFFF;
    id.Sectors48 = r.U64(100 * 2) & 0xFFFFFFFFFFFFull;
    id.Lba48 = (Word(r, 83) & 0xC000) == 0x4000 && (Word(r, 83) & (1u << 10)) != 0;
    id.Trim = (Word(r, 169) & 1) != 0;
    const std::uint16_t w76 = Word(r, 76);
    if (w76 != 0 && w76 != 0xFFFF) {
        // Tried from the top because a drive also sets the bits of slower speeds: 0x0106 gives
        // generation 2, and its bit 8 sets Ncq.
        for (int gen = 3; gen >= 1; --gen) {
            if ((w76 & (1u << gen)) != 0) {
                id.SataGeneration = gen;
                break;
            }
        }
        id.Ncq = (w76 & (1u << 8)) != 0;
    }
    const std::uint16_t w80 = Word(r, 80);
    id.MajorVersion = w80 == 0xFFFF ? 0 : w80;
    return id;
}

}  // namespace inventory::storage
