/*
 * Gathers whole-machine facts in two stages and builds the display names for mainboard and BIOS.
 * RefreshSummary clears the old values, refreshes the BIOS and SMBIOS collectors and reads clock,
 * names and rights; RefreshDetails adds process types, domain, TPM, keys, session, shutdown and
 * thermal data. The details stage relies on the administrator flag set by the summary, so the
 * summary has to run first. The name getters read from the two firmware collectors at call time
 * and keep no copy here.
 */
#include "inventory/machine.h"

#include <cmath>
#include <cstdlib>

#include "core/numbers.h"
#include "core/text.h"

namespace inventory {
namespace {

constexpr const char* kWindowsControlKey = "SYSTEM\\CurrentControlSet\\Control\\Windows";
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::uint16_t kArchitectureIa64 = 6, kArchitectureAmd64 = 9, kArchitectureArm64 = 12;

// "Name=Temperature" lines of a thermal-zone class whose temperature is in tenths of kelvin.
std::vector<std::string> ThermalLines(platform::IWmi& wmi, std::string_view nameSpace,
                                      std::string_view className, std::string_view temperature) {
    // Returns an empty list when the query fails, so a caller cannot tell a failed query from a
    // machine without zones. Rows whose temperature isn't a complete finite number are skipped,
    // while the other rows still count.
    std::vector<std::string> lines;
    const auto rows = wmi.QueryInstances(nameSpace, className);
    if (!rows) {
        return lines;
    }
    for (const auto& row : *rows) {
        const std::string raw = platform::WmiValue(row, temperature).value_or("");
        char* end = nullptr;
        const double tenthsKelvin = std::strtod(raw.c_str(), &end);
        // The empty test is needed because an empty text would satisfy the end-pointer comparison.
        // That comparison rejects trailing characters, and isfinite rejects the "inf" and "nan"
        // spellings that strtod accepts.
        if (raw.empty() || end != raw.c_str() + raw.size() || !std::isfinite(tenthsKelvin)) {
            continue;
        }
        // Whole degrees; rounded to an integer first so that a zone just below 0 °C reads "0", not "-0".
        const long celsius = std::lround(tenthsKelvin / 10.0 - 273.15);
        // Name is used only when the row has no InstanceName at all; an InstanceName that is
        // present but empty is kept.
        lines.push_back(
            platform::WmiValue(row, "InstanceName").value_or(platform::WmiValue(row, "Name").value_or("")) +
            "=" + std::to_string(celsius));
    }
    return lines;
}

}  // namespace

// Trimming after each join removes the space left by an empty part. "Maker", "X1" and "Rev 2" give
// "Maker X1 Rev 2"; with version "N/A" the result is "Maker X1".
std::string MainboardName(const std::string& manufacturer, const std::string& model,
                          const std::string& version) {
    std::string name = core::Trim(manufacturer + " " + model);
    if (!core::SameText(version, "N/A")) {
        name = core::Trim(name + " " + version);
    }
    return name;
}

std::string BiosName(const std::string& vendor, const std::string& version, const std::string& date) {
    std::string name = core::Trim(vendor + " " + version);
    if (!date.empty()) {
        name += " (" + date + ")";
    }
    return name;
}

TOrdex_Machine::TOrdex_Machine(core::TComponent* owner, const platform::Platform& platform)
    : TOrdex_Component(owner, platform),
      smbios_(Create<TOrdex_SMBIOS>(platform)),
      bios_(Create<TOrdex_BIOS>(platform)),
      tpm_(Create<TOrdex_TPM>(platform)) {
    smbios_->SetName("SMBIOS");
    bios_->SetName("BIOS");
    tpm_->SetName("TPM");
}

// Leaves evaluateThermalZones_ alone, because it is a caller's setting and not a gathered value.
// Emptying the BIOS list also makes the name getters turn to the SMBIOS values until the next
// refresh.
void TOrdex_Machine::Clear() {
    bios_->Clear();
    smbios_->Clear();
    machineName_.clear();
    lastBoot_ = 0;
    user_.clear();
    upTime_ = 0;
    scrollLock_ = numLock_ = capsLock_ = false;
    computer_.clear();
    joinedTo_.clear();
    session_ = {};
    inDomain_ = false;
    lastShutdown_ = 0;
    adminRights_ = false;
    thermalZones_.clear();
    thermalZoneCounters_.clear();
    processMachine_ = nativeProcessMachine_ = 0;
}

void TOrdex_Machine::RefreshData(TScanObjects scanObjects) {
    RefreshSummary(scanObjects);
    RefreshDetails();
}

void TOrdex_Machine::RefreshSummary(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    Clear();
    const auto* machine = Platform().machine;
    // Must be set before RefreshDetails, where ReadThermalZones uses it to decide whether to query
    // the ACPI zones. Without a machine interface it is false.
    adminRights_ = machine && machine->IsElevatedAdministrator();
    if (machine) {
        computer_ = machine->FirstDeviceDescriptionOfClass("computer").value_or("");
    }
    bios_->RefreshData(kAllScanObjects);
    smbios_->RefreshData(kAllScanObjects);
    ReadClockValues();
    machineName_ = Platform().environment->ComputerName();
    // Falls back to the environment's user name when no logged-on user is reported.
    user_ = LoggedUser().empty() ? Platform().environment->UserName() : LoggedUser();
    SetDataAvailable(true);
}

void TOrdex_Machine::RefreshDetails() {
    const auto* machine = Platform().machine;
    DetectMachineTypes();
    ReadDomain();
    tpm_->RefreshData(kAllScanObjects);
    if (machine) {
        // A toggle key is on when its state byte is exactly 1 (toggled, not held down).
        const auto keys = machine->LockKeyStates();
        scrollLock_ = keys[0] == 1;
        numLock_ = keys[1] == 1;
        capsLock_ = keys[2] == 1;
    }
    session_ = Session();
    ReadShutdownTime();
    // Thermal queries are opt-in through SetEvaluateThermalZones; when off, both lists stay as
    // they were.
    if (evaluateThermalZones_) {
        ReadThermalZones();
    }
    SetDataAvailable(true);
}

// Works in two steps: first an estimate from the native architecture and the WOW64 flag, then the
// exact pair from Wow64Process2 where that call gives an answer. Without an OS interface the
// architecture is 0, which leads to the 32-bit estimate.
void TOrdex_Machine::DetectMachineTypes() {
    const auto* machine = Platform().machine;
    const std::uint16_t architecture =
        Platform().os ? Platform().os->NativeSystemInfo().processorArchitecture : 0;
    const bool emulated = machine && machine->IsWow64Process();
    const bool wideArchitecture = architecture == kArchitectureIa64 || architecture == kArchitectureAmd64 ||
                                  architecture == kArchitectureArm64;
    processMachine_ =
        !emulated && wideArchitecture ? platform::kImageMachineAmd64 : platform::kImageMachineI386;
    nativeProcessMachine_ = processMachine_;
    if (machine) {
        if (const auto types = machine->Wow64Process2()) {
            nativeProcessMachine_ = types->native;
            // A process value of 0 means the process isn't running under WOW64, so its type is the
            // native one. A 32-bit x86 process on x64 Windows instead keeps I386 as process type
            // and gets AMD64 as native type.
            processMachine_ = types->process != 0 ? types->process : types->native;
        }
    }
}

void TOrdex_Machine::ReadDomain() {
    if (!Platform().wmi) {
        return;
    }
    const auto rows = Platform().wmi->QueryInstances("root\\CIMV2", "Win32_ComputerSystem");
    if (!rows || rows->empty()) {
        return;
    }
    // The row carries the boolean as text, so it is compared with "True"; a missing property
    // counts as not joined. An earlier return leaves both domain fields untouched.
    inDomain_ = core::SameText(platform::WmiValue(rows->front(), "PartOfDomain").value_or(""), "True");
    joinedTo_ = platform::WmiValue(rows->front(), "Domain").value_or("");
}

void TOrdex_Machine::ReadClockValues() {
    const auto* clock = Platform().clock;
    if (!clock) {
        return;
    }
    const std::uint64_t milliseconds = clock->TickCount();
    // Date values count in days, so the uptime is converted before subtracting: 43200000 ms is
    // 0.5, half a day before now.
    lastBoot_ = clock->LocalNow() - static_cast<double>(milliseconds) / kMillisecondsPerDay;
    // Whole seconds, with ties going to the even number: 2500 ms gives 2 and 3500 ms gives 4.
    upTime_ = static_cast<std::uint64_t>(core::RoundHalfEven(static_cast<double>(milliseconds) / 1000.0));
}

void TOrdex_Machine::ReadShutdownTime() {
    // Windows stores its shutdown time under this key, so the key's last write time serves as the
    // time of the last shutdown.
    const auto written =
        Platform().registry->LastWriteTime(platform::RegRoot::LocalMachine, kWindowsControlKey);
    if (!written) {
        return;
    }
    // Without an OS interface the time can't be converted and stays in UTC.
    const std::uint64_t local = Platform().os ? Platform().os->FileTimeToLocal(*written) : *written;
    lastShutdown_ = core::FileTimeToDateTime(local);
}

void TOrdex_Machine::ReadThermalZones() {
    if (!Platform().wmi) {
        return;
    }
    // The root\WMI class is queried only with administrator rights. The performance counter class
    // below is queried either way, so a normal user can still get the second list.
    if (adminRights_) {
        thermalZones_ =
            ThermalLines(*Platform().wmi, "root\\WMI", "MSAcpi_ThermalZoneTemperature", "CurrentTemperature");
    }
    thermalZoneCounters_ =
        ThermalLines(*Platform().wmi, "root\\CIMV2",
                     "Win32_PerfFormattedData_Counters_ThermalZoneInformation", "HighPrecisionTemperature");
}

std::string TOrdex_Machine::GetMainboardName() const {
    // The choice is made once for the whole name: a BIOS list with any entry is used for all three
    // parts, even if one of them is missing there. This avoids mixing two sources in one name.
    if (bios_->Count() == 0) {
        return MainboardName(smbios_->MainBoardManufacturer(), smbios_->MainBoardModel(),
                             smbios_->MainBoardVersion());
    }
    return MainboardName(bios_->GetNameValue("BaseBoardManufacturer").Value,
                         bios_->GetNameValue("BaseBoardProduct").Value,
                         bios_->GetNameValue("BaseBoardVersion").Value);
}

std::string TOrdex_Machine::GetBIOSName() const {
    if (bios_->Count() == 0) {
        return BiosName(smbios_->BIOSVendor(), smbios_->BIOSVersion(), smbios_->BIOSDate());
    }
    return BiosName(bios_->GetNameValue("BIOSVendor").Value, bios_->GetNameValue("BIOSVersion").Value,
                    bios_->GetNameValue("BIOSReleaseDate").Value);
}

}  // namespace inventory
