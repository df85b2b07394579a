#pragma once
// The recorded CPUID answers the decoders of this folder read.
#include "platform/cpuid_dump.h"

namespace inventory::cpu {
using platform::CpuidDump;
using platform::CpuidLeaves;
using platform::CpuidRegs;
}  // namespace inventory::cpu
