/*
 * Writes the machine collector and its sub-collectors as JSON members of an object the caller has
 * opened. WriteMachine puts out the machine's own values and then one nested object each for BIOS,
 * TPM, SMBIOS and firmware. The first three come from collectors reached through the machine
 * object, which must have been refreshed beforehand, whereas WriteFirmware puts its questions to
 * the firmware interface while the output is being written.
 */
#include "qinfo/machine_json.h"

#include <array>
#include <cstdio>

#include "qinfo/os_json.h"
#include "qinfo/smbios_json.h"

namespace qinfo {
namespace {

using namespace inventory;

// Indexed by the secure boot value, so the order must stay 0 for not present, 1 for disabled and 2
// for enabled.
constexpr std::array<const char*, 3> kSecureBootNames = {"uefisbNotPresent", "uefisbDisabled",
                                                         "uefisbEnabled"};

// Zero stands for no date and becomes an empty string, so the key is present either way.
void Date(core::JsonWriter& json, std::string_view key, core::DateTime value) {
    json.String(key, value == 0 ? std::string() : core::FormatIsoDateTime(value));
}

// Pads to four digits, so 0x14C gives "014C"; a 16-bit value never needs more.
std::string Hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

void WriteBios(core::JsonWriter& json, const TOrdex_BIOS& bios) {
    json.BeginObject("BIOS");
    WriteIdentity(json, bios);
    json.String("ExtendedInfo", bios.ExtendedInfo());
    json.String("Copyright", bios.Copyright());
    json.String("NameString", bios.NameString());
    json.String("Date", bios.Date());
    json.Bool("UEFI", bios.UEFI());
    // A value of 3 or above falls back to the first name, uefisbNotPresent.
    json.String("SecureBoot", kSecureBootNames[bios.SecureBoot() < 3 ? bios.SecureBoot() : 0]);
    json.Strings("Values", bios.Values());
    json.EndObject();
}

void WriteTpm(core::JsonWriter& json, const TOrdex_TPM& tpm) {
    json.BeginObject("TPM");
    WriteIdentity(json, tpm);
    json.String("Version", tpm.Version());
    json.Bool("Enabled", tpm.Enabled());
    json.String("Model", tpm.Model());
    json.Bool("Activated", tpm.Activated());
    json.String("InterfaceVersion", tpm.InterfaceVersion());
    json.String("Manufacturer", tpm.Manufacturer());
    json.String("ManufacturerVersion", tpm.ManufacturerVersion());
    json.Number("ManufacturerId", static_cast<std::int64_t>(tpm.ManufacturerId()));
    json.EndObject();
}

void WriteFirmware(core::JsonWriter& json, const platform::IFirmware* firmware) {
    json.BeginObject("Firmware");
    json.String("SMBIOSVersion", TFirmware::SMBIOSVersion(firmware));
    json.Bool("IsUEFI", TFirmware::IsUEFI(firmware));
    json.String("UEFISecureBoot", kSecureBootNames[TFirmware::UEFISecureBoot(firmware)]);
    json.String("UEFIGUID", GuidToString(TFirmware::UEFIGUID(firmware)));
    // Filled by the call below; with nothing added, ACPITables is an empty array.
    std::vector<std::string> acpi;
    TFirmware::GetSystemFirmwareTables(firmware, platform::kProviderACPI, acpi);
    json.Strings("ACPITables", acpi);
    json.EndObject();
}

}  // namespace

void WriteMachine(core::JsonWriter& json, const TOrdex_Machine& m, const platform::IFirmware* firmware) {
    WriteIdentity(json, m);
    json.String("MachineName", m.MachineName());
    Date(json, "LastBoot", m.LastBoot());
    json.String("User", m.User());
    json.Number("SystemUpTime", static_cast<std::int64_t>(m.SystemUpTime()));
    json.Bool("ScrollLock", m.ScrollLock());
    json.Bool("NumLock", m.NumLock());
    json.Bool("CapsLock", m.CapsLock());
    json.String("Computer", m.Computer());
    json.String("JoinedTo", m.JoinedTo());
    json.String("MachineSession", SessionTypesText(m.MachineSession()));
    json.Bool("IsInDomain", m.IsInDomain());
    Date(json, "LastShutdown", m.LastShutdown());
    json.Bool("AdminRights", m.AdminRights());
    json.Strings("ThermalZones", m.ThermalZones());
    json.Strings("ThermalZoneCounters", m.ThermalZoneCounters());
    json.Bool("EvaluateThermalZones", m.EvaluateThermalZones());
    json.String("ProcessMachine", Hex(m.ProcessMachine()));
    json.String("NativeProcessMachine", Hex(m.NativeProcessMachine()));
    json.String("MainboardName", m.GetMainboardName());
    json.String("BIOSName", m.GetBIOSName());
    WriteBios(json, m.BIOS());
    WriteTpm(json, m.TPM());
    // Opened here, unlike the BIOS and TPM objects, so that the identity and the members from
    // WriteSmbios share one object.
    json.BeginObject("SMBIOS");
    WriteIdentity(json, m.SMBIOS());
    WriteSmbios(json, m.SMBIOS());
    json.EndObject();
    // In a capture run the caller passes the recording firmware, so the reads made here are
    // captured too.
    WriteFirmware(json, firmware);
}

}  // namespace qinfo
