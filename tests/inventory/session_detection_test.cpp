/*
 * Checks which session and machine types are recognised from registry values, environment
 * variables and the session state. Each row of the case table fills a fresh FakePlatform through
 * its setup function, and the single test body runs the detection and compares the joined names
 * with the expected text. Rows come in groups: the mark that triggers a rule, near misses that
 * must not trigger it, and machines that satisfy several rules at once, which fix the order of the
 * rules.
 */
#include "inventory/session_detection.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace inventory {
namespace {

using platform::RegRoot;
using platform::fake::FakePlatform;

constexpr const char* kDiskEnum = R"(SYSTEM\CurrentControlSet\Services\Disk\Enum)";
constexpr const char* kCdromEnum = R"(SYSTEM\CurrentControlSet\Services\cdrom\Enum)";
constexpr const char* kSystem = R"(HARDWARE\DESCRIPTION\System)";
constexpr const char* kBios = R"(HARDWARE\DESCRIPTION\System\Bios)";

// The count is passed apart from the list so that a case can make Count disagree with the values
// present. The ids are stored under the value names "0", "1" and so on.
void DeviceIds(FakePlatform& m, const char* key, const std::vector<std::string>& ids, std::uint32_t count) {
    m.registry.Set(RegRoot::LocalMachine, key, "Count", platform::MakeDword(count));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        m.registry.Set(RegRoot::LocalMachine, key, std::to_string(i), platform::MakeString(ids[i]));
    }
}
void DiskIds(FakePlatform& m, const std::vector<std::string>& ids) {
    DeviceIds(m, kDiskEnum, ids, static_cast<std::uint32_t>(ids.size()));
}
void BiosVersion(FakePlatform& m, const std::vector<std::string>& lines) {
    m.registry.Set(RegRoot::LocalMachine, kSystem, "SystemBiosVersion", platform::MakeMultiString(lines));
}

constexpr const char* kVmwareDisk = R"(SCSI\Disk&Ven_VMware_&Prod_VMware_Virtual_S\5&1ec51bf7&0&000000)";
constexpr const char* kHyperVDisk = R"(SCSI\Disk&Ven_Msft&Prod_Virtual_Disk\000000)";
constexpr const char* kQemuDisk =
    R"(IDE\DiskQEMU_HARDDISK___________________________2.5+____\5&1a2b&0&0.0.0)";
constexpr const char* kRealDisk = R"(SCSI\Disk&Ven_NVMe&Prod_Samsung_SSD_980\5&2f2&0&000000)";

struct DetectionCase {
    const char* name;
    std::function<void(FakePlatform&)> setup;
    const char* expected;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in
    // failure messages instead of the raw bytes of the struct.
    friend void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }
};

class SessionDetectionTest : public testing::TestWithParam<DetectionCase> {};

TEST_P(SessionDetectionTest, DetectsMachineAndSession) {
    FakePlatform machine;
    // The process runs in session 1, the number that the GlassSessionId cases match (1) or miss
    // (2). It is set before the row's setup, so a row could still replace it.
    machine.environment.processSessions[machine.environment.processId] = 1;
    GetParam().setup(machine);
    EXPECT_EQ(SessionTypesText(DetectSessionTypes(machine.registry, machine.environment)),
              GetParam().expected);
}

