/*
 * Builds the list of display adapters from device properties, the registry and the kernel graphics
 * interface. RefreshData walks the present devices of the display class, and for each one the
 * steps run in a fixed order: the device properties supply the driver, service and LUID; the
 * registry part uses the first two to find the hardware information; the kernel graphics step uses
 * the LUID. Only then is it decided whether the adapter is kept. Systems without the property
 * query take a shorter path that skips kernel graphics. The other public methods only read the
 * finished list.
 */
#include "inventory/display.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/log.h"
#include "core/text.h"

namespace inventory {
namespace {

using platform::RegRoot;

constexpr std::string_view kEnumKey = "SYSTEM\\CurrentControlSet\\Enum\\";
constexpr std::string_view kClassKey = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
constexpr std::string_view kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";
constexpr std::string_view kVideoKey = "SYSTEM\\CurrentControlSet\\Control\\Video\\";
constexpr std::string_view kInternationalKey = "Control Panel\\International";
// Read as a value and also used as the test of whether a driver's class key holds the hardware
// information.
constexpr std::string_view kDacType = "HardwareInformation.DacType";
// A try for the engine count when the statistics do not tell it; the node loop ends at the first failure.
constexpr std::int32_t kNodeCountProbe = 255;
// D3DKMT_NODEMETADATA as the system declares it: the record's fields and two bytes of alignment.
constexpr std::size_t kNodeMetadataBufferSize = 80;

std::string RegistryText(const platform::IRegistry& reg, const std::string& key, std::string_view name) {
    const auto value = reg.ReadValue(RegRoot::LocalMachine, key, name);
    return value ? HardwareInfoText(*value) : std::string();
}

// Asks for one 32-bit answer with a zeroed 4-byte buffer. A failed query and an answer that is too
// short both give nullopt, so callers need not tell them apart.
std::optional<std::uint32_t> QueryU32(const platform::IKernelGraphics& kmt, std::uint32_t adapter,
                                      std::uint32_t type) {
    const auto answer = kmt.QueryAdapterInfo(adapter, type, std::vector<std::uint8_t>(4));
    if (!answer || answer->size() < 4) {
        return std::nullopt;
    }
    return core::ByteReader(*answer).U32(0);
}

}  // namespace

void TOrdex_Display::Clear() {
    adapters_.clear();
}

// The index is good only until the next Clear or RefreshData, which rebuilds the list. -1 means no
// adapter has this LUID.
int TOrdex_Display::GetAdapterByLUID(platform::AdapterLuid luid) const {
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        if (adapters_[i].LUID == luid) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// NodeCount is filled by ReadKernelGraphics, so adapters found on the path without kernel graphics
// get no engine count from it.
bool TOrdex_Display::GPUPresent() const {
    return std::any_of(adapters_.begin(), adapters_.end(),
                       [](const TDisplayAdapter& a) { return a.NodeCount > 0; });
}

// Compares without regard to case, as device paths may differ in case while naming the same
// device. It keeps one device from entering the list twice.
bool TOrdex_Display::Listed(const std::string& symbolicLink) const {
    return std::any_of(adapters_.begin(), adapters_.end(), [&](const TDisplayAdapter& a) {
        return core::SameText(a.SymbolicLink, symbolicLink);
    });
}

void TOrdex_Display::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    Clear();
    const platform::IDeviceSetup* devices = Platform().deviceSetup;
    if (devices) {
        const bool propertyQuery = devices->HasPropertyQuery();
        for (const platform::DeviceEntry& entry :
             devices->PresentDevicesOfClass(platform::kDisplayClassGuid)) {
            TDisplayAdapter adapter;
            if (!propertyQuery) {
                // Older systems: the registry properties and the resource list, no kernel graphics.
                ReadDeviceRegistryProperties(entry, adapter);
                // Must follow the property read: the Driver and Service it stored choose the
                // registry keys searched here.
                const auto bus = ReadRegistryPart(entry.instanceId, adapter);
                // The bus number of the resource list replaces the one parsed from the location
                // text; device and function still come from that text.
                if (bus) {
                    adapter.InterfaceType = bus->InterfaceType;
                    adapter.PCI = static_cast<std::int32_t>(bus->BusNumber);
                }
                // This path has no kernel graphics to confirm a device, so it demands both a
                // decoded resource list and a location text.
                if (bus && !adapter.Location.empty() && !Listed(adapter.SymbolicLink)) {
                    const THardwareIds ids = ParseHardwareIds(adapter.SymbolicLink);
                    adapter.VendorID = ids.VendorID, adapter.DeviceID = ids.DeviceID;
                    adapter.SubSysID = ids.SubSysID, adapter.Revision = ids.Revision;
                    adapters_.push_back(std::move(adapter));
                }
                continue;
            }
            std::string instanceId, classGuid;
            ReadDeviceProperties(entry, adapter, instanceId, classGuid);
            std::optional<TResourceListBus> bus;
            // An empty id would make the registry search start at the root of the Enum key rather
            // than at one device.
            if (!instanceId.empty() && instanceId != "\\") {
                bus = ReadRegistryPart(instanceId, adapter);
            }
            // Needs the LUID from ReadDeviceProperties and must come before the software test
            // below, which reads the Flags it stores.
            const bool openedByLuid = ReadKernelGraphics(adapter);
            if (bus) {
                adapter.InterfaceType = bus->InterfaceType;
                adapter.PCI = static_cast<std::int32_t>(bus->BusNumber);
            }
            // An adapter that tells no bus position but that the kernel graphics opens by its LUID is a
            // graphics device all the same (a virtual machine's or compatibility layer's adapter).
            const bool onBus = adapter.PCI >= 0 || adapter.InterfaceType > 0 || openedByLuid;
            const bool software = (adapter.Flags & kAdapterTypeSoftwareDevice) != 0;
            // The identifiers are parsed only for an adapter that will be kept, and before the
            // move, after which `adapter` must not be read.
            if (onBus && !software && !Listed(adapter.SymbolicLink)) {
                const THardwareIds ids = ParseHardwareIds(adapter.SymbolicLink);
                adapter.VendorID = ids.VendorID, adapter.DeviceID = ids.DeviceID;
                adapter.SubSysID = ids.SubSysID, adapter.Revision = ids.Revision;
                adapters_.push_back(std::move(adapter));
            }
        }
    }
    // Set even when no adapter was found or the device interface is absent: an empty list is a
    // valid result here.
    SetDataAvailable(true);
}

// Fills the adapter in two rounds, unified properties first and registry properties for whatever
// stayed empty. `instanceId` and `classGuid` are outputs; the caller uses the former for the
// registry search. Platform().deviceSetup must not be null.
void TOrdex_Display::ReadDeviceProperties(const platform::DeviceEntry& entry, TDisplayAdapter& adapter,
                                          std::string& instanceId, std::string& classGuid) const {
    namespace key = platform::devpkey;
    const platform::IDeviceSetup& devices = *Platform().deviceSetup;
    const auto text = [&](const platform::DevicePropertyKey& k) {
        return platform::DevicePropertyText(devices.GetDeviceProperty(entry.instanceId, k));
    };
    adapter.Name = text(key::kFriendlyName);
    if (adapter.Name.empty()) {
        adapter.Name = text(key::kDeviceDesc);
    }
    classGuid =
        platform::DevicePropertyGuidText(devices.GetDeviceProperty(entry.instanceId, key::kClassGuid));
    instanceId = text(key::kInstanceId);
    adapter.Manufacturer = text(key::kManufacturer);
    adapter.Location = text(key::kLocationInfo);
    // Bus, device and function come from the location text at first; the caller may later
    // overwrite the bus from the resource list.
    const TDeviceLocation location = ParseDeviceLocation(adapter.Location);
    adapter.PCI = location.Bus, adapter.Dev = location.Device, adapter.Func = location.Function;
    // A LUID takes 8 bytes: an unsigned low part at offset 0 and a signed high part at offset 4. A
    // shorter value is ignored and leaves the adapter's initial LUID in place.
    if (const auto luid = devices.GetDeviceProperty(entry.instanceId, key::kAdapterLuid);
        luid && luid->data.size() >= 8) {
        const core::ByteReader r(luid->data);
        adapter.LUID = {r.U32(0), r.I32(4)};
    }
    if (const auto physId = devices.GetDeviceProperty(entry.instanceId, key::kAdapterPhysId);
        physId && physId->data.size() >= 4) {
        adapter.PhysID = core::ByteReader(physId->data).U32(0);
    }
    adapter.Service = text(key::kService);
    adapter.Driver = text(key::kDriver);
    adapter.DriverVersion = text(key::kDriverVersion);
    adapter.DriverDesc = text(key::kDriverDesc);
    // Some setups answer only the registry properties of a device: take from them what the unified
    // properties left empty, and the enumeration's own instance id and class.
    const auto registryText = [&](std::uint32_t spdrp) {
        const auto value = devices.GetDeviceRegistryProperty(entry.instanceId, spdrp);
        return value && (value->type == platform::RegType::String ||
                         value->type == platform::RegType::ExpandString)
                   ? core::Utf16LeBytesToUtf8(value->data.data(), value->data.size())
                   : std::string();
    };
    // The friendly name is tried before the description, as above, and the second lookup runs only
    // if the first found nothing.
    if (adapter.Name.empty()) {
        adapter.Name = registryText(platform::kSpdrpFriendlyName);
    }
    if (adapter.Name.empty()) {
        adapter.Name = registryText(platform::kSpdrpDeviceDesc);
    }
    if (adapter.Service.empty()) {
        adapter.Service = registryText(platform::kSpdrpService);
    }
    if (adapter.Driver.empty()) {
        adapter.Driver = registryText(platform::kSpdrpDriver);
    }
    if (instanceId.empty()) {
        instanceId = entry.instanceId;
    }
    if (classGuid.empty()) {
        classGuid = core::UpperCase(entry.classGuid);
    }
    // Has to come last, once the fallbacks have settled both parts. The link is the key for
    // spotting duplicates and the source of the vendor and device identifiers.
    adapter.SymbolicLink = DeviceSymbolicLink(instanceId, classGuid);
}

// Counterpart of ReadDeviceProperties for systems without the property query. It sets neither LUID
// nor manufacturer nor driver version, and builds the symbolic link from the enumeration's own id
// and class. Platform().deviceSetup must not be null.
void TOrdex_Display::ReadDeviceRegistryProperties(const platform::DeviceEntry& entry,
                                                  TDisplayAdapter& adapter) const {
    const platform::IDeviceSetup& devices = *Platform().deviceSetup;
    const auto text = [&](std::uint32_t spdrp) {
        const auto value = devices.GetDeviceRegistryProperty(entry.instanceId, spdrp);
        return value && (value->type == platform::RegType::String ||
                         value->type == platform::RegType::ExpandString)
                   ? core::Utf16LeBytesToUtf8(value->data.data(), value->data.size())
                   : std::string();
    };
    adapter.Location = text(platform::kSpdrpLocationInformation);
    const TDeviceLocation location = ParseDeviceLocation(adapter.Location);
    adapter.PCI = location.Bus, adapter.Dev = location.Device, adapter.Func = location.Function;
    adapter.Name = text(platform::kSpdrpFriendlyName);
    if (adapter.Name.empty()) {
        adapter.Name = text(platform::kSpdrpDeviceDesc);
    }
    adapter.Service = text(platform::kSpdrpService);
    adapter.Driver = text(platform::kSpdrpDriver);
    adapter.SymbolicLink = DeviceSymbolicLink(entry.instanceId, core::UpperCase(entry.classGuid));
}

// Does three things for one device: finds its bus in a resource list, stores the DevPar
// identifier, and reads the hardware information from the best key. The adapter's Driver and
// Service must already be set, and Platform().registry must not be null. The result is empty when
// no resource list could be decoded; the other fields are filled all the same.
std::optional<TResourceListBus> TOrdex_Display::ReadRegistryPart(std::string_view instanceId,
                                                                 TDisplayAdapter& adapter) const {
    const platform::IRegistry& reg = *Platform().registry;
    const std::string enumKey = std::string(kEnumKey) + std::string(instanceId);

    std::optional<TResourceListBus> bus;
    std::vector<std::string> subKeys = reg.EnumKeys(RegRoot::LocalMachine, enumKey);
    // Sorting without regard to case makes the choice among several resource lists independent of
    // the order in which the registry returns the subkeys.
    std::sort(subKeys.begin(), subKeys.end(), [](const std::string& a, const std::string& b) {
        return core::LowerCase(a) < core::LowerCase(b);
    });
    for (const std::string& sub : subKeys) {
        const std::string path = enumKey + "\\" + sub;
        for (const std::string& name : reg.EnumValues(RegRoot::LocalMachine, path)) {
            const auto value = reg.ReadValue(RegRoot::LocalMachine, path, name);
            // Only the first resource list of a subkey is tried. If it cannot be decoded, a
            // warning is logged and the search moves on to the next subkey; the first decoded list
            // ends it.
            if (value && value->type == platform::RegType::ResourceList) {
                bus = DecodeResourceList(value->data);
                if (!bus) {
                    core::log::Warning("Display inventory",
                                       "unreadable resource list in " + path + "\\" + name);
                }
                break;
            }
        }
        if (bus) {
            break;
        }
    }

    const std::string parameters = enumKey + "\\Device Parameters";
    // VideoID is preferred. Without it the first text value starting with "{" is taken, which has
    // the form of an identifier; DevPar then names the key under Control\Video used below.
    if (const auto videoId = platform::ReadString(reg, RegRoot::LocalMachine, parameters, "VideoID")) {
        adapter.DevPar = *videoId;
    } else {
        for (const std::string& name : reg.EnumValues(RegRoot::LocalMachine, parameters)) {
            const auto text = platform::ReadString(reg, RegRoot::LocalMachine, parameters, name);
            if (text && text->starts_with('{')) {
                adapter.DevPar = *text;
                break;
            }
        }
    }

    // Three places are tried in turn: the driver's class key if it holds the DAC type, then
    // Device0 under the service, then 0000 under the video identifier. The last is not checked for
    // existence; if it is missing, the reads below simply give empty texts.
    std::string infoKey = std::string(kClassKey) + adapter.Driver;
    if (!reg.KeyExists(RegRoot::LocalMachine, infoKey) ||
        !platform::ValueExists(reg, RegRoot::LocalMachine, infoKey, kDacType)) {
        infoKey = std::string(kServicesKey) + adapter.Service + "\\Device0";
        if (!reg.KeyExists(RegRoot::LocalMachine, infoKey)) {
            infoKey = std::string(kVideoKey) + adapter.DevPar + "\\0000";
        }
    }
    adapter.DAC = RegistryText(reg, infoKey, kDacType);
    adapter.Chipset = RegistryText(reg, infoKey, "HardwareInformation.ChipType");
    adapter.BIOS = RegistryText(reg, infoKey, "HardwareInformation.BiosString");
    // The order matters: when both values exist, qwMemorySize is read last and replaces the first
    // figure, whose 32-bit form cannot express 4 GB or more.
    for (std::string_view name : {"HardwareInformation.MemorySize", "HardwareInformation.qwMemorySize"}) {
        if (const auto value = reg.ReadValue(RegRoot::LocalMachine, infoKey, name)) {
            adapter.Memory = MemorySizeFromValue(*value);
        }
    }
    return bus;
}

// Returns whether the adapter could be opened by its LUID, which the caller takes as proof of a
// graphics device. Queries that fail after the opening leave gaps in the fields but do not change
// the result to false.
bool TOrdex_Display::ReadKernelGraphics(TDisplayAdapter& adapter) const {
    const platform::IKernelGraphics* kmt = Platform().kernelGraphics;
    if (!kmt || !kmt->CanOpenFromLuid()) {
        return false;
    }
    const auto handle = kmt->OpenAdapterFromLuid(adapter.LUID);
    if (!handle) {
        return false;
    }
    // A failed query gives 0, so the software bit is clear and the caller does not drop the
    // adapter on that ground.
    adapter.Flags = QueryU32(*kmt, *handle, platform::kKmtQueryAdapterType).value_or(0);
    // The version text uses the current user's decimal separator. A missing setting and an empty
    // one both fall back to ".", since an empty separator would run the digits together.
    if (const auto version = QueryU32(*kmt, *handle, platform::kKmtQueryDriverVersion)) {
        std::string separator =
            platform::ReadString(*Platform().registry, RegRoot::CurrentUser, kInternationalKey, "sDecimal")
                .value_or(".");
        adapter.WDDMVersion = WddmVersionText(*version, separator.empty() ? "." : separator);
    }
    // The version is a 64-bit number, so the buffer is 8 bytes and a shorter answer leaves
    // DXVersion untouched.
    if (const auto umd =
            kmt->QueryAdapterInfo(*handle, platform::kKmtQueryUmdDriverVersion, std::vector<std::uint8_t>(8));
        umd && umd->size() >= 8) {
        adapter.DXVersion = DirectXFromUmdVersion(core::ByteReader(*umd).U64(0));
    }
    const auto statistics = kmt->QueryAdapterStatistics(adapter.LUID);
    const auto count = statistics ? NodeCountFromStatistics(*statistics) : std::nullopt;
    // The cap keeps a large unsigned count from turning negative in the signed field.
    adapter.NodeCount =
        count ? static_cast<std::int32_t>(std::min<std::uint32_t>(*count, 0x7FFFFFFF)) : kNodeCountProbe;
    // Reads one name per engine and corrects NodeCount at the first one that gives none. With the
    // probe value 255 and engines 0 to 3 answering, the query for 4 fails and NodeCount becomes 4,
    // matching the names stored.
    for (std::int32_t node = 0; node < adapter.NodeCount; ++node) {
        std::vector<std::uint8_t> buffer(kNodeMetadataBufferSize);
        // The request carries the engine's index in its first two bytes, low byte first: index 258
        // is written as 2, 1.
        buffer[0] = static_cast<std::uint8_t>(node & 0xFF);
        buffer[1] = static_cast<std::uint8_t>((node >> 8) & 0xFF);
        const auto answer =
            kmt->QueryAdapterInfo(*handle, platform::kKmtQueryNodeMetadata, std::move(buffer));
        const auto name = answer ? NodeNameFromMetadata(*answer) : std::nullopt;
        if (!name) {
            adapter.NodeCount = node;
            break;
        }
        adapter.Nodes.push_back(*name);
    }
    // Releases the handle opened above. A return added between the opening and this call would
    // have to close it as well.
    kmt->CloseAdapter(*handle);
    return true;
}

}  // namespace inventory
