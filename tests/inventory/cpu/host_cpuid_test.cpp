// The decoders fed with this machine's own CPUID answers agree with what Linux reports in /proc/cpuinfo,
// and so does the processor collector over the native build's own processor seam (what `qinfo cpu`
// prints on Linux).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "inventory/cpu.h"
#include "inventory/cpu/identification.h"
#include "platform/cpuid_reader.h"
#include "platform/linux/linux_processor.h"

#ifdef QUILLON_LINUX_PROCESSOR
#include <sched.h>
#include <unistd.h>

namespace {
using namespace inventory::cpu;

// This machine's processor through the seam the native build uses.
using HostProcessor = platform::linux_host::LinuxProcessor;

// The first processor's "key : value" lines of /proc/cpuinfo.
std::map<std::string, std::string> CpuInfo() {
    // Reads up to the first empty line, where the entry of the first processor ends. If the file
    // cannot be opened the map stays empty, and the tests notice the missing vendor_id and skip.
    std::map<std::string, std::string> out;
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            break;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        auto key = line.substr(0, colon);
        // Keys are padded with tabs before the colon and would not be found under their plain
        // names, such as "cpu family", if the padding stayed.
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) {
            key.pop_back();
        }
        // The value starts after the colon and one blank. On a line such as "power management:"
        // the colon is the last character, so colon + 2 lies one past the size, where substr would
        // throw; an empty value is stored instead.
        const auto value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        out[key] = value;
    }
    return out;
}

// Linux flag names and the feature rows with the same CPUID bit (flags Linux synthesises are left out).
const std::map<std::string, std::pair<TFeatureSet, std::string>> kLinuxFlags = {
    {"fpu", {fsStandard, "FPU"}},
    {"vme", {fsStandard, "VME"}},
    {"de", {fsStandard, "DE"}},
    {"pse", {fsStandard, "PSE"}},
    {"tsc", {fsStandard, "TSC"}},
    {"msr", {fsStandard, "MSR"}},
    {"pae", {fsStandard, "PAE"}},
    {"mce", {fsStandard, "MCE"}},
    {"cx8", {fsStandard, "CX8"}},
    {"apic", {fsStandard, "APIC"}},
    {"sep", {fsStandard, "SEP"}},
    {"mtrr", {fsStandard, "MTRR"}},
    {"pge", {fsStandard, "PGE"}},
    {"mca", {fsStandard, "MCA"}},
    {"cmov", {fsStandard, "CMOV"}},
    {"pat", {fsStandard, "PAT"}},
    {"pse36", {fsStandard, "PSE36"}},
    {"clflush", {fsStandard, "CLFSH"}},
    {"mmx", {fsStandard, "MMX"}},
    {"fxsr", {fsStandard, "FXSR"}},
    {"sse", {fsStandard, "SSE"}},
    {"sse2", {fsStandard, "SSE2"}},
    {"ht", {fsStandard, "HTT"}},
    {"pni", {fsStandard, "SSE3"}},
    {"pclmulqdq", {fsStandard, "PCLMULDQ"}},
    {"ssse3", {fsStandard, "SSSE3"}},
    {"fma", {fsStandard, "FMA3"}},
    {"cx16", {fsStandard, "CX16"}},
    {"sse4_1", {fsStandard, "SSE4.1"}},
    {"sse4_2", {fsStandard, "SSE4.2"}},
    {"x2apic", {fsStandard, "x2APIC"}},
    {"movbe", {fsStandard, "MOVBE"}},
    {"popcnt", {fsStandard, "POPCNT"}},
    {"tsc_deadline_timer", {fsStandard, "TSCDL"}},
    {"aes", {fsStandard, "AES"}},
    {"xsave", {fsStandard, "XSAVE"}},
    {"avx", {fsStandard, "AVX"}},
    {"f16c", {fsStandard, "F16C"}},
    {"rdrand", {fsStandard, "RDRAND"}},
    {"hypervisor", {fsStandard, "HVM"}},
    {"vmx", {fsStandard, "VMX"}},
    {"pcid", {fsStandard, "PCID"}},
    {"syscall", {fsExtended, "SYSCALL"}},
    {"nx", {fsExtended, "NX"}},
    {"mmxext", {fsExtended, "MMX+"}},
    {"lm", {fsExtended, "x64"}},
    {"rdtscp", {fsExtended, "RDTSCP"}},
    {"pdpe1gb", {fsExtended, "PAGE1GB"}},
    {"lahf_lm", {fsExtended, "LAHF"}},
    {"svm", {fsExtended, "SVM"}},
    {"cr8_legacy", {fsExtended, "CR8_LEGACY"}},
    {"abm", {fsExtended, "ABM"}},
    {"sse4a", {fsExtended, "SSE4A"}},
    {"misalignsse", {fsExtended, "MISALIGNSSE"}},
    {"3dnowprefetch", {fsExtended, "3DNOWPREFETCH"}},
    {"topoext", {fsExtended, "TOPOEXT"}},
    {"bmi1", {fsExtended, "BMI1"}},
    {"avx2", {fsExtended, "AVX2"}},
    {"bmi2", {fsExtended, "BMI2"}},
    {"erms", {fsExtended, "ERMS"}},
    {"smep", {fsExtended, "SMEP"}},
    {"smap", {fsExtended, "SMAP"}},
    {"avx512f", {fsExtended, "AVX512F"}},
    {"avx512dq", {fsExtended, "AVX512DQ"}},
    {"adx", {fsExtended, "ADX"}},
    {"rdseed", {fsExtended, "RDSEED"}},
    {"avx512ifma", {fsExtended, "AVX512IFMA"}},
    {"clflushopt", {fsExtended, "CLFLUSHOPT"}},
    {"clwb", {fsExtended, "CLWB"}},
    {"avx512cd", {fsExtended, "AVX512CD"}},
    {"sha_ni", {fsExtended, "SHA"}},
    {"avx512bw", {fsExtended, "AVX512BW"}},
    {"avx512vl", {fsExtended, "AVX512VL"}},
    {"clzero", {fsExtended, "CLZERO"}},
    {"avx512vbmi", {fsExtended, "AVX512VBMI"}},
    {"avx512_vbmi2", {fsExtended, "AVX512VBMI2"}},
    {"gfni", {fsExtended, "GFNI"}},
    {"vaes", {fsExtended, "VAES"}},
    {"vpclmulqdq", {fsExtended, "VPCLMULQDQ"}},
    {"avx512_vnni", {fsExtended, "AVX512VNNI"}},
    {"avx512_bitalg", {fsExtended, "AVX512BITALG"}},
    {"avx512_vpopcntdq", {fsExtended, "AVX512VPOPCNTDQ"}},
    {"movdiri", {fsExtended, "MOVDIRI"}},
    {"movdir64b", {fsExtended, "MOVDIR64B"}},
    {"fsrm", {fsExtended, "FSRM"}},
    {"avx512_vp2intersect", {fsExtended, "AVX512_VP2INTERSECT"}},
    {"avx_vnni", {fsExtended, "AVX-VNNI"}},
    {"avx512_bf16", {fsExtended, "AVX512_BF16"}},
    {"arat", {fsPowerManagement, "ARAT"}},
};

