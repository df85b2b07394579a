#pragma once
// In-memory answers of the memory interface; every field is what the test sets.
#include "platform/memory_status.h"

namespace platform::fake {

class FakeMemoryStatus : public IMemoryStatus {
  public:
    std::optional<PerformanceFigures> performance;
    std::optional<MemoryStatusFigures> statusEx;
    std::optional<MemoryStatusFigures> statusLegacy;
    std::optional<AddressSpaceFigures> addressSpace;

    std::optional<PerformanceFigures> PerformanceInfo() const override { return performance; }
    std::optional<MemoryStatusFigures> MemoryStatusEx() const override { return statusEx; }
    std::optional<MemoryStatusFigures> MemoryStatusLegacy() const override { return statusLegacy; }
    std::optional<AddressSpaceFigures> AddressSpace() const override { return addressSpace; }
};

}  // namespace platform::fake
