/*
 * Collects memory figures from three independent sources: performance counts, memory status and
 * address space. Each block fills its own fields, so a failing source leaves its figures at the 0
 * set by Clear while the others still arrive.
 */
#include "inventory/memory.h"

namespace inventory {

void TOrdex_Memory::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    Clear();
    const platform::IMemoryStatus* memory = Platform().memory;
    if (memory != nullptr) {
        if (const auto perf = memory->PerformanceInfo()) {
            // The performance counts are pages of the size the same call reports.
            const std::uint64_t page = perf->pageSize;
            // The page size is held in 64 bits, so the products are computed in 64 bits. For
            // example, 1000000 pages of 4096 bytes give 4096000000.
            limitCommitCharge_ = perf->commitLimit * page;
            currentCommitCharge_ = perf->commitTotal * page;
            systemCache_ = perf->systemCache * page;
            pagedPool_ = perf->kernelPaged * page;
            nonPagedPool_ = perf->kernelNonpaged * page;
        }
        // The extended call is preferred because the legacy one cannot report sizes beyond its
        // narrower fields on large machines; it is asked only when the first gives nothing.
        auto status = memory->MemoryStatusEx();
        if (!status) {
            status = memory->MemoryStatusLegacy();
        }
        if (status) {
            memoryLoad_ = status->memoryLoad;
            physicalTotal_ = status->totalPhys;
            physicalFree_ = status->availPhys;
            virtualTotal_ = status->totalVirtual;
            virtualFree_ = status->availVirtual;
            pageFileTotal_ = status->totalPageFile;
            pageFileFree_ = status->availPageFile;
        }
        if (const auto space = memory->AddressSpace()) {
            allocGranularity_ = space->allocationGranularity;
            maxAppAddress_ = space->maximumApplicationAddress;
            minAppAddress_ = space->minimumApplicationAddress;
            // This is the page size the getter reports. The one in the performance data serves
            // only the conversion above.
            pageSize_ = space->pageSize;
        }
    }
    SetDataAvailable(true);
}

void TOrdex_Memory::Clear() {
    physicalTotal_ = physicalFree_ = 0;
    virtualTotal_ = virtualFree_ = 0;
    pageFileTotal_ = pageFileFree_ = 0;
    memoryLoad_ = 0;
    allocGranularity_ = 0;
    minAppAddress_ = maxAppAddress_ = 0;
    pageSize_ = 0;
    limitCommitCharge_ = currentCommitCharge_ = 0;
    systemCache_ = 0;
    pagedPool_ = nonPagedPool_ = 0;
}

}  // namespace inventory
