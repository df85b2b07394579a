#pragma once
// ATA IDENTIFY DEVICE (512 bytes, 256 little-endian words) decoded into the fields the inventory uses.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace inventory::storage {

inline constexpr std::size_t kIdentifySize = 512;

struct AtaIdentify {
    std::string Model;     // words 27-46, trimmed, runs of spaces collapsed
    std::string Serial;    // words 10-19, trimmed, control characters as "_"
    std::string Revision;  // words 23-26, trimmed
    std::string WorldWideName;
    std::uint16_t RotationRate = 0;  // word 217: 1 = non-rotating, 0401h-FFFEh = rpm
    bool SMARTSupport = false;
    bool SMARTActive = false;
    std::uint32_t CtlBufSize = 0;    // word 21 * 512
    std::uint32_t ECCCode = 0;       // word 22
    std::uint64_t Sectors28 = 0;     // words 60-61
    std::uint64_t Sectors48 = 0;     // words 100-103
    bool Lba48 = false;              // word 83 bit 10
    bool Trim = false;               // word 169 bit 0
    int SataGeneration = 0;          // word 76: fastest signalling speed supported, 0 = not SATA
    bool Ncq = false;                // word 76 bit 8
    std::uint16_t MajorVersion = 0;  // word 80

    // 48-bit count when the drive has one, else the 28-bit count, in bytes of 512.
    std::uint64_t CapacityBytes() const { return (Sectors48 != 0 ? Sectors48 : Sectors28) * 512; }
};

// The characters of words first..last with the two bytes of each word swapped (ATA strings store the
// first character in the high byte); empty when the block is too short.
std::string IdentifyString(std::span<const std::uint8_t> block, std::size_t firstWord, std::size_t lastWord);

// Nullopt when the block is shorter than 512 bytes or its model holds a character below 32: such a
// block names no device.
std::optional<AtaIdentify> DecodeAtaIdentify(std::span<const std::uint8_t> block);

}  // namespace inventory::storage
