/*
 * Keeps two separate stores: the list of present devices, searched by class, and a map of property
 * records, searched by instance identifier. Add writes to both, SetText to the map alone. Lookups
 * bring their keys to upper case first, so the spelling of an identifier or GUID does not matter.
 */
#pragma once
// In-memory devices: the present-device list and each device's properties, as the test sets them.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/device_setup.h"

namespace platform::fake {

// "{GUID}:pid" with the GUID in upper case: the key of one property within a device.
inline std::string DevicePropertyName(const DevicePropertyKey& key) {
    // For example, "{ab12}" with pid 2 gives "{AB12}:2". Tests that fill Device::properties
    // directly need this same form, or the lookup misses.
    return core::UpperCase(key.fmtid) + ":" + std::to_string(key.pid);
}

class FakeDeviceSetup : public IDeviceSetup {
  public:
    struct Device {
        std::map<std::string, DeviceProperty> properties;  // by DevicePropertyName
        std::map<std::uint32_t, RegValue> registryProperties;
    };

    std::vector<DeviceEntry> devices;
    // False makes GetDeviceProperty answer nullopt for every device, while registry properties
    // still answer.
    bool propertyQuery = true;
    std::map<std::string, Device> byInstance;  // instance identifier in upper case

    // Test helpers: adds a device to the list / sets one of its properties.
    Device& Add(std::string instanceId, std::string classGuid) {
        // The list keeps the identifier as given; just the map key is in upper case. Adding the
        // same identifier twice lists it twice, but both entries share one property record.
        devices.push_back({instanceId, std::move(classGuid)});
        return byInstance[core::UpperCase(instanceId)];
    }
    void SetText(std::string_view instanceId, const DevicePropertyKey& key, std::string_view text) {
        // Creates the record if there is none, so a device can have properties without appearing
        // in the present list.
        byInstance[core::UpperCase(instanceId)].properties[DevicePropertyName(key)] = {
            kDevPropTypeString, core::Utf8ToUtf16LeBytes(text, true)};
    }

    std::vector<DeviceEntry> PresentDevicesOfClass(std::string_view classGuid) const override {
        std::vector<DeviceEntry> ofClass;
        for (const DeviceEntry& entry : devices) {
            if (core::SameText(entry.classGuid, classGuid)) {
                ofClass.push_back(entry);
            }
        }
        return ofClass;
    }
    bool HasPropertyQuery() const override { return propertyQuery; }
    std::optional<DeviceProperty> GetDeviceProperty(std::string_view instanceId,
                                                    const DevicePropertyKey& key) const override {
        if (!propertyQuery) {
            return std::nullopt;
        }
        const Device* device = Find(instanceId);
        if (!device) {
            return std::nullopt;
        }
        // A known device without this property gives the same nullopt as an unknown device.
        const auto it = device->properties.find(DevicePropertyName(key));
        return it == device->properties.end() ? std::nullopt : std::optional<DeviceProperty>(it->second);
    }
    std::optional<RegValue> GetDeviceRegistryProperty(std::string_view instanceId,
                                                      std::uint32_t spdrp) const override {
        const Device* device = Find(instanceId);
        if (!device) {
            return std::nullopt;
        }
        const auto it = device->registryProperties.find(spdrp);
        return it == device->registryProperties.end() ? std::nullopt : std::optional<RegValue>(it->second);
    }

  private:
    // The pointer leads into byInstance and stays valid when other devices are added, since map
    // nodes do not move.
    const Device* Find(std::string_view instanceId) const {
        const auto it = byInstance.find(core::UpperCase(instanceId));
        return it == byInstance.end() ? nullptr : &it->second;
    }
};

}  // namespace platform::fake
