#pragma once
// File-system paths from UTF-8 text: on Windows a plain std::string would be read in the ANSI code
// page, which loses every character outside it.
#include <filesystem>
#include <string>
#include <string_view>

namespace core {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace core
