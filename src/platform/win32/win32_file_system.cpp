/*
 * Carries out file and folder operations on UTF-8 paths through the wide Windows calls. Most paths
 * first pass through one helper that converts them and settles slashes, and existence checks share
 * one attribute query. Reading and writing take the whole file at once and loop until the bytes
 * are through. A separate check walks a folder's access list to tell whether accounts other than
 * administrators and services may change it. No state is kept between calls.
 */
#include "platform/win32/win32_file_system.h"

#include <windows.h>
#include <shlobj.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/text.h"
#include "platform/wildcard.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// Files larger than this are not read into memory (the program reads small text files only).
constexpr LONGLONG kMaxReadSize = 256LL * 1024 * 1024;

// Converts to UTF-16 with backslashes and without trailing ones. "C:/Data/" becomes "C:\Data".
std::wstring WidePath(std::string_view path) {
    std::wstring wide = Widen(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    // The backslash after a drive colon stays, because "C:" alone means the current folder of that
    // drive, not its root. A lone backslash stays too.
    while (wide.size() > 1 && wide.back() == L'\\' && wide[wide.size() - 2] != L':') {
        wide.pop_back();
    }
    return wide;
}

DWORD Attributes(std::string_view path) {
    return ::GetFileAttributesW(WidePath(path).c_str());
}

// Compares upper-case copies, so names that differ only in case count as equal for the sort.
bool LessNoCase(const std::string& a, const std::string& b) {
    return core::UpperCase(a) < core::UpperCase(b);
}

}  // namespace

std::optional<std::string> Win32FileSystem::SpecialFolder(int csidl) const {
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        return std::nullopt;
    }
    std::string folder = Narrow(buffer);
    // Callers get no trailing backslash and can append one themselves. A drive root such as "D:\"
    // therefore comes back as "D:".
    while (!folder.empty() && folder.back() == '\\') {
        folder.pop_back();
    }
    return folder.empty() ? std::nullopt : std::optional<std::string>(folder);
}

// For "C:\A\B" it tries "C:", then "C:\A", then the full path.
bool Win32FileSystem::CreateDirectories(std::string_view path) {
    const std::wstring full = WidePath(path);
    if (full.empty()) {
        return false;
    }
    // Each prefix in turn; prefixes that exist already (or are a drive or share) just fail.
    for (std::size_t slash = full.find(L'\\'); slash != std::wstring::npos;
         slash = full.find(L'\\', slash + 1)) {
        // A leading backslash would give an empty prefix.
        if (slash > 0) {
            ::CreateDirectoryW(full.substr(0, slash).c_str(), nullptr);
        }
    }
    ::CreateDirectoryW(full.c_str(), nullptr);
    // The create calls also fail for folders that exist, so their results say little; what counts
    // is whether the folder is there at the end.
    return DirectoryExists(path);
}

bool Win32FileSystem::FileExists(std::string_view path) const {
    const DWORD attributes = Attributes(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled
    // out before the bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::DirectoryExists(std::string_view path) const {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> Win32FileSystem::ListFiles(std::string_view folder, std::string_view pattern) const {
    std::vector<std::string> names;
    const std::wstring query = WidePath(folder) + L"\\" + Widen(pattern);
    WIN32_FIND_DATAW data{};
    const UniqueFind find(::FindFirstFileW(query.c_str(), &data));
    // A missing folder and a pattern without matches both give an empty list.
    if (!find) {
        return names;
    }
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            continue;
        }
        // FindFirstFile also matches 8.3 short names ("*.ini" finds "LONGNA~1.INI" of "x.inix").
        std::string name = Narrow(data.cFileName);
        if (MatchesWildcard(name, pattern)) {
            names.push_back(std::move(name));
        }
    } while (::FindNextFileW(find.Get(), &data));
    // The order in which Windows delivers the names depends on the file system, hence the sort.
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

std::optional<std::string> Win32FileSystem::ReadFile(std::string_view path) const {
    // Sharing for writing lets the file be read while another program has it open for writing, as
    // long as that program shares it for reading.
    const UniqueHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // The limit also keeps the byte count within the DWORD that ReadFile takes. A file of exactly
    // 256 MiB is still read.
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxReadSize) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                        nullptr)) {
            return std::nullopt;
        }
        if (read == 0) {
            break;  // the file shrank meanwhile
        }
        done += read;
    }
    // Drops the unread tail if the file shrank. Bytes added after the size was taken are not read.
    bytes.resize(done);
    return bytes;
}

bool Win32FileSystem::WriteFile(std::string_view path, std::string_view bytes) {
    // CREATE_ALWAYS empties an existing file, and share mode 0 keeps others from opening it until
    // the handle closes.
    const UniqueHandle file(::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a DWORD count, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
        // needs at least three calls.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        DWORD written = 0;
        // A call that succeeds but writes nothing counts as a failure; otherwise the loop might
        // never end.
        if (!::WriteFile(file.Get(), bytes.data() + done, static_cast<DWORD>(chunk), &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool Win32FileSystem::RemoveFile(std::string_view path) {
    return ::DeleteFileW(WidePath(path).c_str()) != FALSE;
}

std::optional<std::uint64_t> Win32FileSystem::FileSize(std::string_view path) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return std::nullopt;
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

namespace {

// Accounts that may change the program folder without weakening it: administrators, the system and
// the service accounts (TrustedInstaller).
bool TrustedWriter(PSID sid) {
    if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || ::IsWellKnownSid(sid, WinLocalSystemSid)) {
        return true;
    }
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) {
        return false;
    }
    // Service accounts have SIDs of their own that share this prefix, so the text form is compared
    // instead of a list of accounts.
    const bool service = std::wstring_view(text).starts_with(L"S-1-5-80-");
    ::LocalFree(text);
    return service;
}

}  // namespace

// True at the first entry that grants a change to an account TrustedWriter does not accept, false
// when there is none, and nullopt when the access list cannot be read.
std::optional<bool> Win32FileSystem::WritableByNonAdministrators(std::string_view folder) const {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(Widen(folder).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The access list lies inside the descriptor, so the descriptor must stay allocated until the
    // loop is done.
    const std::unique_ptr<void, decltype(&::LocalFree)> owner(descriptor, &::LocalFree);
    if (dacl == nullptr) {
        return true;  // no list at all: everyone has every right
    }
    ACL_SIZE_INFORMATION size{};
    if (!::GetAclInformation(dacl, &size, sizeof(size), AclSizeInformation)) {
        return std::nullopt;
    }
    // The generic rights are included because an entry may hold them as such, not yet mapped to
    // the single file rights.
    constexpr ACCESS_MASK kChanges = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                     FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                     WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace)) {
            return std::nullopt;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Entries only handed down to new files and sub-folders do not apply to the folder itself.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // One of these rights is enough. SidStart is the first part of the SID, which is stored in
        // the entry itself, so its address serves as the SID.
        if ((allowed->Mask & kChanges) != 0 && !TrustedWriter(&allowed->SidStart)) {
            return true;
        }
    }
    // An empty list also ends here: unlike a missing list, it grants nothing to anyone.
    return false;
}

}  // namespace platform::win32
