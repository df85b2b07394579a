/*
 * Builds a processor's description in layers, each step reading fields the earlier ones left.
 * RefreshData takes the operating system's counts, lets CPUID identify the processor, lets the
 * registry fill gaps, composes the names, then settles cores, threads and caches and finally asks
 * WMI for sockets. RefreshFromDump is the second route and works from recorded CPUID leaves
 * instead of these live sources. Counts pass through Byte to fit 8-bit fields and divisors through
 * AtLeastOne, so a source reporting zero cannot cause a division by zero. The temperature function
 * at the end shares no state with the class.
 */
#include "inventory/cpu.h"

#include <algorithm>
#include <cstdio>

#include "core/log.h"
#include "core/text.h"
#include "inventory/cpu/clock.h"
#include "platform/cpuid_reader.h"
#include "inventory/cpu/processor_relationships.h"
#include "inventory/cpu/processor_table.h"
#include "inventory/cpu/topology.h"

namespace inventory {
namespace {

using platform::RegRoot;

// Ends with a backslash because the processor index is appended directly: index 0 reads the subkey
// "0".
constexpr std::string_view kCentralProcessor = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\";
constexpr std::uint16_t kArchitectureArm64 = 12;

// Saturates instead of wrapping: 300 becomes 255, where a plain cast would give 44.
std::uint8_t Byte(std::uint32_t v) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255));
}

// Serves both as a guard for divisors and as a floor for counts, since a decoded count of 0 is
// stored as 1.
std::uint32_t AtLeastOne(std::uint32_t v) {
    return v == 0 ? 1 : v;
}

// The classic test of the first Pentium's division flaw: a sound divider gives back the dividend
// exactly. The volatile operands keep the compiler from folding it away.
bool DivisionFlawed() {
    volatile double x = 4195835.0;
    volatile double y = 3145727.0;
    const double z = x - (x / y) * y;
    // On a flawed Pentium the quotient is wrong from the fifth significant digit and z comes out
    // as 256.
    return z != 0.0;
}

// Binary "Update Revision": each non-zero byte as two hexadecimal digits followed by ", ".
std::string MicrocodeText(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char hex[4];
    for (auto b : bytes) {
        if (b != 0) {
            std::snprintf(hex, sizeof hex, "%02X", b);
            out += hex;
            out += ", ";
        }
    }
    // The loop leaves a separator after the last byte. Trim takes its blank and pop_back its
    // comma, so the bytes 00 B4 00 go from "B4, " through "B4," to "B4". All-zero or empty input
    // leaves nothing, and pop_back on an empty string would be undefined, hence the test.
    out = core::Trim(out);
    if (!out.empty()) {
        out.pop_back();
    }
    return out;
}

}  // namespace

TOrdex_CPU::TOrdex_CPU(core::TComponent* owner, const platform::Platform& platform)
    : TOrdex_Component(owner, platform) {
    // Makes the system's counts readable before the first refresh; CPUID, registry and WMI are not
    // asked until RefreshData.
    ReadSystemInfo();
}

void TOrdex_CPU::ReadSystemInfo() {
    if (Platform().os == nullptr) {
        return;
    }
    const auto info = Platform().os->NativeSystemInfo();
    architecture_ = info.processorArchitecture;
    cpuCount_ = Byte(info.numberOfProcessors);
    // A first estimate of one thread per logical processor. CountFromOperatingSystem uses it as a
    // lower bound with the older system structure, and as the thread count when the system gives
    // no structure at all.
    threadCount_ = cpuCount_;
    processorRevision_ = info.processorRevision;
    // Drops the package count of an earlier refresh, which the maximum taken in
    // CountFromOperatingSystem would otherwise carry over.
    cpuPhysicalCount_ = 1;
    socketCount_ = 1;
}

