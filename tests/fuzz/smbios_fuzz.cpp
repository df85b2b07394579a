// SMBIOS tables come from firmware and from files handed over by users: every byte is hostile.
// The input is read as a table file (any layout) and as a bare table of each version that changes
// decoding, walked and fully decoded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "inventory/smbios/smbios.h"
#include "inventory/smbios/smbios_dump.h"
#include "platform/fake/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::fake::FakePlatform machine;
    static inventory::TOrdex_SMBIOS smbios(nullptr, machine.Get());
    const std::span<const std::uint8_t> bytes(data, size);

    const auto walked = inventory::WalkSmbiosStructures(bytes);
    for (const auto& entry : walked) {
        if (entry.Offset + entry.Header.Length > size) {
            __builtin_trap();
        }
    }

    auto dump = inventory::ReadSmbiosDump(bytes, {3, 0, 0, 0});
    smbios.DecodeTable(dump.header, std::move(dump.table));
    (void)smbios.SystemString();
    (void)smbios.MemoryType();
    for (const std::uint8_t minor : {0, 7}) {
        smbios.DecodeTable({2, minor, 0, 0}, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    smbios.DecodeTable({3, 9, 0, 0}, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    (void)smbios.InstalledMemory();
    return 0;
}
