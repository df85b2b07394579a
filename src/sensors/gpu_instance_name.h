#pragma once
// Instance names of the GPU performance counters, as the system forms them:
//   engine:          pid_P_luid_0xHHHHHHHH_0xLLLLLLLL_phys_N_eng_E_engtype_T
//   process memory:  pid_P_luid_0xHHHHHHHH_0xLLLLLLLL_phys_N
//   adapter memory:  luid_0xHHHHHHHH_0xLLLLLLLL_phys_N
// Parsing never fails: a missing or malformed part reads as 0.
#include <cstdint>
#include <string_view>

namespace sensors {

// An adapter's locally unique identifier.
struct TLUID {
    std::uint32_t LowPart = 0;
    std::int32_t HighPart = 0;
    bool operator==(const TLUID&) const = default;
};

struct TGPUInstance {
    std::uint32_t ProcessID = 0;
    TLUID LUID;
    std::uint32_t PhysID = 0;
    std::int32_t EngineID = 0;
};

// The identifier from text starting "0xHHHHHHHH_0xLLLLLLLL".
TLUID ParseLuid(std::string_view text);
TGPUInstance ParseEngineInstance(std::string_view name);
// Engine id -1: memory instances belong to no engine; PhysID is all the text after "_phys_".
TGPUInstance ParseProcessMemoryInstance(std::string_view name);
// The identifier after "luid_"; nullopt-like `found` false when the name has none.
TLUID ParseAdapterMemoryInstance(std::string_view name, bool& found);

}  // namespace sensors
