#pragma once
// The register dumps of tests/fixtures/cpuid with the reference values listed under each dump.
#include <filesystem>
#include <string>
#include <vector>

namespace cpu_test {

struct ReferenceBlock {
    std::string purpose;  // "general", "performance", "efficiency", "lp_efficiency"
    int family = 0, model = 0, stepping = 0, displayFamily = 0, displayModel = 0;
    int cores = 0, logical = 0;
    int l1d = 0, l1i = 0, l2 = 0, l3 = 0;  // KB, -1 unknown
    std::string codeName, technology;
    std::vector<std::string> flags;
};

struct ReferenceDump {
    std::filesystem::path path;
    std::string relative;  // "intel/x86-64/haswell/intel-core-i7-4770-cpu.test"
    std::string text;      // the whole file
    std::vector<ReferenceBlock> blocks;
};

std::filesystem::path CpuidFixtureRoot();
std::vector<ReferenceDump> LoadReferenceDumps();

}  // namespace cpu_test
