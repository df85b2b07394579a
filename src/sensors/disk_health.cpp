/*
 * Reads one drive's health figures through a library that is loaded for the query and freed at its
 * end. QueryDiskHealth loads it, creates a context, decodes the records one by one until the drive
 * number matches, then destroys the context and unloads. A failure at any step, or no matching
 * drive, returns Success false with the figures at their defaults.
 */
#include "sensors/disk_health.h"

#include <algorithm>
#include <vector>

#include "sensors/disk_info_record.h"

namespace sensors {

bool DiskInfoWrapper::LoadDiskHealthLibrary() {
    if (module_) {
        return true;
    }
    auto module = loader_.LoadByName(kLibraryName);
    if (!module) {
        return false;
    }
    createAtaSmart_ = platform::ExportAs<diskinfo::CreateAtaSmartFn>(*module, "CreateAtaSmart");
    initAtaSmart_ = platform::ExportAs<diskinfo::InitAtaSmartFn>(*module, "InitAtaSmart");
    getDiskCount_ = platform::ExportAs<diskinfo::GetDiskCountFn>(*module, "GetDiskCount");
    getDiskInfo_ = platform::ExportAs<diskinfo::GetDiskInfoFn>(*module, "GetDiskInfo");
    destroyAtaSmart_ = platform::ExportAs<diskinfo::DestroyAtaSmartFn>(*module, "DestroyAtaSmart");
    if (!createAtaSmart_ || !initAtaSmart_ || !getDiskCount_ || !getDiskInfo_ || !destroyAtaSmart_) {
        // The exports were stored straight into the members, so they are reset here before the
        // module they point into is freed.
        ClearEntryPoints();
        return false;  // `module` goes out of scope and frees the file
    }
    module_ = std::move(module);
    return true;
}

void DiskInfoWrapper::UnloadDiskHealthLibrary() {
    ClearEntryPoints();
    module_.reset();
}

void DiskInfoWrapper::ClearEntryPoints() {
    createAtaSmart_ = nullptr;
    initAtaSmart_ = nullptr;
    getDiskCount_ = nullptr;
    getDiskInfo_ = nullptr;
    destroyAtaSmart_ = nullptr;
}

DiskHealthResult DiskInfoWrapper::QueryDiskHealth(std::int32_t driveNumber) {
    DiskHealthResult result;
    if (!LoadDiskHealthLibrary()) {
        return result;
    }
    void* const handle = createAtaSmart_();
    if (!handle) {
        // Runs even when the library was already loaded before the query, as at the normal end.
        UnloadDiskHealthLibrary();
        return result;
    }
    initAtaSmart_(handle, -1, -1, -1, -1, -1, 0);
    // Caps the count from above; zero or a negative count simply skips the loop.
    const std::int32_t count = std::min(getDiskCount_(handle), kMaxDrives);

    std::vector<std::uint8_t> record(diskinfo::kRecordSize);
    for (std::int32_t index = 0; index < count; ++index) {
        // One buffer serves all drives, so it is wiped to keep the previous drive's values out of
        // fields the library leaves untouched.
        std::fill(record.begin(), record.end(), std::uint8_t{0});
        if (getDiskInfo_(handle, index, record.data()) == 0) {
            continue;
        }
        const auto drive = diskinfo::DecodeDiskInfoRecord(record);
        if (drive && drive->DriveNumber == driveNumber) {
            result.Success = true;
            // Filled by position in the order of DiskHealth, where ReadGB precedes WrittenGB; the
            // record has them the other way round.
            result.Values = DiskHealth{drive->Temperature,   drive->RemainingLife, drive->PowerOnHours,
                                       drive->PowerOnHours2, drive->ReadGB,        drive->WrittenGB};
            break;
        }
    }
    // The context is destroyed by the library's own code, so this must precede the unload.
    destroyAtaSmart_(handle);
    UnloadDiskHealthLibrary();
    return result;
}

}  // namespace sensors
