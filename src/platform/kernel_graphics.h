#pragma once
// The kernel graphics interface of gdi32 (the D3DKMT calls) as the display inventory uses it: open an
// adapter by its LUID, query one kind of adapter information into a buffer, the adapter statistics,
// close. Any of the calls may be missing on a given system.
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct AdapterLuid {
    std::uint32_t lowPart = 0;
    std::int32_t highPart = 0;

    bool operator==(const AdapterLuid&) const = default;
    auto operator<=>(const AdapterLuid&) const = default;
};

// KMTQUERYADAPTERINFOTYPE values read by the inventory.
inline constexpr std::uint32_t kKmtQueryDriverVersion = 13;     // D3DKMT_DRIVERVERSION, 4 bytes
inline constexpr std::uint32_t kKmtQueryAdapterType = 15;       // D3DKMT_ADAPTERTYPE, 4 bytes
inline constexpr std::uint32_t kKmtQueryUmdDriverVersion = 18;  // D3DKMT_UMD_DRIVER_VERSION, 8 bytes
inline constexpr std::uint32_t kKmtQueryNodeMetadata = 25;      // D3DKMT_NODEMETADATA

class IKernelGraphics {
  public:
    virtual ~IKernelGraphics() = default;
    // D3DKMTOpenAdapterFromLuid exists.
    virtual bool CanOpenFromLuid() const = 0;
    // The adapter handle; nullopt when the call is missing or fails.
    virtual std::optional<std::uint32_t> OpenAdapterFromLuid(AdapterLuid luid) const = 0;
    // D3DKMTQueryAdapterInfo with `data` as the private buffer (in and out): the buffer as the call
    // left it, nullopt when the call is missing or fails.
    virtual std::optional<std::vector<std::uint8_t>> QueryAdapterInfo(
        std::uint32_t adapter, std::uint32_t type, std::vector<std::uint8_t> data) const = 0;
    // D3DKMTQueryStatistics of type adapter for the LUID: the head of its adapter information result
    // (D3DKMT_QUERYSTATISTICS_ADAPTER_INFORMATION: ULONG NbSegments, ULONG NodeCount); nullopt when the
    // call is missing or fails.
    virtual std::optional<std::vector<std::uint8_t>> QueryAdapterStatistics(AdapterLuid luid) const = 0;
    virtual void CloseAdapter(std::uint32_t adapter) const = 0;
};

}  // namespace platform
