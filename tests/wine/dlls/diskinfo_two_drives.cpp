// A disk-health library that knows two drives: physical drives 0 and 2.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../../../src/sensors/disk_info_record.h"

// Exports a disk-health library's C interface with fixed answers and no hardware access. Creating
// hands out one shared handle and raises a counter, the info call copies a prepared record for
// index 0 or 1 into the caller's buffer, and destroying lowers the counter again.
#define EXPORT extern "C" __declspec(dllexport)

namespace {

namespace layout = sensors::diskinfo;

struct DriveRecord {
    std::int32_t driveNumber;
    std::uint8_t reserved1[108];
    std::int32_t powerOnHours;
    std::int32_t powerOnHours2;
    std::uint8_t reserved2[12];
    std::int32_t temperature;
    std::uint8_t reserved3[12];
    std::int32_t writtenGB;
    std::int32_t readGB;
    std::uint8_t reserved4[12];
    std::int32_t remainingLife;
    // The fields above end at byte 172, so this padding brings the struct to exactly kRecordSize.
    std::uint8_t rest[layout::kRecordSize - 172];
};
// Records leave as raw bytes, so a shifted field must stop the build instead of landing at another
// offset.
static_assert(sizeof(DriveRecord) == layout::kRecordSize);
static_assert(offsetof(DriveRecord, driveNumber) == layout::kOffsetDriveNumber);
static_assert(offsetof(DriveRecord, powerOnHours) == layout::kOffsetPowerOnHours);
static_assert(offsetof(DriveRecord, powerOnHours2) == layout::kOffsetPowerOnHours2);
static_assert(offsetof(DriveRecord, temperature) == layout::kOffsetTemperature);
static_assert(offsetof(DriveRecord, writtenGB) == layout::kOffsetWrittenGB);
static_assert(offsetof(DriveRecord, readGB) == layout::kOffsetReadGB);
static_assert(offsetof(DriveRecord, remainingLife) == layout::kOffsetRemainingLife);

std::int32_t g_contexts = 0;
int g_context = 0;  // its address is the handle

}  // namespace

EXPORT void* CreateAtaSmart() {
    // Every call returns the same address, so only the count shows an imbalance: two creates and
    // one destroy leave 1.
    ++g_contexts;
    return &g_context;
}
EXPORT void InitAtaSmart(void*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t) {}
EXPORT std::int32_t GetDiskCount(void*) {
    return 2;
}
// The index is a position, not a drive number: index 1 yields drive 2. On a refusal the result is
// 0 and the buffer stays untouched; otherwise it must hold kRecordSize bytes.
EXPORT std::int32_t GetDiskInfo(void* handle, std::int32_t index, void* out) {
    if (handle != &g_context || out == nullptr || index < 0 || index > 1) {
        return 0;
    }
    DriveRecord record;
    // Bytes not set below stay nonzero, so a read at a wrong offset gives 0x5A5A5A5A, not a
    // believable 0.
    std::memset(&record, 0x5A, sizeof record);  // the library's own bytes
    if (index == 0) {
        record.driveNumber = 0;
        record.powerOnHours = 1200;
        record.powerOnHours2 = 0;
        record.temperature = 31;
        record.writtenGB = 900;
        record.readGB = 1500;
        record.remainingLife = 97;
    } else {
        record.driveNumber = 2;
        record.powerOnHours = 0;
        // Here the hours sit in the second field and the first is 0, the reverse of index 0.
        record.powerOnHours2 = 4321;
        record.temperature = -1;  // no sensor
        record.writtenGB = 12;
        record.readGB = 34;
        record.remainingLife = 88;
    }
    std::memcpy(out, &record, sizeof record);
    return 1;
}
EXPORT void DestroyAtaSmart(void* handle) {
    // A foreign or null handle leaves the count as it was.
    if (handle == &g_context) {
        --g_contexts;
    }
}

// For the test only: contexts created and not yet destroyed.
EXPORT std::int32_t TestOpenContexts() {
    return g_contexts;
}
