#pragma once
// The text format that "reg export" and the registry editor write: "Windows Registry Editor
// Version 5.00" (UTF-16 LE with byte-order mark) or "REGEDIT4" (8-bit). Reading treats every byte
// as hostile: malformed lines are skipped, nothing throws, work is linear in the input size.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform {

struct RegFileValue {
    std::string name;      // empty for the default value ("@")
    bool deleted = false;  // "name"=-
    RegValue value;
};

struct RegFileKey {
    RegRoot root = RegRoot::LocalMachine;
    std::string path;      // below the root, without leading or trailing backslash
    bool deleted = false;  // [-HKEY_...\path]
    std::vector<RegFileValue> values;
};

struct RegFile {
    std::vector<RegFileKey> keys;
};

// Nullopt when the header line is missing. Keys under unknown roots are skipped.
std::optional<RegFile> ParseRegFile(std::string_view bytes);

// "Windows Registry Editor Version 5.00" as UTF-16 LE with byte-order mark and CR LF line ends.
std::string WriteRegFile(const RegFile& file);

// "HKEY_LOCAL_MACHINE" etc.; also accepts the short forms (HKLM, HKCU, HKCR, HKU, HKCC).
std::optional<RegRoot> ParseRegRoot(std::string_view name);
std::string_view RegRootName(RegRoot root);

}  // namespace platform