TEST(HostCpuid, AgreesWithProcCpuinfo) {
    const auto info = CpuInfo();
    if (info.count("vendor_id") == 0) {
        GTEST_SKIP() << "no /proc/cpuinfo";
    }
    HostProcessor host;
    // The leaves are read for processor 0, the one whose entry CpuInfo returns; on a machine with
    // several core types another processor could answer differently.
    const auto leaves = platform::ReadPinnedLeaves(host, 0);
    IdentifyContext context;
    // Identify takes the revision from its caller, so it is derived here from leaf 1, which holds
    // the signature.
    context.processorRevision = RevisionFromSignature(DecodeSignature(leaves.Get(1).eax));
    const auto id = Identify(leaves, context);

    EXPECT_EQ(id.vendorText, info.at("vendor_id"));
    // The kernel prints these numbers in decimal with the extended fields already added in, so
    // model 0x9E appears as "158", just as to_string writes it.
    EXPECT_EQ(std::to_string(id.signature.family), info.at("cpu family"));
    EXPECT_EQ(std::to_string(id.signature.model), info.at("model"));
    EXPECT_EQ(std::to_string(id.signature.stepping), info.at("stepping"));

    // /proc/cpuinfo is what the kernel read at boot. A virtual machine restored on another host can
    // answer CPUID differently since; a flag Linux lists whose raw bit is clear now shows that, and
    // then the brand text may have changed as well.
    HostProcessor raw;
    bool changedSinceBoot = false;
    std::istringstream flags(info.at("flags"));
    int checked = 0;
    for (std::string flag; flags >> flag;) {
        const auto it = kLinuxFlags.find(flag);
        if (it == kLinuxFlags.end()) {
            continue;
        }
        const auto& set = it->second.first == fsStandard   ? id.features.Standard
                          : it->second.first == fsExtended ? id.features.Extended
                                                           : id.features.PowerManagement;
        const auto feature = set.GetFeatureByName(it->second.second);
        if (feature.Definition.Name.empty()) {
            continue;  // a row of the other vendor
        }
        const auto& d = feature.Definition;
        // The row says where its bit is: leaf, sub-leaf, register (0 eax, 1 ebx, 2 ecx, otherwise
        // edx) and bit number. For SSE2 that is leaf 1, edx, bit 26. Asking the processor directly
        // keeps this check apart from the decoded value it is used to judge.
        const auto r = raw.Cpuid(d.Func, d.Level);
        const std::uint32_t reg = d.ExX == 0 ? r.eax : d.ExX == 1 ? r.ebx : d.ExX == 2 ? r.ecx : r.edx;
        // A flag whose bit is clear now cannot show whether the decoding works, so it is left out
        // of the comparison and only remembered for the brand text below.
        if (((reg >> d.Index) & 1u) == 0) {
            changedSinceBoot = true;
            std::printf("note: %s listed at boot, clear in CPUID now\n", flag.c_str());
            continue;
        }
        EXPECT_TRUE(feature.Value) << flag;
        ++checked;
    }
    // Flags without an entry in the map or a row in the tables are passed over, so this floor of
    // 11 compared flags keeps the test from passing on next to nothing.
    EXPECT_GT(checked, 10);
    if (!changedSinceBoot) {
        EXPECT_EQ(id.marketingName, info.at("model name"));
    }
}

