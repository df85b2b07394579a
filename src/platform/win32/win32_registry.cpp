#include "platform/win32/win32_registry.h"

#include <windows.h>

#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// A root that matches no case falls through to the local machine hive.
HKEY RootKey(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RegRoot::CurrentUser:
            return HKEY_CURRENT_USER;
        case RegRoot::LocalMachine:
            return HKEY_LOCAL_MACHINE;
        case RegRoot::Users:
            return HKEY_USERS;
        case RegRoot::CurrentConfig:
            return HKEY_CURRENT_CONFIG;
    }
    return HKEY_LOCAL_MACHINE;
}

// Leading and trailing backslashes are dropped; RegOpenKeyEx rejects a leading one.
std::wstring KeyPath(std::string_view path) {
    while (!path.empty() && path.front() == '\\') {
        path.remove_prefix(1);
    }
    while (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    return Widen(path);
}

// An empty handle stands for any failure, so callers cannot tell a missing key from a denied one.
// The 64-bit view flag is added here, so callers pass only the rights they need.
UniqueKey Open(RegRoot root, std::string_view path, REGSAM access) {
    UniqueKey key;
    if (::RegOpenKeyExW(RootKey(root), KeyPath(path).c_str(), 0, access | KEY_WOW64_64KEY, key.Put()) !=
        ERROR_SUCCESS) {
        key.Reset();
    }
    return key;
}

// One value of an open key; most fit the first buffer, so one call reads type, size and data.
// `status` is the last answer of the system.
std::optional<RegValue> QueryValue(HKEY key, const std::wstring& name, LSTATUS& status) {
    RegValue value;
    value.data.resize(256);
    DWORD type = 0;
    // The value can grow between two calls; retry a few times with the size it reports.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(value.data.size());
        status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, value.data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            value.data.resize(size);
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        value.data.resize(size);
        value.type = static_cast<RegType>(type);
        return value;
    }
    return std::nullopt;
}

// Enumerates sub-key or value names; the buffer grows when a name does not fit.
template <typename EnumFn>
std::vector<std::string> EnumNames(HKEY key, DWORD startLength, EnumFn enumerate) {
    std::vector<std::string> names;
    // The longest length reported by RegQueryInfoKey leaves out the terminator, hence one more
    // character.
    std::wstring buffer(startLength + 1, L'\0');
    for (DWORD index = 0;;) {
        // The call overwrites length with the name's length, so it must be set back to the full
        // buffer size before each try.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS status = enumerate(key, index, buffer.data(), &length);
        // The index stays put, so the same name is asked for again. If a 30-character name appears
        // after a buffer of 11 was chosen, it grows to 22, then 44, and fits. A buffer of 32768 or
        // more is not grown further; the error then ends the list.
        if (status == ERROR_MORE_DATA && buffer.size() < 32768) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != ERROR_SUCCESS) {
            break;  // ERROR_NO_MORE_ITEMS, or the key changed under us
        }
        names.push_back(Narrow(std::wstring_view(buffer.data(), length)));
        ++index;
    }
    return names;
}

}  // namespace

// False also covers a key that exists but may not be opened for reading.
bool Win32Registry::KeyExists(RegRoot root, std::string_view path) const {
    return Open(root, path, KEY_QUERY_VALUE).Valid();
}

std::optional<RegValue> Win32Registry::ReadValue(RegRoot root, std::string_view path,
                                                 std::string_view name) const {
    const HKEY rootKey = RootKey(root);
    std::wstring keyPath = KeyPath(path);
    const std::wstring valueName = Widen(name);
    LSTATUS status = ERROR_SUCCESS;
    std::optional<RegValue> value;
    UniqueKey key = keptKeys_.Take(rootKey, keyPath);
    if (key) {
        value = QueryValue(key.Get(), valueName, status);
    }
    // No key kept, or the kept one was deleted meanwhile (and perhaps made anew): open it by name.
    if (!key || status == ERROR_KEY_DELETED) {
        key = Open(root, path, KEY_QUERY_VALUE);
        if (!key) {
            return std::nullopt;
        }
        value = QueryValue(key.Get(), valueName, status);
    }
    if (status != ERROR_KEY_DELETED) {
        keptKeys_.Give(rootKey, std::move(keyPath), std::move(key));
    }
    return value;
}

