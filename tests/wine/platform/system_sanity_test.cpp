// The Win32 side of the seam on a real (or Wine) system: answers that must hold anywhere.
#include <windows.h>
#include <devpropdef.h>
#include <setupapi.h>
#include <wtsapi32.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_machine_info.h"
#include "platform/win32/win32_modules.h"
#include "platform/win32/win32_network.h"
#include "platform/win32/win32_system_control.h"

namespace platform::win32 {
namespace {

// A session number no session has.
constexpr std::uint32_t kNoSuchSession = 0xFFFF0000;

// Whether a privilege is enabled in this process's token, read back from the token.
bool TokenPrivilegeEnabled(const wchar_t* privilege) {
    LUID luid{};
    UniqueToken token;
    // The token lists its privileges by LUID and not by name, so the name is translated first.
    if (!LookupPrivilegeValueW(nullptr, privilege, &luid) ||
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) {
        return false;
    }
    DWORD size = 0;
    // This call is expected to fail: without a buffer it only reports the size needed.
    GetTokenInformation(token.Get(), TokenPrivileges, nullptr, 0, &size);
    std::vector<std::byte> buffer(size);
    if (size == 0 || !GetTokenInformation(token.Get(), TokenPrivileges, buffer.data(), size, &size)) {
        return false;
    }
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    // The array is declared with one element but continues through the buffer, with PrivilegeCount
    // giving its real length.
    const LUID_AND_ATTRIBUTES* entries = privileges->Privileges;
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
        if (entries[i].Luid.LowPart == luid.LowPart && entries[i].Luid.HighPart == luid.HighPart) {
            // A privilege that is held but switched off is listed as well, so finding the entry is
            // not enough; the attribute decides.
            return (entries[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
        }
    }
    return false;
}

TEST(Win32Environment, BasicAnswers) {
    Win32Environment env;
    Win32FileSystem files;
    EXPECT_FALSE(env.UserName().empty());
    EXPECT_FALSE(env.ComputerName().empty());
    const std::string windows = env.WindowsDirectory();
    EXPECT_TRUE(files.DirectoryExists(windows)) << windows;
    // The lower-case name checks that variable names ignore case, and an absent variable becomes
    // "", which cannot match the folder.
    EXPECT_TRUE(core::SameText(env.GetVariable("systemroot").value_or(""), windows));
    EXPECT_FALSE(env.GetVariable("QUILLON_SURELY_UNSET_VARIABLE"));
    EXPECT_EQ(env.CurrentProcessId(), GetCurrentProcessId());
    EXPECT_TRUE(env.ProcessSessionId(env.CurrentProcessId()));
    EXPECT_GE(env.OsMajorVersion(), 6u);
    EXPECT_EQ(env.LookupAccountSid("no-such-account-quillon"), "");
}

TEST(Win32Environment, VariableLongerThanTheFirstBuffer) {
    const std::wstring longValue(1000, L'x');
    SetEnvironmentVariableW(L"QUILLON_LONG_TEST", longValue.c_str());
    SetEnvironmentVariableW(L"QUILLON_EMPTY_TEST", L"");
    Win32Environment env;
    EXPECT_EQ(env.GetVariable("QUILLON_LONG_TEST"), std::string(1000, 'x'));
    // An empty variable must give a present, empty string, whereas the unset variable in the test
    // above gives no value at all.
    EXPECT_EQ(env.GetVariable("QUILLON_EMPTY_TEST"), "");
    // A null value removes the variable, so later tests in this process do not see it.
    SetEnvironmentVariableW(L"QUILLON_LONG_TEST", nullptr);
    SetEnvironmentVariableW(L"QUILLON_EMPTY_TEST", nullptr);
}

TEST(Win32Environment, SessionAccountIsTheCurrentUserAndNoSessionHasAnExplorer) {
    Win32Environment env;
    const auto account = env.SessionAccount(WTS_CURRENT_SESSION);
    ASSERT_TRUE(account);
    EXPECT_TRUE(core::SameText(account->user, env.UserName())) << account->user;
    // Wine answers any session number with the current user; the process walk does not.
    EXPECT_FALSE(env.ExplorerAccount(kNoSuchSession));
}

TEST(Win32ModuleLoader, SystemLibraryByName) {
    Win32ModuleLoader loader;
    const auto kernel = loader.LoadByName("kernel32.dll");
    ASSERT_TRUE(kernel);
    // The function type must repeat the export's signature, WINAPI included: on 32-bit x86 a wrong
    // calling convention would unbalance the stack.
    const auto tick = ExportAs<ULONGLONG(WINAPI*)()>(*kernel, "GetTickCount64");
    ASSERT_NE(tick, nullptr);
    EXPECT_GT(tick(), 0u);
    EXPECT_EQ(kernel->Resolve("NoSuchExportAnywhere"), nullptr);
}

TEST(Win32ModuleLoader, ProgramFolderLibraryByNameAndByPath) {
    Win32ModuleLoader loader;
    const std::string folder = loader.ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The trailing backslash is part of the contract: the path below is made by appending the file
    // name directly.
    EXPECT_EQ(folder.back(), '\\');
    for (const auto& module :
         {loader.LoadByName("platform_probe.dll"), loader.LoadFromPath(folder + "platform_probe.dll")}) {
        ASSERT_TRUE(module);
        EXPECT_EQ(ExportAs<int (*)()>(*module, "PlatformProbeAnswer")(), 42);
    }
}

TEST(Win32ModuleLoader, MissingOrPathLikeNamesGiveNothing) {
    Win32ModuleLoader loader;
    EXPECT_EQ(loader.LoadFromPath("C:\\no\\such\\folder\\missing.dll"), nullptr);
    EXPECT_EQ(loader.LoadByName("missing_quillon_library.dll"), nullptr);
    EXPECT_EQ(loader.LoadByName("..\\testbin\\platform_probe.dll"), nullptr);  // names only
    EXPECT_EQ(loader.LoadByName(""), nullptr);
}

// One text of a device: the unified property (DEVPKEY_Device_*, {a45c254e-...}) where the call
// exists, else the registry property.
std::string DeviceTextOf(HDEVINFO set, SP_DEVINFO_DATA& device, ULONG pid, DWORD registryProperty) {
    using GetPropertyFn = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const DEVPROPKEY*, DEVPROPTYPE*, PBYTE,
                                        DWORD, PDWORD, DWORD);
    // Looked up at run time because a fixed import would keep the test program from starting where
    // the export is absent. GetModuleHandleW loads nothing; it finds setupapi.dll already loaded
    // through the direct SetupDi calls in this file.
    const auto getProperty = reinterpret_cast<GetPropertyFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"setupapi.dll"), "SetupDiGetDevicePropertyW")));
    // Zero-filled, and the calls below are told of one character less than there is (1022 of 1024
    // bytes), so the text is terminated whatever they write.
    wchar_t text[512] = {};
    const DEVPROPKEY key{{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, pid};
    DEVPROPTYPE type = 0;
    const bool read = getProperty ? getProperty(set, &device, &key, &type, reinterpret_cast<BYTE*>(text),
                                                sizeof text - sizeof(wchar_t), nullptr, 0)
                                  : SetupDiGetDeviceRegistryPropertyW(set, &device, registryProperty, nullptr,
                                                                      reinterpret_cast<BYTE*>(text),
                                                                      sizeof text - sizeof(wchar_t), nullptr);
    // A failed read, including a text too long for the buffer, gives an empty string, which
    // matches none of the class names asked for.
    return read ? Narrow(text) : std::string();
}

