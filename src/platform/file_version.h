#pragma once
// File version resources (VS_FIXEDFILEINFO).
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct FileVersion {
    std::uint16_t major = 0, minor = 0, build = 0, revision = 0;  // "2.1.0.3" is 2, 1, 0, 3
    bool operator==(const FileVersion&) const = default;
};

class IFileVersions {
  public:
    virtual ~IFileVersions() = default;
    // File version of a file; an empty path asks for the running program. nullopt without a resource.
    virtual std::optional<FileVersion> FileVersionOf(std::string_view path) const = 0;
};

}  // namespace platform
