// <windows.h> comes first: environment.h then removes its LookupAccountSid macro, which would
// otherwise rename the member defined below.
#include <windows.h>
#include <lm.h>
#include <tlhelp32.h>

#include "platform/win32/win32_environment.h"

#include "platform/win32/accounts.h"
#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// Calls an API that fills a wide buffer and reports the needed length; grows the buffer when told.
template <typename Fill>
std::string ReadWide(DWORD startLength, Fill fill) {
    // The length word goes in as the buffer's capacity in characters and comes back as the text's
    // length, so fill must leave it without the terminator when it succeeds.
    std::wstring buffer(startLength, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Set again for each attempt, because the call before has overwritten it.
        DWORD length = static_cast<DWORD>(buffer.size());
        if (fill(buffer.data(), &length)) {
            return Narrow(std::wstring_view(buffer.data(), length));
        }
        // GetUserNameW reports a short buffer with the first code, GetComputerNameW with the
        // second. Other errors end here with an empty string.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER && ::GetLastError() != ERROR_BUFFER_OVERFLOW) {
            return {};
        }
        // The buffer grows on each retry even if the API names no larger size: from 257, an answer
        // of 300 gives 300, while an answer of 257 gives 514.
        buffer.resize(length > buffer.size() ? length : buffer.size() * 2);
    }
    return {};
}

}  // namespace

std::string Win32Environment::UserName() const {
    // GetUserNameW counts the terminator in the length it returns.
    return ReadWide(257, [](wchar_t* buffer, DWORD* length) {
        if (!::GetUserNameW(buffer, length)) {
            return false;
        }
        *length = *length > 0 ? *length - 1 : 0;
        return true;
    });
}

std::string Win32Environment::ComputerName() const {
    // GetComputerNameW leaves the terminator out of the length on success, so nothing is
    // subtracted here as it is in UserName.
    return ReadWide(MAX_COMPUTERNAME_LENGTH + 1, [](wchar_t* buffer, DWORD* length) {
        return ::GetComputerNameW(buffer, length) != FALSE;
    });
}

// Asks for the joined domain or workgroup first and falls back to the DNS domain when that call
// fails or gives no name. The result is empty when neither yields one.
std::string Win32Environment::MachineDomain() const {
    // The domain or workgroup joined; NetGetJoinInformation names both.
    LPWSTR name = nullptr;
    NETSETUP_JOIN_STATUS status = NetSetupUnknownStatus;
    // The API allocates the name, so it has to go back through NetApiBufferFree once it is copied.
    if (::NetGetJoinInformation(nullptr, &name, &status) == NERR_Success && name) {
        std::string result = Narrow(name);
        ::NetApiBufferFree(name);
        if (!result.empty()) {
            return result;
        }
    }
    return ReadWide(256, [](wchar_t* buffer, DWORD* length) {
        return ::GetComputerNameExW(ComputerNameDnsDomain, buffer, length) != FALSE;
    });
}

// Keeps an unset variable (nullopt) apart from one that is set but empty (an empty string).
std::optional<std::string> Win32Environment::GetVariable(std::string_view name) const {
    const std::wstring wideName = Widen(name);
    std::wstring buffer(256, L'\0');
    // The variable may change between two calls, so the size asked for can be outdated by the next
    // attempt. Four attempts keep the loop finite.
    for (int attempt = 0; attempt < 4; ++attempt) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length =
            ::GetEnvironmentVariableW(wideName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::string();  // set but empty
        }
        // A value that fits returns its length without the terminator, so it is below the buffer
        // size. With 300 characters the first call returns 301, the buffer becomes 301, and the
        // second call returns 300 and passes.
        if (length < buffer.size()) {
            return Narrow(std::wstring_view(buffer.data(), length));
        }
        buffer.resize(length);  // the length asked for includes the terminator
    }
    return std::nullopt;
}

std::string Win32Environment::WindowsDirectory() const {
    wchar_t buffer[MAX_PATH + 1] = {};
    // A result above MAX_PATH would be the size needed rather than a length, so it must not be
    // used to cut the buffer.
    const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? Narrow(std::wstring_view(buffer, length)) : std::string();
}

std::uint32_t Win32Environment::CurrentProcessId() const {
    return ::GetCurrentProcessId();
}

std::optional<std::uint32_t> Win32Environment::ProcessSessionId(std::uint32_t processId) const {
    DWORD session = 0;
    if (!::ProcessIdToSessionId(processId, &session)) {
        return std::nullopt;
    }
    return session;
}

// Windows answers 0xFFFFFFFF while no session is attached to the console; the value is passed on
// unchanged.
std::uint32_t Win32Environment::ActiveConsoleSessionId() const {
    return ::WTSGetActiveConsoleSessionId();
}

int Win32Environment::RemoteSessionMetric() const {
    return ::GetSystemMetrics(SM_REMOTESESSION);
}

std::uint32_t Win32Environment::OsMajorVersion() const {
    // RtlGetVersion tells the truth where GetVersionEx is shimmed by the manifest.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion =
        ProcAddress<RtlGetVersionFn>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // Status 0 is success. When the function is not found or fails, the version is reported as 0.
    if (rtlGetVersion && rtlGetVersion(&info) == 0) {
        return info.dwMajorVersion;
    }
    return 0;
}

std::optional<AccountName> Win32Environment::SessionAccount(std::uint32_t sessionId) const {
    return QuerySessionAccount(sessionId);
}

// Walks a snapshot of the processes and returns the owner of the first Explorer in the session
// whose owner can be read.
std::optional<AccountName> Win32Environment::ExplorerAccount(std::uint32_t sessionId) const {
    const UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return std::nullopt;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is filled in first.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (::lstrcmpiW(entry.szExeFile, L"explorer.exe") != 0) {
            continue;
        }
        DWORD session = 0;
        // A process in the snapshot may have ended by now; its session lookup then fails and it is
        // passed over.
        if (!::ProcessIdToSessionId(entry.th32ProcessID, &session) || session != sessionId) {
            continue;
        }
        // An unreadable owner does not end the search, since the session may have another Explorer
        // process.
        if (auto account = ProcessOwner(entry.th32ProcessID)) {
            return account;
        }
    }
    return std::nullopt;
}

std::string Win32Environment::LookupAccountSid(std::string_view accountName) const {
    return AccountSidText(accountName);
}

}  // namespace platform::win32
