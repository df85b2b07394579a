#pragma once
// Building SMBIOS table files in the layouts the decoders read: the entry point at 0 and the table
// at 0x20 (what `dmidecode --dump-bin` writes and `dmidecode --from-dump` reads), and the raw block of
// the Windows firmware-table call.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace smbios_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Sets bytes[at] so that the `length` bytes from `from` add up to 0.
inline void FixChecksum(Bytes& bytes, std::size_t from, std::size_t length, std::size_t at) {
    bytes[at] = 0;
    std::uint8_t sum = 0;
    for (std::size_t i = from; i < from + length; ++i) {
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    bytes[at] = static_cast<std::uint8_t>(0x100 - sum);
}

// A 64-bit ("_SM3_") entry point for a bare table, then the table at 0x20.
inline Bytes DumpWithSm3EntryPoint(const Bytes& table, std::uint8_t major, std::uint8_t minor,
                                   std::uint8_t revision = 0) {
    Bytes out(0x20, 0);
    const char anchor[] = "_SM3_";
    for (int i = 0; i < 5; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(anchor[i]);
    }
    out[6] = 0x18;
    out[7] = major;
    out[8] = minor;
    out[9] = revision;
    out[0x0A] = 1;
    const auto size = static_cast<std::uint32_t>(table.size());
    for (int i = 0; i < 4; ++i) {
        out[0x0C + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    out[0x10] = 0x20;
    FixChecksum(out, 0, 0x18, 5);
    out.insert(out.end(), table.begin(), table.end());
    return out;
}

// A 32-bit ("_SM_") entry point as Linux exports it, moved to 0 with its table address set to 0x20.
inline Bytes DumpWithEntryPoint(Bytes entryPoint, const Bytes& table) {
    entryPoint.resize(0x20, 0);
    entryPoint[0x18] = 0x20;
    entryPoint[0x19] = entryPoint[0x1A] = entryPoint[0x1B] = 0;
    FixChecksum(entryPoint, 0x10, 0x0F, 0x15);
    FixChecksum(entryPoint, 0, entryPoint[5], 4);
    entryPoint.insert(entryPoint.end(), table.begin(), table.end());
    return entryPoint;
}

// The block Windows' 'RSMB' call returns.
inline Bytes RawBlock(const Bytes& table, std::uint8_t major, std::uint8_t minor, std::uint8_t revision = 0) {
    Bytes out = {0, major, minor, revision};
    const auto size = static_cast<std::uint32_t>(table.size());
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    }
    out.insert(out.end(), table.begin(), table.end());
    return out;
}

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(QUILLON_TEST_DATA) / "fixtures" / "smbios";
}

}  // namespace smbios_test
