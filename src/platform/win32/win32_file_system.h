/*
 * Offers the Windows file system to the program as UTF-8 paths and whole-file reads and writes.
 * The class adds no data of its own, so each call stands alone.
 */
#pragma once
#include "platform/file_system.h"

namespace platform::win32 {

class Win32FileSystem : public IFileSystem {
  public:
    std::optional<std::string> SpecialFolder(int csidl) const override;
    // Also true when the folder was there already.
    bool CreateDirectories(std::string_view path) override;
    bool FileExists(std::string_view path) const override;
    bool DirectoryExists(std::string_view path) const override;
    // Names in name order (no case), matched by the long name only.
    std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern) const override;
    // An empty file gives an empty string; nullopt means it could not be read or is too large.
    std::optional<std::string> ReadFile(std::string_view path) const override;
    bool WriteFile(std::string_view path, std::string_view bytes) override;
    bool RemoveFile(std::string_view path) override;
    std::optional<std::uint64_t> FileSize(std::string_view path) const override;
    // nullopt means unknown and must not be taken for false.
    std::optional<bool> WritableByNonAdministrators(std::string_view folder) const override;
};

}  // namespace platform::win32
