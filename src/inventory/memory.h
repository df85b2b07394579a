#pragma once
// Memory figures of the operating system: physical memory, commit limit and use, the address space
// of the process, page size and the kernel pools. Sizes are bytes.
#include <cstdint>
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

class TOrdex_Memory : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Memory"; }
    // Gathers every figure anew; a figure whose query is unavailable reads 0.
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;

    std::uint64_t PhysicalTotal() const { return physicalTotal_; }
    std::uint64_t PhysicalFree() const { return physicalFree_; }
    std::uint64_t VirtualTotal() const { return virtualTotal_; }
    std::uint64_t VirtualFree() const { return virtualFree_; }
    // Commit limit (physical memory plus page files) and the part available.
    std::uint64_t PageFileTotal() const { return pageFileTotal_; }
    std::uint64_t PageFileFree() const { return pageFileFree_; }
    std::uint32_t MemoryLoad() const { return memoryLoad_; }
    std::uint32_t AllocGranularity() const { return allocGranularity_; }
    std::uint64_t MinAppAddress() const { return minAppAddress_; }
    std::uint64_t MaxAppAddress() const { return maxAppAddress_; }
    std::uint32_t PageSize() const { return pageSize_; }
    std::uint64_t LimitCommitCharge() const { return limitCommitCharge_; }
    std::uint64_t CurrentCommitCharge() const { return currentCommitCharge_; }
    std::uint64_t SystemCache() const { return systemCache_; }
    std::uint64_t PagedPool() const { return pagedPool_; }
    std::uint64_t NonPagedPool() const { return nonPagedPool_; }

  private:
    std::uint64_t physicalTotal_ = 0, physicalFree_ = 0;
    std::uint64_t virtualTotal_ = 0, virtualFree_ = 0;
    std::uint64_t pageFileTotal_ = 0, pageFileFree_ = 0;
    std::uint32_t memoryLoad_ = 0;
    std::uint32_t allocGranularity_ = 0;
    std::uint64_t minAppAddress_ = 0, maxAppAddress_ = 0;
    std::uint32_t pageSize_ = 0;
    std::uint64_t limitCommitCharge_ = 0, currentCommitCharge_ = 0;
    std::uint64_t systemCache_ = 0;
    std::uint64_t pagedPool_ = 0, nonPagedPool_ = 0;
};

}  // namespace inventory
