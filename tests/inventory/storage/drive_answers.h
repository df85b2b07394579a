#pragma once
// Answers of the storage stack built in tests: the wrappers real devices put around blocks.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/capture/device_capture.h"

namespace storage_test {

using Bytes = std::vector<std::uint8_t>;

// A SCSI pass-through answer: the 80-byte request area, then the data.
inline Bytes ScsiAnswer(const Bytes& data) {
    Bytes b(80);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A drive built from raw blocks and drive.txt lines, as a captured machine holds it.
inline platform::fake::FakeDeviceData Drive(const std::map<std::string, Bytes>& blocks,
                                            const std::string& driveText) {
    auto files = blocks;
    files["drive.txt"] = Bytes(driveText.begin(), driveText.end());
    platform::fake::FakeDeviceData data;
    data.answers = platform::capture::DriveAnswersFromBlocks(files);
    return data;
}

// A 512-byte identify block with the model (ATA byte order) and the SMART bits set.
inline Bytes IdentifyWithModel(const std::string& model) {
    Bytes b(512);
    for (std::size_t i = 0; i < 40; ++i) {
        const char c = i < model.size() ? model[i] : ' ';
        b[54 + (i ^ 1)] = static_cast<std::uint8_t>(c);
    }
    b[82 * 2] = 1;
    b[83 * 2 + 1] = 0x40;
    return b;
}

// A SMART data block with (id, raw value) entries, current and worst 100.
inline Bytes SmartBlock(const std::vector<std::pair<std::uint8_t, std::uint64_t>>& entries) {
    Bytes b(512);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 2 + 12 * i;
        b[at] = entries[i].first;
        b[at + 3] = b[at + 4] = 100;
        for (std::size_t k = 0; k < 6; ++k) {
            b[at + 5 + k] = static_cast<std::uint8_t>(entries[i].second >> (8 * k));
        }
    }
    return b;
}

}  // namespace storage_test
