#pragma once
// Files and folders the program reads and writes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // Shell folder by CSIDL number (26 = roaming application data), without trailing backslash;
    // nullopt when unknown.
    virtual std::optional<std::string> SpecialFolder(int csidl) const = 0;
    // Creates the folder with all missing parents; true when it exists afterwards.
    virtual bool CreateDirectories(std::string_view path) = 0;
    virtual bool FileExists(std::string_view path) const = 0;      // a file, not a folder
    virtual bool DirectoryExists(std::string_view path) const = 0;
    // Names (not paths) of the files in a folder matching a wildcard pattern such as "*.ini";
    // folders are left out.
    virtual std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern) const = 0;
    virtual std::optional<std::string> ReadFile(std::string_view path) const = 0;  // raw bytes
    virtual bool WriteFile(std::string_view path, std::string_view bytes) = 0;
};

}  // namespace platform
