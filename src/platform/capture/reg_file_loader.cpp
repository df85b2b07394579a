/*
 * Replays a parsed .reg file onto a fake registry in file order, so a later entry for the same key
 * or value acts on what earlier ones left.
 */
#include "platform/capture/reg_file_loader.h"

namespace platform::capture {

void LoadRegFile(fake::FakeRegistry& registry, const RegFile& file, RegDeletions deletions) {
    const bool apply = deletions == RegDeletions::Apply;
    for (const RegFileKey& key : file.keys) {
        if (key.deleted) {
            if (apply) {
                registry.DeleteKey(key.root, key.path);
            }
            continue;
        }
        // Created even when the entry holds no values or only deleted ones: with
        // RegDeletions::Ignore, a key whose single value is deleted still appears.
        registry.CreateKey(key.root, key.path);
        for (const RegFileValue& v : key.values) {
            if (v.deleted) {
                if (apply) {
                    registry.DeleteValue(key.root, key.path, v.name);
                }
            } else {
                registry.WriteValue(key.root, key.path, v.name, v.value);
            }
        }
    }
}

bool LoadRegFileBytes(fake::FakeRegistry& registry, std::string_view bytes, RegDeletions deletions) {
    const auto file = ParseRegFile(bytes);
    if (!file) {
        return false;
    }
    LoadRegFile(registry, *file, deletions);
    return true;
}

}  // namespace platform::capture
