/*
 * Loads the recorded drive blobs for the storage tests and splits them into their sections. A path
 * from AtaBlobs or FixtureRoot goes to ReadBlob, which reads the whole file through ReadFile and
 * returns the payloads keyed by tag. Nothing is cached, so each call reads the disk again. Damaged
 * input raises no error here: callers check which tags are present.
 */
#pragma once
// The tagged drive blobs of tests/fixtures/ata: sections of a 4-byte tag, a 4-byte big-endian length
// and the payload (IDFY identify, SMDT SMART data, SMTH thresholds, SMST status).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace storage_test {

inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty vector, not an exception.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::map<std::string, std::vector<std::uint8_t>> ReadBlob(const std::filesystem::path& path) {
    const auto bytes = ReadFile(path);
    std::map<std::string, std::vector<std::uint8_t>> sections;
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const std::string tag(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        // Widening to size_t before the shift keeps a high first byte out of the sign bit of an
        // int. Bytes 00 00 02 00 give 512.
        const std::size_t length = (std::size_t{bytes[at + 4]} << 24) | (std::size_t{bytes[at + 5]} << 16) |
                                   (std::size_t{bytes[at + 6]} << 8) | bytes[at + 7];
        at += 8;
        // Comparing with the bytes left avoids overflow in at + length. A cut-off section is
        // dropped and the earlier ones are kept.
        if (length > bytes.size() - at) {
            break;
        }
        // A repeated tag replaces the earlier payload.
        sections[tag].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return sections;
}

inline std::filesystem::path FixtureRoot() {
    return std::filesystem::path(QUILLON_TEST_DATA) / "fixtures";
}

// Every tagged blob: the libatasmart examples and the libblockdev .bin dumps.
inline std::vector<std::filesystem::path> AtaBlobs() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"ata/libatasmart", "ata/libblockdev"}) {
        for (const auto& entry : std::filesystem::directory_iterator(FixtureRoot() / folder)) {
            const auto name = entry.path().filename().string();
            if (name == "README" || entry.path().extension() == ".json" || name == "SOURCES.md") {
                continue;
            }
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the order stable between runs.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace storage_test
