// The display inventory decodes registry values and kernel graphics answers written by drivers, and
// captured-machine text from other machines: every decoder must take any bytes, and the fixed-layout
// ones must answer exactly when the input holds their fields.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "inventory/display/adapter_decoders.h"
#include "platform/capture/display_capture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inventory;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::vector<std::uint8_t> copy(data, data + size);

    const auto resources = DecodeResourceList(bytes);
    const bool listed = size >= 12 && (data[0] | data[1] | data[2] | data[3]) != 0;
    if (resources.has_value() != listed) {
        __builtin_trap();
    }
    if (NodeNameFromMetadata(bytes).has_value() != (size >= kNodeMetadataRecordSize)) {
        __builtin_trap();
    }
    if (NodeCountFromStatistics(bytes).has_value() != (size >= 8)) {
        __builtin_trap();
    }
    for (std::uint32_t type = 0; type <= 11; ++type) {
        const platform::RegValue value{static_cast<platform::RegType>(type), copy};
        (void)MemorySizeFromValue(value);
        (void)HardwareInfoText(value);
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ParseDeviceLocation(text);
    (void)ParseHardwareIds(text);
    platform::fake::FakeDeviceSetup devices;
    platform::capture::ParseDevices(devices, text);
    platform::fake::FakeKernelGraphics kernelGraphics;
    platform::capture::ParseKernelGraphics(kernelGraphics, text);
    return 0;
}