// Resets what identification and naming produce. The processor index and the WMI switch are the
// caller's settings and survive, and the architecture and the processor, core and thread counts
// are left to the refresh steps that assign them.
void TOrdex_CPU::Clear() {
    brand_ = 0;
    family_ = model_ = stepping_ = cpuType_ = 0;
    familyEx_ = modelEx_ = steppingEx_ = 0;
    hybrid_ = false;
    efficiencyCoreCount_ = 0;
    cpuName_.clear();
    // ComposeNames fills code name, revision and technology only when they are empty, so without
    // clearing them here a second refresh would keep the old processor's texts.
    codeName_.clear();
    revision_.clear();
    technology_.clear();
    microCodeRevision_.clear();
    cpuidSignature_ = 0;
    socketDesignation_.clear();
    // cvNone means that nothing has been identified yet. ApplyRegistryOverrides treats it
    // differently from cvUnknown, which is the answer for a vendor text that was not recognised.
    vendor_ = cpu::cvNone;
    intelBrand_ = {};
    genericName_.clear();
    marketingName_.clear();
    serialNumber_.clear();
    cache_.Clear();
    features_ = TCPUFeatures();
    featureRegisters_ = cpu::FeatureRegisters();
    frequency_ = 0;
}

// Copies one CPUID result into the fields. The per-package and per-core counts are provisional:
// CountFromOperatingSystem or RefreshFromDump replaces them when it has better figures.
void TOrdex_CPU::ApplyIdentification(const cpu::Identification& id) {
    vendor_ = id.vendor;
    cpuidSignature_ = id.cpuidSignature;
    cpuType_ = id.signature.cpuType;
    family_ = id.signature.family;
    model_ = id.signature.model;
    stepping_ = id.signature.stepping;
    brand_ = id.brand;
    genericName_ = id.genericName;
    apicId_ = Byte(id.topology.apicId);
    maxLogicalPerPackage_ = id.topology.maxLogicalPerPackage;
    logicalId_ = Byte(id.topology.logicalId);
    physicalId_ = Byte(id.topology.physicalId);
    corePerPackage_ = Byte(id.topology.corePerPackage);
    logicalPerPackage_ = Byte(id.topology.logicalPerPackage);
    logicalPerCore_ = Byte(id.topology.logicalPerCore);
    maxCorePerPackage_ = id.topology.maxCorePerPackage;
    maxLogicalPerCore_ = id.topology.maxLogicalPerCore;
    hybrid_ = id.topology.hybrid;
    marketingName_ = id.marketingName;
    // These come from the identification itself, not from its signature part; the processor table
    // and the stepping names are looked up with modelEx_ and steppingEx_.
    familyEx_ = id.familyEx;
    modelEx_ = id.modelEx;
    steppingEx_ = id.steppingEx;
    cache_ = id.cache;
    featureRegisters_ = id.featureRegisters;
    features_ = id.features;
    serialNumber_ = id.serialNumber;
}

// Has to run after ApplyIdentification, because it tests the vendor and marketing name found
// there, and before ComposeNames, which builds on both. With `emulated` set, on a native ARM64
// machine, the registry is consulted even where CPUID gave an answer.
void TOrdex_CPU::ApplyRegistryOverrides(bool emulated) {
    const auto* reg = Platform().registry;
    if (reg == nullptr) {
        return;
    }
    const std::string key = std::string(kCentralProcessor) + std::to_string(cpuIndex_);
    if (vendor_ == cpu::cvUnknown || vendor_ == cpu::cvNone || emulated) {
        if (const auto text = platform::ReadString(*reg, RegRoot::LocalMachine, key, "VendorIdentifier")) {
            const auto v = cpu::VendorFromIdentification(*text, true);
            // An unrecognised text never displaces a vendor already found; it only turns cvNone
            // into cvUnknown. If CPUID gave a known vendor and the text is not recognised, the
            // known vendor stays.
            if (v != cpu::cvUnknown || vendor_ == cpu::cvNone) {
                vendor_ = v;
            }
        }
    }
    // Unlike the vendor and the marketing name, a non-blank identifier replaces the CPUID text
    // whether or not the processor is emulated.
    if (const auto id = platform::ReadString(*reg, RegRoot::LocalMachine, key, "Identifier");
        id && !core::Trim(*id).empty()) {
        genericName_ = *id;
    }
    if (core::Trim(marketingName_).empty() || emulated) {
        if (const auto name = platform::ReadString(*reg, RegRoot::LocalMachine, key, "ProcessorNameString")) {
            marketingName_ = core::Trim(*name);
        }
    }
    // The value's type decides its reading: strings arrive as UTF-16 bytes and are converted,
    // binary data is written as hexadecimal, and other types leave the text empty.
    if (const auto value = reg->ReadValue(RegRoot::LocalMachine, key, "Update Revision")) {
        if (value->type == platform::RegType::String || value->type == platform::RegType::ExpandString) {
            microCodeRevision_ = core::Utf16LeBytesToUtf8(value->data.data(), value->data.size());
        } else if (value->type == platform::RegType::Binary) {
            microCodeRevision_ = MicrocodeText(value->data);
        }
    }
}

