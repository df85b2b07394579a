// The machine collector with its BIOS, SMBIOS and TPM sub-collectors on a fake machine.
#include <gtest/gtest.h>

#include "inventory/machine.h"
#include "inventory/smbios/smbios_table_builder.h"
#include "inventory/smbios/smbios_test_files.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace inventory;
using platform::RegRoot;
using platform::fake::FirmwareVariableKey;

// Both key paths are relative to RegRoot::LocalMachine, which the calls pass as a separate
// argument.
constexpr const char* kBiosKey = "HARDWARE\\DESCRIPTION\\System\\BIOS";
constexpr const char* kSecureBootKey = "SYSTEM\\CurrentControlSet\\Control\\SecureBoot\\State";

// gtest builds a new fixture for each test, so whatever a test puts into m_ is gone before the
// next one. A collector is handed m_.Get(), and changes made to m_ afterwards show up at its next
// RefreshData, which several tests rely on.
class MachineTest : public testing::Test {
  protected:
    // With nullopt nothing is written and nothing is deleted. The value is therefore absent only
    // as long as the test has not set it before.
    void SetSecureBootRegistry(std::optional<std::uint32_t> value) {
        if (value) {
            m_.registry.Set(RegRoot::LocalMachine, kSecureBootKey, "UEFISecureBootEnabled",
                            platform::MakeDword(*value));
        }
    }
    // An entry holds the bytes read and an error code, 0 for success. With nullopt the entry still
    // exists but carries no bytes and a privilege error, so the collector sees a read that fails
    // rather than a firmware without the variable.
    void SetSecureBootVariable(std::optional<std::uint8_t> byte) {
        const auto key = FirmwareVariableKey(kGlobalVariableGuid, "SecureBoot");
        if (byte) {
            m_.firmware.variables[key] = {{*byte}, 0};
        } else {
            m_.firmware.variables[key] = {{}, platform::kErrorPrivilegeNotHeld};
        }
    }

    platform::fake::FakePlatform m_;
};

// One row of the decision table: what the registry says, whether the user is an elevated
// administrator, what the firmware variable says, and the state the collector must report. A
// registry of nullopt means that the value does not exist.
struct SecureBootCase {
    const char* name;
    std::optional<std::uint32_t> registry;
    bool admin;
    std::optional<std::uint8_t> variable;  // nullopt: the read fails
    TUEFISecureBoot expected;
};

class SecureBootMatrix : public MachineTest, public testing::WithParamInterface<SecureBootCase> {};

// The variable is filled in for ordinary users too, and in those rows it contradicts the expected
// state. They pass only if the collector leaves the firmware alone without administrator rights.
TEST_P(SecureBootMatrix, RegistryThenTheFirmwareVariableForAdministrators) {
    const auto& c = GetParam();
    SetSecureBootRegistry(c.registry);
    SetSecureBootVariable(c.variable);
    m_.machine.elevatedAdministrator = c.admin;
    TOrdex_BIOS bios(nullptr, m_.Get());
    bios.RefreshData(kAllScanObjects);
    EXPECT_EQ(bios.SecureBoot(), c.expected);
}

// For administrators the variable overrules the registry in both directions: 0 with byte 1 gives
// enabled, 1 with byte 0 gives disabled. There is no way back to the registry once the variable is
// consulted: a failed read, or a byte such as 7 that is neither 0 nor 1, gives uefisbNotPresent
// even where the registry says 1. The row names become test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecureBootMatrix,
    testing::Values(SecureBootCase{"Registry0User", 0, false, 1, uefisbDisabled},
                    SecureBootCase{"Registry1User", 1, false, 0, uefisbEnabled},
                    SecureBootCase{"NoRegistryUser", std::nullopt, false, 1, uefisbNotPresent},
                    SecureBootCase{"Registry0AdminVariableOn", 0, true, 1, uefisbEnabled},
                    SecureBootCase{"Registry1AdminVariableOff", 1, true, 0, uefisbDisabled},
                    SecureBootCase{"Registry1AdminReadFails", 1, true, std::nullopt, uefisbNotPresent},
                    SecureBootCase{"Registry0AdminOddByte", 0, true, 7, uefisbNotPresent},
                    SecureBootCase{"NoRegistryAdminVariableOn", std::nullopt, true, 1, uefisbEnabled}),
    [](const auto& info) { return std::string(info.param.name); });

// The same collector is refreshed twice. A new collector without the registry value reports
// uefisbNotPresent, as the row NoRegistryUser shows, but one that has already found an answer
// holds on to it when the value disappears.
TEST_F(MachineTest, SecureBootIsKeptWhenNothingCanBeRead) {
    SetSecureBootRegistry(1);
    TOrdex_BIOS bios(nullptr, m_.Get());
    bios.RefreshData(kAllScanObjects);
    ASSERT_EQ(bios.SecureBoot(), uefisbEnabled);
    m_.registry.DeleteValue(RegRoot::LocalMachine, kSecureBootKey, "UEFISecureBootEnabled");
    bios.RefreshData(kAllScanObjects);
    EXPECT_EQ(bios.SecureBoot(), uefisbEnabled);
}

