/*
 * Keeps the keys as trees in memory and answers registry calls by walking them from the slot of
 * the given root, one path component at a time. Lookups share Find, while CreateKey walks by
 * itself because it adds what is missing on the way. Changes stamp the affected key with the
 * current writeTime, so a test can alter that field between calls to tell writes apart. WriteValue
 * does not create keys, so the key has to exist first; Set does both steps.
 */
#include "platform/fake/fake_registry.h"

#include <algorithm>

#include "core/text.h"

namespace platform::fake {
namespace {

// Path components between backslashes; empty components (leading, doubled, trailing) are skipped.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    for (auto& part : core::Split(path, '\\')) {
        if (!part.empty()) {
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

}  // namespace

FakeRegistry::FakeRegistry() {
    // A Key starts with lastWrite 0, which LastWriteTime reports as unknown, so the roots need a
    // real stamp from the start.
    for (auto& root : roots_) {
        root.lastWrite = kDefaultWriteTime;
    }
}

const FakeRegistry::Key* FakeRegistry::Find(RegRoot root, std::string_view path) const {
    // The enum value is used directly as the index into the five roots, so it has to lie between 0
    // and 4. A path without components never enters the loop and yields the root itself.
    const Key* key = &roots_[static_cast<std::size_t>(root)];
    for (const auto& part : SplitPath(path)) {
        const auto it = key->subKeys.find(part);
        if (it == key->subKeys.end()) {
            return nullptr;
        }
        key = it->second.get();
    }
    return key;
}

FakeRegistry::Key* FakeRegistry::Find(RegRoot root, std::string_view path) {
    // Reuses the const walk. Casting const away is allowed because this overload is chosen for a
    // non-const registry, whose keys are not const either.
    return const_cast<Key*>(static_cast<const FakeRegistry*>(this)->Find(root, path));
}

bool FakeRegistry::KeyExists(RegRoot root, std::string_view path) const {
    return Find(root, path) != nullptr;
}

std::optional<RegValue> FakeRegistry::ReadValue(RegRoot root, std::string_view path,
                                                std::string_view name) const {
    const Key* key = Find(root, path);
    if (!key) {
        return std::nullopt;
    }
    for (const auto& [valueName, value] : key->values) {
        if (core::SameText(valueName, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> FakeRegistry::EnumKeys(RegRoot root, std::string_view path) const {
    // A missing key and a key without sub-keys both give an empty list; KeyExists tells them
    // apart.
    std::vector<std::string> names;
    if (const Key* key = Find(root, path)) {
        for (const auto& [lookup, sub] : key->subKeys) {
            names.push_back(sub->name);
        }
    }
    return names;
}

std::vector<std::string> FakeRegistry::EnumValues(RegRoot root, std::string_view path) const {
    std::vector<std::string> names;
    if (const Key* key = Find(root, path)) {
        for (const auto& entry : key->values) {
            names.push_back(entry.first);
        }
    }
    return names;
}

std::optional<std::uint64_t> FakeRegistry::LastWriteTime(RegRoot root, std::string_view path) const {
    const Key* key = Find(root, path);
    if (!key) {
        return std::nullopt;
    }
    if (key->lastWrite == 0) {
        return std::nullopt;  // stamped with writeTime 0: the time is not known
    }
    return key->lastWrite;
}

bool FakeRegistry::CreateKey(RegRoot root, std::string_view path) {
    Key* key = &roots_[static_cast<std::size_t>(root)];
    for (const auto& part : SplitPath(path)) {
        auto it = key->subKeys.find(part);
        // With A present, creating A\B\C adds B, which stamps A, then adds C, which stamps B
        // again. Keys that were already there and gain no sub-key keep their old time, so creating
        // an existing path changes nothing and still succeeds.
        if (it == key->subKeys.end()) {
            auto created = std::make_unique<Key>();
            created->name = part;
            created->lastWrite = writeTime;
            key->lastWrite = writeTime;  // adding a sub-key is a write to the parent
            it = key->subKeys.emplace(part, std::move(created)).first;
        }
        key = it->second.get();
    }
    return true;
}

bool FakeRegistry::WriteValue(RegRoot root, std::string_view path, std::string_view name,
                              const RegValue& value) {
    Key* key = Find(root, path);
    if (!key) {
        return false;
    }
    // Stamped before the search, so writing an identical value again also counts as a write.
    key->lastWrite = writeTime;
    for (auto& entry : key->values) {
        if (core::SameText(entry.first, name)) {
            // Replaced in place: the value keeps its position and the spelling of its name from
            // the first write.
            entry.second = value;
            return true;
        }
    }
    key->values.emplace_back(std::string(name), value);
    return true;
}

bool FakeRegistry::DeleteValue(RegRoot root, std::string_view path, std::string_view name) {
    Key* key = Find(root, path);
    if (!key) {
        return false;
    }
    const auto it = std::find_if(key->values.begin(), key->values.end(),
                                 [&](const auto& entry) { return core::SameText(entry.first, name); });
    if (it == key->values.end()) {
        return false;
    }
    key->values.erase(it);
    key->lastWrite = writeTime;
    return true;
}

bool FakeRegistry::DeleteKey(RegRoot root, std::string_view path) {
    auto parts = SplitPath(path);
    if (parts.empty()) {
        return false;  // a root cannot be deleted
    }
    // Copied before pop_back, which destroys the element in the vector.
    const std::string last = parts.back();
    parts.pop_back();
    // For A\B the parent is A and the part to erase is B. For a single component nothing is left
    // to join, so the parent is the root.
    Key* parent = Find(root, core::Join(parts, "\\"));
    // Each key owns its sub-keys, so erasing one entry drops the whole tree below it, without
    // requiring it to be empty.
    if (!parent || parent->subKeys.erase(last) == 0) {
        return false;
    }
    parent->lastWrite = writeTime;
    return true;
}

bool FakeRegistry::SetLastWriteTime(RegRoot root, std::string_view path, std::uint64_t fileTime) {
    Key* key = Find(root, path);
    if (!key) {
        return false;
    }
    key->lastWrite = fileTime;
    return true;
}

void FakeRegistry::Set(RegRoot root, std::string_view path, std::string_view name, const RegValue& value) {
    CreateKey(root, path);
    WriteValue(root, path, name, value);
}

}  // namespace platform::fake
