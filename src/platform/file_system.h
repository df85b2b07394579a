#pragma once
// Files and folders the program reads and writes.
#include <cstdint>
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
    virtual bool FileExists(std::string_view path) const = 0;  // a file, not a folder
    virtual bool DirectoryExists(std::string_view path) const = 0;
    // Names (not paths) of the files in a folder matching a wildcard pattern such as "*.ini";
    // folders are left out.
    virtual std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern) const = 0;
    virtual std::optional<std::string> ReadFile(std::string_view path) const = 0;  // raw bytes
    virtual bool WriteFile(std::string_view path, std::string_view bytes) = 0;
    // Deletes a file; false when it cannot be deleted (in use, no access) or is not there.
    virtual bool RemoveFile(std::string_view /*path*/) { return false; }
    // Size in bytes of a file; nullopt when it is not there.
    // Whether anyone but administrators (and the system) may create or change files in the folder;
    // nullopt when that cannot be told.
    virtual std::optional<bool> WritableByNonAdministrators(std::string_view /*folder*/) const {
        return std::nullopt;
    }
    virtual std::optional<std::uint64_t> FileSize(std::string_view path) const {
        const std::optional<std::string> bytes = ReadFile(path);
        return bytes ? std::optional<std::uint64_t>(bytes->size()) : std::nullopt;
    }
};

}  // namespace platform