// The collector as `qinfo cpu` runs it on this machine: the live decode against /proc/cpuinfo.
TEST(HostCpuid, CollectorOnThisMachineAgreesWithProcCpuinfo) {
    const auto info = CpuInfo();
    if (info.count("vendor_id") == 0) {
        GTEST_SKIP() << "no /proc/cpuinfo";
    }
    platform::linux_host::LinuxHost host;
    inventory::TOrdex_CPU cpu(nullptr, host.Get());
    cpu.RefreshData(inventory::kAllScanObjects);
    ASSERT_TRUE(cpu.CPUIDSupported());
    // Vendor() is an enumeration value; the vendor table turns it back into the identification
    // text that Linux shows.
    EXPECT_EQ(VendorInfo(cpu.Vendor()).identification, info.at("vendor_id"));
    EXPECT_EQ(std::to_string(cpu.Family()), info.at("cpu family"));
    EXPECT_EQ(std::to_string(cpu.Model()), info.at("model"));
    EXPECT_EQ(std::to_string(cpu.Stepping()), info.at("stepping"));
    // Online processors are counted, not configured ones, so a processor that is switched off does
    // not belong in the total.
    EXPECT_EQ(cpu.ThreadCount(), static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GE(cpu.CoreCount(), 1u);
    EXPECT_FALSE(cpu.CPUName().empty());
    // The measured clock is a plausible processor clock (the test does not time anything itself).
    EXPECT_GT(cpu.Frequency(), 100u);

    // A separate processor object supplies the raw bits, so the check does not lean on what the
    // collector has read.
    HostProcessor raw;
    bool changedSinceBoot = false;
    std::istringstream flags(info.at("flags"));
    int agreed = 0;
    for (std::string flag; flags >> flag;) {
        const auto it = kLinuxFlags.find(flag);
        if (it == kLinuxFlags.end()) {
            continue;
        }
        const auto& set = it->second.first == fsStandard   ? cpu.Features().Standard
                          : it->second.first == fsExtended ? cpu.Features().Extended
                                                           : cpu.Features().PowerManagement;
        const auto feature = set.GetFeatureByName(it->second.second);
        // An empty name means the lookup found no such row for this processor, for instance
        // because the flag belongs to the other vendor.
        if (feature.Definition.Name.empty()) {
            continue;
        }
        const auto& d = feature.Definition;
        const auto r = raw.Cpuid(d.Func, d.Level);
        const std::uint32_t reg = d.ExX == 0 ? r.eax : d.ExX == 1 ? r.ebx : d.ExX == 2 ? r.ecx : r.edx;
        if (((reg >> d.Index) & 1u) == 0) {  // see above: cleared since boot
            changedSinceBoot = true;
            continue;
        }
        EXPECT_TRUE(feature.Value) << flag;
        ++agreed;
    }
    EXPECT_GT(agreed, 10);
    if (!changedSinceBoot) {
        EXPECT_EQ(cpu.MarketingName(), info.at("model name"));
    }
}

// Pinning moves the calling thread to the chosen processor and gives the former mask back.
TEST(HostCpuid, PinningMovesTheThreadAndRestoresTheMask) {
    cpu_set_t before;
    // The mask at entry serves the whole test: it says which processors may be used and what must
    // be back in place at the end.
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    HostProcessor processor;
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // Indexes from 32 on cannot be pinned, as the block below shows with 40, so on larger machines
    // the loop stops before them.
    for (long index = 0; index < online && index < 32; ++index) {
        if (!CPU_ISSET(index, &before)) {
            continue;  // not ours to run on
        }
        // The scope ends with each pass and restores the mask before the next processor is chosen,
        // so the scopes do not nest. The current processor has to be read while the scope is
        // alive.
        platform::PinnedScope pinned(processor, static_cast<std::uint32_t>(index));
        EXPECT_EQ(::sched_getcpu(), index);
    }
    {
        platform::PinnedScope beyond(processor, 40);  // 32 and above: not pinnable, nothing changes
        cpu_set_t now;
        // The mask is read inside the scope, because afterwards an unwanted pin would already have
        // been undone and the check would pass.
        ASSERT_EQ(::sched_getaffinity(0, sizeof now, &now), 0);
        EXPECT_TRUE(CPU_EQUAL(&now, &before));
    }
    cpu_set_t after;
    // This catches a mask that one of the scopes above failed to give back, which would leave
    // later tests on this thread confined to fewer processors.
    ASSERT_EQ(::sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

}  // namespace
#endif
