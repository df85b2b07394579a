/*
 * Reads the four-part version from a file's version resource. An empty path stands for the running
 * program, and a failure at any step gives nullopt.
 */
#include "platform/win32/file_versions_win32.h"

#include <vector>

#include "platform/win32/wide.h"

namespace platform::win32 {

std::optional<FileVersion> Win32FileVersions::FileVersionOf(std::string_view path) const {
    std::wstring file = Widen(path);
    if (file.empty()) {
        std::vector<wchar_t> own(32768);
        const DWORD n = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
        // A result equal to the buffer size means the path was cut off, so it counts as a failure
        // like 0.
        if (n == 0 || n >= own.size()) {
            return std::nullopt;
        }
        file.assign(own.data(), n);
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<std::byte> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) {
        return std::nullopt;
    }
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoSize = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || info == nullptr ||
        infoSize < sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    // Each 32-bit half packs two numbers: a dwFileVersionMS of 0x00020005 gives 2 and 5.
    return FileVersion{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                       HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

}  // namespace platform::win32
