/*
 * Answers separate questions about the machine and the current process: WOW64 state, administrator
 * rights, installed devices, lock keys and the TPM. No state is kept between calls, so each one
 * asks Windows afresh. Functions that some systems lack are looked up at run time, and their
 * absence gives false, an empty optional or another route to the same data. The device search
 * turns a class name into class GUIDs, lists the devices of each and compares their class text
 * before taking a description.
 */
#include "platform/win32/win32_machine_info.h"

#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <vector>

#include "core/text.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// A device-information set.
struct DeviceInfoSetTraits {
    using Type = HDEVINFO;
    static HDEVINFO Empty() { return INVALID_HANDLE_VALUE; }
    // SetupAPI reports failure with INVALID_HANDLE_VALUE rather than null; both count as no set,
    // so neither is passed to the destroy call.
    static bool IsValid(HDEVINFO h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(HDEVINFO h) { ::SetupDiDestroyDeviceInfoList(h); }
};
using UniqueDeviceInfoSet = Unique<DeviceInfoSetTraits>;

// Windows 8 and later: DEVPKEY_Device_Class and DEVPKEY_Device_DeviceDesc, {a45c254e-...} 9 and 2.
constexpr GUID kDevicePropertyGuid = {
    0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}};
// Handed to SetupAPI by address, so it must keep the layout of DEVPROPKEY: the GUID, then the
// ULONG id.
struct DevicePropertyKey {
    GUID fmtid;
    ULONG pid;
};
using GetDevicePropertyFn = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const DevicePropertyKey*, ULONG*, PBYTE,
                                          DWORD, PDWORD, DWORD);

// Reads one text of a device. The pid serves the property call and registryProperty the older one,
// so a caller must pass two ids that mean the same text. A failed read gives an empty string.
std::string DeviceText(HDEVINFO set, SP_DEVINFO_DATA& device, GetDevicePropertyFn getProperty, ULONG pid,
                       DWORD registryProperty) {
    std::vector<BYTE> buffer(1024);
    DWORD needed = 0;
    if (getProperty) {
        const DevicePropertyKey key{kDevicePropertyGuid, pid};
        ULONG type = 0;
        if (getProperty(set, &device, &key, &type, buffer.data(), static_cast<DWORD>(buffer.size()), &needed,
                        0)) {
            return Narrow(reinterpret_cast<const wchar_t*>(buffer.data()));
        }
        // A device without the property ends here; the registry route is only for systems where
        // the function is missing.
        return {};
    }
    // Systems without the property call keep the same texts as registry properties.
    if (::SetupDiGetDeviceRegistryPropertyW(set, &device, registryProperty, nullptr, buffer.data(),
                                            static_cast<DWORD>(buffer.size() - 2), &needed)) {
        // Registry strings need not be terminated. The call was offered 1022 of the 1024 bytes, so
        // the last wide character is free to hold the terminator.
        buffer[buffer.size() - 1] = buffer[buffer.size() - 2] = 0;
        return Narrow(reinterpret_cast<const wchar_t*>(buffer.data()));
    }
    return {};
}

}  // namespace

bool Win32MachineInfo::IsWow64Process() const {
    BOOL wow64 = FALSE;
    using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    const auto isWow64 = ProcAddress<Fn>(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process");
    // The order matters: wow64 is read only after the call has succeeded.
    return isWow64 && isWow64(::GetCurrentProcess(), &wow64) && wow64;
}

std::optional<Wow64Machines> Win32MachineInfo::Wow64Process2() const {
    using Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    const auto isWow64 = ProcAddress<Fn>(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process2");
    USHORT process = 0, native = 0;
    if (!isWow64 || !isWow64(::GetCurrentProcess(), &process, &native)) {
        return std::nullopt;
    }
    // For a process not running under WOW64, Windows reports the process machine as 0 (unknown),
    // not as the native one.
    return Wow64Machines{process, native};
}

// Requires both an elevated token and enabled membership in the Administrators group, since a
// token can be elevated through other rights. Any failed step counts as no.
bool Win32MachineInfo::IsElevatedAdministrator() const {
    UniqueToken token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put())) {
        return false;
    }
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size) ||
        !elevation.TokenIsElevated) {
        return false;
    }
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                    0, 0, &administrators)) {
        return false;
    }
    BOOL member = FALSE;
    // A null token means the caller's own identity. The result is stored first so that the SID is
    // freed on both outcomes.
    const BOOL checked = ::CheckTokenMembership(nullptr, administrators, &member);
    ::FreeSid(administrators);
    return checked && member;
}