std::vector<std::string> Win32Registry::EnumKeys(RegRoot root, std::string_view path) const {
    // Enumeration needs the first right, RegQueryInfoKey the second.
    const UniqueKey key = Open(root, path, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
    if (!key) {
        return {};
    }
    // Only a starting size: should the query fail, it stays 0 and EnumNames grows its buffer from
    // one character.
    DWORD maxLength = 0;
    ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, &maxLength, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr);
    return EnumNames(key.Get(), maxLength, [](HKEY k, DWORD index, wchar_t* buffer, DWORD* length) {
        return ::RegEnumKeyExW(k, index, buffer, length, nullptr, nullptr, nullptr, nullptr);
    });
}

// Same path as EnumKeys, but sized by the longest value name. The list is empty both for a key
// without values and for one that cannot be opened.
std::vector<std::string> Win32Registry::EnumValues(RegRoot root, std::string_view path) const {
    const UniqueKey key = Open(root, path, KEY_QUERY_VALUE);
    if (!key) {
        return {};
    }
    DWORD maxLength = 0;
    ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxLength,
                       nullptr, nullptr, nullptr);
    return EnumNames(key.Get(), maxLength, [](HKEY k, DWORD index, wchar_t* buffer, DWORD* length) {
        return ::RegEnumValueW(k, index, buffer, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::optional<std::uint64_t> Win32Registry::LastWriteTime(RegRoot root, std::string_view path) const {
    const UniqueKey key = Open(root, path, KEY_QUERY_VALUE);
    FILETIME time{};
    if (!key || ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, &time) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // FILETIME counts 100-nanosecond steps since 1601 in UTC. The high half is widened before the
    // shift; high 1 and low 2 give 4294967298.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Succeeds for a key that is already there, and creates missing parents on the way.
bool Win32Registry::CreateKey(RegRoot root, std::string_view path) {
    UniqueKey key;
    return ::RegCreateKeyExW(RootKey(root), KeyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_QUERY_VALUE | KEY_WOW64_64KEY, nullptr, key.Put(), nullptr) == ERROR_SUCCESS;
}

bool Win32Registry::WriteValue(RegRoot root, std::string_view path, std::string_view name,
                               const RegValue& value) {
    const UniqueKey key = Open(root, path, KEY_SET_VALUE);
    // The API takes the size as a DWORD, so larger data is refused rather than cut by the cast
    // below.
    if (!key || value.data.size() > MAXDWORD) {
        return false;
    }
    return ::RegSetValueExW(key.Get(), Widen(name).c_str(), 0, static_cast<DWORD>(value.type),
                            value.data.empty() ? nullptr : value.data.data(),
                            static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

// Deleting a value that does not exist returns false, not true.
bool Win32Registry::DeleteValue(RegRoot root, std::string_view path, std::string_view name) {
    const UniqueKey key = Open(root, path, KEY_SET_VALUE);
    return key && ::RegDeleteValueW(key.Get(), Widen(name).c_str()) == ERROR_SUCCESS;
}

bool Win32Registry::DeleteKey(RegRoot root, std::string_view path) {
    // RegDeleteTree has no view flag, so the parent is opened in the 64-bit view and the tree
    // below it deleted by its last name.
    const std::wstring full = KeyPath(path);
    // A path that is empty or only backslashes names the root itself, which must not be deleted.
    if (full.empty()) {
        return false;
    }
    // "Software\A\B" splits into parent "Software\A" and name "B". A path without a backslash has
    // an empty parent, which opens the root key.
    const auto slash = full.rfind(L'\\');
    const std::wstring parentPath = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? full : full.substr(slash + 1);
    UniqueKey parent;
    if (::RegOpenKeyExW(RootKey(root), parentPath.c_str(), 0,
                        DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY,
                        parent.Put()) != ERROR_SUCCESS) {
        return false;
    }
    return ::RegDeleteTreeW(parent.Get(), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace platform::win32
