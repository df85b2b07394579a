// The captured-machine form of the display answers: a run recorded and written as a folder reads back to
// the same adapters, the text forms survive a round trip, and the hand-made three-adapter machine lists its
// two hardware adapters.
#include <gtest/gtest.h>

#include "inventory/display.h"
#include "inventory/display/display_machine.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/display_capture.h"
#include "platform/capture/machine_writer.h"
#include "platform/capture/temp_folder.h"

namespace {

using namespace inventory;
namespace capture = platform::capture;

// A new collector is made for each call and the list is returned by value, so two calls share
// nothing but the platform they read and their results can be compared after both collectors are
// gone.
std::vector<TDisplayAdapter> Adapters(const platform::Platform& p) {
    TOrdex_Display display(nullptr, p);
    display.RefreshData(kAllScanObjects);
    return display.Adapters();
}

TEST(DisplayCapture, RecordedRunReadsBackToTheSameAdapters) {
    platform::fake::FakePlatform original;
    display_test::FillThreeAdapters(original);
    capture::testing::TempFolder folder;

    platform::Platform p = original.Get();
    capture::MachineRecorder recorder(p);
    // Each recording wrapper is bound to the interface that p points to at this moment. The
    // wrappers therefore have to be built before the two assignments below redirect p, or a
    // wrapper would end up forwarding to itself.
    capture::RecordingDeviceSetup devices(*p.deviceSetup);
    capture::RecordingKernelGraphics kernelGraphics(*p.kernelGraphics);
    p.deviceSetup = &devices;
    p.kernelGraphics = &kernelGraphics;
    // The collector runs through the wrapped interfaces, and only afterwards is the folder
    // written, because the folder is meant to hold what this run asked for and was told.
    const auto expected = Adapters(p);
    // Two empty lists would also compare equal at the end, so the count is pinned first to keep
    // the final comparison meaningful.
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_TRUE(recorder.WriteFolder(folder.Path(), {}));
    ASSERT_TRUE(devices.WriteTo(folder.Path()));
    ASSERT_TRUE(kernelGraphics.WriteTo(folder.Path()));

    // The replay starts from an empty fake, so whatever the second run lists must have come out of
    // the folder.
    platform::fake::FakePlatform replay;
    ASSERT_TRUE(capture::LoadCapturedMachine(replay, folder.Str()));
    EXPECT_EQ(Adapters(replay.Get()), expected);
}

TEST(DisplayCapture, TextFormsSurviveARoundTrip) {
    platform::fake::FakePlatform m;
    display_test::FillThreeAdapters(m);
    // A string that cannot be written as one line of text goes out as hex.
    m.deviceSetup.byInstance[core::UpperCase(display_test::kNvidiaId)].properties["{X}:1"] = {
        platform::kDevPropTypeString, core::Utf8ToUtf16LeBytes("two\nlines", true)};
    m.deviceSetup.byInstance[core::UpperCase(display_test::kNvidiaId)]
        .registryProperties[platform::kSpdrpService] = platform::MakeString("nvlddmkm");
    // Switched off so that the flag has to travel through the text as well; the parsed fake is
    // checked for it below.
    m.deviceSetup.propertyQuery = false;

    platform::fake::FakeDeviceSetup devices;
    capture::ParseDevices(devices, capture::FormatDevices(m.deviceSetup));
    EXPECT_FALSE(devices.propertyQuery);
    // The device list is compared in order and stops the test on a difference, since the loop
    // looks up each of these devices with at(), which throws on a missing key.
    ASSERT_EQ(devices.devices, m.deviceSetup.devices);
    for (const auto& entry : m.deviceSetup.devices) {
        // The byInstance map is keyed by the upper-case instance ID, so the ID as enumerated must
        // be folded before the lookup.
        const auto& want = m.deviceSetup.byInstance.at(core::UpperCase(entry.instanceId));
        const auto& got = devices.byInstance.at(core::UpperCase(entry.instanceId));
        EXPECT_EQ(got.properties, want.properties) << entry.instanceId;
        EXPECT_EQ(got.registryProperties, want.registryProperties) << entry.instanceId;
    }

    platform::fake::FakeKernelGraphics kernelGraphics;
    // Indexing creates a fourth adapter whose LUID has a negative high half (-2, or FFFFFFFE as 32
    // bits) and which refuses to open. Both the sign and the refusal must survive the text form.
    m.kernelGraphics.adapters[{7, -2}].opens = false;
    capture::ParseKernelGraphics(kernelGraphics, capture::FormatKernelGraphics(m.kernelGraphics));
    // The loop only walks the expected adapters, so the size check is what would catch an extra
    // one made by the parser.
    ASSERT_EQ(kernelGraphics.adapters.size(), m.kernelGraphics.adapters.size());
    for (const auto& [luid, want] : m.kernelGraphics.adapters) {
        const auto& got = kernelGraphics.adapters.at(luid);
        EXPECT_EQ(got.opens, want.opens);
        EXPECT_EQ(got.info, want.info);
        EXPECT_EQ(got.nodes, want.nodes);
        EXPECT_EQ(got.statistics, want.statistics);
    }
}

TEST(DisplayCapture, ForgivingReading) {
    platform::fake::FakeDeviceSetup devices;
    // Of these lines only property 14 yields a value. The first stands before any section and has
    // no equals sign, 4x is no hex byte, notanumber is no property number, and strange is no known
    // value kind. Each bad line is skipped without losing the ones after it.
    capture::ParseDevices(devices,
                          "no equals sign\n"
                          "[PCI\\A]\r\n"
                          "class={4d36e968-e325-11ce-bfc1-08002be10318}\r\n"
                          "{A45C254E-DF1C-4EFD-8020-67D146A850E0}:2=hex(12):4x 00\n"
                          "{A45C254E-DF1C-4EFD-8020-67D146A850E0}:notanumber=string:x\n"
                          "{A45C254E-DF1C-4EFD-8020-67D146A850E0}:14=string:Adapter\n"
                          "registry.13=strange:1\n");
    ASSERT_EQ(devices.devices.size(), 1u);
    // The key has no trailing carriage return although the section line ended in one, so both line
    // endings must be accepted.
    const auto& device = devices.byInstance.at("PCI\\A");
    ASSERT_EQ(device.properties.size(), 1u);
    // The lower-case ID finds the device stored as PCI\A, and the GUID with number 14 in the text
    // is the same key as kFriendlyName.
    EXPECT_EQ(
        platform::DevicePropertyText(devices.GetDeviceProperty("pci\\a", platform::devpkey::kFriendlyName)),
        "Adapter");
    EXPECT_TRUE(device.registryProperties.empty());

    platform::fake::FakeKernelGraphics kernelGraphics;
    // The info.1 line precedes any section and zz is no LUID, so neither it nor the open line
    // below it may create an adapter. Only the last section does.
    capture::ParseKernelGraphics(
        kernelGraphics, "info.1=00\n[luid zz]\nopen=1\n[luid 00000000:00000001]\ninfo.13=uint32:3200\n");
    ASSERT_EQ(kernelGraphics.adapters.size(), 1u);
    // 3200 is 0x0C80, stored as four bytes with the lowest first: 80 0C 00 00.
    EXPECT_EQ(kernelGraphics.adapters.begin()->second.info.at(13),
              (std::vector<std::uint8_t>{0x80, 0x0C, 0, 0}));
}

TEST(DisplayCapture, ThreeAdapterMachineListsItsTwoHardwareAdapters) {
    platform::fake::FakePlatform m;
    ASSERT_TRUE(capture::LoadCapturedMachine(m, std::string(QUILLON_TEST_DATA) + "/machines/three-gpus"));
    TOrdex_Display display(nullptr, m.Get());
    display.RefreshData(kAllScanObjects);
    // Stops here if the count is off, as the adapters are then fetched by index.
    ASSERT_EQ(display.AdapterCount(), 2);

    const TDisplayAdapter amd = display.GetAdapter(0);
    EXPECT_EQ(amd.Name, "AMD Radeon RX 6800 XT");
    EXPECT_EQ(amd.Manufacturer, "Advanced Micro Devices, Inc.");
    EXPECT_EQ(amd.DAC, "Internal DAC(400MHz)");
    EXPECT_EQ(amd.Chipset, "AMD Radeon Graphics Processor (0x73BF)");
    EXPECT_EQ(amd.BIOS, "113-D4120100-100");
    // 17163091968 bytes are 16368 MiB, more than 32 bits can hold, so this also shows that the
    // size is not cut on its way from the folder.
    EXPECT_EQ(amd.Memory, 17163091968LL);
    EXPECT_EQ(amd.Service, "amdkmdag");
    EXPECT_EQ(amd.DriverVersion, "31.0.21912.14");
    EXPECT_EQ(amd.DevPar, "{8E2A1C40-59B7-11EE-9E4B-806E6F6E6963}");
    EXPECT_EQ(amd.LUID, (platform::AdapterLuid{0xD2A4, 0}));
    EXPECT_EQ(amd.PCI, 3);
    EXPECT_EQ(amd.InterfaceType, 5u);
    EXPECT_EQ(amd.WDDMVersion, "3.1");
    EXPECT_EQ(amd.DXVersion, 12);
    EXPECT_EQ(amd.Flags, 0x3u);
    EXPECT_EQ(amd.NodeCount, 7);
    // The list has one entry per node in node order, so two copy engines give the same name twice
    // and the length equals NodeCount.
    EXPECT_EQ(amd.Nodes, (std::vector<std::string>{"3D", "Compute_0", "Compute_1", "Copy", "Copy",
                                                   "Video Decode", "Video Encode"}));
    EXPECT_EQ(amd.VendorID, 0x1002u);
    EXPECT_EQ(amd.DeviceID, 0x73BFu);
    EXPECT_EQ(amd.SubSysID, 0x0E3A1002u);
    EXPECT_EQ(amd.Revision, 0xC1u);

    const TDisplayAdapter intel = display.GetAdapter(1);
    EXPECT_EQ(intel.Name, "Intel(R) UHD Graphics 770");
    EXPECT_EQ(intel.Memory, 134217728);
    EXPECT_EQ(intel.PCI, 0);
    EXPECT_EQ(intel.Dev, 2);
    EXPECT_EQ(intel.WDDMVersion, "3.2");
    EXPECT_EQ(intel.NodeCount, 5);
    EXPECT_EQ(intel.VendorID, 0x8086u);
    EXPECT_EQ(intel.DeviceID, 0x4680u);
    // The lookup answers with a list index, where 0 is a valid result, so an adapter that is not
    // listed gives -1.
    EXPECT_EQ(display.GetAdapterByLUID({0xF2C1, 0}), -1);
}

}  // namespace
