#pragma once
// Graphics adapters: the display-class devices with their identity, driver, video memory, position on
// the bus and the engines (nodes) of the GPU, from the device-setup interface, the registry and the
// kernel graphics interface.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inventory/display/adapter_decoders.h"
#include "inventory/ordex_component.h"
#include "platform/device_setup.h"
#include "platform/kernel_graphics.h"

namespace inventory {

struct TDisplayAdapter {
    std::string Name;  // friendly name, else device description
    std::string DAC;
    std::string Chipset;
    std::string Manufacturer;
    std::string BIOS;         // video BIOS text
    std::int64_t Memory = 0;  // dedicated video memory in bytes; 0 when unknown
    std::string Service;
    std::string Driver;  // driver key: class GUID and instance number
    std::string DriverDesc;
    std::string DriverVersion;
    std::string DevPar;  // the video identifier of the device
    std::uint32_t PhysID = 0;
    platform::AdapterLuid LUID;
    std::string Location;
    std::string SymbolicLink;
    std::int32_t PCI = -1;  // bus number
    std::int32_t Dev = -1;
    std::int32_t Func = -1;
    std::int32_t NodeCount = 0;
    std::string WDDMVersion;
    std::int32_t DXVersion = 0;
    std::uint32_t InterfaceType = 0;  // INTERFACE_TYPE of the resource list; 0 without one
    std::vector<std::string> Nodes;
    std::uint32_t Flags = 0;  // adapter-type bits of the kernel graphics interface
    std::uint32_t VendorID = 0;
    std::uint32_t DeviceID = 0;
    std::uint32_t SubSysID = 0;
    std::uint32_t Revision = 0;

    bool operator==(const TDisplayAdapter&) const = default;
};

// Adapter-type bit of an adapter that is only software (the basic render driver).
inline constexpr std::uint32_t kAdapterTypeSoftwareDevice = 0x4;

class TOrdex_Display : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Display"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;

    int AdapterCount() const { return static_cast<int>(adapters_.size()); }
    // A copy of adapter `index`; the caller passes an index below AdapterCount.
    TDisplayAdapter GetAdapter(int index) const { return adapters_[static_cast<std::size_t>(index)]; }
    const std::vector<TDisplayAdapter>& Adapters() const { return adapters_; }
    // Index of the adapter with this LUID (both halves), else -1.
    int GetAdapterByLUID(platform::AdapterLuid luid) const;
    // Some adapter has engines.
    bool GPUPresent() const;

  private:
    void ReadDeviceProperties(const platform::DeviceEntry& entry, TDisplayAdapter& adapter,
                              std::string& instanceId, std::string& classGuid) const;
    void ReadDeviceRegistryProperties(const platform::DeviceEntry& entry, TDisplayAdapter& adapter) const;
    // The resource list's bus, when the device has one.
    std::optional<TResourceListBus> ReadRegistryPart(std::string_view instanceId,
                                                     TDisplayAdapter& adapter) const;
    bool ReadKernelGraphics(TDisplayAdapter& adapter) const;
    bool Listed(const std::string& symbolicLink) const;

    std::vector<TDisplayAdapter> adapters_;
};

}  // namespace inventory