void TOrdex_CPU::ComposeNames() {
    const cpu::Signature sig{cpuType_, family_, model_, stepping_};
    // Uses the level 2 size and the presence of a level 3 cache as CPUID reported them, because
    // the system's cache list is only read later, in CountFromOperatingSystem.
    intelBrand_ = cpu::IntelBrandFromIndex(brand_, sig, cache_.Level2.Size, cache_.Level3.Typ != 0);
    cpuName_ = cpu::ComposeCpuName(vendor_, marketingName_, intelBrand_, sig, cache_.Level2.Size);
    if (codeName_.empty()) {
        if (const auto row = cpu::FindProcessor(vendor_, family_, modelEx_, steppingEx_)) {
            // Trim removes the joining blank when one of the two parts is empty.
            codeName_ = core::Trim(std::string(row->codeName) + " " + std::string(row->coreDesign));
            if (technology_.empty()) {
                technology_ = std::to_string(row->processNm) + " nm";
            }
        }
    }
    if (revision_.empty()) {
        revision_ = std::string(cpu::SteppingName(vendor_, family_, modelEx_, steppingEx_));
    }
}

// Settles cores, threads and packages from the best source available: the extended structure, else
// the older one, else the CPUID figures. Needs hybrid_ and the per-core counts from
// ApplyIdentification, and cpuCount_ from ReadSystemInfo.
void TOrdex_CPU::CountFromOperatingSystem() {
    auto* processor = Platform().processor;
    std::optional<std::vector<std::uint8_t>> buffer;
    std::optional<std::vector<std::uint8_t>> old;
    if (processor != nullptr) {
        buffer = processor->LogicalProcessorInformationEx();
        // The older call is made only when the extended one has no answer, so at most one of the
        // two buffers is filled.
        if (!buffer) {
            old = processor->LogicalProcessorInformation();
        }
    }
    const bool extended = buffer.has_value();
    std::optional<cpu::RelationshipCounts> counts;
    if (buffer) {
        // emplace creates the counts and hands them over to be filled in, so `counts` is set even
        // if decoding finds nothing; AtLeastOne then turns the zeros into ones.
        cpu::DecodeRelationshipsEx(*buffer, hybrid_, counts.emplace());
    } else if (old) {
        cpu::DecodeRelationships(*old, counts.emplace());
    }
    // The system's caches replace those of CPUID when it describes any (Wine on a machine without
    // cache information in /sys lists none).
    if (counts && counts->cacheEntries > 0) {
        cache_ = counts->cache;
    }
    if (counts && extended) {
        efficiencyCoreCount_ = counts->efficiencyCores;
        coreCount_ = Byte(AtLeastOne(counts->cores));
        cpuPhysicalCount_ = Byte(AtLeastOne(counts->packages));
        threadCount_ = Byte(AtLeastOne(counts->threads));
        logicalPerPackage_ = Byte(threadCount_ / AtLeastOne(cpuPhysicalCount_));
        corePerPackage_ = Byte(coreCount_ / AtLeastOne(cpuPhysicalCount_));
        // Integer division, so this is a rounded-down average. 16 threads on 8 cores give 2, but a
        // hybrid processor with 24 threads on 16 cores gives 1.
        logicalPerCore_ = Byte(threadCount_ / AtLeastOne(coreCount_));
        socketCount_ = cpuPhysicalCount_;
    } else if (counts) {
        coreCount_ = Byte(AtLeastOne(counts->cores));
        // The older structure may raise the packages and threads taken from ReadSystemInfo but not
        // lower them, whereas the extended one replaces them outright.
        cpuPhysicalCount_ = Byte(std::max<std::uint32_t>(cpuPhysicalCount_, counts->packages));
        threadCount_ = Byte(std::max<std::uint32_t>(threadCount_, counts->threads));
        logicalPerPackage_ = Byte(threadCount_ / AtLeastOne(cpuPhysicalCount_));
        corePerPackage_ = Byte(coreCount_ / AtLeastOne(cpuPhysicalCount_));
        logicalPerCore_ = Byte(threadCount_ / AtLeastOne(coreCount_));
        socketCount_ = cpuPhysicalCount_;
    } else {
        // Without a per-package core count the cores are derived from the threads: 8 logical
        // processors at 2 per core give 4. Otherwise packages times cores per package is used.
        coreCount_ = corePerPackage_ < 2 ? Byte(cpuCount_ / AtLeastOne(logicalPerCore_))
                                         : Byte(cpuPhysicalCount_ * corePerPackage_);
        if (logicalPerPackage_ == 0) {
            logicalPerPackage_ = Byte(threadCount_ / AtLeastOne(cpuPhysicalCount_));
        }
        if (logicalPerCore_ == 0) {
            logicalPerCore_ = Byte(threadCount_ / AtLeastOne(coreCount_));
        }
    }
    // Divides in place, so it must run once for each filling of cache_; with 2 packages a stored
    // 16 becomes 8, and a second pass would make it 4. It uses the package count known before WMI
    // is asked.
    for (auto* d : {&cache_.Level1.Code, &cache_.Level1.Data, &cache_.Level1.Unified, &cache_.Level2,
                    &cache_.Level3, &cache_.Trace}) {
        d->SharedWays /= AtLeastOne(cpuPhysicalCount_);
    }
    socketCount_ = cpuPhysicalCount_;
}

