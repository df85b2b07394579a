#pragma once
// The memory part of a captured machine: memory.txt, "key=value" lines of decimal numbers.
//   performance.commitTotal/commitLimit/systemCache/kernelPaged/kernelNonpaged/pageSize
//                                GetPerformanceInfo (counts in pages)
//   statusEx.<field>             GlobalMemoryStatusEx: memoryLoad, totalPhys, availPhys, totalPageFile,
//   status.<field>               availPageFile, totalVirtual, availVirtual; GlobalMemoryStatus the same
//   addressSpace.pageSize/allocationGranularity/minimumApplicationAddress/maximumApplicationAddress
//                                GetNativeSystemInfo
// A call none of whose keys is present answers as unavailable.
#include <string>

#include "platform/fake/fake_memory_status.h"
#include "platform/memory_status.h"

namespace platform::capture {

inline constexpr const char* kMemoryFile = "memory.txt";

// Sets the answers the text holds; unknown keys and numbers that do not fit are ignored.
void ApplyMemoryText(fake::FakeMemoryStatus& memory, std::string_view text);
// The text of what the live interface answers now.
std::string CaptureMemoryText(const IMemoryStatus& memory);

}  // namespace platform::capture
