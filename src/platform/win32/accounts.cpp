/*
 * Looks up account names and security identifiers: a session's user through terminal services, a
 * process's owner through its access token, and an identifier through the account name. The
 * terminal-services functions are bound at run time, so the program can start without that
 * library. Calls that fill a caller's buffer run twice, first for the size and then for the data.
 * A failing step ends the look-up with an empty result.
 */
#include "platform/win32/accounts.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// WTS_INFO_CLASS members used here (wtsapi32.h numbers).
constexpr int kWtsUserName = 5;
constexpr int kWtsDomainName = 7;

using WtsQueryFn = BOOL(WINAPI*)(HANDLE, DWORD, int, LPWSTR*, DWORD*);
using WtsFreeFn = void(WINAPI*)(void*);

struct WtsApi {
    // Must stay loaded as long as the two pointers below are used, as they point into it.
    UniqueModule module;
    WtsQueryFn query = nullptr;
    WtsFreeFn free = nullptr;

    // The flag limits the search to the system folder, so a DLL of the same name beside the
    // program is not picked up.
    WtsApi() : module(::LoadLibraryExW(L"wtsapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        query = ProcAddress<WtsQueryFn>(module.Get(), "WTSQuerySessionInformationW");
        free = ProcAddress<WtsFreeFn>(module.Get(), "WTSFreeMemory");
    }

    // Needs both function pointers set, which QuerySessionAccount checks before calling.
    std::optional<std::string> Query(DWORD sessionId, int infoClass) const {
        LPWSTR buffer = nullptr;
        DWORD bytes = 0;
        // WTS_CURRENT_SERVER_HANDLE is a null handle.
        if (!query(nullptr, sessionId, infoClass, &buffer, &bytes) || !buffer) {
            return std::nullopt;
        }
        // The library allocated the buffer, so the text is copied before WTSFreeMemory releases
        // it.
        std::string text = Narrow(buffer);
        free(buffer);
        return text;
    }
};

// Account name of a security identifier.
std::optional<AccountName> NameOfSid(PSID sid) {
    DWORD userLength = 0;
    DWORD domainLength = 0;
    SID_NAME_USE use{};
    ::LookupAccountSidW(nullptr, sid, nullptr, &userLength, nullptr, &domainLength, &use);
    // The call above has no buffers and is made only for the lengths; a length still at zero means
    // the identifier could not be resolved.
    if (userLength == 0) {
        return std::nullopt;
    }
    std::wstring user(userLength, L'\0');
    std::wstring domain(domainLength + 1, L'\0');
    if (!::LookupAccountSidW(nullptr, sid, user.data(), &userLength, domain.data(), &domainLength, &use)) {
        return std::nullopt;
    }
    // After success the lengths no longer count the terminating zero, so they cut the padding off.
    return AccountName{Narrow(std::wstring_view(user.data(), userLength)),
                       Narrow(std::wstring_view(domain.data(), domainLength))};
}

}  // namespace

std::optional<AccountName> QuerySessionAccount(std::uint32_t sessionId) {
    static const WtsApi api;  // loaded once; stays for the life of the process
    if (!api.query || !api.free) {
        return std::nullopt;
    }
    auto user = api.Query(sessionId, kWtsUserName);
    auto domain = api.Query(sessionId, kWtsDomainName);
    // Only a failed query counts here; an empty name is passed on as it is.
    if (!user || !domain) {
        return std::nullopt;
    }
    return AccountName{std::move(*user), std::move(*domain)};
}

std::optional<AccountName> ProcessOwner(std::uint32_t processId) {
    // Limited query access is enough to open the token and is granted for more processes than full
    // query access.
    const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) {
        return std::nullopt;
    }
    UniqueToken token;
    if (!::OpenProcessToken(process.Get(), TOKEN_QUERY, token.Put())) {
        return std::nullopt;
    }
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size < sizeof(TOKEN_USER)) {
        return std::nullopt;
    }
    // TOKEN_USER holds pointers: keep the buffer aligned for them.
    std::vector<std::uint64_t> buffer((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    // The size stays in bytes although the buffer is in 8-byte elements, rounded up: 44 bytes take
    // 6 elements.
    if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) {
        return std::nullopt;
    }
    // The Sid pointer leads into buffer, so the name must be resolved while buffer is alive.
    return NameOfSid(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid);
}

std::string AccountSidText(std::string_view accountName) {
    const std::wstring name = Widen(accountName);
    DWORD sidSize = 0;
    DWORD domainLength = 0;
    SID_NAME_USE use{};
    ::LookupAccountNameW(nullptr, name.c_str(), nullptr, &sidSize, nullptr, &domainLength, &use);
    if (sidSize == 0) {
        return {};
    }
    std::vector<std::uint8_t> sid(sidSize);
    std::wstring domain(domainLength + 1, L'\0');
    if (!::LookupAccountNameW(nullptr, name.c_str(), sid.data(), &sidSize, domain.data(), &domainLength,
                              &use)) {
        return {};
    }
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid.data(), &text)) {
        return {};
    }
    // The system allocated the text; the owner frees it on return, after Narrow has made its copy.
    const LocalMemory<wchar_t> owned(text);
    return Narrow(text);
}

}  // namespace platform::win32