// Each registry type has its own way into text. The DWORD 0xFFFFFFFF is shown as a signed number,
// hence "-1". The binary value is read as little-endian UTF-16 up to the first zero character: 'H'
// and 'i' are kept, the 'x' behind the terminator is dropped.
TEST_F(MachineTest, BiosValueListReadsEveryValueType) {
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "BIOSVendor", platform::MakeString("Acme"));
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "BiosMajorRelease", platform::MakeDword(0xFFFFFFFF));
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "Blob",
                    platform::MakeBinary({'H', 0, 'i', 0, 0, 0, 'x', 0}));
    TOrdex_BIOS bios(nullptr, m_.Get());
    bios.RefreshData(kAllScanObjects);
    // All values under the key are listed, including names such as "Blob" that have no special
    // meaning to the collector.
    ASSERT_EQ(bios.Count(), 3u);
    // The lookup ignores case: the value was stored as "BIOSVendor".
    EXPECT_EQ(bios.GetNameValue("biosvendor").Value, "Acme");
    EXPECT_EQ(bios.GetNameValue("BiosMajorRelease").Value, "-1");
    EXPECT_EQ(bios.GetNameValue("Blob").Value, "Hi");
    // An unknown name, like the index 10 in a list of three, gives an empty record instead of an
    // error, so callers need not check first.
    EXPECT_EQ(bios.GetNameValue("Missing").Value, "");
    EXPECT_EQ(bios.GetValue(10).Name, "");
}

struct NameCase {
    const char* manufacturer;
    const char* model;
    const char* version;
    const char* expected;
};

// The parts are joined with one space and empty parts are skipped, so a missing manufacturer
// leaves no leading space: "", "B450", "1.0" becomes "B450 1.0". A version of "N/A" counts as
// missing in upper or lower case.
TEST(MainboardName, VersionUnlessNotAvailable) {
    const NameCase cases[] = {
        {"Acme", "B450", "N/A", "Acme B450"},
        {"Acme", "B450", "n/a", "Acme B450"},
        {"Acme", "B450", "Rev 1.0", "Acme B450 Rev 1.0"},
        {"", "B450", "1.0", "B450 1.0"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainboardName(c.manufacturer, c.model, c.version), c.expected) << c.version;
    }
}

// An empty date takes its parentheses with it, and an empty vendor leaves no space in front of the
// version.
TEST(BiosName, DateInParenthesesOnlyWhenPresent) {
    EXPECT_EQ(BiosName("Acme", "1.2", "01/02/2023"), "Acme 1.2 (01/02/2023)");
    EXPECT_EQ(BiosName("Acme", "1.2", ""), "Acme 1.2");
    EXPECT_EQ(BiosName("", "1.2", ""), "1.2");
}

TEST_F(MachineTest, NamesComeFromTheBiosValuesWhenThereAreAny) {
    // The SMBIOS table says one thing, the registry's BIOS values another.
    smbios_test::TableBuilder table;
    // The block holds a BIOS structure (type 0) and a baseboard structure (type 2). The pairs
    // place string numbers at field offsets, and the list after them supplies the strings: number
    // 1 at offset 0x04 of type 0 is "TableVendor". The closing 3 and 4 are the table version that
    // VersionString later reports as "3.4.0".
    m_.firmware.tables[{platform::kProviderRSMB, 0}] = smbios_test::RawBlock(
        table
            .Add(0, smbios_test::Fields(0x12, {{0x04, 1}, {0x05, 2}, {0x08, 3}}),
                 {"TableVendor", "T1", "2020"})
            .Add(2, smbios_test::Fields(0x08, {{0x04, 1}, {0x05, 2}, {0x06, 3}}), {"TableBoard", "TB", "N/A"})
            .End()
            .Bytes(),
        3, 4);
    TOrdex_Machine machine(nullptr, m_.Get());
    // The registry has no BIOS values yet, so both names are built from the table. The board's
    // version "N/A" is left out of its name.
    machine.RefreshData(kAllScanObjects);
    EXPECT_EQ(machine.GetBIOSName(), "TableVendor T1 (2020)");
    EXPECT_EQ(machine.GetMainboardName(), "TableBoard TB");
    EXPECT_EQ(machine.SMBIOS().VersionString(), "3.4.0");

    // From here on the registry has an answer for both names. No release date is set there, which
    // matters for the BIOS name checked below.
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "BaseBoardManufacturer",
                    platform::MakeString("RegBoard"));
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "BaseBoardProduct", platform::MakeString("RB"));
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "BaseBoardVersion", platform::MakeString("2"));
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "BIOSVendor", platform::MakeString("RegVendor"));
    m_.registry.Set(RegRoot::LocalMachine, kBiosKey, "BIOSVersion", platform::MakeString("R1"));
    machine.RefreshData(kAllScanObjects);
    // The two sources are not mixed: the table still has the date "2020", yet the name carries no
    // parentheses because the registry gave none.
    EXPECT_EQ(machine.GetBIOSName(), "RegVendor R1");
    EXPECT_EQ(machine.GetMainboardName(), "RegBoard RB 2");
}

