/*
 * Collects facts about the Windows installation, its accounts and the current process by asking
 * one system API per question and copying the answer into portable records and strings. The
 * methods share no state, so they can be called in any order. Buffers that Windows allocates are
 * put into an owner with the matching release function, and text is converted by Narrow before
 * that owner goes away. Failure shows as nullopt, an empty string or an empty list, except in
 * FileTimeToLocal, which hands its input back.
 */
#include "platform/win32/win32_os_info.h"

#include <windows.h>
#include <lm.h>
#include <sddl.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <memory>

#include "platform/win32/com_types.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// Code-integrity record of NtQuerySystemInformation class 103.
struct CodeIntegrityInformation {
    ULONG Length;
    ULONG CodeIntegrityOptions;
};
// The size is passed to the system call along with the record, so padding or a changed field type
// would make the two disagree.
static_assert(sizeof(CodeIntegrityInformation) == 8);
constexpr ULONG kSystemCodeIntegrityInformation = 103;

struct NetApiBufferDeleter {
    void operator()(void* p) const { ::NetApiBufferFree(p); }
};

struct EnvironmentBlockDeleter {
    void operator()(wchar_t* p) const { ::FreeEnvironmentStringsW(p); }
};

OsVersionRecord FromRecord(const OSVERSIONINFOEXW& v, bool extended) {
    OsVersionRecord r;
    r.major = v.dwMajorVersion;
    r.minor = v.dwMinorVersion;
    r.build = v.dwBuildNumber;
    r.platformId = v.dwPlatformId;
    // The length is bounded by the 128 elements of the array, so text that fills it without a
    // terminator is not read past its end.
    r.csd = Narrow(std::wstring_view(v.szCSDVersion, ::wcsnlen(v.szCSDVersion, 128)));
    // After a basic query these fields were not filled by Windows, so the record keeps its own
    // defaults for them.
    if (extended) {
        r.servicePackMajor = v.wServicePackMajor;
        r.servicePackMinor = v.wServicePackMinor;
        r.suiteMask = v.wSuiteMask;
        r.productType = v.wProductType;
    }
    return r;
}

std::optional<OsVersionRecord> ReadVersion(bool extended) {
    OSVERSIONINFOEXW v{};
    // The size tells GetVersionExW which layout to fill. OSVERSIONINFOW matches the leading part
    // of OSVERSIONINFOEXW, which is why one variable and a cast serve both cases.
    v.dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXW) : sizeof(OSVERSIONINFOW);
    // GetVersionExW is deprecated in the SDK but is exactly the call whose answer the manifest shapes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&v));
#pragma GCC diagnostic pop
    if (!ok) {
        return std::nullopt;
    }
    return FromRecord(v, extended);
}

LocalMemory<void> SidFromText(std::string_view sid) {
    PSID raw = nullptr;
    if (!::ConvertStringSidToSidW(Widen(sid).c_str(), &raw)) {
        return nullptr;
    }
    return LocalMemory<void>(raw);
}

std::string SidToText(PSID sid) {
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) {
        return {};
    }
    // ConvertSidToStringSidW allocates the text; the owner releases it after Narrow has built the
    // returned string.
    LocalMemory<wchar_t> owner(text);
    return Narrow(text);
}

}  // namespace

std::optional<OsVersionRecord> Win32OsInfo::BasicVersion() const {
    return ReadVersion(false);
}

std::optional<OsVersionRecord> Win32OsInfo::ExtendedVersion() const {
    return ReadVersion(true);
}

SystemInfoRecord Win32OsInfo::NativeSystemInfo() const {
    SYSTEM_INFO si{};
    ::GetNativeSystemInfo(&si);
    SystemInfoRecord r;
    r.processorArchitecture = si.wProcessorArchitecture;
    r.pageSize = si.dwPageSize;
    r.numberOfProcessors = si.dwNumberOfProcessors;
    r.processorLevel = si.wProcessorLevel;
    r.processorRevision = si.wProcessorRevision;
    return r;
}

std::optional<std::uint32_t> Win32OsInfo::ProductInfo(std::uint32_t major, std::uint32_t minor,
                                                      std::uint32_t spMajor, std::uint32_t spMinor) const {
    using Fn = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, PDWORD);
    // Looked up at run time, so a kernel32 without this export gives nullopt instead of keeping
    // the program from starting.
    const auto fn = ProcAddress<Fn>(::GetModuleHandleW(L"kernel32.dll"), "GetProductInfo");
    DWORD type = 0;
    if (!fn || !fn(major, minor, spMajor, spMinor, &type)) {
        return std::nullopt;
    }
    return type;
}

int Win32OsInfo::SystemMetric(int index) const {
    return ::GetSystemMetrics(index);
}

std::string Win32OsInfo::SystemDirectory() const {
    wchar_t buffer[MAX_PATH] = {};
    const UINT n = ::GetSystemDirectoryW(buffer, MAX_PATH);
    // On success n is the length without the terminator. If the buffer is too small, n is the size
    // needed, so a value of MAX_PATH or more means the buffer holds no usable path.
    return n > 0 && n < MAX_PATH ? Narrow(std::wstring_view(buffer, n)) : std::string();
}

std::optional<NtVersionNumbers> Win32OsInfo::NtVersion() const {
    using Fn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    const auto fn = ProcAddress<Fn>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetNtVersionNumbers");
    if (!fn) {
        return std::nullopt;
    }
    DWORD major = 0, minor = 0, build = 0;
    // The build number is passed on unmasked. Its top four bits carry the build type, so build
    // 19041 of a release system arrives as 0xF0004A61.
    fn(&major, &minor, &build);
    return NtVersionNumbers{major, minor, build};
}

