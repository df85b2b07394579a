#pragma once
// A captured machine is a folder (layout in tests/machines/README.md):
//   registry/*.reg     registry keys as "reg export" writes them
//   wmi/<namespace>/<Class>.txt   WMI instances, blank-line separated, "Name=Value" lines
//   os.txt             answers of the operating-system interface, "key=value" lines
// This file holds the "Name=Value" text form of WMI rows (os.txt uses it, too) and the recorders that
// note what a run reads.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation.h"
#include "platform/reg_file.h"
#include "platform/registry.h"
#include "platform/wmi.h"

namespace platform::capture {

// WMI rows <-> text. Values escape backslash as "\\", line feed as "\n", carriage return as "\r".
// Reading skips lines without '=' or with an empty name; a blank line ends an instance.
std::string FormatWmiRows(const std::vector<WmiRow>& rows);
std::vector<WmiRow> ParseWmiRows(std::string_view text);
// Relative path of the file holding a class: "wmi/root/CIMV2/Win32_OperatingSystem.txt".
std::string WmiFilePath(std::string_view nameSpace, std::string_view className);
// One "key=value" line with the value escaped as above; the key is written as it is.
void AppendTextLine(std::string& out, std::string_view key, std::string_view value);

// Registry reads pass through to the inner registry; every key touched is remembered.
class RecordingRegistry : public IRegistry {
  public:
    explicit RecordingRegistry(IRegistry& inner) : inner_(inner) {}

    bool KeyExists(RegRoot root, std::string_view path) const override;
    std::optional<RegValue> ReadValue(RegRoot root, std::string_view path,
                                      std::string_view name) const override;
    std::vector<std::string> EnumKeys(RegRoot root, std::string_view path) const override;
    std::vector<std::string> EnumValues(RegRoot root, std::string_view path) const override;
    std::optional<std::uint64_t> LastWriteTime(RegRoot root, std::string_view path) const override;
    bool CreateKey(RegRoot root, std::string_view path) override;
    bool WriteValue(RegRoot root, std::string_view path, std::string_view name,
                    const RegValue& value) override;
    bool DeleteValue(RegRoot root, std::string_view path, std::string_view name) override;
    bool DeleteKey(RegRoot root, std::string_view path) override;

    // Every touched key that exists, with all its values, as a .reg file.
    RegFile Capture() const;

    // Last-write times answered, by (root, key path as asked without surplus backslashes).
    std::map<std::pair<RegRoot, std::string>, std::uint64_t> WriteTimes() const { return writeTimes_; }

  private:
    void Touch(RegRoot root, std::string_view path) const;

    IRegistry& inner_;
    mutable std::set<std::pair<int, std::string>> keys_;  // (root, upper-case path) -> see paths_
    mutable std::map<std::pair<int, std::string>, std::string> paths_;
    mutable std::map<std::pair<RegRoot, std::string>, std::uint64_t> writeTimes_;
};

class RecordingWmi : public IWmi {
  public:
    explicit RecordingWmi(IWmi& inner) : inner_(inner) {}
    std::optional<std::vector<WmiRow>> QueryInstances(std::string_view nameSpace,
                                                      std::string_view className) override;
    // (namespace, class) -> rows answered.
    std::map<std::pair<std::string, std::string>, std::vector<WmiRow>> answered;

  private:
    IWmi& inner_;
};

class RecordingAutomation : public IAutomation {
  public:
    explicit RecordingAutomation(IAutomation& inner) : inner_(inner) {}
    std::optional<double> ReadDateProperty(std::string_view progId,
                                           const std::vector<std::string>& path) override;
    std::map<std::string, double> dates;  // "ProgId|A.B" -> value

  private:
    IAutomation& inner_;
};

std::string AutomationKey(std::string_view progId, const std::vector<std::string>& path);

}  // namespace platform::capture
