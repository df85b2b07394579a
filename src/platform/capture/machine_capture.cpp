/*
 * Converts WMI rows to text and back, and records what a run reads from the registry, WMI and
 * automation. The recorders differ in what they keep: the WMI and automation ones copy each answer
 * they get, while the registry one notes the keys asked for, plus write times, and reads the
 * values again in Capture. Capture therefore needs the inner registry still alive and shows its
 * state at that moment, not at the time of the first read.
 */
#include "platform/capture/machine_capture.h"

#include "core/text.h"

namespace platform::capture {
namespace {

// A raw line break would end the "Name=Value" line early. The backslash is doubled so that text
// such as "C:\new" is not read back with a line feed in place of "\n".
std::string Escape(std::string_view v) {
    std::string out;
    for (char c : v) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Works in one pass and consumes an escape as a pair, so an escaped backslash followed by "n"
// stays a backslash and an "n". An unknown escape gives its second character, and a lone backslash
// at the end is kept.
std::string Unescape(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char n = v[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Drops empty parts, so "\Software\\Vendor\" becomes "Software\Vendor" and different spellings of
// one key meet. A path of backslashes only becomes empty.
std::string NormalPath(std::string_view path) {
    std::string out;
    for (const auto& part : core::Split(path, '\\')) {
        if (!part.empty()) {
            if (!out.empty()) {
                out += '\\';
            }
            out += part;
        }
    }
    return out;
}

}  // namespace

void AppendTextLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out += '=';
    out += Escape(value);
    out += '\n';
}

std::string FormatWmiRows(const std::vector<WmiRow>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            out += "\n";
        }
        for (const auto& [name, value] : rows[i]) {
            AppendTextLine(out, name, value);
        }
        if (rows[i].empty()) {
            out += "\n";  // the format has no line for an instance without properties: reading drops it
        }
    }
    return out;
}

// A row is created by its first property line, not by the blank line before it, so leading or
// repeated blank lines add no empty rows. "A=1", a blank line and "B=2" give two rows.
std::vector<WmiRow> ParseWmiRows(std::string_view text) {
    std::vector<WmiRow> rows;
    bool open = false;
    for (std::string line : core::Split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') {
            // A carriage return inside a value is written escaped, so a raw one at the end belongs
            // to the line ending.
            line.pop_back();
        }
        if (line.empty()) {
            open = false;
            continue;
        }
        // Splits at the first "=", so a value may contain more of them but a name may not.
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            continue;
        }
        if (!open) {
            rows.emplace_back();
            open = true;
        }
        rows.back().emplace_back(line.substr(0, eq), Unescape(std::string_view(line).substr(eq + 1)));
    }
    return rows;
}

std::string WmiFilePath(std::string_view nameSpace, std::string_view className) {
    std::string folder;
    for (char c : nameSpace) {
        folder += c == '\\' ? '/' : c;
    }
    return "wmi/" + folder + "/" + std::string(className) + ".txt";
}

std::string AutomationKey(std::string_view progId, const std::vector<std::string>& path) {
    return std::string(progId) + "|" + core::Join(path, ".");
}

// The upper-case path makes spellings that differ only in case one entry, and emplace keeps the
// spelling seen first for the output. Both containers are filled together, which is what lets
// Capture use paths_.at without a check.
void RecordingRegistry::Touch(RegRoot root, std::string_view path) const {
    const std::string normal = NormalPath(path);
    const auto key = std::make_pair(static_cast<int>(root), core::UpperCase(normal));
    keys_.insert(key);
    paths_.emplace(key, normal);
}

bool RecordingRegistry::KeyExists(RegRoot root, std::string_view path) const {
    // The key is noted before it is known to exist; Capture leaves out those that do not.
    Touch(root, path);
    return inner_.KeyExists(root, path);
}

std::optional<RegValue> RecordingRegistry::ReadValue(RegRoot root, std::string_view path,
                                                     std::string_view name) const {
    Touch(root, path);
    return inner_.ReadValue(root, path, name);
}

std::vector<std::string> RecordingRegistry::EnumKeys(RegRoot root, std::string_view path) const {
    Touch(root, path);
    auto keys = inner_.EnumKeys(root, path);
    for (const auto& k : keys) {
        Touch(root, std::string(path) + "\\" + k);  // sub-keys must exist in the capture, too
    }
    return keys;
}

std::vector<std::string> RecordingRegistry::EnumValues(RegRoot root, std::string_view path) const {
    Touch(root, path);
    return inner_.EnumValues(root, path);
}

std::optional<std::uint64_t> RecordingRegistry::LastWriteTime(RegRoot root, std::string_view path) const {
    Touch(root, path);
    const auto written = inner_.LastWriteTime(root, path);
    if (written) {
        // The path keeps its case here, unlike in keys_, so two spellings give two entries. A
        // later answer for the same spelling replaces the earlier one.
        writeTimes_[{root, NormalPath(path)}] = *written;
    }
    return written;
}

// This and the three calls below change the inner registry and note nothing. Their effect shows in
// Capture only for keys that were also read.
bool RecordingRegistry::CreateKey(RegRoot root, std::string_view path) {
    return inner_.CreateKey(root, path);
}
bool RecordingRegistry::WriteValue(RegRoot root, std::string_view path, std::string_view name,
                                   const RegValue& v) {
    return inner_.WriteValue(root, path, name, v);
}
bool RecordingRegistry::DeleteValue(RegRoot root, std::string_view path, std::string_view name) {
    return inner_.DeleteValue(root, path, name);
}
bool RecordingRegistry::DeleteKey(RegRoot root, std::string_view path) {
    return inner_.DeleteKey(root, path);
}

// Takes all values of a touched key, not just those the run asked for. Keys come out ordered by
// root and then by upper-case path.
RegFile RecordingRegistry::Capture() const {
    RegFile file;
    for (const auto& key : keys_) {
        const RegRoot root = static_cast<RegRoot>(key.first);
        const std::string& path = paths_.at(key);
        // An empty path is the root itself, which a caller touches by enumerating its keys; its
        // own values are not captured.
        if (path.empty() || !inner_.KeyExists(root, path)) {
            continue;
        }
        RegFileKey out;
        out.root = root;
        out.path = path;
        for (const std::string& name : inner_.EnumValues(root, path)) {
            // A value that is listed but cannot be read is left out, and the rest of the key is
            // kept.
            if (auto v = inner_.ReadValue(root, path, name)) {
                out.values.push_back({name, false, std::move(*v)});
            }
        }
        file.keys.push_back(std::move(out));
    }
    return file;
}

std::optional<std::vector<WmiRow>> RecordingWmi::QueryInstances(std::string_view nameSpace,
                                                                std::string_view className) {
    auto rows = inner_.QueryInstances(nameSpace, className);
    // An empty list is stored but a missing answer is not, so "no instances" and "query failed"
    // stay distinguishable. The names are used as spelled by the caller.
    if (rows) {
        answered[{std::string(nameSpace), std::string(className)}] = *rows;
    }
    return rows;
}

std::optional<double> RecordingAutomation::ReadDateProperty(std::string_view progId,
                                                            const std::vector<std::string>& path) {
    auto v = inner_.ReadDateProperty(progId, path);
    // Only a date that was answered is kept; the caller sees the missing one as nullopt all the
    // same.
    if (v) {
        dates[AutomationKey(progId, path)] = *v;
    }
    return v;
}

}  // namespace platform::capture