void TOrdex_CPU::ReadSockets() {
    auto* wmi = Platform().wmi;
    if (!useWmi_ || wmi == nullptr) {
        return;
    }
    try {
        const auto rows = wmi->QueryInstances("root\\CIMV2", "Win32_Processor");
        if (!rows || rows->empty()) {
            return;
        }
        // Win32_Processor has one instance per socket, so the number of rows overrides the package
        // count found so far.
        cpuPhysicalCount_ = Byte(static_cast<std::uint32_t>(rows->size()));
        socketCount_ = cpuPhysicalCount_;
        socketDesignation_ = platform::WmiValue(rows->front(), "SocketDesignation").value_or("");
        // The per-package figures depend on the new package count and are worked out again: 16
        // cores in 2 sockets give 8. Threads per core do not depend on it and stay.
        corePerPackage_ = Byte(coreCount_ / AtLeastOne(cpuPhysicalCount_));
        logicalPerPackage_ = Byte(threadCount_ / AtLeastOne(cpuPhysicalCount_));
    } catch (...) {
        // A WMI failure is logged and ends only this step; the refresh goes on with the figures
        // already held.
        core::log::Swallowed("CPU: asking WMI for the processor sockets");
    }
}

void TOrdex_CPU::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    Clear();
    auto* processor = Platform().processor;
    const bool emulated = processor != nullptr && processor->NativeArm64();
    // Comes after Clear and before Identify, which receives the architecture, counts and revision
    // read here through its context.
    ReadSystemInfo();
    cpuidSupported_ = processor != nullptr && processor->CpuidSupported();
    if (cpuidSupported_) {
        const auto leaves = platform::ReadPinnedLeaves(*processor, cpuIndex_);
        if (processorRevision_ == 0) {
            // A host that is not Windows gives no revision; the signature gives it as Windows would.
            processorRevision_ = cpu::RevisionFromSignature(cpu::DecodeSignature(leaves.Get(1).eax));
        }
        cpu::IdentifyContext context;
        context.architecture = architecture_;
        context.cpuCount = cpuCount_;
        context.packages = cpuPhysicalCount_;
        context.processorRevision = processorRevision_;
        ApplyIdentification(cpu::Identify(leaves, context));
        // A named object lives until the end of the block, so the clock is measured inside its
        // scope; an unnamed temporary would be gone before the measurement started.
        platform::PinnedScope pinned(*processor, cpuIndex_);
        frequency_ = cpu::NormaliseFrequency(cpu::MeasureFrequency(*processor));
    }
    // Runs without CPUID as well, when the registry is what supplies vendor and names.
    ApplyRegistryOverrides(emulated);
    ComposeNames();
    fdivBug_ = DivisionFlawed();
    CountFromOperatingSystem();
    ReadSockets();
    // Set even if no source answered, so it tells that a refresh has run, not that fields are
    // filled.
    SetDataAvailable(true);
}

