// Drive records come from an outside library; the decoder must take any bytes and agree with a
// plain reading of the seven fields whenever the input is long enough to hold them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "sensors/disk_info_record.h"

namespace {

std::int32_t Field(const std::uint8_t* data, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sensors::diskinfo;
    const auto record = DecodeDiskInfoRecord(std::span<const std::uint8_t>(data, size));
    const bool fits = size >= kOffsetRemainingLife + 4;
    if (record.has_value() != fits) {
        __builtin_trap();
    }
    if (record) {
        const DiskInfoRecord expected{Field(data, kOffsetDriveNumber),   Field(data, kOffsetPowerOnHours),
                                      Field(data, kOffsetPowerOnHours2), Field(data, kOffsetTemperature),
                                      Field(data, kOffsetWrittenGB),     Field(data, kOffsetReadGB),
                                      Field(data, kOffsetRemainingLife)};
        if (!(*record == expected)) {
            __builtin_trap();
        }
    }
    return 0;
}
