#pragma once
// The device-setup interface as the display inventory uses it: the present devices of the machine
// (SetupDiGetClassDevs over all classes, in the system's order) and, per device, its unified device
// properties (SetupDiGetDeviceProperty, a property key in, typed bytes out) and its older registry
// properties (SetupDiGetDeviceRegistryProperty, an SPDRP number in, a typed registry value out).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform {

// A DEVPROPKEY: the property set's GUID in braces (any case) and the property number.
struct DevicePropertyKey {
    std::string_view fmtid;
    std::uint32_t pid = 0;
};

// Property types of the unified device properties (DEVPROP_TYPE_*).
inline constexpr std::uint32_t kDevPropTypeUint32 = 0x07;
inline constexpr std::uint32_t kDevPropTypeUint64 = 0x09;
inline constexpr std::uint32_t kDevPropTypeGuid = 0x0D;
inline constexpr std::uint32_t kDevPropTypeString = 0x12;
inline constexpr std::uint32_t kDevPropTypeBinary = 0x1003;

// One property as the system hands it out; strings are UTF-16 LE with their terminator.
struct DeviceProperty {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const DeviceProperty&) const = default;
};

// One present device: its instance identifier and the class GUID of its setup record.
struct DeviceEntry {
    std::string instanceId;
    std::string classGuid;  // "{4d36e968-e325-11ce-bfc1-08002be10318}", case as the system gives it

    bool operator==(const DeviceEntry&) const = default;
};

inline constexpr std::string_view kDisplayClassGuid = "{4D36E968-E325-11CE-BFC1-08002BE10318}";

namespace devpkey {
inline constexpr std::string_view kDeviceSet = "{A45C254E-DF1C-4EFD-8020-67D146A850E0}";
inline constexpr std::string_view kDriverSet = "{A8B865DD-2E3D-4094-AD97-E593A70C75D6}";
inline constexpr std::string_view kInstanceSet = "{78C34FC8-104A-4ACA-9EA4-524D52996E57}";
inline constexpr std::string_view kGraphicsSet = "{60B193CB-5276-4D0F-96FC-F173ABAD3EC6}";

inline constexpr DevicePropertyKey kDeviceDesc{kDeviceSet, 2};
inline constexpr DevicePropertyKey kService{kDeviceSet, 6};
inline constexpr DevicePropertyKey kClassGuid{kDeviceSet, 10};
inline constexpr DevicePropertyKey kDriver{kDeviceSet, 11};
inline constexpr DevicePropertyKey kManufacturer{kDeviceSet, 13};
inline constexpr DevicePropertyKey kFriendlyName{kDeviceSet, 14};
inline constexpr DevicePropertyKey kLocationInfo{kDeviceSet, 15};
inline constexpr DevicePropertyKey kDriverVersion{kDriverSet, 3};
inline constexpr DevicePropertyKey kDriverDesc{kDriverSet, 4};
inline constexpr DevicePropertyKey kInstanceId{kInstanceSet, 256};
// The graphics adapter's LUID (8 bytes) and its physical adapter number (4 bytes).
inline constexpr DevicePropertyKey kAdapterLuid{kGraphicsSet, 2};
inline constexpr DevicePropertyKey kAdapterPhysId{kGraphicsSet, 3};
}  // namespace devpkey

// SetupDiGetDeviceRegistryProperty numbers (SPDRP_*).
inline constexpr std::uint32_t kSpdrpDeviceDesc = 0x00;
inline constexpr std::uint32_t kSpdrpService = 0x04;
inline constexpr std::uint32_t kSpdrpDriver = 0x09;
inline constexpr std::uint32_t kSpdrpFriendlyName = 0x0C;
inline constexpr std::uint32_t kSpdrpLocationInformation = 0x0D;

class IDeviceSetup {
  public:
    virtual ~IDeviceSetup() = default;
    // Every present device of the setup class `classGuid` ("{4D36E968-...}", any case) in the
    // current hardware profile, in the system's order; empty when the set cannot be built.
    virtual std::vector<DeviceEntry> PresentDevicesOfClass(std::string_view classGuid) const = 0;
    // False on systems without the unified property call (before Windows Vista).
    virtual bool HasPropertyQuery() const = 0;
    // The property, read into a 513-byte buffer; nullopt when the device lacks it, it does not fit
    // or the call is missing.
    virtual std::optional<DeviceProperty> GetDeviceProperty(std::string_view instanceId,
                                                            const DevicePropertyKey& key) const = 0;
    virtual std::optional<RegValue> GetDeviceRegistryProperty(std::string_view instanceId,
                                                              std::uint32_t spdrp) const = 0;
};

// A string property as UTF-8 (up to its first NUL); empty when it is missing or not a string.
std::string DevicePropertyText(const std::optional<DeviceProperty>& property);
// A GUID property as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; empty when missing or not a GUID.
std::string DevicePropertyGuidText(const std::optional<DeviceProperty>& property);
// The 16 bytes of a GUID text ("{...}" or bare, any case) in memory order; empty when it is not one.
std::vector<std::uint8_t> GuidBytes(std::string_view text);

}  // namespace platform
