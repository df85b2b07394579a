#pragma once
// What the memory collector asks of Windows: the performance information (GetPerformanceInfo), the
// memory status (GlobalMemoryStatusEx, or GlobalMemoryStatus on systems without it) and the native
// system information (GetNativeSystemInfo). Each answer is missing (nullopt) when the function is
// absent or fails.
#include <cstdint>
#include <optional>

namespace platform {

// PERFORMANCE_INFORMATION; the counts are pages of pageSize bytes.
struct PerformanceFigures {
    std::uint64_t commitTotal = 0;
    std::uint64_t commitLimit = 0;
    std::uint64_t systemCache = 0;
    std::uint64_t kernelPaged = 0;
    std::uint64_t kernelNonpaged = 0;
    std::uint64_t pageSize = 0;
};

// MEMORYSTATUSEX (or the older MEMORYSTATUS widened): byte counts and the load in percent.
struct MemoryStatusFigures {
    std::uint32_t memoryLoad = 0;
    std::uint64_t totalPhys = 0, availPhys = 0;
    std::uint64_t totalPageFile = 0, availPageFile = 0;
    std::uint64_t totalVirtual = 0, availVirtual = 0;
};

// The address-space figures of SYSTEM_INFO.
struct AddressSpaceFigures {
    std::uint32_t pageSize = 0;
    std::uint32_t allocationGranularity = 0;
    std::uint64_t minimumApplicationAddress = 0;
    std::uint64_t maximumApplicationAddress = 0;
};

class IMemoryStatus {
  public:
    virtual ~IMemoryStatus() = default;
    virtual std::optional<PerformanceFigures> PerformanceInfo() const = 0;
    virtual std::optional<MemoryStatusFigures> MemoryStatusEx() const = 0;
    virtual std::optional<MemoryStatusFigures> MemoryStatusLegacy() const = 0;
    virtual std::optional<AddressSpaceFigures> AddressSpace() const = 0;
};

}  // namespace platform
