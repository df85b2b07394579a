/*
 * Answers INI reads and writes over a file system interface, keeping the parsed form of each file
 * in a cache keyed by path. Reads go through Load, which decides whether the kept document still
 * holds; a write edits a copy, stores the whole file and drops the kept one.
 */
#include "i18n/ini_file_portable.h"

namespace i18n {
namespace {

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

// Returns null when the file cannot be read. The pointer leads into the cache, so use it before
// the next load, write or Forget().
const IniDocument* TPortableIniFiles::Load(std::string_view path) const {
    // A file that could not be read is not remembered, so it is tried again even in this mode.
    if (rereading_ == TIniRereading::ReadOnce) {
        if (const auto kept = cache_.find(path); kept != cache_.end()) {
            return &kept->second.document;
        }
    }
    std::optional<std::string> bytes = files_.ReadFile(path);
    if (!bytes) {
        cache_.erase(std::string(path));
        return nullptr;
    }
    auto it = cache_.find(path);
    // Unchanged bytes keep the document parsed earlier.
    if (it == cache_.end() || it->second.bytes != *bytes) {
        // Parsing has to come before the bytes are moved into the cache entry.
        IniDocument document = ParseIni(AsBytes(*bytes));
        it = cache_.insert_or_assign(std::string(path), Cached{std::move(*bytes), std::move(document)}).first;
    }
    return &it->second.document;
}

std::string TPortableIniFiles::ReadString(std::string_view path, std::string_view section,
                                          std::string_view key, std::string_view defaultValue) const {
    // A missing file is read as an empty document, so the default gets the same trimming and
    // unquoting as usual.
    static const IniDocument kEmpty;
    const IniDocument* document = Load(path);
    return IniReadString(document ? *document : kEmpty, section, key, defaultValue,
                         platform::kIniValueBufferChars);
}

std::vector<std::string> TPortableIniFiles::ReadSectionKeys(std::string_view path,
                                                            std::string_view section) const {
    const IniDocument* document = Load(path);
    return document ? IniSectionKeys(*document, section) : std::vector<std::string>{};
}

bool TPortableIniFiles::WriteString(std::string_view path, std::string_view section, std::string_view key,
                                    std::string_view value) {
    const IniDocument* loaded = Load(path);
    IniDocument document = loaded ? *loaded : IniDocument{};  // a new file is written in the ANSI code page
    IniWriteString(document, section, key, value);
    const std::vector<std::uint8_t> bytes = SerializeIni(document);
    // What was kept of the file is stale now, written or not.
    cache_.erase(std::string(path));
    return files_.WriteFile(path,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace i18n
