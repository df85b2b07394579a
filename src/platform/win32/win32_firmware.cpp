/*
 * Reads firmware tables and firmware variables through kernel32 functions that are looked up once
 * in the constructor. The queries check their pointer first and return nullopt when Windows lacks
 * the function, so callers can tell that from an empty or failed answer. The two table calls ask
 * for the size, then fetch the data and trim it to what arrived.
 */
#include "platform/win32/win32_firmware.h"

#include <windows.h>

#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

Win32Firmware::Win32Firmware() {
    // kernel32 is loaded in every Win32 process, so the handle needs no load and must not be
    // freed.
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    getTable_ = ProcAddress<GetTableFn>(kernel, "GetSystemFirmwareTable");
    enumTables_ = ProcAddress<EnumTablesFn>(kernel, "EnumSystemFirmwareTables");
    getVariable_ = ProcAddress<GetVariableFn>(kernel, "GetFirmwareEnvironmentVariableW");
}

std::optional<std::vector<std::uint8_t>> Win32Firmware::GetSystemFirmwareTable(std::uint32_t provider,
                                                                               std::uint32_t tableId) const {
    if (!getTable_) {
        return std::nullopt;
    }
    // First the size, then the table into a buffer of that size.
    const unsigned long size = getTable_(provider, tableId, nullptr, 0);
    if (size == 0) {
        return std::vector<std::uint8_t>{};
    }
    std::vector<std::uint8_t> table(size);
    const unsigned long read = getTable_(provider, tableId, table.data(), size);
    // A result above the buffer size means the table grew between the two calls and nothing usable
    // was copied.
    if (read == 0 || read > size) {
        return std::vector<std::uint8_t>{};
    }
    table.resize(read);
    return table;
}

std::optional<std::vector<std::uint32_t>> Win32Firmware::EnumSystemFirmwareTables(
    std::uint32_t provider) const {
    if (!enumTables_) {
        return std::nullopt;
    }
    const unsigned long size = enumTables_(provider, nullptr, 0);
    // The size is in bytes and each id takes four: 12 bytes make three ids.
    std::vector<std::uint32_t> ids(size / sizeof(std::uint32_t));
    if (ids.empty()) {
        return ids;
    }
    const unsigned long read = enumTables_(provider, ids.data(), static_cast<unsigned long>(ids.size() * 4));
    // An answer larger than the first size leaves the list empty.
    ids.resize(read <= size ? read / sizeof(std::uint32_t) : 0);
    return ids;
}

std::optional<FirmwareVariable> Win32Firmware::ReadFirmwareVariable(std::string_view name,
                                                                    std::string_view guid,
                                                                    std::size_t size) const {
    if (!getVariable_) {
        return std::nullopt;
    }
    FirmwareVariable result;
    std::vector<std::uint8_t> buffer(size);
    ::SetLastError(ERROR_SUCCESS);
    const unsigned long read =
        getVariable_(Widen(name).c_str(), Widen(guid).c_str(), buffer.empty() ? nullptr : buffer.data(),
                     static_cast<unsigned long>(buffer.size()));
    // Zero means failure. The error was cleared before the call so that an old one is not taken
    // for its reason.
    if (read == 0) {
        result.lastError = ::GetLastError();
        if (result.lastError == ERROR_SUCCESS) {
            result.lastError = ERROR_INVALID_DATA;  // a failed read always reports why; keep it a failure
        }
        return result;
    }
    // The variable may be shorter than the size asked for; the data is cut to the bytes read and
    // never grows past the buffer.
    buffer.resize(read <= buffer.size() ? read : buffer.size());
    result.data = std::move(buffer);
    return result;
}

}  // namespace platform::win32
