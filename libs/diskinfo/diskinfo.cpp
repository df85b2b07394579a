// Stand-in for the disk-health library the program asks for drive figures its own storage code
// lacks. It has the five exports the program resolves, creates and destroys a real context, and
// reports no drives, so the program keeps its own figures. Reading SMART and NVMe data is to come
// later; it will then fill 10448-byte drive records (drive number at offset 0, power-on hours at
// 112 and 116, temperature at 132, written and read GB at 148 and 152, remaining life at 168).
#include <cstdint>
#include <new>

namespace {

struct AtaSmartContext {
    std::int32_t diskCount = 0;
};

}  // namespace

extern "C" {

void* CreateAtaSmart() noexcept {
    return new (std::nothrow) AtaSmartContext();
}

void InitAtaSmart(void* /*handle*/, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t) noexcept {}

std::int32_t GetDiskCount(void* handle) noexcept {
    const auto* context = static_cast<const AtaSmartContext*>(handle);
    return context != nullptr ? context->diskCount : 0;
}

// No drive is known yet, so no index is valid and no record is written.
std::int32_t GetDiskInfo(void* /*handle*/, std::int32_t /*index*/, void* /*record*/) noexcept {
    return 0;
}

void DestroyAtaSmart(void* handle) noexcept {
    delete static_cast<AtaSmartContext*>(handle);
}

}  // extern "C"
