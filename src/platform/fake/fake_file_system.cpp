/*
 * Keeps files and folders in one map from full path to entry, with no tree: the parent of an entry
 * is found by cutting its path at the last backslash. Paths go through Normalise before they are
 * used as keys, so different spellings reach the same entry. Writing needs an existing parent
 * folder, which AddFile creates first.
 */
#include "platform/fake/fake_file_system.h"

#include <algorithm>

#include "core/text.h"
#include "platform/wildcard.h"

namespace platform::fake {
namespace {

// Backslashes only, no doubled or trailing separators.
std::string Normalise(std::string_view path) {
    // "C:/Temp//a/" becomes "C:\Temp\a".
    std::string out;
    for (char c : path) {
        if (c == '/') {
            c = '\\';
        }
        if (c == '\\' && !out.empty() && out.back() == '\\') {
            continue;
        }
        out += c;
    }
    // A drive root loses its separator too: "C:\" is kept as "C:", which matches what ParentOf
    // gives for "C:\a".
    while (!out.empty() && out.back() == '\\') {
        out.pop_back();
    }
    return out;
}

// Expects a normalised path; one without a separator has an empty parent.
std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The pointer leads into the map and must not be used after that entry is removed.
const FakeFileSystem::Entry* FakeFileSystem::Find(std::string_view path) const {
    const auto it = entries_.find(Normalise(path));
    return it == entries_.end() ? nullptr : &it->second;
}

// Reports nothing: if a file stands where a folder is needed, nothing is stored, and the test sees
// it as a missing file.
void FakeFileSystem::AddFile(std::string_view path, std::string_view bytes) {
    CreateDirectories(ParentOf(Normalise(path)));
    WriteFile(path, bytes);
}

std::optional<std::string> FakeFileSystem::SpecialFolder(int csidl) const {
    const auto it = specialFolders.find(csidl);
    return it == specialFolders.end() ? std::nullopt : std::optional<std::string>(it->second);
}

bool FakeFileSystem::CreateDirectories(std::string_view path) {
    const std::string full = Normalise(path);
    if (full.empty()) {
        return false;
    }
    std::string prefix;
    // Walks down from the root: "C:\a\b" checks or adds "C:", "C:\a" and "C:\a\b". Folders added
    // before a file blocks the way remain.
    for (const auto& part : core::Split(full, '\\')) {
        prefix += prefix.empty() ? part : "\\" + part;
        const auto it = entries_.find(prefix);
        if (it == entries_.end()) {
            entries_.emplace(prefix, Entry{true, {}});
        } else if (!it->second.directory) {
            return false;  // a file stands in the way
        }
    }
    return true;
}

bool FakeFileSystem::FileExists(std::string_view path) const {
    const Entry* entry = Find(path);
    return entry && !entry->directory;
}

bool FakeFileSystem::DirectoryExists(std::string_view path) const {
    const Entry* entry = Find(path);
    return entry && entry->directory;
}

// Looks through all entries and keeps files directly in the folder, not those in subfolders. The
// result holds bare names, and a missing folder gives an empty list.
std::vector<std::string> FakeFileSystem::ListFiles(std::string_view folder, std::string_view pattern) const {
    const std::string parent = Normalise(folder);
    std::vector<std::string> names;
    for (const auto& [path, entry] : entries_) {
        if (entry.directory || !core::SameText(ParentOf(path), parent)) {
            continue;
        }
        const std::string name = NameOf(path);
        if (MatchesWildcard(name, pattern)) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::string> FakeFileSystem::ReadFile(std::string_view path) const {
    const Entry* entry = Find(path);
    if (!entry || entry->directory) {
        return std::nullopt;
    }
    return entry->bytes;
}

bool FakeFileSystem::WriteFile(std::string_view path, std::string_view bytes) {
    const std::string full = Normalise(path);
    // Missing parent folders are not created here, so code that forgets CreateDirectories fails.
    if (full.empty() || !DirectoryExists(ParentOf(full))) {
        return false;
    }
    auto it = entries_.find(full);
    if (it == entries_.end()) {
        it = entries_.emplace(full, Entry{}).first;
    } else if (it->second.directory) {
        return false;
    }
    // Replaces the whole content; nothing is appended.
    it->second.bytes.assign(bytes);
    return true;
}

bool FakeFileSystem::RemoveFile(std::string_view path) {
    const std::string key = Normalise(path);
    const auto it = entries_.find(key);
    // The lock is looked up by the normalised path, so a test must enter "C:\Temp\a.txt", not
    // "C:/Temp/a.txt". A lock prevents removal but does not stop WriteFile.
    if (it == entries_.end() || it->second.directory || locked.count(key) != 0) {
        return false;
    }
    entries_.erase(it);
    return true;
}

std::optional<std::uint64_t> FakeFileSystem::FileSize(std::string_view path) const {
    const Entry* entry = Find(path);
    // An empty file has size 0, while a folder or a missing path gives nullopt.
    return entry && !entry->directory ? std::optional<std::uint64_t>(entry->bytes.size()) : std::nullopt;
}

}  // namespace platform::fake
