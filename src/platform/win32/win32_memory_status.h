/*
 * Declares the Windows memory queries, each giving nullopt when its system function is
 * unavailable; page counts and byte counts are passed on unconverted.
 */
#pragma once
#include "platform/memory_status.h"

namespace platform::win32 {

class Win32MemoryStatus : public IMemoryStatus {
  public:
    std::optional<PerformanceFigures> PerformanceInfo() const override;
    std::optional<MemoryStatusFigures> MemoryStatusEx() const override;
    std::optional<MemoryStatusFigures> MemoryStatusLegacy() const override;
    std::optional<AddressSpaceFigures> AddressSpace() const override;
};

}  // namespace platform::win32
