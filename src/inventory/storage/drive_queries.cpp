/*
 * Sends control requests to one open device and hands the answers to decoders that fill a device
 * record. Requests go through Ask, which remembers the error code of the latest one. The identity
 * queries are alternatives a caller can try on a fresh record. Details gathers the rest in a fixed
 * order, because the health paths need the drive number and share the SMARTSupport flag, and the
 * size calculation comes after the geometry. An answer counts only when the request succeeded and
 * its data could be decoded.
 */
#include "inventory/storage/drive_queries.h"

#include <algorithm>

#include "core/text.h"
#include "inventory/storage/device_merge.h"
#include "inventory/storage/nvme.h"
#include "inventory/storage/storage_answers.h"
#include "inventory/storage/storage_requests.h"
#include "inventory/storage/storage_text.h"
#include "inventory/storage/storage_wire.h"
#include "platform/device_requests.h"

namespace inventory::storage {
namespace {

namespace io = platform::ioctl;
constexpr std::size_t kDescriptorBuffer = 1024;
constexpr std::size_t kLayoutBuffer = 2560;
constexpr std::size_t kLayoutExBuffer = 12288;
constexpr std::size_t kExtentsBuffer = 1024;

}  // namespace

// Overwrites the stored error on success as well as failure, so LastError() speaks for the last
// request alone, not for a whole query made of several.
platform::DeviceAnswer DriveQueries::Ask(std::uint32_t code, const std::vector<std::uint8_t>& in,
                                         std::size_t outSize) {
    auto answer = device_.Control(code, in, outSize);
    lastError_ = answer.lastError;
    return answer;
}

bool DriveQueries::LengthInfo(TDeviceInfo& r) {
    const auto a = Ask(io::kDiskGetLengthInfo, {}, 8);
    return a.ok && ApplyLengthInfo(a.out, r);
}

bool DriveQueries::DeviceNumber(TDeviceInfo& r) {
    const auto a = Ask(io::kStorageGetDeviceNumber, {}, 12);
    return a.ok && ApplyDeviceNumber(a.out, r);
}

// Uses two fields of `drive`: Number addresses the request, while Device picks the bit in the
// device map. The result goes to `r`, which may be a separate record.
bool DriveQueries::IdentifyByDriveCommand(const TDeviceInfo& drive, TDeviceInfo& r) {
    // This also stops kUnknownNumber before a request is sent.
    if (drive.Number >= 256) {
        return false;
    }
    std::uint8_t command = io::kAtaIdentifyDevice;
    const auto version = Ask(io::kSmartGetVersion, {}, 24);
    const auto map = version.ok ? DecodeSmartVersionDeviceMap(version.out) : std::nullopt;
    // A clear bit for the device means the packet identify command is tried first. With map 05h,
    // device 1 tests bit 02h, finds it clear and starts with the packet command; device 2 finds
    // 04h set and keeps the ATA one. Without a map, or from device 8 up, the ATA command goes
    // first.
    if (map && drive.Device < 8 && (*map & (1u << drive.Device)) == 0) {
        command = io::kAtaIdentifyPacketDevice;
    }
    // The map only chooses the first command. If that request fails or its answer holds no usable
    // data, the second round sends the other one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto a = Ask(io::kSmartRcvDriveData, DriveCommandRequest(command, 0, drive.Number),
                           kDriveCommandAnswerSize);
        if (a.ok) {
            if (const auto data = DriveCommandData(a.out, 512)) {
                return ApplyIdentifyBlock(*data, r);
            }
        }
        command = command == io::kAtaIdentifyDevice ? io::kAtaIdentifyPacketDevice : io::kAtaIdentifyDevice;
    }
    return false;
}

bool DriveQueries::IdentifyByScsiTranslation(const TDeviceInfo& drive, TDeviceInfo& r) {
    if (drive.Number >= 256) {
        return false;
    }
    const auto in =
        ScsiPassThroughRequest(AtaPassThroughCdb(io::kAtaIdentifyDevice, 0, drive.Number), 512, 2);
    // The answer returns in the same buffer layout as the request, headers and data area together,
    // so the request's size is also the output size.
    const auto a = Ask(io::kScsiPassThrough, in, in.size());
    const auto data = a.ok ? ScsiPassThroughData(a.out, 512) : std::nullopt;
    return data && ApplyIdentifyBlock(*data, r);
}

