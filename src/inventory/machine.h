#pragma once
// The computer as a whole: name, device type, boot and shutdown times, domain membership, and through
// three owned sub-collectors its firmware (BIOS, SMBIOS tables, TPM).
#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "inventory/machine/bios.h"
#include "inventory/machine/tpm.h"
#include "inventory/ordex_component.h"
#include "inventory/smbios/smbios.h"

namespace inventory {

class TOrdex_Machine : public TOrdex_Component {
  public:
    // Creates the SMBIOS, BIOS and TPM collectors, in this order, owned by this one.
    TOrdex_Machine(core::TComponent* owner, const platform::Platform& platform);

    std::string ClassName() const override { return "TOrdex_Machine"; }
    void RefreshData(TScanObjects scanObjects) override;
    // Summary: computer type, BIOS, SMBIOS, last boot, names. Details: process machine types,
    // domain, TPM, lock keys, session, last shutdown, thermal zones.
    void RefreshSummary(TScanObjects scanObjects) override;
    void RefreshDetails() override;
    // Empties the BIOS value list and the SMBIOS collector and resets this collector's own values.
    void Clear() override;

    const std::string& MachineName() const { return machineName_; }
    core::DateTime LastBoot() const { return lastBoot_; }
    const std::string& User() const { return user_; }
    std::uint64_t SystemUpTime() const { return upTime_; }
    bool ScrollLock() const { return scrollLock_; }
    bool NumLock() const { return numLock_; }
    bool CapsLock() const { return capsLock_; }
    const std::string& Computer() const { return computer_; }
    TOrdex_SMBIOS& SMBIOS() const { return *smbios_; }
    TOrdex_BIOS& BIOS() const { return *bios_; }
    TOrdex_TPM& TPM() const { return *tpm_; }
    const std::string& JoinedTo() const { return joinedTo_; }
    TSessionTypes MachineSession() const { return session_; }
    bool IsInDomain() const { return inDomain_; }
    core::DateTime LastShutdown() const { return lastShutdown_; }
    bool AdminRights() const { return adminRights_; }
    const std::vector<std::string>& ThermalZones() const { return thermalZones_; }
    const std::vector<std::string>& ThermalZoneCounters() const { return thermalZoneCounters_; }
    bool EvaluateThermalZones() const { return evaluateThermalZones_; }
    void SetEvaluateThermalZones(bool value) { evaluateThermalZones_ = value; }
    std::uint16_t ProcessMachine() const { return processMachine_; }
    std::uint16_t NativeProcessMachine() const { return nativeProcessMachine_; }

    // Mainboard maker, model and version (unless "N/A"), from the BIOS values or else the SMBIOS table.
    std::string GetMainboardName() const;
    // BIOS vendor and version, with the date in parentheses, from the same sources.
    std::string GetBIOSName() const;

  private:
    void DetectMachineTypes();
    void ReadDomain();
    void ReadClockValues();
    void ReadShutdownTime();
    void ReadThermalZones();

    std::string machineName_;
    core::DateTime lastBoot_ = 0;
    std::string user_;
    std::uint64_t upTime_ = 0;
    bool scrollLock_ = false, numLock_ = false, capsLock_ = false;
    std::string computer_;
    TOrdex_SMBIOS* smbios_;
    TOrdex_BIOS* bios_;
    std::string joinedTo_;
    TSessionTypes session_;
    bool inDomain_ = false;
    core::DateTime lastShutdown_ = 0;
    bool adminRights_ = false;
    TOrdex_TPM* tpm_;
    std::vector<std::string> thermalZones_;
    std::vector<std::string> thermalZoneCounters_;
    bool evaluateThermalZones_ = false;
    std::uint16_t processMachine_ = 0;
    std::uint16_t nativeProcessMachine_ = 0;
};

// The name rule shared by the mainboard and BIOS texts, on plain values (testable without a machine).
std::string MainboardName(const std::string& manufacturer, const std::string& model,
                          const std::string& version);
std::string BiosName(const std::string& vendor, const std::string& version, const std::string& date);

}  // namespace inventory
