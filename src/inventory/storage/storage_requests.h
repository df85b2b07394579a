#pragma once
// Input buffers of the control requests the storage inventory sends.
#include <cstdint>
#include <vector>

namespace inventory::storage {

using Buffer = std::vector<std::uint8_t>;

// SENDCMDINPARAMS for a drive command: 512-byte buffer, count 1, number 1, drive/head 0xA0 (0xB0 for
// an odd drive number). SMART commands carry the signature 0x4F/0xC2 in the cylinder registers.
Buffer DriveCommandRequest(std::uint8_t command, std::uint8_t feature, std::uint32_t driveNumber);
inline constexpr std::size_t kDriveCommandAnswerSize = 528;

// SCSI_PASS_THROUGH with its sense and data areas, data in, `dataLength` bytes; the request buffer is
// also the answer buffer.
Buffer ScsiPassThroughRequest(const std::vector<std::uint8_t>& cdb, std::uint32_t dataLength,
                              std::uint32_t timeoutSeconds);
Buffer AtaPassThroughCdb(std::uint8_t command, std::uint8_t feature, std::uint32_t driveNumber);
Buffer InquiryCdb();
Buffer ModeSenseCapabilitiesCdb();

// ATA_PASS_THROUGH_EX, data in, 512 bytes right after the header.
Buffer AtaPassThroughRequest(std::uint8_t command, std::uint8_t feature, std::uint32_t timeoutSeconds);
inline constexpr std::size_t kAtaPassThroughAnswerSize = 560;

// STORAGE_PROPERTY_QUERY, standard query of a property.
Buffer PropertyQuery(std::uint32_t property);
// The NVMe protocol-specific query: data type identify (1) or log page (2), request value, 4096 bytes
// at offset 40 of the protocol block.
Buffer NvmeQuery(std::uint32_t dataType, std::uint32_t requestValue);

}  // namespace inventory::storage