// Each row gets its own machine, so rows do not influence each other and their order here has no
// meaning.
const DetectionCase kCases[] = {
    {"PlainLocal", [](FakePlatform& m) { DiskIds(m, {kRealDisk}); }, "Local"},
    {"RemoteInsideVmware",
     [](FakePlatform& m) {
         // The VMware disk is the second entry, so looking at entry 0 alone would miss it. The
         // remote metric changes Local to Terminal and leaves the machine type in place.
         DiskIds(m, {kRealDisk, kVmwareDisk});
         m.environment.remoteSessionMetric = 1;
     },
     "Terminal+VMWare"},
    {"VmwareOnlyInOpticalDrives",
     [](FakePlatform& m) { DeviceIds(m, kCdromEnum, {"IDE\\CdRomNECVMWar_VMware"}, 1); }, "Local+VMWare"},
    {"DeviceIdComparedIgnoringCase", [](FakePlatform& m) { DiskIds(m, {"scsi\\disk&ven_vmware_"}); },
     "Local+VMWare"},
    {"DeviceIdBeyondCountIsIgnored",
     [](FakePlatform& m) {
         // The value "1" exists and names a VMware disk, but Count is 1, so only the value "0"
         // belongs to the list.
         DeviceIds(m, kDiskEnum, {kRealDisk, kVmwareDisk}, 1);
     },
     "Local"},
    {"VirtualBoxInBiosVersion",
     [](FakePlatform& m) {
         // The full name stands in the second string of the multi-string value only.
         BiosVersion(m, {"VBOX   - 1", "VirtualBox"});
     },
     "Local+VirtualBox"},
    {"VirtualBoxInVideoBiosAsPlainString",
     [](FakePlatform& m) {
         // Here the value is a plain string instead of a multi-string, and the name is in lower
         // case and not at the start.
         m.registry.Set(RegRoot::LocalMachine, kSystem, "VideoBiosVersion",
                        platform::MakeString("Oracle VM virtualbox"));
     },
     "Local+VirtualBox"},
    {"VirtualBoxInManufacturer",
     [](FakePlatform& m) {
         m.registry.Set(RegRoot::LocalMachine, kBios, "SystemManufacturer",
                        platform::MakeString("VirtualBox"));
     },
     "Local+VirtualBox"},
    {"FirstVirtualMachineRuleWins",
     [](FakePlatform& m) {
         // This machine carries the marks of VMware, VirtualBox, Hyper-V and QEMU together, yet
         // one machine type is reported.
         DiskIds(m, {kVmwareDisk, kHyperVDisk, kQemuDisk});
         BiosVersion(m, {"VirtualBox", "VRTUAL - 1"});
     },
     "Local+VMWare"},
    {"VirtualBoxBeforeHyperV",
     [](FakePlatform& m) {
         // Both halves of the Hyper-V rule hold here, disk and firmware mark, and the VirtualBox
         // name still takes precedence.
         DiskIds(m, {kHyperVDisk});
         BiosVersion(m, {"VRTUAL - 1", "VirtualBox"});
     },
     "Local+VirtualBox"},
    {"HyperVWithVirtualDisk",
     [](FakePlatform& m) {
         // Hyper-V needs a virtual disk id and the VRTUAL firmware mark together. The two cases
         // named HyperVDiskWithoutFirmwareMark and HyperVFirmwareMarkWithoutDisk supply one half
         // each and stay Local.
         DiskIds(m, {kHyperVDisk});
         BiosVersion(m, {"VRTUAL - 1", "Hyper-V UEFI Release v4.1"});
     },
     "Local+Hyper-V"},
    {"HyperVWithVirtualHd",
     [](FakePlatform& m) {
         // Both halves come from their other sources: the id from the optical drives and the mark,
         // in lower case, from the manufacturer.
         DeviceIds(m, kCdromEnum, {"IDE\\CdRomMsft_Virtual_HD"}, 1);
         m.registry.Set(RegRoot::LocalMachine, kBios, "SystemManufacturer", platform::MakeString("vrtual"));
     },
     "Local+Hyper-V"},
    {"HyperVDiskWithoutFirmwareMark", [](FakePlatform& m) { DiskIds(m, {kHyperVDisk}); }, "Local"},
    {"HyperVFirmwareMarkWithoutDisk", [](FakePlatform& m) { BiosVersion(m, {"VRTUAL - 1"}); }, "Local"},
    {"HyperVBeforeQemu",
     [](FakePlatform& m) {
         // The QEMU disk is listed first, so the result shows that the order of the rules decides
         // and not the order of the devices.
         DiskIds(m, {kQemuDisk, kHyperVDisk});
         BiosVersion(m, {"VRTUAL - 1"});
     },
     "Local+Hyper-V"},
    {"Qemu", [](FakePlatform& m) { DiskIds(m, {kQemuDisk}); }, "Local+QEMU"},
    {"AzureKeyAndVariable",
     [](FakePlatform& m) {
         // The key is created without values, so its existence is what counts. The two cases that
         // follow show that neither the key nor the variable is enough alone.
         m.registry.CreateKey(RegRoot::LocalMachine, R"(SOFTWARE\Microsoft\Azure)");
         m.environment.variables["RoleInstanceID"] = "role_IN_0";
     },
     "Local+Azure"},
    {"AzureKeyWithoutVariable",
     [](FakePlatform& m) { m.registry.CreateKey(RegRoot::LocalMachine, R"(SOFTWARE\Microsoft\Azure)"); },
     "Local"},
    {"AzureVariableWithoutKey",
     [](FakePlatform& m) { m.environment.variables["RoleInstanceID"] = "role_IN_0"; }, "Local"},
    {"CitrixGina",
     [](FakePlatform& m) {
         // The value holds a full path, so the library name has to be found at its end and not by
         // comparing the whole string.
         m.registry.Set(RegRoot::LocalMachine, R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon)",
                        "GinaDLL", platform::MakeString("C:\\Windows\\System32\\ctxgina.dll"));
     },
     "Local+Citrix"},
    {"OtherGinaIsNotCitrix",
     [](FakePlatform& m) {
         m.registry.Set(RegRoot::LocalMachine, R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon)",
                        "GinaDLL", platform::MakeString("msgina.dll"));
     },
     "Local"},
    {"CitrixConnectionInfoWithVmAndRemote",
     [](FakePlatform& m) {
         // This mark is a key below the current user's root, again without values. Citrix is
         // reported beside the QEMU machine type and does not replace it.
         m.registry.CreateKey(RegRoot::CurrentUser,
                              R"(Software\Citrix\GoToAssist\ConnectionInfo\LastGood\0000)");
         DiskIds(m, {kQemuDisk});
         m.environment.remoteSessionMetric = 1;
     },
     "Terminal+Citrix+QEMU"},
    {"GlassSessionOfAnotherSessionMeansRemote",
     [](FakePlatform& m) {
         // The remote metric is left alone here: session 2 differing from the process's session 1
         // is what gives Terminal.
         m.registry.Set(RegRoot::LocalMachine, R"(System\CurrentControlSet\Control\Terminal Server)",
                        "GlassSessionId", platform::MakeDword(2));
     },
     "Terminal"},
    {"GlassSessionIsOwnSession",
     [](FakePlatform& m) {
         m.registry.Set(RegRoot::LocalMachine, R"(System\CurrentControlSet\Control\Terminal Server)",
                        "GlassSessionId", platform::MakeDword(1));
     },
     "Local"},
    {"HugeCountIsBounded", [](FakePlatform& m) { DeviceIds(m, kDiskEnum, {kRealDisk}, 0xFFFFFFFFu); },
     "Local"},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so the name of a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Rules, SessionDetectionTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inventory