void DriveQueries::SeekPenalty(TDeviceInfo& r) {
    const auto a = Ask(io::kStorageQueryProperty, PropertyQuery(io::kPropertySeekPenalty), 12);
    if (const auto incurs = a.ok ? DecodeSeekPenalty(a.out) : std::nullopt) {
        // The answer says whether seeking costs time, and the field holds the opposite. Without an
        // answer the field keeps its value, so false can mean either a seek penalty or no
        // information.
        r.HasNoSeekPenalty = !*incurs;
    }
}

bool DriveQueries::NvmeIdentify(TDeviceInfo& r) {
    const auto a =
        Ask(io::kStorageQueryProperty, NvmeQuery(io::kNvmeDataTypeIdentify, io::kNvmeIdentifyController),
            wire::kNvmeQueryBufferSize);
    const auto data = a.ok ? NvmeProtocolData(a.out, kNvmeIdentifySize) : std::nullopt;
    const auto id = data ? DecodeNvmeIdentify(*data) : std::nullopt;
    // The record is untouched up to here, so a failed request, a short answer or an undecodable
    // one leaves no partial identity.
    if (!id) {
        return false;
    }
    r.SerialNumber = id->Serial;
    r.Model = id->Model;
    r.Revision = id->Firmware;
    SeekPenalty(r);
    return true;
}

// Model, revision, serial and device type are taken only where the record has none, so better
// values from an earlier query survive. Bus type and the removable flag are overwritten.
bool DriveQueries::DeviceDescriptor(TDeviceInfo& r) {
    const auto a = Ask(io::kStorageQueryProperty, PropertyQuery(io::kPropertyDevice), kDescriptorBuffer);
    const auto d = a.ok ? DecodeDeviceDescriptor(a.out, options_.swapSerialPairs) : std::nullopt;
    if (!d) {
        return false;
    }
    if (r.Model.empty()) {
        // The outer trim removes the joining space when vendor or product is blank: "" and "Disk
        // X" give "Disk X", not " Disk X".
        r.Model = CollapseSpaces(core::Trim(core::Trim(d->Vendor) + " " + core::Trim(d->Product)));
    }
    r.Description = r.Model;
    if (r.Revision.empty()) {
        r.Revision = d->Revision;
    }
    if (r.SerialNumber.empty()) {
        r.SerialNumber = d->Serial;
    }
    r.BusType = d->BusType;
    if (r.DeviceType == 0) {
        r.DeviceType = d->DeviceType;
    }
    r.Removable = d->Removable;
    SeekPenalty(r);
    return true;
}

bool DriveQueries::ScsiInquiry(TDeviceInfo& r) {
    const auto in = ScsiPassThroughRequest(InquiryCdb(), 192, 2);
    const auto a = Ask(io::kScsiPassThrough, in, in.size());
    const auto data = a.ok ? ScsiPassThroughData(a.out, 192) : std::nullopt;
    const auto q = data ? DecodeInquiry(*data, options_.swapSerialPairs) : std::nullopt;
    if (!q) {
        return false;
    }
    // Replaces all three fields, even with empty strings, so this belongs on a fresh record that
    // is merged afterwards.
    r.Model = q->Model;
    r.Revision = q->Revision;
    r.SerialNumber = q->Serial;
    return true;
}

bool DriveQueries::IdentifyByAtaPassThrough(TDeviceInfo& r) {
    const auto a = Ask(io::kAtaPassThrough, AtaPassThroughRequest(io::kAtaIdentifyDevice, 0, 3),
                       kAtaPassThroughAnswerSize);
    const auto data = a.ok ? AtaPassThroughData(a.out, 512) : std::nullopt;
    return data && ApplyIdentifyBlock(*data, r);
}

