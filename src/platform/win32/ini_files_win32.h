/*
 * Puts reading and writing of INI files behind two separate interfaces with one class. It has no
 * fields of its own, so every call names the file, section and key it works on.
 */
#pragma once
// INI files through the system's private-profile functions.
#include "platform/ini_file.h"

namespace platform::win32 {

class Win32IniFiles : public IIniReader, public IIniWriter {
  public:
    std::string ReadString(std::string_view path, std::string_view section, std::string_view key,
                           std::string_view defaultValue) const override;
    std::vector<std::string> ReadSectionKeys(std::string_view path, std::string_view section) const override;
    bool WriteString(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view value) override;
};

}  // namespace platform::win32
