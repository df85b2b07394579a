#pragma once
// INI reading and writing over any file system, with the same answers as the private-profile
// functions. Used where there is no Windows (tests, captured machines).
#include <map>
#include <string>

#include "i18n/ini_document.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace i18n {

// When a file read before is read again: by default its bytes are read again (a file changed in
// between gives its new values, as the private-profile functions do); ReadOnce answers from the first
// read until Forget(), one file read in all instead of one per key.
enum class TIniRereading { EveryRead, ReadOnce };

class TPortableIniFiles : public platform::IIniReader, public platform::IIniWriter {
  public:
    explicit TPortableIniFiles(platform::IFileSystem& files,
                               TIniRereading rereading = TIniRereading::EveryRead)
        : files_(files), rereading_(rereading) {}

    std::string ReadString(std::string_view path, std::string_view section, std::string_view key,
                           std::string_view defaultValue) const override;
    std::vector<std::string> ReadSectionKeys(std::string_view path, std::string_view section) const override;
    bool WriteString(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view value) override;
    // Drops what was read: the next read of each file reads it again.
    void Forget() { cache_.clear(); }

  private:
    // Parsed once per file content: a form reads hundreds of keys from the same file.
    const IniDocument* Load(std::string_view path) const;

    struct Cached {
        std::string bytes;
        IniDocument document;
    };
    platform::IFileSystem& files_;
    TIniRereading rereading_;
    mutable std::map<std::string, Cached, std::less<>> cache_;
};

}  // namespace i18n