void DriveQueries::Details(TDeviceInfo& r) {
    // The flag is cleared because the health steps below use it to mean that a path has worked. If
    // support found by an identify query stayed set, no health path would run. The old value is
    // joined back in at the end.
    const bool smartBefore = r.SMARTSupport;
    r.SMARTSupport = false;
    if (const auto a = Ask(io::kScsiGetAddress, {}, 8); a.ok) {
        ApplyScsiAddress(a.out, r);
    }
    if (const auto a = Ask(io::kStorageGetMediaTypesEx, {}, 2048); a.ok) {
        ApplyMediaTypes(a.out, r);
    }
    if (const auto a = Ask(io::kDiskGetDriveGeometry, {}, 24); a.ok) {
        ApplyGeometry(a.out, r);
    }
    // Some disk drivers (Wine's among them) answer no media-type list; the geometry names the
    // medium too, in the same numbering (fixed 12, removable 11).
    if (r.MediaType == 0 && r.Geometry.MediaType != 0) {
        r.MediaType = r.Geometry.MediaType;
    }
    // The extended layout is requested only when the older request fails, so one of the two fills
    // the partitions and they cannot mix.
    if (const auto a = Ask(io::kDiskGetDriveLayout, {}, kLayoutBuffer); a.ok) {
        ApplyLayout(a.out, r);
    } else if (const auto ex = Ask(io::kDiskGetDriveLayoutEx, {}, kLayoutExBuffer); ex.ok) {
        ApplyLayoutEx(ex.out, r);
    }
    {
        const auto in = ScsiPassThroughRequest(ModeSenseCapabilitiesCdb(), 192, 2);
        const auto a = Ask(io::kScsiPassThrough, in, in.size());
        if (const auto data = a.ok ? ScsiPassThroughData(a.out, 192) : std::nullopt) {
            // Mode parameter header (4 bytes) and block descriptors, then the page.
            const std::size_t page = 4 + (*data)[3];
            // Byte 3 is the length of the block descriptors: 8 puts the page at byte 12, 0 at byte
            // 4. It can be as large as 255, which would point to 259, past the 192 bytes read, so
            // the offset is checked before subspan.
            if (page < data->size()) {
                ApplyCapabilitiesPage(data->subspan(page), r);
            }
        }
    }
    if (options_.smartDetect) {
        // The paths are tried in turn until one sets SMARTSupport; their return values are not
        // used. A path that sets the flag without reading a table therefore also ends the search.
        if (!r.SMARTSupport) {
            HealthByDriveCommand(r);
        }
        if (!r.SMARTSupport) {
            HealthByAtaPassThrough(r);
        }
        if (!r.SMARTSupport) {
            HealthByScsiTranslation(r);
        }
        if (!r.SMARTSupport) {
            HealthByNvmeLog(r);
        }
    }
    if (const auto a = Ask(io::kVolumeGetVolumeDiskExtents, {}, kExtentsBuffer); a.ok) {
        ApplyVolumeExtents(a.out, r);
    }
    const auto& g = r.Geometry;
    // Negative cylinders count as 0 before the unsigned cast, which would otherwise make them
    // huge. The first factor is 64 bits wide, so the whole product is too: 1024 * 255 * 63 * 512
    // gives 8422686720 bytes.
    r.Size = static_cast<std::uint64_t>(std::max<std::int64_t>(g.Cylinders, 0)) * g.TracksPerCylinder *
             g.SectorsPerTrack * g.BytesPerSector;
    if (r.Size == 0) {
        // Without a usable geometry, the size comes from the 48-bit sector count in identify words
        // 100-103, bytes 200-207. The loop starts at the highest word: words 0, 1, 0, 0 give 65536
        // sectors, or 33554432 bytes. An identify block that was not filled leaves the size 0.
        std::uint64_t sectors = 0;
        for (int i = 3; i >= 0; --i) {
            sectors = (sectors << 16) | static_cast<std::uint64_t>(r.IdentifyDeviceData[200 + 2 * i] |
                                                                   (r.IdentifyDeviceData[201 + 2 * i] << 8));
        }
        r.Size = sectors * 512;
    }
    r.SMARTSupport = smartBefore || r.SMARTSupport;
}