// Ties go to the even second: 1500 ms becomes 2, and 2500 ms becomes 2 as well, where ordinary
// rounding would give 3. 1499 ms lies below the tie and becomes 1.
TEST_F(MachineTest, UpTimeRoundsHalfToEven) {
    TOrdex_Machine machine(nullptr, m_.Get());
    for (const auto& [ms, seconds] :
         {std::pair<std::uint64_t, std::uint64_t>{1499, 1}, {1500, 2}, {2500, 2}, {0, 0}}) {
        m_.clock.tick = ms;
        machine.RefreshData(kAllScanObjects);
        EXPECT_EQ(machine.SystemUpTime(), seconds) << ms;
        // The boot time is local now minus the exact milliseconds as a fraction of a day of
        // 86400000 ms. Taking the rounded seconds instead would move it by up to half a second,
        // which this comparison would notice.
        EXPECT_DOUBLE_EQ(machine.LastBoot(), m_.clock.LocalNow() - static_cast<double>(ms) / 86400000.0);
    }
}

// Three sources are added one after the other, each overruling the one before. Architecture 9
// alone gives 0x8664 for process and system.
TEST_F(MachineTest, MachineTypesPreferWow64Process2) {
    m_.os.systemInfo.processorArchitecture = 9;
    TOrdex_Machine machine(nullptr, m_.Get());
    machine.RefreshData(kAllScanObjects);
    EXPECT_EQ(machine.ProcessMachine(), 0x8664);
    EXPECT_EQ(machine.NativeProcessMachine(), 0x8664);
    // The older WOW64 flag changes the process machine to 0x14C.
    m_.machine.wow64 = true;
    machine.RefreshData(kAllScanObjects);
    EXPECT_EQ(machine.ProcessMachine(), 0x14C);
    // The pair holds the process machine and the native machine. A process machine of 0 means that
    // the native one applies to the process too, so both become 0xAA64 although the WOW64 flag is
    // still set.
    m_.machine.wow64Machines = platform::Wow64Machines{0, 0xAA64};
    machine.RefreshData(kAllScanObjects);
    EXPECT_EQ(machine.ProcessMachine(), 0xAA64);
    EXPECT_EQ(machine.NativeProcessMachine(), 0xAA64);
}

TEST_F(MachineTest, DomainComputerLocksAndShutdown) {
    // WMI delivers its values as text, so "TRUE" has to be understood as a boolean.
    m_.wmi.Add("root\\CIMV2", "Win32_ComputerSystem", {{"Domain", "corp.example"}, {"PartOfDomain", "TRUE"}});
    m_.machine.deviceDescriptionByClass["computer"] = "ACPI x64-based PC";
    // The states stand in the order Scroll, Num, Caps. A lock counts as on when its state is
    // exactly 1; 0x81 has the toggle bit as well but does not qualify.
    m_.machine.lockKeys = {1, 0x81, 0};  // Num Lock held down while toggled does not count
    // The key gets no values, because the shutdown time is taken from the time the key was last
    // written.
    m_.registry.CreateKey(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Windows");
    m_.registry.SetLastWriteTime(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Windows",
                                 core::DateTimeToFileTime(45000.5));
    TOrdex_Machine machine(nullptr, m_.Get());
    machine.RefreshData(kAllScanObjects);
    EXPECT_TRUE(machine.IsInDomain());
    EXPECT_EQ(machine.JoinedTo(), "corp.example");
    EXPECT_EQ(machine.Computer(), "ACPI x64-based PC");
    EXPECT_TRUE(machine.ScrollLock());
    EXPECT_FALSE(machine.NumLock());
    EXPECT_FALSE(machine.CapsLock());
    // The file time is converted to local time before it becomes a date, so the expectation takes
    // the same route through the fake system.
    EXPECT_DOUBLE_EQ(machine.LastShutdown(),
                     core::FileTimeToDateTime(m_.os.FileTimeToLocal(core::DateTimeToFileTime(45000.5))));
    EXPECT_TRUE(machine.DataAvailable());
    // Nobody asked for thermal zones here, and the default is not to read them.
    EXPECT_TRUE(machine.ThermalZones().empty());
}

// The interface version comes from the system and is there for everyone, while the remaining
// values come from WMI and need elevation. Without it they stay empty and DataAvailable stays
// false, even though the WMI row exists.
TEST_F(MachineTest, TpmFromWmiOnlyForAdministrators) {
    m_.machine.tpmVersion = 2;
    m_.wmi.Add("root\\CIMV2\\Security\\MicrosoftTpm", "Win32_Tpm",
               {{"SpecVersion", "2.0, 0, 1.38"},
                {"IsEnabled_InitialValue", "True"},
                {"IsActivated_InitialValue", "False"},
                {"ManufacturerIdTxt", "INTC"},
                {"ManufacturerId", "1229870147"},
                {"ManufacturerVersion", "600.18.0.0"}});
    TOrdex_TPM tpm(nullptr, m_.Get());
    tpm.RefreshData(kAllScanObjects);
    EXPECT_EQ(tpm.InterfaceVersion(), "2.0");
    EXPECT_EQ(tpm.Manufacturer(), "");
    EXPECT_FALSE(tpm.DataAvailable());
    m_.machine.elevatedAdministrator = true;
    tpm.RefreshData(kAllScanObjects);
    // The version is the last part of the SpecVersion list "2.0, 0, 1.38", not the first, which
    // names the interface.
    EXPECT_EQ(tpm.Version(), "1.38");
    EXPECT_TRUE(tpm.Enabled());
    EXPECT_FALSE(tpm.Activated());
    EXPECT_EQ(tpm.Manufacturer(), "INTC");
    EXPECT_EQ(tpm.ManufacturerId(), 1229870147u);
    EXPECT_TRUE(tpm.DataAvailable());
}

}  // namespace

