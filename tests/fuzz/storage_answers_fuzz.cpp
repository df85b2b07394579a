// Every decoder of drive answers and blocks over arbitrary bytes: identify, SMART tables, NVMe
// identify and health log, descriptors, layouts, extents and the wrapped-data answers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "inventory/storage/ata_identify.h"
#include "inventory/storage/device_merge.h"
#include "inventory/storage/health_verdict.h"
#include "inventory/storage/nvme.h"
#include "inventory/storage/smart_attributes.h"
#include "inventory/storage/storage_answers.h"
#include "inventory/storage/storage_text.h"
#include "platform/device_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inventory::storage;
    const std::span<const std::uint8_t> bytes(data, size);
    // Half of the input, rounded down (5 bytes give 2), so the attribute decoder sees two blocks
    // of different lengths.
    const std::span<const std::uint8_t> half = bytes.first(size / 2);
    // One record takes the results of all Apply calls, so each call also meets what earlier ones
    // left behind.
    inventory::TDeviceInfo r;
    DecodeAtaIdentify(bytes);
    ApplyIdentifyBlock(bytes, r);
    DecodeSmartAttributes(bytes, half);
    DecodeNvmeIdentify(bytes);
    DecodeNvmeHealth(bytes);
    ApplyNvmeHealthLog(bytes, r);
    ApplyDeviceNumber(bytes, r);
    ApplyLengthInfo(bytes, r);
    ApplyScsiAddress(bytes, r);
    ApplyMediaTypes(bytes, r);
    ApplyGeometry(bytes, r);
    ApplyLayout(bytes, r);
    ApplyLayoutEx(bytes, r);
    ApplyVolumeExtents(bytes, r);
    ApplyCapabilitiesPage(bytes, r);
    // The parity of the length picks the flag, which reaches both values without spending an input
    // byte.
    DecodeDeviceDescriptor(bytes, size % 2 == 0);
    DecodeSeekPenalty(bytes);
    DecodeSmartVersionDeviceMap(bytes);
    DriveCommandData(bytes, 512);
    ScsiPassThroughData(bytes, 192);
    AtaPassThroughData(bytes, 512);
    NvmeProtocolData(bytes, 4096);
    DecodeInquiry(bytes, false);
    DecodeSerial(bytes, true);
    UsbSerialFromPath(std::string_view(reinterpret_cast<const char*>(data), size), false);
    // The blocks are stored before the scan and the verdict because those two work on the record,
    // not on the input.
    StoreSmartBlock(bytes, r.SMART);
    StoreSmartBlock(half, r.SMARTThresholds);
    ScanSmartAttributes(r, true);
    AssessHealth(r);
    // Three bytes are indexed and subspan(4) needs at least four; exactly four leaves an empty
    // payload.
    if (size >= 4) {
        // Byte 3 is skipped. Bytes 34 12 08 give 0x081234, and the OR makes it 0x0F1234.
        platform::ioctl::RequestName(
            static_cast<std::uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16)) | 0x00070000u,
            bytes.subspan(4));
    }
    return 0;
}
