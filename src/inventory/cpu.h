/*
 * Keeps a processor's figures as stored values that a refresh fills and the accessors hand out
 * without asking the hardware again. The processor index and the WMI switch are inputs: setting
 * them changes nothing until the next refresh reads them. RefreshData queries the running machine,
 * RefreshFromDump decodes recorded registers, and both start with Clear and write the same fields,
 * so the accessors describe whichever ran last.
 */
#pragma once
// Processor: name, vendor, clock, caches, cores, threads and instruction-set features.
#include <cstdint>
#include <optional>
#include <string>

#include "inventory/cpu/cache_types.h"
#include "inventory/cpu/features.h"
#include "inventory/cpu/identification.h"
#include "inventory/cpu/names.h"
#include "inventory/cpu/vendors.h"
#include "inventory/ordex_component.h"

namespace inventory {

using cpu::TCPUCache;
using cpu::TCPUFeatures;
using cpu::TCPUFeatureSet;
using cpu::TCpuVendor;
using cpu::TFeatureSet;
using cpu::TIntelBrands;

class TOrdex_CPU : public TOrdex_Component {
  public:
    // The platform's processor, os and wmi parts are optional: what they answer stays empty without them.
    TOrdex_CPU(core::TComponent* owner, const platform::Platform& platform);

    std::string ClassName() const override { return "TOrdex_CPU"; }
    // Each source is optional; a missing one is skipped and the remaining steps still run.
    void RefreshData(TScanObjects scanObjects) override;
    // Both refreshes call this first, since some later steps fill only fields that are still
    // empty.
    void Clear() override;
    // Works on the vendor and feature registers kept from the last refresh, so it needs one to
    // have run.
    void GetAvailableFeatures(TFeatureSet set, TCPUFeatureSet& features) const;

    // Decodes a register dump alone (no clock, registry or operating-system figures): the processor
    // of `CPUIndex` within the dump, with cores and threads from the dump's topology leaves.
    void RefreshFromDump(const platform::CpuidDump& dump);

    bool UseWMI() const { return useWmi_; }
    void SetUseWMI(bool v) { useWmi_ = v; }
    std::uint16_t Architecture() const { return architecture_; }
    // Logical processors as the system reports them, or the number of processors in a dump; larger
    // numbers are held at 255.
    std::uint8_t CPUCount() const { return cpuCount_; }
    std::uint8_t CPUPhysicalCount() const { return cpuPhysicalCount_; }
    // Returns a reference to the member, as the text accessors do: the contents change with the
    // next refresh, so copy them to keep them.
    const TCPUCache& Cache() const { return cache_; }
    const TCPUFeatures& Features() const { return features_; }
    std::uint8_t CPUIndex() const { return cpuIndex_; }
    // Selects which processor's leaves, registry key and clock the next refresh reads.
    void SetCPUIndex(std::uint8_t v) { cpuIndex_ = v; }
    bool CPUIDSupported() const { return cpuidSupported_; }
    TCpuVendor Vendor() const { return vendor_; }
    std::uint32_t CPUType() const { return cpuType_; }
    std::uint32_t Family() const { return family_; }
    std::uint32_t Model() const { return model_; }
    std::uint32_t Stepping() const { return stepping_; }
    std::uint32_t FamilyEx() const { return familyEx_; }
    std::uint32_t ModelEx() const { return modelEx_; }
    std::uint32_t SteppingEx() const { return steppingEx_; }
    std::uint32_t Brand() const { return brand_; }
    TIntelBrands IntelBrand() const { return intelBrand_; }
    const std::string& GenericName() const { return genericName_; }
    const std::string& MarketingName() const { return marketingName_; }
    const std::string& CPUName() const { return cpuName_; }
    const std::string& CodeName() const { return codeName_; }
    const std::string& Revision() const { return revision_; }
    const std::string& MicroCodeRevision() const { return microCodeRevision_; }
    const std::string& Technology() const { return technology_; }
    // Stays 0 when CPUID is not supported and after RefreshFromDump, which measures no clock.
    std::uint32_t Frequency() const { return frequency_; }
    bool FDIVBug() const { return fdivBug_; }
    const std::string& SerialNumber() const { return serialNumber_; }
    std::uint8_t APICID() const { return apicId_; }
    std::uint8_t LogicalPerPackage() const { return logicalPerPackage_; }
    std::uint8_t CorePerPackage() const { return corePerPackage_; }
    // A rounded-down average when threads are divided by cores, so a hybrid processor can show 1
    // although some of its cores run two threads.
    std::uint8_t LogicalPerCore() const { return logicalPerCore_; }
    std::uint8_t ThreadCount() const { return threadCount_; }
    std::uint8_t CoreCount() const { return coreCount_; }
    std::uint8_t PhysicalID() const { return physicalId_; }
    std::uint8_t LogicalID() const { return logicalId_; }
    std::uint32_t MaxCorePerPackage() const { return maxCorePerPackage_; }
    std::uint32_t MaxLogicalPerPackage() const { return maxLogicalPerPackage_; }
    std::uint32_t MaxLogicalPerCore() const { return maxLogicalPerCore_; }
    std::uint32_t CPUIDSignature() const { return cpuidSignature_; }
    std::uint8_t SocketCount() const { return socketCount_; }
    const std::string& SocketDesignation() const { return socketDesignation_; }
    bool Hybrid() const { return hybrid_; }
    // Filled from the extended system structure or a dump's topology; with other sources it
    // remains 0.
    std::uint32_t EfficiencyCoreCount() const { return efficiencyCoreCount_; }
    // The vendor's short name as the CPU page shows it.
    std::string_view VendorShortName() const { return cpu::VendorInfo(vendor_).shortName; }