namespace {

// The expected lines have the form name=degrees, in the order in which the rows were added.
struct ThermalCase {
    const char* what;
    bool admin;
    bool asked;
    std::vector<std::string> zones, counters;
};

// Temperatures in tenths of kelvin become whole degrees Celsius; rows without a number are skipped; the
// ACPI class is read for administrators only, the performance counters for everyone; nothing unless asked.
TEST_F(MachineTest, ThermalZonesOnlyWhenAsked) {
    // 3132 is 313.2 K; minus 273.15 that is 40.05, shown as 40.
    m_.wmi.Add("root\\WMI", "MSAcpi_ThermalZoneTemperature",
               {{"InstanceName", "ACPI\\ThermalZone\\TZ00_0"}, {"CurrentTemperature", "3132"}});
    // 2731 gives -0.05 degrees, which must come out as "0" and not as "-0".
    m_.wmi.Add("root\\WMI", "MSAcpi_ThermalZoneTemperature",
               {{"InstanceName", "ACPI\\ThermalZone\\CPUZ_0"}, {"CurrentTemperature", "2731"}});
    // This row has no temperature and the next one has text in its place. Neither may appear in
    // the result, not even with a 0.
    m_.wmi.Add("root\\WMI", "MSAcpi_ThermalZoneTemperature", {{"InstanceName", "broken"}});
    m_.wmi.Add("root\\WMI", "MSAcpi_ThermalZoneTemperature",
               {{"InstanceName", "text"}, {"CurrentTemperature", "hot"}});
    m_.wmi.Add("root\\CIMV2", "Win32_PerfFormattedData_Counters_ThermalZoneInformation",
               {{"Name", "\\_TZ.TZ00"}, {"HighPrecisionTemperature", "3032"}});
    // Both columns are filled to show which one counts: 3586 tenths are 85.45 degrees and give 85,
    // whereas 359 whole kelvin would round to 86.
    m_.wmi.Add("root\\CIMV2", "Win32_PerfFormattedData_Counters_ThermalZoneInformation",
               {{"Name", "\\_TZ.TZ01"}, {"HighPrecisionTemperature", "3586"}, {"Temperature", "359"}});
    const std::vector<std::string> counters = {"\\_TZ.TZ00=30", "\\_TZ.TZ01=85"};
    const ThermalCase cases[] = {
        {"administrator",
         true,
         true,
         {"ACPI\\ThermalZone\\TZ00_0=40", "ACPI\\ThermalZone\\CPUZ_0=0"},
         counters},
        {"user", false, true, {}, counters},
        {"not asked", true, false, {}, {}},
    };
    for (const ThermalCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_.machine.elevatedAdministrator = c.admin;
        // A new collector for each case keeps the zones of the previous case out of the result.
        // The rights and the switch are both set before the refresh, since that is when they are
        // looked at.
        TOrdex_Machine machine(nullptr, m_.Get());
        machine.SetEvaluateThermalZones(c.asked);
        machine.RefreshData(kAllScanObjects);
        EXPECT_EQ(machine.ThermalZones(), c.zones);
        EXPECT_EQ(machine.ThermalZoneCounters(), c.counters);
    }
}

}  // namespace