// The description of the first device whose class name is `className`, found the slow way: every
// device of every class, each one's class name compared.
std::optional<std::string> FirstDescriptionAmongAllDevices(std::string_view className) {
    // Without DIGCF_PRESENT the set also holds devices that are installed but not connected now,
    // so the other side of the comparison must count them too.
    const HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    if (set == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    SP_DEVINFO_DATA device{};
    // SetupDiEnumDeviceInfo fails unless the structure's size is filled in first.
    device.cbSize = sizeof device;
    // Stops at the first match, even one whose description is empty, because found then holds a
    // value; otherwise it runs until the enumeration reports no more devices.
    for (DWORD i = 0; !found && SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        if (core::SameText(DeviceTextOf(set, device, 9, SPDRP_CLASS), className)) {
            found = DeviceTextOf(set, device, 2, SPDRP_DEVICEDESC);
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

TEST(Win32MachineInfo, FirstDeviceOfAClassAgreesWithTheWholeDeviceList) {
    const Win32MachineInfo machine;
    // Wine answers no class name through the unified property call: there both find nothing.
    for (const char* className :
         {"Computer", "Display", "dISPLAY", "System", "Monitor", "HIDClass", "NoSuchDeviceClassAnywhere"}) {
        // Results without a value compare equal, which covers the unknown class. "dISPLAY" checks
        // that the class name is matched without regard to case.
        EXPECT_EQ(machine.FirstDeviceDescriptionOfClass(className),
                  FirstDescriptionAmongAllDevices(className))
            << className;
    }
}

TEST(Win32Clock, TicksAndLocalTime) {
    Win32Clock clock;
    EXPECT_GT(clock.TickCount(), 0u);
    const auto parts = core::DecodeDateTime(clock.LocalNow());
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Only the year is compared, since the finer parts can move on between the two clock readings.
    EXPECT_EQ(parts.year, now.wYear);
}

TEST(Win32SystemControl, FirmwarePrivilegeAnswerIsTheTokenState) {
    Win32SystemControl control;
    // Whether the account holds the privilege varies; the answer must say what the token now has.
    const bool enabled = control.EnableFirmwarePrivilege();
    // The token is read after the call, so this holds both for an account that has the privilege
    // and for one that lacks it. AdjustTokenPrivileges reports success even when the privilege was
    // not assigned, so its return value alone would not be a sufficient answer.
    EXPECT_EQ(enabled, TokenPrivilegeEnabled(L"SeSystemEnvironmentPrivilege"));
}

TEST(Win32Network, HostNameAndNumericResolution) {
    Win32Network network;
    const auto name = network.LocalHostName();
    ASSERT_TRUE(name);
    // The resolver's host name is the computer's DNS host name.
    wchar_t dnsName[256] = {};
    // Counts characters, not bytes; the call replaces it with the length of the name.
    DWORD length = 256;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameDnsHostname, dnsName, &length));
    EXPECT_TRUE(core::SameText(*name, Narrow(dnsName))) << *name;
    EXPECT_LE(name->size(), 64u);
    EXPECT_EQ(network.ResolveIPv4("127.0.0.1"), (std::vector<std::string>{"127.0.0.1"}));
    // Winsock resolves an empty host name to the local machine, but this interface must answer
    // with no value.
    EXPECT_FALSE(network.ResolveIPv4(""));
}

}  // namespace
}  // namespace platform::win32
