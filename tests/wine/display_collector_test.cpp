// The display collector through the Win32 device-setup and kernel graphics interfaces under Wine, which
// exposes one display adapter of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/text.h"

#include "inventory/display.h"
#include "platform/fake/fake_platform.h"
#include "platform/win32/win32_device_setup.h"
#include "platform/win32/win32_kernel_graphics.h"
#include "platform/win32/win32_registry.h"

namespace {

// Wine's adapter: a display-class device that answers the LUID property only (no names, no location,
// no resource list); the kernel graphics interface opens it by that LUID.
TEST(WineDisplay, DeviceSetupAndKernelGraphicsReachWinesAdapter) {
    platform::win32::Win32DeviceSetup devices;
    ASSERT_TRUE(devices.HasPropertyQuery());
    const auto present = devices.PresentDevicesOfClass(platform::kDisplayClassGuid);
    const auto display = std::find_if(present.begin(), present.end(), [](const platform::DeviceEntry& e) {
        return core::SameText(e.classGuid, platform::kDisplayClassGuid);
    });
    ASSERT_NE(display, present.end());
    const auto luid = devices.GetDeviceProperty(display->instanceId, platform::devpkey::kAdapterLuid);
    ASSERT_TRUE(luid);
    ASSERT_EQ(luid->data.size(), 8u);
    EXPECT_FALSE(devices.GetDeviceProperty("PCI\\NO_SUCH_DEVICE\\0", platform::devpkey::kDeviceDesc));

    platform::win32::Win32KernelGraphics kernelGraphics;
    ASSERT_TRUE(kernelGraphics.CanOpenFromLuid());
    const platform::AdapterLuid adapterLuid{
        static_cast<std::uint32_t>(luid->data[0] | luid->data[1] << 8 | luid->data[2] << 16 |
                                   luid->data[3] << 24),
        static_cast<std::int32_t>(luid->data[4] | luid->data[5] << 8 | luid->data[6] << 16 |
                                  luid->data[7] << 24)};
    const auto handle = kernelGraphics.OpenAdapterFromLuid(adapterLuid);
    ASSERT_TRUE(handle);
    kernelGraphics.CloseAdapter(*handle);
}

TEST(WineDisplay, CollectorRunsOnTheRealInterfaces) {
    platform::fake::FakePlatform none;  // environment and network for the base class
    platform::win32::Win32Registry registry;
    platform::win32::Win32DeviceSetup devices;
    platform::win32::Win32KernelGraphics kernelGraphics;
    platform::Platform p = none.Get();
    p.registry = &registry;
    p.deviceSetup = &devices;
    p.kernelGraphics = &kernelGraphics;
    inventory::TOrdex_Display display(nullptr, p);
    display.RefreshData(inventory::kAllScanObjects);
    EXPECT_TRUE(display.DataAvailable());
    // Wine's adapter has neither a bus location nor a resource list; it is listed because the kernel
    // graphics opens it by its LUID, and it carries its name and driver key.
    ASSERT_FALSE(display.Adapters().empty());
    for (const inventory::TDisplayAdapter& adapter : display.Adapters()) {
        EXPECT_FALSE(adapter.Name.empty());
        EXPECT_FALSE(adapter.Driver.empty());
        EXPECT_GE(display.GetAdapterByLUID(adapter.LUID), 0);
    }
}

}  // namespace