void TOrdex_CPU::RefreshFromDump(const platform::CpuidDump& dump) {
    Clear();
    // An index beyond the dump falls back to its first processor, while cpuIndex_ keeps the
    // requested value.
    const std::size_t index = cpuIndex_ < dump.processors.size() ? cpuIndex_ : 0;
    if (dump.processors.empty()) {
        SetDataAvailable(true);
        return;
    }
    cpuidSupported_ = true;
    const auto& leaves = dump.processors[index];
    cpuCount_ = Byte(static_cast<std::uint32_t>(dump.processors.size()));
    architecture_ = 9;
    const auto sig = cpu::DecodeSignature(leaves.Get(1).eax);
    processorRevision_ = cpu::RevisionFromSignature(sig);
    cpu::IdentifyContext context;
    context.architecture = architecture_;
    context.cpuCount = cpuCount_;
    context.processorRevision = processorRevision_;
    ApplyIdentification(cpu::Identify(leaves, context));
    ComposeNames();
    fdivBug_ = DivisionFlawed();
    // Replaces the provisional counts that ApplyIdentification stored from a single processor's
    // leaves.
    const auto topology = cpu::TopologyOfDump(dump);
    coreCount_ = Byte(AtLeastOne(topology.cores));
    threadCount_ = Byte(AtLeastOne(topology.threads));
    // The dump is treated as one package, so the per-package figures equal the totals.
    corePerPackage_ = coreCount_;
    logicalPerPackage_ = threadCount_;
    logicalPerCore_ = Byte(threadCount_ / AtLeastOne(coreCount_));
    efficiencyCoreCount_ = topology.efficiencyCores;
    cpuPhysicalCount_ = 1;
    socketCount_ = 1;
    SetDataAvailable(true);
}

void TOrdex_CPU::GetAvailableFeatures(TFeatureSet set, TCPUFeatureSet& features) const {
    cpu::GetAvailableFeatures(set, vendor_, featureRegisters_, features);
}

double GetThermalZoneCPUTemperature(platform::IWmi* wmi) {
    if (wmi == nullptr) {
        return 0;
    }
    // 0 also stands for "no reading", whether WMI is absent, fails before a match or has no
    // qualifying zone.
    double result = 0;
    try {
        const auto rows =
            wmi->QueryInstances("root\\CIMV2", "Win32_PerfFormattedData_Counters_ThermalZoneInformation");
        if (!rows) {
            return 0;
        }
        for (const auto& row : *rows) {
            // Upper case makes the zone-name tests below independent of case.
            const auto name = core::UpperCase(platform::WmiValue(row, "Name").value_or(""));
            const auto raw = platform::WmiValue(row, "HighPrecisionTemperature");
            if (!raw) {
                continue;
            }
            char* end = nullptr;
            const double tenthsKelvin = std::strtod(raw->c_str(), &end);
            // strtod leaves `end` at the start when it finds no number; such a row is skipped
            // instead of counting as 0.
            if (end == raw->c_str()) {
                continue;
            }
            // The counter holds tenths of a kelvin: 3231 is 323.1 K, which gives 49.95 degrees.
            const double celsius = tenthsKelvin / 10.0 - 273.15;
            const bool zone =
                name.find(".CPUZ") != std::string::npos || name.find(".THM0") != std::string::npos ||
                name.find(".TZ0") != std::string::npos || name.find(".HPTZ") != std::string::npos;
            // Zones below 35 degrees are passed over, so 3031 (29.95 degrees) does not count. If
            // several zones qualify, the last one wins, not the hottest.
            if (zone && celsius >= 35) {
                result = celsius;
            }
        }
    } catch (...) {
        core::log::Swallowed("CPU: reading the thermal-zone temperature");
    }
    return result;
}

}  // namespace inventory
