// The display collector on fake machines: every field of the listed adapters, the append rule, the
// kernel graphics part with its fallbacks, and the adapters as the System page lists them.
#include <gtest/gtest.h>

#include "inventory/display.h"
#include "inventory/display/display_machine.h"
#include "inventory/display_lines.h"

namespace {

using namespace inventory;
using namespace display_test;

// The constructor body fills the machine after both members exist, so display_ is built on a still
// empty fake. That works because the platform it gets refers to the fake's own parts. For the same
// reason a test can change m_ at any time and see the effect at the next Refresh.
class DisplayCollectorTest : public testing::Test {
  protected:
    DisplayCollectorTest() { FillThreeAdapters(m_); }

    // Returns the one shared collector, not a snapshot: a reference kept from an earlier call
    // shows the new state after the next Refresh.
    const TOrdex_Display& Refresh() {
        display_.RefreshData(kAllScanObjects);
        return display_;
    }

    // Must stay declared before display_, whose initializer calls m_.Get(); members are
    // constructed in order of declaration.
    platform::fake::FakePlatform m_;
    TOrdex_Display display_{nullptr, m_.Get()};
};

TEST_F(DisplayCollectorTest, ListsTheTwoHardwareAdaptersWithEveryField) {
    const auto& d = Refresh();
    // The disk is enumerated too but is no display device, and the basic render driver is dropped,
    // which leaves two. The order is that of the enumeration.
    ASSERT_EQ(d.AdapterCount(), 2);
    EXPECT_TRUE(d.DataAvailable());

    const TDisplayAdapter nvidia = d.GetAdapter(0);
    EXPECT_EQ(nvidia.Name, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(nvidia.DAC, "Integrated RAMDAC");
    EXPECT_EQ(nvidia.Chipset, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(nvidia.Manufacturer, "NVIDIA");
    // Stored in the registry as binary UTF-16 rather than as a string value, so the bytes have to
    // be decoded.
    EXPECT_EQ(nvidia.BIOS, "Version 94.4.3a.0.12");
    EXPECT_EQ(nvidia.Memory, 8589934592LL);  // qwMemorySize replaces MemorySize
    EXPECT_EQ(nvidia.Service, "nvlddmkm");
    EXPECT_EQ(nvidia.Driver, "{4d36e968-e325-11ce-bfc1-08002be10318}\\0000");
    EXPECT_EQ(nvidia.DriverDesc, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(nvidia.DriverVersion, "31.0.15.3623");
    EXPECT_EQ(nvidia.DevPar, "{B5D6A1B0-7C5E-11EE-9E3B-806E6F6E6963}");
    EXPECT_EQ(nvidia.PhysID, 0u);
    EXPECT_EQ(nvidia.LUID, kNvidiaLuid);
    EXPECT_EQ(nvidia.Location, "PCI bus 1, device 0, function 0");
    EXPECT_EQ(nvidia.SymbolicLink,
              "\\\\?\\PCI#VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1#4&2B8260C3&0&0008#"
              "{4D36E968-E325-11CE-BFC1-08002BE10318}");
    EXPECT_EQ(nvidia.PCI, 1);
    EXPECT_EQ(nvidia.Dev, 0);
    EXPECT_EQ(nvidia.Func, 0);
    EXPECT_EQ(nvidia.InterfaceType, 5u);
    EXPECT_EQ(nvidia.Flags, 0x3u);
    // The fixture sets a comma as decimal separator, yet 3100 gives 3.1 with a point: listed
    // versions have a fixed text. The separator shows up only for an unlisted one such as the
    // Intel adapter's 3300.
    EXPECT_EQ(nvidia.WDDMVersion, "3.1");
    EXPECT_EQ(nvidia.DXVersion, 12);
    EXPECT_EQ(nvidia.NodeCount, 4);
    // The first three names follow from engine types 1, 6 and 2; the fourth node has type 0 and is
    // listed under the name in its own record.
    EXPECT_EQ(nvidia.Nodes, (std::vector<std::string>{"3D", "Copy", "Video Decode", "Security"}));
    // These four numbers are the hex parts of the instance ID, VEN_10DE, DEV_2484, SUBSYS_146B10DE
    // and REV_A1.
    EXPECT_EQ(nvidia.VendorID, 0x10DEu);
    EXPECT_EQ(nvidia.DeviceID, 0x2484u);
    EXPECT_EQ(nvidia.SubSysID, 0x146B10DEu);
    EXPECT_EQ(nvidia.Revision, 0xA1u);

    const TDisplayAdapter intel = d.GetAdapter(1);
    EXPECT_EQ(intel.Name, "Intel(R) UHD Graphics 770");  // friendly name before description
    EXPECT_EQ(intel.DAC, "Internal");                    // from the service's Device0 key
    EXPECT_EQ(intel.Chipset, "Intel(R) UHD Graphics Family");
    // No BiosString value exists for this adapter, and a missing value leaves the field empty.
    EXPECT_EQ(intel.BIOS, "");
    EXPECT_EQ(intel.Memory, 0x08000000);
    EXPECT_EQ(intel.DevPar, "{D0C1A2B3-0000-11EE-9E3B-806E6F6E6963}");  // first "{" value without VideoID
    EXPECT_EQ(intel.PCI, 0);
    // The location text is German here, so the device number must be found without relying on the
    // English words.
    EXPECT_EQ(intel.Dev, 2);
    EXPECT_EQ(intel.Func, 0);
    EXPECT_EQ(intel.WDDMVersion, "3,3");  // unlisted version with the user's decimal separator
    EXPECT_EQ(intel.DXVersion, 12);
    // No statistics: 255 is tried and the loop stops where the node query first fails.
    EXPECT_EQ(intel.NodeCount, 5);
    EXPECT_EQ(intel.Nodes, (std::vector<std::string>{"3D", "Video Decode", "Video Encode", "Video Processing",
                                                     "Scene Assembly"}));
    EXPECT_EQ(intel.VendorID, 0x8086u);
    EXPECT_EQ(intel.Revision, 0x04u);

    // The basic render driver is opened as well, since its type has to be queried before it can be
    // dropped; the disk is not. Equal counts show that every opened handle was closed, also for
    // the adapter that was not listed.
    EXPECT_EQ(m_.kernelGraphics.openCount, 3);
    EXPECT_EQ(m_.kernelGraphics.closeCount, 3);
}

TEST_F(DisplayCollectorTest, LooksAdaptersUpByLuidAndTellsWhetherAGpuIsThere) {
    const auto& d = Refresh();
    EXPECT_EQ(d.GetAdapterByLUID(kIntelLuid), 1);
    EXPECT_EQ(d.GetAdapterByLUID(kNvidiaLuid), 0);
    EXPECT_EQ(d.GetAdapterByLUID(kBasicRenderLuid), -1);
    EXPECT_EQ(d.GetAdapterByLUID({kNvidiaLuid.lowPart, 1}), -1);  // both halves count
    EXPECT_TRUE(d.GPUPresent());

    // Takes effect at the next Refresh, because the collector reads from this same fake.
    m_.kernelGraphics.available = false;
    const auto& without = Refresh();
    ASSERT_EQ(without.AdapterCount(), 2);  // still listed, without kernel graphics figures
    // Two adapters are listed, yet no GPU is reported: the answer depends on the kernel graphics
    // and not on the length of the list.
    EXPECT_FALSE(without.GPUPresent());
    EXPECT_EQ(without.GetAdapter(0).Flags, 0u);
    EXPECT_EQ(without.GetAdapter(0).WDDMVersion, "");
    EXPECT_EQ(without.GetAdapter(0).DXVersion, 0);
    EXPECT_TRUE(without.GetAdapter(0).Nodes.empty());
}

TEST_F(DisplayCollectorTest, AppendRuleDropsSoftwareAdaptersDuplicatesAndDevicesOffTheBus) {
    // The basic render driver on a bus would still be dropped for its software bit.
    m_.deviceSetup.SetText(kBasicRenderId, key::kLocationInfo, "PCI bus 0, device 8, function 0");
    // The same device listed twice by the enumeration.
    m_.deviceSetup.devices.push_back(m_.deviceSetup.devices[1]);
    // A display device with neither location nor resource list.
    AddDisplayDevice(m_, "SWD\\RemoteDisplayEnum\\1");
    m_.deviceSetup.SetText("SWD\\RemoteDisplayEnum\\1", key::kDeviceDesc, "Remote Display Adapter");
    // A device on no PCI location but with an interface type from its resource list is kept.
    const char* usb = "USB\\VID_17E9&PID_4301&MI_00\\6&2E5E1F0&0&0000";
    // The GPU-like vendor and device numbers of this one come from VID_ and PID_ in its ID, as a
    // USB device has no VEN_ and DEV_ parts.
    AddDisplayDevice(m_, usb);
    m_.deviceSetup.SetText(usb, key::kDeviceDesc, "DisplayLink USB Device");
    m_.registry.Set(platform::RegRoot::LocalMachine,
                    std::string("SYSTEM\\CurrentControlSet\\Enum\\") + usb + "\\Control", "AllocConfig",
                    {platform::RegType::ResourceList, ResourceList(15, 0)});

    const auto& d = Refresh();
    // Seven entries are enumerated: disk, NVIDIA, Intel, render driver, the repeated entry, the
    // remote display and the USB device. The disk, the software adapter, the repetition and the
    // remote display fall away.
    ASSERT_EQ(d.AdapterCount(), 3);
    EXPECT_EQ(d.GetAdapter(0).Name, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(d.GetAdapter(1).Name, "Intel(R) UHD Graphics 770");
    EXPECT_EQ(d.GetAdapter(2).Name, "DisplayLink USB Device");
    EXPECT_EQ(d.GetAdapter(2).InterfaceType, 15u);
    EXPECT_EQ(d.GetAdapter(2).VendorID, 0x17E9u);
    EXPECT_EQ(d.GetAdapter(2).DeviceID, 0x4301u);
}

// The adapter a compatibility layer exposes: no location, no resource list, no friendly name, but a
// LUID the kernel graphics opens; it is listed under its description with its registry figures.
TEST(DisplayCollectorLuidOnly, AdapterOpenedByLuidIsListedWithoutBus) {
    platform::fake::FakePlatform m;
    const char* id = "PCI\\VEN_0000&DEV_0000&SUBSYS_00000000&REV_00\\00000000";
    const platform::AdapterLuid luid{0x3EF, 0};
    AddDisplayDevice(m, id);
    m.deviceSetup.SetText(id, key::kDeviceDesc, "Wine Adapter");
    m.deviceSetup.SetText(id, key::kDriver, "{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000");
    SetLuid(m.deviceSetup, id, luid);
    const std::string classKey =
        "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000";
    // The bytes spell "Int" in UTF-16 with a terminating zero.
    m.registry.Set(platform::RegRoot::LocalMachine, classKey, "HardwareInformation.DacType",
                   {platform::RegType::Binary, {'I', 0, 'n', 0, 't', 0, 0, 0}});
    m.registry.Set(platform::RegRoot::LocalMachine, classKey, "HardwareInformation.qwMemorySize",
                   {platform::RegType::Qword, Le(1ull << 30, 8)});
    // An entry without any query answers: all it offers is that the LUID can be opened, and that
    // has to be enough for the adapter to be listed.
    m.kernelGraphics.adapters[luid] = {};
    TOrdex_Display display(nullptr, m.Get());
    display.RefreshData(kAllScanObjects);
    ASSERT_EQ(display.AdapterCount(), 1);
    EXPECT_EQ(display.GetAdapter(0).Name, "Wine Adapter");
    // -1 stands for no known bus, because 0 is a real bus number, the one the Intel graphics sit
    // on.
    EXPECT_EQ(display.GetAdapter(0).PCI, -1);
    EXPECT_EQ(display.GetAdapter(0).Memory, 1ll << 30);
    EXPECT_EQ(display.GetAdapterByLUID(luid), 0);

    // Without the kernel graphics nothing tells that it is a graphics device on any bus.
    m.kernelGraphics.available = false;
    // The same collector is refreshed, so the adapter found a moment ago must also disappear from
    // its list.
    display.RefreshData(kAllScanObjects);
    EXPECT_EQ(display.AdapterCount(), 0);
}

TEST_F(DisplayCollectorTest, ResourceListBusReplacesTheLocationBus) {
    m_.deviceSetup.SetText(kNvidiaId, key::kLocationInfo, "PCI bus 3, device 0, function 0");
    const auto& d = Refresh();
    // The location text now says bus 3 while the resource list still says bus 1, and the resource
    // list wins.
    EXPECT_EQ(d.GetAdapter(0).PCI, 1);
}

TEST_F(DisplayCollectorTest, HardwareInformationFromTheVideoKeyWhenDriverAndServiceKeysFail) {
    // This service has no Device0 key, and the Intel driver key holds nothing but a description,
    // so the first two places to look give no hardware information.
    m_.deviceSetup.SetText(kIntelId, key::kService, "igfxmissing");
    // The GUID in this path is the one stored under the adapter's Device Parameters key, which is
    // how the collector gets from the device to its video key.
    m_.registry.Set(platform::RegRoot::LocalMachine,
                    "SYSTEM\\CurrentControlSet\\Control\\Video\\{D0C1A2B3-0000-11EE-9E3B-806E6F6E6963}\\0000",
                    "HardwareInformation.qwMemorySize", platform::MakeQword(2147483648ULL));
    const auto& d = Refresh();
    // 2147483648 is 2 to the power of 31, so a signed 32-bit step on the way would turn it
    // negative.
    EXPECT_EQ(d.GetAdapter(1).Memory, 2147483648LL);
    EXPECT_EQ(d.GetAdapter(1).DAC, "");
}

TEST_F(DisplayCollectorTest, OlderSystemsUseRegistryPropertiesAndNeedAResourceList) {
    m_.deviceSetup.propertyQuery = false;
    // The map key is the upper-case ID. Only the NVIDIA card gets a full set of registry
    // properties here; the Intel adapter gets none.
    auto& nvidia = m_.deviceSetup.byInstance[core::UpperCase(kNvidiaId)].registryProperties;
    nvidia[platform::kSpdrpDeviceDesc] = platform::MakeString("NVIDIA GeForce RTX 3070");
    nvidia[platform::kSpdrpLocationInformation] = platform::MakeString("PCI bus 1, device 0, function 0");
    nvidia[platform::kSpdrpService] = platform::MakeString("nvlddmkm");
    nvidia[platform::kSpdrpDriver] = platform::MakeString("{4d36e968-e325-11ce-bfc1-08002be10318}\\0000");
    // The render driver has a location but no resource list.
    m_.deviceSetup.byInstance[core::UpperCase(kBasicRenderId)]
        .registryProperties[platform::kSpdrpLocationInformation] =
        platform::MakeString("PCI bus 0, device 8, function 0");

    const auto& d = Refresh();
    // The NVIDIA card has both a location and a resource list. The render driver lacks the list
    // and the Intel adapter lacks the properties, so one adapter remains.
    ASSERT_EQ(d.AdapterCount(), 1);
    const TDisplayAdapter a = d.GetAdapter(0);
    EXPECT_EQ(a.Name, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(a.Memory, 8589934592LL);
    EXPECT_EQ(a.PCI, 1);
    EXPECT_EQ(a.VendorID, 0x10DEu);
    EXPECT_EQ(a.NodeCount, 0);
    // The LUID is only stored as a device property, which cannot be queried in this mode. Without
    // it no adapter can be opened, hence also the node count of 0.
    EXPECT_EQ(m_.kernelGraphics.openCount, 0);
}

TEST_F(DisplayCollectorTest, RefreshStartsOverAndClearEmpties) {
    Refresh();
    // A second run over the same machine must replace the list; if it appended, the count would be
    // 4.
    Refresh();
    EXPECT_EQ(display_.AdapterCount(), 2);
    display_.Clear();
    EXPECT_EQ(display_.AdapterCount(), 0);
    EXPECT_FALSE(display_.GPUPresent());
}

TEST_F(DisplayCollectorTest, SystemPageLinesInListOrder) {
    const auto lines = GraphicsAdapterLines(Refresh());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Name, "NVIDIA GeForce RTX 3070");
    EXPECT_EQ(lines[0].MemoryBytes, 8589934592ULL);
    EXPECT_EQ(lines[1].Name, "Intel(R) UHD Graphics 770");
    // The Intel size is the MemorySize value 0x08000000, which is 128 MiB.
    EXPECT_EQ(lines[1].MemoryBytes, 134217728ULL);
}

TEST(DisplayCollectorEmpty, NoDeviceInterfaceListsNothing) {
    platform::fake::FakePlatform m;
    // Get() returns a structure of pointers, so clearing two of them here changes this copy and
    // leaves the fake as it is.
    platform::Platform p = m.Get();
    p.deviceSetup = nullptr;
    p.kernelGraphics = nullptr;
    TOrdex_Display display(nullptr, p);
    display.RefreshData(kAllScanObjects);
    EXPECT_EQ(display.AdapterCount(), 0);
    // A refresh that finds nothing still counts as done: an empty list is an answer and differs
    // from having no data.
    EXPECT_TRUE(display.DataAvailable());
}

}  // namespace
