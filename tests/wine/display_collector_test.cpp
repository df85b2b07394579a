// The display collector through the Win32 device-setup and kernel graphics interfaces under Wine, which
// exposes one display adapter of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

// The device setup keeps the device it opened last for the next question: questions alternating
// between devices, and after one about a device that does not exist, answer what a fresh object
// answers.
TEST(WineDisplay, DeviceQuestionsInARowAnswerLikeFreshOnes) {
    platform::win32::Win32DeviceSetup kept;
    std::vector<std::string> ids;
    constexpr std::string_view kMonitorClassGuid = "{4d36e96e-e325-11ce-bfc1-08002be10318}";
    for (const std::string_view deviceClass : {platform::kDisplayClassGuid, kMonitorClassGuid}) {
        for (const platform::DeviceEntry& entry : kept.PresentDevicesOfClass(deviceClass)) {
            ids.push_back(entry.instanceId);
        }
    }
    ASSERT_FALSE(ids.empty());
    ids.push_back("PCI\\NO_SUCH_DEVICE\\0");
    namespace key = platform::devpkey;
    const platform::DevicePropertyKey keys[] = {key::kAdapterLuid, key::kDeviceDesc, key::kClassGuid,
                                                key::kInstanceId, key::kDriver};
    for (int round = 0; round < 2; ++round) {
        for (const std::string& id : ids) {
            for (const platform::DevicePropertyKey& k : keys) {
                const auto answer = kept.GetDeviceProperty(id, k);
                const auto fresh = platform::win32::Win32DeviceSetup().GetDeviceProperty(id, k);
                ASSERT_EQ(answer.has_value(), fresh.has_value()) << id << " " << k.pid;
                if (answer) {
                    EXPECT_EQ(answer->type, fresh->type) << id << " " << k.pid;
                    EXPECT_EQ(answer->data, fresh->data) << id << " " << k.pid;
                }
            }
            const auto driver = kept.GetDeviceRegistryProperty(id, platform::kSpdrpDriver);
            const auto freshDriver =
                platform::win32::Win32DeviceSetup().GetDeviceRegistryProperty(id, platform::kSpdrpDriver);
            ASSERT_EQ(driver.has_value(), freshDriver.has_value()) << id;
            if (driver) {
                EXPECT_EQ(driver->data, freshDriver->data) << id;
            }
        }
    }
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
