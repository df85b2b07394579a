#pragma once
// CPUID answers of one or more logical processors, and the register-dump text they are kept in.
//
// The text form is the one processor-identification tools print: per logical processor a header line
// ("------[ Logical CPU #n ]------", "CPUID Registers (CPU #n):", "CPU#nnn AffMask: 0x...") followed
// by one line per leaf, either "CPUID 00000004: EAX-EBX-ECX-EDX [SL 01]" (hexadecimal in either case,
// with a colon or a tab) or the "basic_cpuid[4]=eax ebx ecx edx" / "ext_cpuid[n]" / "intel_fn4[n]" /
// "intel_fn11[n]" / "amd_fn8000001dh[n]" form. A line of 40 or more dashes ends the dump.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct CpuidRegs {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    bool operator==(const CpuidRegs&) const = default;
};

// Leaves whose answer depends on the sub-leaf in ECX; every other leaf ignores it.
bool HasSubleaves(std::uint32_t leaf);

// The answers of one logical processor.
class CpuidLeaves {
  public:
    void Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegs& regs);
    // The recorded answer; all zero when the leaf (or, for leaves with sub-leaves, the sub-leaf) is missing.
    CpuidRegs Get(std::uint32_t leaf, std::uint32_t subleaf = 0) const;
    bool Has(std::uint32_t leaf, std::uint32_t subleaf = 0) const;
    // Number of sub-leaves recorded for a leaf.
    std::size_t SubleafCount(std::uint32_t leaf) const;
    bool Empty() const { return answers_.empty(); }
    const std::map<std::pair<std::uint32_t, std::uint32_t>, CpuidRegs>& All() const { return answers_; }

  private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, CpuidRegs> answers_;
};

struct CpuidDump {
    std::vector<CpuidLeaves> processors;  // in the order the dump lists them; empty blocks dropped
};

// Never throws; unreadable lines are skipped.
CpuidDump ParseCpuidDump(std::string_view text);
// One "------[ Logical CPU #n ]------" block per processor, "CPUID LLLLLLLL: A-B-C-D [SL nn]" lines.
std::string FormatCpuidDump(const CpuidDump& dump);

}  // namespace platform