  private:
    void ReadSystemInfo();
    void ApplyIdentification(const cpu::Identification& id);
    void ApplyRegistryOverrides(bool emulated);
    void ComposeNames();
    // Must follow ComposeNames in a refresh, because it may replace the CPUID caches that the
    // naming relies on.
    void CountFromOperatingSystem();
    // Runs last, as it divides the final core and thread counts by the number of sockets.
    void ReadSockets();
    platform::CpuidLeaves ReadLeaves();

    bool useWmi_ = true;
    std::uint16_t architecture_ = 0;
    // The system's value, or one derived from the CPUID signature when the system gives 0;
    // Identify receives it as context.
    std::uint16_t processorRevision_ = 0;
    // The package count starts at 1, so a machine whose sources say nothing about packages counts
    // as having one.
    std::uint8_t cpuCount_ = 0, cpuPhysicalCount_ = 1;
    TCPUCache cache_;
    TCPUFeatures features_;
    // Kept after identification so that GetAvailableFeatures can answer later without reading
    // CPUID again.
    cpu::FeatureRegisters featureRegisters_;
    std::uint8_t cpuIndex_ = 0;
    bool cpuidSupported_ = false;
    TCpuVendor vendor_ = cpu::cvNone;
    std::uint32_t cpuType_ = 0, family_ = 0, model_ = 0, stepping_ = 0;
    std::uint32_t familyEx_ = 0, modelEx_ = 0, steppingEx_ = 0;
    std::uint32_t brand_ = 0;
    TIntelBrands intelBrand_;
    // cpuName_ is composed from the vendor, marketing name, brand and signature, so it is only
    // right once those are final.
    std::string genericName_, marketingName_, cpuName_, codeName_;
    // The microcode revision comes from the registry alone and is therefore empty after
    // RefreshFromDump.
    std::string revision_, microCodeRevision_, technology_;
    std::uint32_t frequency_ = 0;
    bool fdivBug_ = false;
    std::string serialNumber_;
    // These 8-bit fields take their values through Byte and stop at 255; the Max fields below keep
    // the full 32 bits.
    std::uint8_t apicId_ = 0, logicalPerPackage_ = 0, corePerPackage_ = 0, logicalPerCore_ = 0;
    std::uint8_t threadCount_ = 0, coreCount_ = 0, physicalId_ = 0, logicalId_ = 0;
    std::uint32_t maxCorePerPackage_ = 0, maxLogicalPerPackage_ = 0, maxLogicalPerCore_ = 0;
    std::uint32_t cpuidSignature_ = 0;
    // Assigned together with cpuPhysicalCount_ wherever that changes; keep the two equal.
    std::uint8_t socketCount_ = 1;
    // Taken from the first WMI row, so on a machine with several sockets it names just one of
    // them.
    std::string socketDesignation_;
    bool hybrid_ = false;
    std::uint32_t efficiencyCoreCount_ = 0;
};

// Processor temperature in degrees Celsius from the thermal-zone counters of WMI; 0 when none qualifies.
double GetThermalZoneCPUTemperature(platform::IWmi* wmi);

}  // namespace inventory
