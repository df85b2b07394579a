#pragma once
#include <map>
#include <string>

#include "platform/fake/text_less.h"
#include "platform/file_version.h"

namespace platform::fake {

// Version resources by full path; the empty path stands for the running program.
class FakeFileVersions : public IFileVersions {
  public:
    FakeFileVersions() { fileVersions["C:\\Windows\\kernel32.dll"] = {10, 0, 22621, 3155}; }

    std::map<std::string, FileVersion, TextLess> fileVersions;

    std::optional<FileVersion> FileVersionOf(std::string_view path) const override {
        const auto it = fileVersions.find(path);
        return it == fileVersions.end() ? std::nullopt : std::optional(it->second);
    }
};

}  // namespace platform::fake
