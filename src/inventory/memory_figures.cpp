/*
 * Turns raw memory values into the texts of one page. MemoryPageFigures copies the device records
 * out of the SMBIOS collector and passes them to the two helpers, which need no collector. Both
 * collectors must have been refreshed beforehand, since nothing here triggers a read.
 */
#include "inventory/memory_figures.h"

#include <vector>

#include "core/numbers.h"

namespace inventory {

std::uint64_t PhysicalCapacity(std::uint64_t smbiosInstalled, std::uint64_t physicalTotal) {
    return smbiosInstalled != 0 ? smbiosInstalled : physicalTotal;
}

std::string MemoryModuleLines(std::span<const TSMBIOS_MemoryDevice> devices) {
    std::string lines;
    for (const TSMBIOS_MemoryDevice& device : devices) {
        // Size decides whether a slot is populated, while the text below is made from SizeB.
        if (device.Size == 0) {
            continue;  // an empty slot
        }
        lines += device.BankLocator + ": " + core::FormatByteSize(device.SizeB) + " (" + device.Manufacturer +
                 ", " + std::to_string(device.MaxSpeed) + " MHz)\r\n";
    }
    return lines;
}

TMemoryPageFigures MemoryPageFigures(const TOrdex_SMBIOS& smbios, const TOrdex_Memory& memory) {
    std::vector<TSMBIOS_MemoryDevice> devices;
    devices.reserve(smbios.MemoryDeviceCount());
    for (std::size_t i = 0; i < smbios.MemoryDeviceCount(); ++i) {
        // Copies the devices into contiguous storage, which the span parameter of
        // MemoryModuleLines requires.
        devices.push_back(smbios.GetMemoryDevice(i));
    }
    TMemoryPageFigures f;
    f.PhysicalCapacity =
        core::FormatByteSize(PhysicalCapacity(smbios.InstalledMemory(), memory.PhysicalTotal()));
    f.PhysicalType = smbios.MemoryType();
    f.Modules = MemoryModuleLines(devices);
    f.VirtualCapacity = core::FormatByteSize(memory.PageFileTotal());
    return f;
}

}  // namespace inventory
