/*
 * Turns the answers of a running machine into text and registry records that can be kept and read
 * back. WMI rows and operating system facts become name=value lines, with line breaks in values
 * escaped so that one line holds one value. The recording classes wrap a real source, pass each
 * call on and note what was asked. The registry recorder notes only key paths and reads the values
 * when Capture is called, while the WMI and automation recorders keep the answers themselves, so
 * Capture belongs after the reads it is to cover.
 */
#include "platform/machine_capture.h"

#include <cstdio>

#include "core/text.h"

namespace platform {
namespace {

std::string Escape(std::string_view v) {
    std::string out;
    for (char c : v) {
        // The backslash is doubled so that a value holding a literal backslash and "n" is not read
        // back as a line break.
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

std::string Unescape(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A lone backslash at the end is kept as it is; before any character but "n" and "r" the
        // backslash is dropped and the character stays, which also undoes the doubling.
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char n = v[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Drops leading, trailing and doubled backslashes, so "\Software\\Foo\" and "Software\Foo" become
// the same path.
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

// Only the value is escaped. The key goes out as given, so it must hold no line break and no "=",
// at which ParseWmiRows splits.
void Line(std::string& out, std::string_view key, std::string_view value) {
    out += std::string(key) + "=" + Escape(value) + "\n";
}

}  // namespace

std::string FormatWmiRows(const std::vector<WmiRow>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each property line already ends in a line break, so this one makes the blank line that
        // separates two rows.
        if (i > 0) {
            out += "\n";
        }
        for (const auto& [name, value] : rows[i]) {
            Line(out, name, value);
        }
        if (rows[i].empty()) {
            out += "\n";  // keeps an instance without properties
        }
    }
    return out;
}

std::vector<WmiRow> ParseWmiRows(std::string_view text) {
    std::vector<WmiRow> rows;
    bool open = false;
    for (std::string line : core::Split(text, '\n')) {
        // Accepts files saved with CRLF. A carriage return belonging to a value was written as an
        // escape, so this one is part of the line ending.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            open = false;
            continue;
        }
        // The first "=" splits, so a value may hold more of them: "A=b=c" is name "A" with value
        // "b=c". Lines without a name or without "=" are skipped and do not end the row.
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            continue;
        }
        // A row starts at its first property line: "A=1", "B=2", blank, "C=3" gives two rows, of
        // two properties and one.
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
        // Namespace levels become folders: "root\cimv2" with class "Win32_BIOS" gives
        // "wmi/root/cimv2/Win32_BIOS.txt".
        folder += c == '\\' ? '/' : c;
    }
    return "wmi/" + folder + "/" + std::string(className) + ".txt";
}

std::string AutomationKey(std::string_view progId, const std::vector<std::string>& path) {
    return std::string(progId) + "|" + core::Join(path, ".");
}

// Optional answers that are absent leave out their line, so a reader can tell "not known" from
// zero or empty text. The files and versions pointers may be null, which leaves out the special
// folders and file versions.
std::string FormatOsInfo(const IOsInfo& os, const IEnvironment& env, const IFileSystem* files,
                         const IFileVersions* versions, const std::vector<int>& csidls,
                         const std::map<std::string, double>& dates) {
    std::string out;
    const auto n = [&](std::string_view key, std::uint64_t value) { Line(out, key, std::to_string(value)); };
    if (const auto v = os.ExtendedVersion()) {
        n("version.major", v->major);
        n("version.minor", v->minor);
        n("version.build", v->build);
        n("version.platformId", v->platformId);
        Line(out, "version.csd", v->csd);
        n("version.spMajor", v->servicePackMajor);
        n("version.spMinor", v->servicePackMinor);
        n("version.suiteMask", v->suiteMask);
        n("version.productType", v->productType);
        // The product query takes the version numbers as input, so it can only be asked once the
        // version is known.
        if (const auto p = os.ProductInfo(v->major, v->minor, v->servicePackMajor, v->servicePackMinor)) {
            n("productInfo", *p);
        }
    }
    n("system.architecture", os.NativeSystemInfo().processorArchitecture);
    n("system.processors", os.NativeSystemInfo().numberOfProcessors);
    n("system.processorLevel", os.NativeSystemInfo().processorLevel);
    n("system.processorRevision", os.NativeSystemInfo().processorRevision);
    for (int metric : {kSmTabletPc, kSmMediaCenter, kSmStarter, kSmServerR2}) {
        Line(out, "metric." + std::to_string(metric), std::to_string(os.SystemMetric(metric)));
    }
    if (const auto nt = os.NtVersion()) {
        n("ntVersion.major", nt->major);
        n("ntVersion.minor", nt->minor);
        n("ntVersion.build", nt->build);
    }
    Line(out, "systemDirectory", os.SystemDirectory());
    Line(out, "windowsDirectory", env.WindowsDirectory());
    for (const std::string& folder : {env.WindowsDirectory(), os.SystemDirectory()}) {
        if (const auto f = versions ? versions->FileVersionOf(folder + "\\kernel32.dll") : std::nullopt) {
            char buf[64];
            // Four 16-bit numbers and three dots take at most 23 characters, well within the
            // buffer.
            std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", f->major, f->minor, f->build, f->revision);
            Line(out, "fileVersion." + folder + "\\kernel32.dll", buf);
        }
    }
    Line(out, "userName", env.UserName());
    Line(out, "computerName", env.ComputerName());
    if (const auto session = env.ProcessSessionId(env.CurrentProcessId())) {
        n("sessionId", *session);
    }
    Line(out, "processUserSid", os.ProcessUserSid());
    n("langId", os.SystemDefaultLangId());
    if (const auto ci = os.CodeIntegrityOptions()) {
        n("codeIntegrity", *ci);
    }
    if (const auto s = os.LocalServerInfo()) {
        Line(out, "server.comment", s->comment);
        n("server.type", s->type);
        n("server.users", s->users);
        n("server.licenses", s->licenses);
    }
    if (const auto f = os.KnownFolderPath(KnownFolder::ProgramFilesX64)) {
        Line(out, "knownFolder.ProgramFilesX64", *f);
    }
    if (const auto f = os.KnownFolderPath(KnownFolder::ProgramFilesX86)) {
        Line(out, "knownFolder.ProgramFilesX86", *f);
    }
    // The key repeats once for each entry, and an entry brings its own "=", as in
    // "environment=TEMP=C:\\Temp" after escaping.
    for (const std::string& entry : os.EnvironmentStrings()) {
        Line(out, "environment", entry);
    }
    for (int csidl : csidls) {
        if (const auto f = files ? files->SpecialFolder(csidl) : std::nullopt) {
            Line(out, "specialFolder." + std::to_string(csidl), *f);
        }
    }
    for (const auto& [key, value] : dates) {
        char buf[40];
        // 17 significant digits are enough to read the same double back.
        std::snprintf(buf, sizeof buf, "%.17g", value);
        Line(out, "automation." + key, buf);
    }
    return out;
}

void RecordingRegistry::Touch(RegRoot root, std::string_view path) const {
    const std::string normal = NormalPath(path);
    // The upper-case form identifies the key whatever its spelling, while emplace keeps the
    // spelling seen first: after "Software\Foo" and "SOFTWARE\FOO" the capture says
    // "Software\Foo".
    const auto key = std::make_pair(static_cast<int>(root), core::UpperCase(normal));
    keys_.insert(key);
    paths_.emplace(key, normal);
}

bool RecordingRegistry::KeyExists(RegRoot root, std::string_view path) const {
    // Noted before the answer is known, so missing keys are recorded too; Capture leaves them out.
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
        // For an empty path this gives "\Name", whose leading backslash Touch removes.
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
    return inner_.LastWriteTime(root, path);
}

// This and the three calls below change the inner registry without noting the path, so a key that
// is written but not read through this object does not enter the capture.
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

// Reads the inner registry directly, so the walk adds nothing to the recorded keys. Each noted key
// gets all its readable values as they are now, not just those that were asked for.
RegFile RecordingRegistry::Capture() const {
    RegFile file;
    for (const auto& key : keys_) {
        const RegRoot root = static_cast<RegRoot>(key.first);
        const std::string& path = paths_.at(key);
        if (path.empty() || !inner_.KeyExists(root, path)) {
            continue;
        }
        RegFileKey out;
        out.root = root;
        out.path = path;
        for (const std::string& name : inner_.EnumValues(root, path)) {
            // A value that is listed but cannot be read is left out.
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
    // An empty list is an answer and is stored; a failed query stores nothing and leaves an
    // earlier answer in place.
    if (rows) {
        answered[{std::string(nameSpace), std::string(className)}] = *rows;
    }
    return rows;
}

std::optional<double> RecordingAutomation::ReadDateProperty(std::string_view progId,
                                                            const std::vector<std::string>& path) {
    auto v = inner_.ReadDateProperty(progId, path);
    // As with WMI, only a successful read is stored, and a later one for the same key replaces it.
    if (v) {
        dates[AutomationKey(progId, path)] = *v;
    }
    return v;
}

}  // namespace platform
