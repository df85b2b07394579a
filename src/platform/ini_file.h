#pragma once
// INI files as the private-profile functions see them. Paths are full paths; section and key names
// are compared without regard to case.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// GetPrivateProfileStringW reads into a buffer of this many characters, so at most one less is used.
inline constexpr std::size_t kIniValueBufferChars = 2048;

class IIniReader {
  public:
    virtual ~IIniReader() = default;
    // Value of section/key (blanks around it dropped, one pair of enclosing quotes removed, at most
    // kIniValueBufferChars - 1 UTF-16 characters); the default when the file, section or key is missing.
    virtual std::string ReadString(std::string_view path, std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const = 0;
    // Names of the entries of a section in file order, as GetPrivateProfileSectionW lists them
    // (comments and nameless lines left out); empty when the section is missing.
    virtual std::vector<std::string> ReadSectionKeys(std::string_view path,
                                                     std::string_view section) const = 0;
};

class IIniWriter {
  public:
    virtual ~IIniWriter() = default;
    // Sets section/key, creating the file, section and key when missing (WritePrivateProfileStringW).
    virtual bool WriteString(std::string_view path, std::string_view section, std::string_view key,
                             std::string_view value) = 0;
};

}  // namespace platform
