/*
 * Rebuilds a captured machine inside a FakePlatform, so the fake answers from files in a folder.
 * LoadCapturedMachine empties the OS answers first, then loads the registry exports, the WMI rows,
 * the OS facts and last the firmware. The OS facts come from os.txt through ApplyOsInfoText, or
 * from DeriveOsAnswersFromRegistry when there is no such file, so the registry exports must be
 * loaded before that step. Registry and WMI contents already in the platform are not cleared here.
 */
#include "platform/fake/captured_machine.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text.h"
#include "core/utf8_path.h"
#include "platform/fake/captured_firmware.h"
#include "platform/fake/os_from_registry.h"
#include "platform/fake/reg_file_loader.h"
#include "platform/machine_capture.h"

namespace platform::fake {
namespace {

namespace fs = std::filesystem;

// Accepts plain decimal digits that fill the whole text: "10" gives 10, while "", "-1", " 5",
// "0x10" and a value beyond 64 bits give nullopt.
std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

// Binary mode hands the parsers the bytes exactly as captured, line ends included. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Changes just the answers that the text names and skips unknown keys, so the caller decides what
// the unnamed ones hold. When a key is repeated, the later usable value replaces the earlier one.
void ApplyOsInfoText(FakePlatform& m, std::string_view text) {
    // Rows of os.txt are WMI-style "Name=Value" lines; reuse that parser for the escapes.
    for (const WmiRow& row : ParseWmiRows(text)) {
        for (const auto& [key, value] : row) {
            const auto n = Number(value);
            // Casts to the type of the target field, whatever its width: 65537 stored in a 16-bit
            // field becomes 1. A value that is not a number leaves the field as it was.
            const auto u32 = [&](auto& target) {
                if (n) {
                    target = static_cast<std::remove_reference_t<decltype(target)>>(*n);
                }
            };
            auto& v = m.os.version;
            if (key == "version.major")
                u32(v.major);
            else if (key == "version.minor")
                u32(v.minor);
            else if (key == "version.build")
                u32(v.build);
            else if (key == "version.platformId")
                u32(v.platformId);
            else if (key == "version.csd")
                v.csd = value;
            else if (key == "version.spMajor")
                u32(v.servicePackMajor);
            else if (key == "version.spMinor")
                u32(v.servicePackMinor);
            else if (key == "version.suiteMask")
                u32(v.suiteMask);
            else if (key == "version.productType")
                u32(v.productType);
            else if (key == "productInfo")
                m.os.productInfo =
                    n ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*n)) : std::nullopt;
            else if (key == "system.architecture")
                u32(m.os.systemInfo.processorArchitecture);
            else if (key == "system.processors")
                u32(m.os.systemInfo.numberOfProcessors);
            else if (core::StartsWithText(key, "metric.")) {
                // 7 is the length of "metric.": "metric.80=2" sets metrics[80] to 2. The line is
                // dropped unless both the index and the value are numbers.
                if (const auto index = Number(std::string_view(key).substr(7)); index && n) {
                    m.os.metrics[static_cast<int>(*index)] = static_cast<int>(*n);
                }
            } else if (key == "ntVersion.major" || key == "ntVersion.minor" || key == "ntVersion.build") {
                // The first of the three keys creates the record and the other two fill it in, in
                // any order. Without any of them it stays empty, which is how "not captured" is
                // told from version 0.
                if (!m.os.ntVersion) {
                    m.os.ntVersion = NtVersionNumbers{};
                }
                auto& nt = *m.os.ntVersion;
                // The three fields must have one type: the conditional then yields the field
                // itself, and u32 can write through the reference.
                u32(key == "ntVersion.major" ? nt.major : key == "ntVersion.minor" ? nt.minor : nt.build);
            } else if (key == "systemDirectory")
                m.os.systemDirectory = value;
            else if (key == "windowsDirectory")
                m.environment.windowsDirectory = value;
            else if (core::StartsWithText(key, "fileVersion.")) {
                // "fileVersion.kernel32.dll=10.0.22621.1" is stored under "kernel32.dll" as 10, 0,
                // 22621, 1. A value without exactly four parts is ignored, while a part that is
                // not a number counts as 0.
                const auto parts = core::Split(value, '.');
                if (parts.size() == 4) {
                    FileVersion f;
                    f.major = static_cast<std::uint16_t>(Number(parts[0]).value_or(0));
                    f.minor = static_cast<std::uint16_t>(Number(parts[1]).value_or(0));
                    f.build = static_cast<std::uint16_t>(Number(parts[2]).value_or(0));
                    f.revision = static_cast<std::uint16_t>(Number(parts[3]).value_or(0));
                    m.versions.fileVersions[key.substr(12)] = f;
                }
            } else if (key == "sessionId") {
                if (n) {
                    // Filed under the process id the fake has at this moment, so a test that
                    // changes processId afterwards must add a session for the new id.
                    m.environment.processSessions[m.environment.processId] = static_cast<std::uint32_t>(*n);
                }
            } else if (key == "environment") {
                // Each line adds one more entry; unlike the other keys, a repeated one replaces
                // nothing.
                m.os.environment.push_back(value);
            } else if (core::StartsWithText(key, "specialFolder.")) {
                // The folder is named by its number, so "specialFolder.38=C:\Program Files" sets
                // entry 38; a suffix that is not a number drops the line.
                if (const auto csidl = Number(std::string_view(key).substr(14))) {
                    m.files.specialFolders[static_cast<int>(*csidl)] = value;
                }
            } else if (key == "userName")
                m.environment.userName = value;
            else if (key == "computerName")
                m.environment.computerName = value;
            else if (key == "processUserSid")
                m.os.processUserSid = value;
            else if (key == "langId")
                u32(m.os.langId);
            else if (key == "codeIntegrity")
                m.os.codeIntegrity =
                    n ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*n)) : std::nullopt;
            else if (core::StartsWithText(key, "server.")) {
                // Any key with this prefix creates the record, even one that none of the branches
                // below knows.
                if (!m.os.serverInfo) {
                    m.os.serverInfo = ServerInfo{};
                }
                auto& s = *m.os.serverInfo;
                if (key == "server.comment")
                    s.comment = value;
                else if (key == "server.type")
                    u32(s.type);
                else if (key == "server.users")
                    u32(s.users);
                else if (key == "server.licenses")
                    u32(s.licenses);
            } else if (key == "knownFolder.ProgramFilesX64")
                m.os.knownFolders[KnownFolder::ProgramFilesX64] = value;
            else if (key == "knownFolder.ProgramFilesX86")
                m.os.knownFolders[KnownFolder::ProgramFilesX86] = value;
            else if (core::StartsWithText(key, "automation.")) {
                // The key after the prefix must have the form that FakeAutomation::Key builds,
                // "ProgId|Prop1.Prop2". The classic locale keeps the point as decimal separator
                // whatever the global locale is; with a comma locale "45658.5" would stop at
                // 45658.
                double d = 0;
                std::istringstream in{std::string(value)};
                in.imbue(std::locale::classic());
                if (in >> d) {
                    m.automation.dates[key.substr(11)] = d;
                }
            }
        }
    }
}