std::optional<ServerInfo> Win32OsInfo::LocalServerInfo() const {
    LPBYTE raw = nullptr;
    if (::NetServerGetInfo(nullptr, 102, &raw) != NERR_Success || !raw) {
        if (raw) {
            ::NetApiBufferFree(raw);
        }
        return std::nullopt;
    }
    // The strings in the record point into the same buffer, so it has to live until Narrow has
    // copied the comment.
    std::unique_ptr<void, NetApiBufferDeleter> owner(raw);
    const auto* info = reinterpret_cast<const SERVER_INFO_102*>(raw);
    ServerInfo r;
    r.comment = Narrow(info->sv102_comment);
    r.type = info->sv102_type;
    r.users = info->sv102_users;
    r.licenses = info->sv102_licenses;
    return r;
}

std::optional<std::string> Win32OsInfo::KnownFolderPath(KnownFolder folder) const {
    const KNOWNFOLDERID& id =
        folder == KnownFolder::ProgramFilesX64 ? FOLDERID_ProgramFilesX64 : FOLDERID_ProgramFilesX86;
    PWSTR path = nullptr;
    const HRESULT hr = ::SHGetKnownFolderPath(id, 0, nullptr, &path);
    // Ownership is taken before the result is checked because the caller has to free the path
    // whether or not the call succeeded.
    std::unique_ptr<wchar_t, CoTaskMemDeleter> owner(path);
    if (FAILED(hr) || !path) {
        return std::nullopt;
    }
    return Narrow(path);
}

std::optional<std::string> Win32OsInfo::AccountNameOfSid(std::string_view sid) const {
    const auto binary = SidFromText(sid);
    if (!binary) {
        return std::nullopt;
    }
    wchar_t name[256] = {}, domain[256] = {};
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use{};
    // With no system name given, the lookup starts on this machine. The domain buffer is needed
    // for the call, but only the account name is returned.
    if (!::LookupAccountSidW(nullptr, binary.get(), name, &nameLength, domain, &domainLength, &use)) {
        return std::nullopt;
    }
    return Narrow(name);
}

std::optional<std::string> Win32OsInfo::LocalUserNameOfSid(std::string_view sid) const {
    LPBYTE raw = nullptr;
    DWORD read = 0, total = 0;
    // Level 23 is the record that carries the SID next to the name. MAX_PREFERRED_LENGTH asks for
    // all accounts in one call, so no resume handle is kept.
    const NET_API_STATUS status =
        ::NetUserEnum(nullptr, 23, FILTER_NORMAL_ACCOUNT, &raw, MAX_PREFERRED_LENGTH, &read, &total, nullptr);
    std::unique_ptr<void, NetApiBufferDeleter> owner(raw);
    if (status != NERR_Success || !raw) {
        return std::nullopt;
    }
    const auto* users = reinterpret_cast<const USER_INFO_23*>(raw);
    for (DWORD i = 0; i < read; ++i) {
        // Compares text exactly, so the argument must be spelled as ConvertSidToStringSidW writes
        // it, with a capital S as in S-1-5-21.
        if (users[i].usri23_user_sid && SidToText(users[i].usri23_user_sid) == sid) {
            return Narrow(users[i].usri23_name);
        }
    }
    return std::nullopt;
}

std::string Win32OsInfo::ProcessUserSid() const {
    UniqueToken token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put())) {
        return {};
    }
    // The first call has no buffer and is expected to fail; it is made for the size it stores
    // here. The size must be asked for because a SID varies in length.
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return {};
    }
    auto buffer = std::make_unique<std::uint8_t[]>(size);
    if (!::GetTokenInformation(token.Get(), TokenUser, buffer.get(), size, &size)) {
        return {};
    }
    // The SID pointer leads into buffer, so the conversion to text has to happen before buffer is
    // released.
    return SidToText(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid);
}

std::vector<std::string> Win32OsInfo::EnvironmentStrings() const {
    std::vector<std::string> out;
    std::unique_ptr<wchar_t, EnvironmentBlockDeleter> block(::GetEnvironmentStringsW());
    if (!block) {
        return out;
    }
    // The block is a run of terminated strings closed by an empty one. For A=1 and B=2 the pointer
    // moves four characters each time, then meets the closing null and stops.
    for (const wchar_t* p = block.get(); *p; p += ::wcslen(p) + 1) {
        out.push_back(Narrow(p));
    }
    return out;
}

std::uint16_t Win32OsInfo::SystemDefaultLangId() const {
    return ::GetSystemDefaultLangID();
}

std::optional<std::uint32_t> Win32OsInfo::CodeIntegrityOptions() const {
    using Fn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto fn = ProcAddress<Fn>(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation");
    if (!fn) {
        return std::nullopt;
    }
    // Length has to be filled in before the call, since the system checks it against the record it
    // is about to write.
    CodeIntegrityInformation info{sizeof(CodeIntegrityInformation), 0};
    ULONG returned = 0;
    // An NTSTATUS below zero is a warning or an error; zero and above count as success.
    if (fn(kSystemCodeIntegrityInformation, &info, sizeof info, &returned) < 0) {
        return std::nullopt;
    }
    return info.CodeIntegrityOptions;
}

// Splits the 64-bit count of 100 ns ticks into the two halves of a FILETIME and joins them again
// afterwards. Windows applies the current time zone offset, daylight saving included, not the one
// in force at the given date. If the conversion fails, the UTC value comes back unchanged.
std::uint64_t Win32OsInfo::FileTimeToLocal(std::uint64_t fileTime) const {
    FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    FILETIME local{};
    if (!::FileTimeToLocalFileTime(&utc, &local)) {
        return fileTime;
    }
    return (static_cast<std::uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
}

}  // namespace platform::win32
