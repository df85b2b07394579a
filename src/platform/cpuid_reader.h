#pragma once
// Reads every CPUID leaf a processor reports, pinned to one logical processor, into recorded answers.
#include <cstdint>

#include "platform/cpuid_dump.h"
#include "platform/processor.h"

namespace platform {

// Leaves 0 to the basic maximum, 80000000h to the extended maximum and, when present, the Transmeta
// range, with the sub-leaves of the leaves that have them; maxima beyond 64 leaves per range are cut.
CpuidLeaves ReadPinnedLeaves(IProcessor& processor, std::uint32_t cpuIndex);
// One block per logical processor 0 .. count-1.
CpuidDump ReadAllProcessors(IProcessor& processor, std::uint32_t count);

}  // namespace platform