// False means the folder does not exist or is not a directory, and m is then untouched. Each part
// inside the folder is optional, so true does not promise that anything was found.
bool LoadCapturedMachine(FakePlatform& m, const std::string& folder) {
    std::error_code ec;
    const fs::path root = core::PathFromUtf8(folder);
    if (!fs::is_directory(root, ec)) {
        return false;
    }
    // A captured machine answers only what was captured: start from an empty version record and no
    // architecture, so a folder without os.txt does not pass for the fake's default Windows 11.
    m.os = FakeOsInfo();
    m.os.version = OsVersionRecord{};
    m.os.systemInfo = SystemInfoRecord{};
    // File versions live outside m.os, so resetting m.os does not reach them.
    m.versions.fileVersions.clear();
    m.os.ntVersion.reset();
    m.os.productInfo.reset();
    // Exports handed over loose (without the registry/ folder) lie next to the other files.
    const fs::path regRoot = fs::is_directory(root / "registry", ec) ? root / "registry" : root;
    std::vector<fs::path> regFiles;
    for (const auto& entry : fs::directory_iterator(regRoot, ec)) {
        // The extension is matched without regard to case, so "SOFTWARE.REG" counts too; the WMI
        // files below need exactly ".txt".
        if (entry.is_regular_file(ec) && core::SameText(entry.path().extension().string(), ".reg")) {
            regFiles.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting fixes the load order, so exports that overlap give
    // the same result on every run.
    std::sort(regFiles.begin(), regFiles.end());
    for (const auto& path : regFiles) {
        LoadRegFileBytes(m.registry, ReadWhole(path));
    }
    const fs::path wmiRoot = root / "wmi";
    // With ec, a missing wmi folder gives the end iterator instead of throwing, and the loop is
    // skipped. An error while advancing ends the walk but keeps the rows added so far.
    for (auto it = fs::recursive_directory_iterator(wmiRoot, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".txt") {
            continue;
        }
        // The folders below wmi spell the namespace and the file name gives the class:
        // wmi/root/cimv2/Win32_BIOS.txt is added as "root\cimv2" and "Win32_BIOS". A file directly
        // in wmi gets the namespace ".".
        const fs::path rel = fs::relative(it->path().parent_path(), wmiRoot, ec);
        std::string nameSpace;
        for (const auto& part : rel) {
            if (!nameSpace.empty()) {
                nameSpace += '\\';
            }
            nameSpace += part.string();
        }
        for (WmiRow& row : ParseWmiRows(ReadWhole(it->path()))) {
            m.wmi.Add(nameSpace, it->path().stem().string(), std::move(row));
        }
    }
    const fs::path osText = root / "os.txt";
    if (fs::is_regular_file(osText, ec)) {
        ApplyOsInfoText(m, ReadWhole(osText));
    } else {
        DeriveOsAnswersFromRegistry(m);
    }
    LoadCapturedFirmware(m.firmware, root);
    return true;
}

}  // namespace platform::fake
