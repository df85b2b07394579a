// volumes.txt of a captured machine comes from another machine: every byte is hostile. Once read, the
// drives written and read again give the same text, and the collector describes every drive without
// failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "inventory/disk.h"
#include "platform/capture/volumes_capture.h"
#include "platform/fake/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::fake::FakePlatform machine;
    platform::capture::ParseVolumes(bytes, machine.volumes);
    const std::string written = platform::capture::FormatVolumes(machine.volumes);
    platform::fake::FakeVolumes again;
    platform::capture::ParseVolumes(written, again);
    if (platform::capture::FormatVolumes(again) != written) {
        __builtin_trap();
    }
    inventory::TOrdex_Disk disk(nullptr, machine.Get());
    disk.RefreshData(inventory::kAllScanObjects);
    for (const char letter : disk.AvailableDisks()) {
        disk.SelectDrive(letter);
        static_cast<void>(disk.MediaPresent());
    }
    static_cast<void>(disk.GetCD());
    return 0;
}
