/*
 * Turns parameters into the byte buffers that go out with device control requests. Most builders
 * fill a zero-initialised wire struct, so untouched fields are sent as zero, and copy it to the
 * front of a zero-filled vector; some vectors also hold room for the answer. The Cdb functions
 * return bare command bytes in the form ScsiPassThroughRequest takes and wraps. No device is
 * touched here and no state is kept between calls.
 */
#include "inventory/storage/storage_requests.h"

#include <algorithm>
#include <cstring>

#include "inventory/storage/storage_wire.h"
#include "platform/device_requests.h"

namespace inventory::storage {
namespace {

// Writes the lowest byte first: 0x12345678 becomes 78 56 34 12. There is no bounds check, so at +
// 4 must lie within the buffer.
void Put32(Buffer& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

}  // namespace

Buffer DriveCommandRequest(std::uint8_t command, std::uint8_t feature, std::uint32_t driveNumber) {
    wire::SendCmdInParams p{};
    // The size is a little-endian byte array, so 2 in the second byte means 2 * 256.
    p.BufferSize[1] = 2;  // 512
    p.Features = feature;
    p.SectorCount = 1;
    p.SectorNumber = 1;
    if (command == platform::ioctl::kAtaSmart) {
        p.CylLow = 0x4F;
        p.CylHigh = 0xC2;
    }
    p.DriveHead = (driveNumber & 1) != 0 ? 0xB0 : 0xA0;
    p.Command = command;
    p.DriveNumber = static_cast<std::uint8_t>(driveNumber);
    Buffer b(sizeof p);
    std::memcpy(b.data(), &p, sizeof p);
    return b;
}

Buffer ScsiPassThroughRequest(const std::vector<std::uint8_t>& cdb, std::uint32_t dataLength,
                              std::uint32_t timeoutSeconds) {
    wire::ScsiPassThrough p{};
    p.Length = sizeof p;
    // A longer command is cut to the 16 bytes the Cdb array holds, which also keeps the memcpy
    // below within the struct.
    p.CdbLength = static_cast<std::uint8_t>(std::min<std::size_t>(cdb.size(), 16));
    p.SenseInfoLength = wire::kScsiSenseLength;
    p.DataIn = 1;
    p.DataTransferLength = dataLength;
    p.TimeOutValue = timeoutSeconds;
    p.DataBufferOffset = wire::kScsiDataOffset;
    p.SenseInfoOffset = wire::kScsiSenseOffset;
    std::memcpy(p.Cdb, cdb.data(), p.CdbLength);
    // The struct fills bytes 0 to 55, sense data 56 to 79, and data starts at 80, so a dataLength
    // of 192 gives 272 bytes.
    Buffer b(wire::kScsiDataOffset + dataLength);
    std::memcpy(b.data(), &p, sizeof p);
    return b;
}

// The twelve bytes fit under the 16-byte limit of ScsiPassThroughRequest. Bytes 5 to 7 are 1,
// 0x4F, 0xC2 for SMART and zero for other commands.
Buffer AtaPassThroughCdb(std::uint8_t command, std::uint8_t feature, std::uint32_t driveNumber) {
    const bool smart = command == platform::ioctl::kAtaSmart;
    return {0xA1,
            8,
            14,
            feature,
            1,
            static_cast<std::uint8_t>(smart ? 1 : 0),
            static_cast<std::uint8_t>(smart ? 0x4F : 0),
            static_cast<std::uint8_t>(smart ? 0xC2 : 0),
            static_cast<std::uint8_t>(driveNumber & 0xFF),
            command,
            0,
            0};
}

Buffer InquiryCdb() {
    return {0x12, 0, 0, 0, 192, 0};
}

Buffer ModeSenseCapabilitiesCdb() {
    return {0x1A, 8, 0x2A, 0, 192, 0};
}

Buffer AtaPassThroughRequest(std::uint8_t command, std::uint8_t feature, std::uint32_t timeoutSeconds) {
    wire::AtaPassThroughEx p{};
    p.Length = sizeof p;
    p.AtaFlags = wire::kAtaFlagsDrdyRequired | wire::kAtaFlagsDataIn;
    p.DataTransferLength = 512;
    p.TimeOutValue = timeoutSeconds;
    // Header and data are contiguous: 48 + 512 = 560, which is kAtaPassThroughAnswerSize. A
    // different transfer length needs that constant changed too.
    p.DataBufferOffset = sizeof p;
    p.CurrentTaskFile[0] = feature;
    if (command == platform::ioctl::kAtaSmart) {
        p.CurrentTaskFile[3] = 0x4F;
        p.CurrentTaskFile[4] = 0xC2;
    }
    p.CurrentTaskFile[6] = command;
    Buffer b(kAtaPassThroughAnswerSize);
    std::memcpy(b.data(), &p, sizeof p);
    return b;
}

Buffer PropertyQuery(std::uint32_t property) {
    // Only the property id is written; the query type at offset 4 stays zero, which selects the
    // standard query.
    Buffer b(12);
    Put32(b, 0, property);
    return b;
}

Buffer NvmeQuery(std::uint32_t dataType, std::uint32_t requestValue) {
    Buffer b(wire::kNvmeQueryBufferSize);
    Put32(b, 0, platform::ioctl::kPropertyAdapterProtocolSpecific);
    wire::ProtocolSpecificData d{};
    d.ProtocolType = platform::ioctl::kProtocolNvme;
    d.DataType = dataType;
    d.RequestValue = requestValue;
    // Counted from the start of the protocol block, not of the buffer. With the 8-byte query
    // header the data begins at 48, and 48 + 4096 gives the 4144 bytes allocated.
    d.DataOffset = sizeof d;
    d.DataLength = 4096;
    std::memcpy(b.data() + wire::kPropertyQueryHeader, &d, sizeof d);
    return b;
}

}  // namespace inventory::storage