bool DriveQueries::HealthByDriveCommand(TDeviceInfo& r) {
    if (r.Number > 255) {
        return false;
    }
    if (options_.sendSmartEnable) {
        const auto enable = Ask(io::kSmartSendDriveCommand,
                                DriveCommandRequest(io::kAtaSmart, io::kSmartEnableOperations, r.Number),
                                kDriveCommandAnswerSize);
        // A refused enable ends this path before any read. An accepted one already marks SMART as
        // supported and active, so Details tries no further path even if the read below fails.
        if (!enable.ok) {
            return false;
        }
        r.SMARTSupport = r.SMARTActive = true;
    }
    const auto data =
        Ask(io::kSmartRcvDriveData, DriveCommandRequest(io::kAtaSmart, io::kSmartReadData, r.Number),
            kDriveCommandAnswerSize);
    if (const auto block = data.ok ? DriveCommandData(data.out, kSmartDataSize) : std::nullopt) {
        StoreSmartBlock(*block, r.SMART);
        // Host counters are left out on this path, so entries 241 and 242 stay in the block but do
        // not reach the LBA totals.
        ScanSmartAttributes(r, false);
        r.SMARTSupport = r.SMARTActive = true;
    } else if (!options_.sendSmartEnable) {
        return false;  // without the enable step only an answered read tells that SMART is on
    }
    const auto limits =
        Ask(io::kSmartRcvDriveData, DriveCommandRequest(io::kAtaSmart, io::kSmartReadThresholds, r.Number),
            kDriveCommandAnswerSize);
    // Thresholds are optional: if this read fails, the earlier ones stay and the path still
    // succeeds.
    if (const auto block = limits.ok ? DriveCommandData(limits.out, kSmartDataSize) : std::nullopt) {
        StoreSmartBlock(*block, r.SMARTThresholds);
    }
    return true;
}

bool DriveQueries::HealthByAtaPassThrough(TDeviceInfo& r) {
    const auto a = Ask(io::kAtaPassThrough, AtaPassThroughRequest(io::kAtaSmart, io::kSmartReadData, 1),
                       kAtaPassThroughAnswerSize);
    const auto data = a.ok ? AtaPassThroughData(a.out, 512) : std::nullopt;
    if (!data) {
        return false;
    }
    // The answer is a full 512-byte sector, of which StoreSmartBlock keeps the first 362 bytes.
    StoreSmartBlock(*data, r.SMART);
    // An answered read is enough here, even if no table entry is in use; the SCSI translation path
    // is stricter.
    r.SMARTSupport = r.SMARTActive = true;
    ScanSmartAttributes(r, false);
    const auto t = Ask(io::kAtaPassThrough, AtaPassThroughRequest(io::kAtaSmart, io::kSmartReadThresholds, 1),
                       kAtaPassThroughAnswerSize);
    if (const auto limits = t.ok ? AtaPassThroughData(t.out, 512) : std::nullopt) {
        StoreSmartBlock(*limits, r.SMARTThresholds);
    }
    return true;
}

bool DriveQueries::HealthByScsiTranslation(TDeviceInfo& r) {
    if (r.Number > 255) {
        return false;
    }
    const auto in =
        ScsiPassThroughRequest(AtaPassThroughCdb(io::kAtaSmart, io::kSmartReadData, r.Number), 512, 2);
    const auto a = Ask(io::kScsiPassThrough, in, in.size());
    const auto data = a.ok ? ScsiPassThroughData(a.out, 512) : std::nullopt;
    if (!data) {
        return false;
    }
    StoreSmartBlock(*data, r.SMART);
    // An answer whose entries all have identifier 0 counts as a failure here: both flags become
    // false and Details goes on to the NVMe log. This is also the path that fills the LBA totals
    // from entries 241 and 242.
    const bool any = ScanSmartAttributes(r, true);
    r.SMARTSupport = r.SMARTActive = any;
    const auto tin =
        ScsiPassThroughRequest(AtaPassThroughCdb(io::kAtaSmart, io::kSmartReadThresholds, r.Number), 512, 2);
    const auto t = Ask(io::kScsiPassThrough, tin, tin.size());
    if (const auto limits = t.ok ? ScsiPassThroughData(t.out, 512) : std::nullopt) {
        StoreSmartBlock(*limits, r.SMARTThresholds);
    }
    return any;
}

bool DriveQueries::HealthByNvmeLog(TDeviceInfo& r) {
    const auto a = Ask(io::kStorageQueryProperty, NvmeQuery(io::kNvmeDataTypeLogPage, io::kNvmeLogHealth),
                       wire::kNvmeQueryBufferSize);
    const auto log = a.ok ? NvmeProtocolData(a.out, kNvmeHealthLogSize) : std::nullopt;
    // The log is applied only if it decodes, so a failed attempt leaves the flags and the SMART
    // block alone.
    return log && ApplyNvmeHealthLog(*log, r);
}

}  // namespace inventory::storage
