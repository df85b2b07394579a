#pragma once
// Loader of the external disk-health library ("DiskInfo.dll"). One session per query: load by bare
// name, create the library's context, walk its drive records, take the one of the asked drive,
// destroy the context and free the library again. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/modules.h"

namespace sensors {

// Figures of one drive as the library reports them; -1 where the library gave nothing.
struct DiskHealth {
    std::int32_t Temperature = -1;    // degrees Celsius
    std::int32_t RemainingLife = -1;  // percent
    std::int32_t PowerOnHours = -1;
    std::int32_t PowerOnHours2 = -1;  // second counter, for drives that keep the first at 0
    std::int32_t ReadGB = -1;
    std::int32_t WrittenGB = -1;

    friend bool operator==(const DiskHealth&, const DiskHealth&) = default;
};

struct DiskHealthResult {
    bool Success = false;
    DiskHealth Values;
};

// The exports, plain C functions (x64 has a single calling convention).
namespace diskinfo {
using CreateAtaSmartFn = void* (*)();
using InitAtaSmartFn = void (*)(void* handle, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t);
using GetDiskCountFn = std::int32_t (*)(void* handle);
using GetDiskInfoFn = std::int32_t (*)(void* handle, std::int32_t index, void* record);
using DestroyAtaSmartFn = void (*)(void* handle);
}  // namespace diskinfo

class DiskInfoWrapper {
  public:
    static constexpr std::string_view kLibraryName = "DiskInfo.dll";
    // A library reporting more drives than this is not believed beyond it.
    static constexpr std::int32_t kMaxDrives = 1024;

    explicit DiskInfoWrapper(platform::IModuleLoader& loader) : loader_(loader) {}
    DiskInfoWrapper(const DiskInfoWrapper&) = delete;
    DiskInfoWrapper& operator=(const DiskInfoWrapper&) = delete;

    // True when loaded (already or now) with all five exports; an incomplete library is freed.
    bool LoadDiskHealthLibrary();
    void UnloadDiskHealthLibrary();
    bool IsLoaded() const { return module_ != nullptr; }

    // The figures of physical drive `driveNumber`. The library is freed again before returning.
    DiskHealthResult QueryDiskHealth(std::int32_t driveNumber);

  private:
    void ClearEntryPoints();

    platform::IModuleLoader& loader_;
    std::unique_ptr<platform::IModule> module_;
    diskinfo::CreateAtaSmartFn createAtaSmart_ = nullptr;
    diskinfo::InitAtaSmartFn initAtaSmart_ = nullptr;
    diskinfo::GetDiskCountFn getDiskCount_ = nullptr;
    diskinfo::GetDiskInfoFn getDiskInfo_ = nullptr;
    diskinfo::DestroyAtaSmartFn destroyAtaSmart_ = nullptr;
};

}  // namespace sensors
