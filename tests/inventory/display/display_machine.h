/*
 * Builds the input for the display tests by spreading each adapter over three stores of the fake
 * platform: device properties, registry values and kernel graphics answers. The instance ID ties
 * the first two together, and the LUID stored as a device property leads to the third. Small
 * helpers encode numbers, resource lists and node records into the raw bytes a reader has to
 * decode. FillThreeAdapters uses them to set up the whole machine, and tests then overwrite single
 * values, so it has to run before such changes. The adapters differ on purpose in where and in
 * what form their data lies.
 */
#pragma once
// A fake machine with three display adapters as such a desktop shows them: an NVIDIA card on PCI bus 1,
// the Intel graphics of the processor on bus 0 and the basic render driver (software only), plus a
// disk that is no display device.
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/fake/fake_platform.h"

namespace display_test {

using platform::RegRoot;
namespace key = platform::devpkey;

// The IDs serve as more than names: vendor, device, subsystem and revision numbers are read from
// them, and they are appended as they stand to the Enum registry path. Changing one changes the
// expected numbers in the tests.
inline constexpr const char* kNvidiaId = "PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1\\4&2B8260C3&0&0008";
inline constexpr const char* kIntelId = "PCI\\VEN_8086&DEV_A780&SUBSYS_7D251462&REV_04\\3&11583659&0&10";
inline constexpr const char* kBasicRenderId = "ROOT\\BasicRender\\0000";
// The braces give the low half first and the high half second. Each adapter needs its own value,
// since the kernel graphics entries are keyed by it.
inline constexpr platform::AdapterLuid kNvidiaLuid{0x00017E9D, 0};
inline constexpr platform::AdapterLuid kIntelLuid{0x0001A2B3, 0};
inline constexpr platform::AdapterLuid kBasicRenderLuid{0x0000F2C1, 0};

// Writes the lowest byte first. Le(3100, 4) gives 1C 0C 00 00, as 3100 is 0x0C1C. The width may be
// at most 8, because shifting a 64-bit value by 64 or more is undefined; a smaller width drops the
// upper bytes.
inline std::vector<std::uint8_t> Le(std::uint64_t value, std::size_t width) {
    std::vector<std::uint8_t> bytes(width);
    for (std::size_t i = 0; i < width; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// CM_RESOURCE_LIST with one full descriptor and no partial descriptors.
inline std::vector<std::uint8_t> ResourceList(std::uint32_t interfaceType, std::uint32_t bus) {
    // The count of full descriptors, which is 1.
    std::vector<std::uint8_t> b = Le(1, 4);
    // The fields follow in the order of the structure: interface type, bus number, version and
    // revision as two 16-bit ones, and the count of partial descriptors. ResourceList(5, 1) is
    // thus 20 bytes long, with the type at offset 4 and the bus at offset 8.
    for (const auto& part : {Le(interfaceType, 4), Le(bus, 4), Le(0x00010001, 4), Le(0, 4)}) {
        b.insert(b.end(), part.begin(), part.end());
    }
    return b;
}

// A node metadata answer: node index, engine type, friendly name, padded to the record's 80 bytes.
inline std::vector<std::uint8_t> Node(std::uint32_t index, std::uint32_t engineType,
                                      std::string_view name = {}) {
    std::vector<std::uint8_t> r = Le(index, 4);
    const auto type = Le(engineType, 4);
    r.insert(r.end(), type.begin(), type.end());
    auto text = core::Utf8ToUtf16LeBytes(name, false);
    // The name field has room for 32 UTF-16 units. A shorter name is filled up with zeros, which
    // also end it; a longer one is cut and has no end mark.
    text.resize(64);
    r.insert(r.end(), text.begin(), text.end());
    // Index, type and name take 4 + 4 + 64 = 72 bytes, so 8 zero bytes are added.
    r.resize(80);
    return r;
}

inline void SetLuid(platform::fake::FakeDeviceSetup& devices, const char* id, platform::AdapterLuid luid) {
    // Creates the device's entry if it does not exist yet. The upper-case key lets IDs in a
    // different case reach the same entry.
    auto& d = devices.byInstance[core::UpperCase(id)];
    // Both halves are packed into one 64-bit number with the high half on top. The Intel LUID
    // becomes B3 A2 01 00 00 00 00 00.
    d.properties[platform::fake::DevicePropertyName(key::kAdapterLuid)] = {
        platform::kDevPropTypeUint64,
        Le((static_cast<std::uint64_t>(static_cast<std::uint32_t>(luid.highPart)) << 32) | luid.lowPart, 8)};
    d.properties[platform::fake::DevicePropertyName(key::kAdapterPhysId)] = {platform::kDevPropTypeUint32,
                                                                             Le(0, 4)};
}

// The class is stored in its binary GUID form and typed as such, not as the text passed in.
inline void SetClassGuid(platform::fake::FakeDeviceSetup& devices, const char* id, std::string_view guid) {
    devices.byInstance[core::UpperCase(id)].properties[platform::fake::DevicePropertyName(key::kClassGuid)] =
        {platform::kDevPropTypeGuid, platform::GuidBytes(guid)};
}

// The new device has an ID and the display class but no name, location, service or LUID; callers
// add what their case needs. The ID is also stored as a property in its original case, as the map
// key is folded to upper case.
inline void AddDisplayDevice(platform::fake::FakePlatform& m, const char* id) {
    m.deviceSetup.Add(id, "{4d36e968-e325-11ce-bfc1-08002be10318}");
    SetClassGuid(m.deviceSetup, id, platform::kDisplayClassGuid);
    m.deviceSetup.SetText(id, key::kInstanceId, id);
}

inline void FillThreeAdapters(platform::fake::FakePlatform& m) {
    auto& reg = m.registry;
    const std::string enumKey = "SYSTEM\\CurrentControlSet\\Enum\\";

    // Added first, so the disk takes index 0 in the enumeration and the adapters follow from index
    // 1.
    m.deviceSetup.Add("SCSI\\Disk&Ven_NVMe&Prod_Samsung_SSD_980\\5&1",
                      "{4d36e967-e325-11ce-bfc1-08002be10318}");
    m.deviceSetup.SetText("SCSI\\Disk&Ven_NVMe&Prod_Samsung_SSD_980\\5&1", key::kDeviceDesc, "Disk drive");

    // The card: description only (no friendly name), hardware information in its driver key.
    AddDisplayDevice(m, kNvidiaId);
    m.deviceSetup.SetText(kNvidiaId, key::kDeviceDesc, "NVIDIA GeForce RTX 3070");
    m.deviceSetup.SetText(kNvidiaId, key::kManufacturer, "NVIDIA");
    m.deviceSetup.SetText(kNvidiaId, key::kLocationInfo, "PCI bus 1, device 0, function 0");
    m.deviceSetup.SetText(kNvidiaId, key::kService, "nvlddmkm");
    m.deviceSetup.SetText(kNvidiaId, key::kDriver, "{4d36e968-e325-11ce-bfc1-08002be10318}\\0000");
    m.deviceSetup.SetText(kNvidiaId, key::kDriverVersion, "31.0.15.3623");
    m.deviceSetup.SetText(kNvidiaId, key::kDriverDesc, "NVIDIA GeForce RTX 3070");
    SetLuid(m.deviceSetup, kNvidiaId, kNvidiaLuid);
    // This list lies in AllocConfig under Control, while the Intel adapter has its own in
    // BootConfig under LogConf, so both places are exercised.
    reg.Set(RegRoot::LocalMachine, enumKey + kNvidiaId + "\\Control", "AllocConfig",
            {platform::RegType::ResourceList, ResourceList(5, 1)});
    reg.Set(RegRoot::LocalMachine, enumKey + kNvidiaId + "\\Device Parameters", "VideoID",
            platform::MakeString("{B5D6A1B0-7C5E-11EE-9E3B-806E6F6E6963}"));
    const std::string nvidiaClass =
        "SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e968-e325-11ce-bfc1-08002be10318}\\0000";
    reg.Set(RegRoot::LocalMachine, nvidiaClass, "HardwareInformation.DacType",
            platform::MakeString("Integrated RAMDAC"));
    // DacType above is a string value, but this one and the BIOS text are UTF-16 bytes in binary
    // values, so a reader has to cope with both kinds.
    reg.Set(RegRoot::LocalMachine, nvidiaClass, "HardwareInformation.ChipType",
            platform::MakeBinary(core::Utf8ToUtf16LeBytes("NVIDIA GeForce RTX 3070", true)));
    reg.Set(RegRoot::LocalMachine, nvidiaClass, "HardwareInformation.BiosString",
            platform::MakeBinary(core::Utf8ToUtf16LeBytes("Version 94.4.3a.0.12", true)));
    // 8 GiB is 2 to the power of 33 and does not fit in 32 bits. The four-byte value is zero and
    // the real size is in the 64-bit value below.
    reg.Set(RegRoot::LocalMachine, nvidiaClass, "HardwareInformation.MemorySize",
            platform::MakeBinary({0, 0, 0, 0}));
    reg.Set(RegRoot::LocalMachine, nvidiaClass, "HardwareInformation.qwMemorySize",
            platform::MakeQword(8589934592ULL));
    auto& nvidia = m.kernelGraphics.adapters[kNvidiaLuid];
    nvidia.info[platform::kKmtQueryAdapterType] = Le(0x3, 4);
    nvidia.info[platform::kKmtQueryDriverVersion] = Le(3100, 4);
    // Four 16-bit parts make up the version: 001F, 0000, 000F and 0E27 are 31.0.15.3623, the same
    // as the driver version property.
    nvidia.info[platform::kKmtQueryUmdDriverVersion] = Le(0x001F0000000F0E27ULL, 8);
    // The four bytes from offset 4 hold the node count, 4 here, which matches the four nodes
    // below.
    nvidia.statistics = std::vector<std::uint8_t>{2, 0, 0, 0, 4, 0, 0, 0};
    // The map key is the node asked for and repeats the index inside the record. The last node has
    // engine type 0, so its name must come from the record.
    nvidia.nodes = {{0, Node(0, 1)}, {1, Node(1, 6)}, {2, Node(2, 2)}, {3, Node(3, 0, "Security")}};

    // The processor's graphics: friendly name, no driver-key hardware information, so the service's
    // Device0 key is read; the statistics fail and the node query fails at node 5.
    AddDisplayDevice(m, kIntelId);
    m.deviceSetup.SetText(kIntelId, key::kFriendlyName, "Intel(R) UHD Graphics 770");
    m.deviceSetup.SetText(kIntelId, key::kDeviceDesc, "Intel(R) UHD Graphics");
    m.deviceSetup.SetText(kIntelId, key::kManufacturer, "Intel Corporation");
    m.deviceSetup.SetText(kIntelId, key::kLocationInfo, "PCI-Bus 0, Ger\xC3\xA4t 2, Funktion 0");
    m.deviceSetup.SetText(kIntelId, key::kService, "igfx");
    m.deviceSetup.SetText(kIntelId, key::kDriver, "{4d36e968-e325-11ce-bfc1-08002be10318}\\0001");
    m.deviceSetup.SetText(kIntelId, key::kDriverVersion, "31.0.101.4502");
    m.deviceSetup.SetText(kIntelId, key::kDriverDesc, "Intel(R) UHD Graphics 770");
    SetLuid(m.deviceSetup, kIntelId, kIntelLuid);
    reg.Set(RegRoot::LocalMachine, enumKey + kIntelId + "\\LogConf", "BootConfig",
            {platform::RegType::ResourceList, ResourceList(5, 0)});
    // The value is deliberately not called VideoID, so the GUID can be found only by its form.
    reg.Set(RegRoot::LocalMachine, enumKey + kIntelId + "\\Device Parameters", "Other",
            platform::MakeString("{D0C1A2B3-0000-11EE-9E3B-806E6F6E6963}"));
    reg.Set(RegRoot::LocalMachine,
            "SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e968-e325-11ce-bfc1-08002be10318}\\0001",
            "DriverDesc", platform::MakeString("Intel(R) UHD Graphics 770"));
    const std::string device0 = "SYSTEM\\CurrentControlSet\\Services\\igfx\\Device0";
    reg.Set(RegRoot::LocalMachine, device0, "HardwareInformation.DacType", platform::MakeString("Internal"));
    reg.Set(RegRoot::LocalMachine, device0, "HardwareInformation.ChipType",
            platform::MakeString("Intel(R) UHD Graphics Family"));
    reg.Set(RegRoot::LocalMachine, device0, "HardwareInformation.MemorySize",
            platform::MakeDword(0x08000000));
    auto& intel = m.kernelGraphics.adapters[kIntelLuid];
    intel.info[platform::kKmtQueryAdapterType] = Le(0x23, 4);
    // 3300 is not among the listed driver model versions, so its text is computed and picks up the
    // decimal separator set at the end.
    intel.info[platform::kKmtQueryDriverVersion] = Le(3300, 4);
    intel.info[platform::kKmtQueryUmdDriverVersion] = Le(0x001F000000651186ULL, 8);
    // Nodes 0 to 4 get engine types 1 to 5, so each of them has a different name.
    for (std::uint32_t i = 0; i < 5; ++i) {
        intel.nodes[i] = Node(i, i + 1);
    }
    intel.nodes[6] = Node(6, 1);  // never reached: the loop ends at the first failure

    // The basic render driver: software only, no bus.
    AddDisplayDevice(m, kBasicRenderId);
    m.deviceSetup.SetText(kBasicRenderId, key::kDeviceDesc, "Microsoft Basic Render Driver");
    m.deviceSetup.SetText(kBasicRenderId, key::kService, "BasicRender");
    SetLuid(m.deviceSetup, kBasicRenderId, kBasicRenderLuid);
    auto& basic = m.kernelGraphics.adapters[kBasicRenderLuid];
    // Unlike 0x3 and 0x23 of the other two adapters, 0x5 contains the bit 0x4, which marks a
    // software adapter.
    basic.info[platform::kKmtQueryAdapterType] = Le(0x5, 4);
    basic.statistics = std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 0, 0};
    basic.nodes[0] = Node(0, 1);

    // A comma, so that text built with the user's separator can be told from text with a fixed
    // point.
    reg.Set(RegRoot::CurrentUser, "Control Panel\\International", "sDecimal", platform::MakeString(","));
}

}  // namespace display_test
