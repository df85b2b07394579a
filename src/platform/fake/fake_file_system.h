#pragma once
// Files and folders in memory. Paths are Windows paths ("C:\\Data\\a.ini"; '/' is taken as '\\'),
// compared without regard to case; names keep the case they were created with.
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/text_less.h"
#include "platform/file_system.h"

namespace platform::fake {

class FakeFileSystem : public IFileSystem {
  public:
    std::map<int, std::string> specialFolders;  // CSIDL -> folder without trailing backslash

    // Test helper: writes a file, creating its folders.
    void AddFile(std::string_view path, std::string_view bytes);

    std::optional<std::string> SpecialFolder(int csidl) const override;
    bool CreateDirectories(std::string_view path) override;
    bool FileExists(std::string_view path) const override;
    bool DirectoryExists(std::string_view path) const override;
    // Names in name order (no case).
    std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern) const override;
    std::optional<std::string> ReadFile(std::string_view path) const override;
    // Fails when the folder is missing or the path is a folder.
    bool WriteFile(std::string_view path, std::string_view bytes) override;
    // Fails for folders, missing files and the files listed in `locked`.
    bool RemoveFile(std::string_view path) override;
    std::optional<std::uint64_t> FileSize(std::string_view path) const override;

    // Files that are in use: they cannot be deleted.
    std::set<std::string, TextLess> locked;

  private:
    struct Entry {
        bool directory = false;
        std::string bytes;
    };
    const Entry* Find(std::string_view path) const;

    std::map<std::string, Entry, TextLess> entries_;  // normalised path -> entry
};

}  // namespace platform::fake
