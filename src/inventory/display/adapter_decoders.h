#pragma once
// Pure decoders of what the display inventory reads: the device's location text, its resource list,
// the hardware-information values of the registry, the kernel graphics answers and the hardware
// identifiers inside the device's symbolic link. Short or malformed input gives empty results.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace inventory {

// Bus, device and function numbers; -1 where unknown.
struct TDeviceLocation {
    std::int32_t Bus = -1;
    std::int32_t Device = -1;
    std::int32_t Function = -1;

    bool operator==(const TDeviceLocation&) const = default;
};

// The location text as the system words it ("PCI bus 1, device 0, function 0", localised forms alike,
// or a resource string with the numbers in parentheses, "...;(1,0,0)"): the two characters before the
// first comma are the bus, the two before the next the device, the last two the function.
TDeviceLocation ParseDeviceLocation(std::string_view text);

// The first full descriptor of a CM_RESOURCE_LIST.
struct TResourceListBus {
    std::uint32_t InterfaceType = 0;
    std::uint32_t BusNumber = 0;

    bool operator==(const TResourceListBus&) const = default;
};
// Nullopt when the bytes hold no complete first descriptor header.
std::optional<TResourceListBus> DecodeResourceList(std::span<const std::uint8_t> bytes);

// A memory size in any of the forms drivers store it: a decimal string (0 when not a number), a
// 32-bit value (unsigned), a 64-bit value, or binary data whose first eight bytes are taken little-endian.
std::int64_t MemorySizeFromValue(const platform::RegValue& value);

// A hardware-information text: a string value unchanged, any other type as UTF-16 text in its first
// 255 bytes up to the first NUL.
std::string HardwareInfoText(const platform::RegValue& value);

// The display driver model version (D3DKMT_DRIVERVERSION) as text: the known versions by name,
// others as the value / 1000 with one decimal and the given decimal separator.
std::string WddmVersionText(std::uint32_t version, std::string_view decimalSeparator);

// The DirectX level from the user-mode driver version: bits of its top 16 bits, 12 down to 9; 0 when none.
std::int32_t DirectXFromUmdVersion(std::uint64_t umdVersion);

// Size of the node metadata record's fields: node index, engine type, 32 UTF-16 characters of
// friendly name, flags and two booleans.
inline constexpr std::size_t kNodeMetadataRecordSize = 78;
// The engine's name from a node metadata record by its engine type (the driver's friendly name for
// type 0, "3D", "Video Decode", ... for the others, empty for unknown types); nullopt when short.
std::optional<std::string> NodeNameFromMetadata(std::span<const std::uint8_t> record);
std::string EngineTypeName(std::uint32_t engineType);

// NodeCount of the adapter information of the adapter statistics; nullopt when short.
std::optional<std::uint32_t> NodeCountFromStatistics(std::span<const std::uint8_t> adapterInformation);

// "\\?\" + the instance identifier with "\" turned into "#", then "#" and the class GUID.
std::string DeviceSymbolicLink(std::string_view instanceId, std::string_view classGuid);

struct THardwareIds {
    std::uint32_t VendorID = 0;
    std::uint32_t DeviceID = 0;
    std::uint32_t SubSysID = 0;
    std::uint32_t Revision = 0;

    bool operator==(const THardwareIds&) const = default;
};
// The identifiers of a PCI link (VEN_ DEV_ SUBSYS_ REV_) or else a USB link (VID_ PID_ REV); missing or
// unreadable parts stay 0.
THardwareIds ParseHardwareIds(std::string_view symbolicLink);

}  // namespace inventory
