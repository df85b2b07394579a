#pragma once
// The requests asked of one open device: identity queries, details and the health paths. Each query
// fills a record; a request that fails leaves the record as it was.
#include "inventory/storage/device_info.h"
#include "platform/device_io.h"

namespace inventory::storage {

struct QueryOptions {
    bool swapSerialPairs = false;  // systems before Windows 8 report serial hex pairs swapped
    bool smartDetect = true;
    // False: the drive-command health path reads without first sending SMART ENABLE OPERATIONS, so no
    // request changes a drive's state.
    bool sendSmartEnable = true;
};

class DriveQueries {
  public:
    DriveQueries(platform::IDevice& device, QueryOptions options) : device_(device), options_(options) {}

    bool LengthInfo(TDeviceInfo& r);
    bool DeviceNumber(TDeviceInfo& r);

    // Identity queries: each fills `r` (a fresh record the caller merges) and reports success. The
    // drive-command path is the old-driver path built here; the miniport path is not sent.
    bool IdentifyByDriveCommand(const TDeviceInfo& drive, TDeviceInfo& r);
    bool IdentifyByScsiTranslation(const TDeviceInfo& drive, TDeviceInfo& r);
    bool NvmeIdentify(TDeviceInfo& r);
    bool DeviceDescriptor(TDeviceInfo& r);
    bool ScsiInquiry(TDeviceInfo& r);
    bool IdentifyByAtaPassThrough(TDeviceInfo& r);

    // Address, media types, geometry, layout, optical capabilities, health data, extents, size.
    void Details(TDeviceInfo& r);

    // The four health paths; each returns whether it succeeded.
    bool HealthByDriveCommand(TDeviceInfo& r);
    bool HealthByAtaPassThrough(TDeviceInfo& r);
    bool HealthByScsiTranslation(TDeviceInfo& r);
    bool HealthByNvmeLog(TDeviceInfo& r);

    std::uint32_t LastError() const { return lastError_; }

  private:
    platform::DeviceAnswer Ask(std::uint32_t code, const std::vector<std::uint8_t>& in, std::size_t outSize);
    void SeekPenalty(TDeviceInfo& r);

    platform::IDevice& device_;
    QueryOptions options_;
    std::uint32_t lastError_ = 0;
};

}  // namespace inventory::storage
