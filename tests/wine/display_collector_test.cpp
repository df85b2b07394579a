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

TEST(WineDisplay, DeviceSetupListsADisplayDeviceWithItsProperties) {
    platform::win32::Win32DeviceSetup devices;
    ASSERT_TRUE(devices.HasPropertyQuery());
    const auto present = devices.PresentDevices();
    const auto display = std::find_if(present.begin(), present.end(), [](const platform::DeviceEntry& e) {
        return core::SameText(e.classGuid, platform::kDisplayClassGuid);
    });
    ASSERT_NE(display, present.end());
    EXPECT_EQ(platform::DevicePropertyGuidText(
                  devices.GetDeviceProperty(display->instanceId, platform::devpkey::kClassGuid)),
              platform::kDisplayClassGuid);
    EXPECT_TRUE(core::SameText(platform::DevicePropertyText(devices.GetDeviceProperty(
                                   display->instanceId, platform::devpkey::kInstanceId)),
                               display->instanceId));
    EXPECT_FALSE(devices.GetDeviceProperty("PCI\\NO_SUCH_DEVICE\\0", platform::devpkey::kDeviceDesc));
}

TEST(WineDisplay, CollectorListsWinesAdapter) {
    platform::fake::FakePlatform none;  // environment and network for the base class
    platform::win32::Win32Registry registry;
    platform::win32::Win32DeviceSetup devices;
    platform::win32::Win32KernelGraphics kernelGraphics;
    platform::Platform p = none.Get();
    p.registry = &registry;
    p.devices = &devices;
    p.kernelGraphics = &kernelGraphics;
    inventory::TOrdex_Display display(nullptr, p);
    display.RefreshData(inventory::kAllScanObjects);
    ASSERT_GE(display.AdapterCount(), 1);
    const inventory::TDisplayAdapter adapter = display.GetAdapter(0);
    EXPECT_FALSE(adapter.Name.empty());
    EXPECT_TRUE(adapter.SymbolicLink.starts_with("\\\\?\\"));
    EXPECT_EQ(display.GetAdapterByLUID(adapter.LUID), 0);
}

}  // namespace
