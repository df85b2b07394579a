#pragma once
// File versions through GetFileVersionInfoW / VerQueryValueW.
#include "platform/file_version.h"

namespace platform::win32 {

class Win32FileVersions : public IFileVersions {
  public:
    std::optional<FileVersion> FileVersionOf(std::string_view path) const override;
};

}  // namespace platform::win32