std::optional<std::string> Win32MachineInfo::FirstDeviceDescriptionOfClass(std::string_view className) const {
    // Only the devices of the classes registered under that name are listed: every device of every
    // class (the registry's whole device tree) would take tens of milliseconds. A device's class
    // name is its class's registered name, so a name no class has matches no device.
    const std::wstring name = Widen(className);
    // Room for four GUIDs covers the usual case in one call. With six matches the first call
    // fails, sets count to 6, and the second call fills the enlarged list.
    std::vector<GUID> classes(4);
    DWORD count = 0;
    if (!::SetupDiClassGuidsFromNameW(name.c_str(), classes.data(), static_cast<DWORD>(classes.size()),
                                      &count)) {
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || count == 0) {
            return std::nullopt;
        }
        classes.resize(count);
        if (!::SetupDiClassGuidsFromNameW(name.c_str(), classes.data(), count, &count)) {
            return std::nullopt;
        }
    }
    // Drops the unused slots: one match shrinks the list from 4 to 1, so no zero GUID is searched
    // for. No match leaves it empty and the result is nullopt.
    classes.resize(std::min<std::size_t>(count, classes.size()));
    const auto getProperty =
        SystemFunction<GetDevicePropertyFn>(L"setupapi.dll", "SetupDiGetDevicePropertyW");
    for (const GUID& deviceClass : classes) {
        // Without the present-only flag the set also includes devices that are installed but not
        // connected now.
        UniqueDeviceInfoSet set(::SetupDiGetClassDevsW(&deviceClass, nullptr, nullptr, 0));
        if (!set) {
            continue;
        }
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set.Get(), i, &device); ++i) {
            if (core::SameText(DeviceText(set.Get(), device, getProperty, 9, SPDRP_CLASS), className)) {
                // The first match ends the search even if its description cannot be read, so the
                // result may hold an empty string.
                return DeviceText(set.Get(), device, getProperty, 2, SPDRP_DEVICEDESC);
            }
        }
    }
    return std::nullopt;
}

// Gives the raw key bytes in the order scroll, num, caps. The low bit is the toggle and the high
// bit means held down, so 0x01 is on and released. A failed read gives three zeros, the same as
// all keys off and up.
std::array<std::uint8_t, 3> Win32MachineInfo::LockKeyStates() const {
    BYTE keys[256] = {};
    if (!::GetKeyboardState(keys)) {
        return {};
    }
    return {keys[VK_SCROLL], keys[VK_NUMLOCK], keys[VK_CAPITAL]};
}

std::optional<std::uint32_t> Win32MachineInfo::TpmVersion() const {
    // TPM_DEVICE_INFO: structVersion, tpmVersion, tpmInterfaceType, tpmImpRevision.
    struct DeviceInfo {
        UINT32 structVersion;
        UINT32 tpmVersion;
        UINT32 tpmInterfaceType;
        UINT32 tpmImpRevision;
    };
    static_assert(sizeof(DeviceInfo) == 16);
    using Fn = UINT32(WINAPI*)(UINT32, PVOID);
    // Must outlive the getInfo call below, because the function's code lives in this library.
    const UniqueModule tbs(::LoadLibraryExW(L"tbs.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!tbs) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> version;
    if (const auto getInfo = ProcAddress<Fn>(tbs.Get(), "Tbsi_GetDeviceInfo")) {
        DeviceInfo info{};
        info.structVersion = 2;
        // Zero is success; any other code leaves version empty.
        if (getInfo(sizeof info, &info) == 0) {
            version = info.tpmVersion;
        }
    }
    return version;
}

}  // namespace platform::win32
