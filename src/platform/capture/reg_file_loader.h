#pragma once
// Fills a fake registry from parsed .reg files (a captured machine).
#include <string_view>

#include "platform/fake/fake_registry.h"
#include "platform/reg_file.h"

namespace platform::capture {

enum class RegDeletions { Ignore, Apply };

void LoadRegFile(fake::FakeRegistry& registry, const RegFile& file,
                 RegDeletions deletions = RegDeletions::Apply);

// Parses and loads; false when the bytes are not a .reg file.
bool LoadRegFileBytes(fake::FakeRegistry& registry, std::string_view bytes,
                      RegDeletions deletions = RegDeletions::Apply);

}  // namespace platform::capture
