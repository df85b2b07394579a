/*
 * Reads and writes INI values by passing each call to the private-profile functions, converting
 * from UTF-8 on the way in and back on the way out. Nothing is cached between calls.
 */
#include "platform/win32/ini_files_win32.h"

#include <vector>

#include "platform/win32/wide.h"

namespace platform::win32 {

std::string Win32IniFiles::ReadString(std::string_view path, std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const {
    std::vector<wchar_t> buffer(kIniValueBufferChars, L'\0');
    const DWORD length =
        GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(defaultValue).c_str(),
                                 buffer.data(), static_cast<DWORD>(buffer.size()), Widen(path).c_str());
    // The returned length leaves out the terminating null; the clamp keeps the view inside the
    // buffer in front of that null.
    return Narrow(std::wstring_view(buffer.data(), std::min<std::size_t>(length, buffer.size() - 1)));
}

std::vector<std::string> Win32IniFiles::ReadSectionKeys(std::string_view path,
                                                        std::string_view section) const {
    // The function reports a full buffer as size - 2; grow until the section fits (bounded).
    constexpr DWORD kMaxChars = 1u << 22;
    std::vector<wchar_t> buffer(32768);
    DWORD length = 0;
    for (;;) {
        length = GetPrivateProfileSectionW(Widen(section).c_str(), buffer.data(),
                                           static_cast<DWORD>(buffer.size()), Widen(path).c_str());
        // With 32768 characters a cut-off section returns 32766, and 32766 + 2 is not below 32768,
        // so the buffer doubles to 65536. At 4194304 characters the loop stops and takes what
        // fits.
        if (length + 2 < buffer.size() || buffer.size() >= kMaxChars) {
            break;
        }
        buffer.assign(buffer.size() * 2, L'\0');
    }
    std::vector<std::string> keys;
    std::size_t pos = 0;
    while (pos < length && buffer[pos] != L'\0') {
        // Lines follow each other, each ending in a null. For "a=1" the key is "a" and pos
        // advances by 4; a line without '=' is kept whole.
        const std::wstring_view line(buffer.data() + pos);
        keys.push_back(Narrow(line.substr(0, line.find(L'='))));
        pos += line.size() + 1;
    }
    return keys;
}

bool Win32IniFiles::WriteString(std::string_view path, std::string_view section, std::string_view key,
                                std::string_view value) {
    return WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                      Widen(path).c_str()) != FALSE;
}

}  // namespace platform::win32
