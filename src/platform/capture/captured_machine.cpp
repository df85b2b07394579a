/*
 * Fills a fake platform from the folder of a captured machine. LoadCapturedMachine clears old
 * operating system and machine answers, then loads registry exports and WMI rows, and after them
 * the text files and the captures of single areas. The order matters, since operating system
 * answers may be derived from the registry just loaded, and the environment's major version is
 * copied from those answers. Files that this code finds unreadable are logged through Skipped and
 * loading goes on, so a partial capture still gives a usable platform.
 */
#include "platform/capture/captured_machine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/log.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "platform/capture/captured_firmware.h"
#include "platform/capture/display_capture.h"
#include "platform/capture/device_capture.h"
#include "platform/capture/processor_capture.h"
#include "platform/capture/machine_capture.h"
#include "platform/capture/machine_info_text.h"
#include "platform/capture/memory_capture.h"
#include "platform/capture/os_from_registry.h"
#include "platform/capture/os_info_text.h"
#include "platform/capture/reg_file_loader.h"
#include "platform/capture/volumes_capture.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWhere = "Captured machine";
// WMI namespaces are a few levels deep (root\CIMV2\...); deeper folders are not a capture's.
constexpr int kMaxWmiDepth = 16;

void Skipped(const fs::path& path, std::string_view why) {
    core::log::Warning(kWhere, "skipped " + path.string() + ": " + std::string(why));
}

// Nullopt means the file could not be opened or read; an empty file gives an empty string, a
// difference the handling of os.txt relies on.
std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // The input stream is tested rather than s, because inserting an empty file sets the fail bit
    // on s although nothing went wrong.
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(s).str();
}

struct FolderEntry {
    fs::path path;
    bool regularFile = false;  // following a link to a file
    bool folder = false;       // a folder itself, not a link to one (links may point back up)
};

// The entries of one folder in name order. An entry whose type cannot be read is logged and skipped; an
// error while listing is logged and ends only this folder's list.
std::vector<FolderEntry> ListFolder(const fs::path& folder) {
    std::vector<FolderEntry> entries;
    std::error_code listError;
    fs::directory_iterator it(folder, listError);
    // The error-code form of increment keeps a listing failure from throwing; it ends the loop,
    // and the entries collected so far are still returned.
    for (; !listError && it != fs::directory_iterator(); it.increment(listError)) {
        std::error_code typeError;
        // The status follows links, so the link test below is separate: a link to a file stays
        // usable, while a link to a folder is not descended into and cannot cause endless
        // recursion.
        const fs::file_status target = it->status(typeError);
        if (typeError) {
            Skipped(it->path(), typeError.message());
            continue;
        }
        std::error_code linkError;
        const bool link = it->is_symlink(linkError);
        if (linkError) {
            Skipped(it->path(), linkError.message());
            continue;
        }
        entries.push_back({it->path(), fs::is_regular_file(target), fs::is_directory(target) && !link});
    }
    if (listError) {
        Skipped(folder, listError.message());
    }
    // Directory iteration has no specified order, so without sorting the outcome of overlapping
    // registry exports could differ between systems.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
    return entries;
}

// Exports handed over loose (without the registry/ folder) lie next to the other files. Loaded in file
// name order, so later files override earlier ones.
void LoadRegistry(fake::FakePlatform& m, const fs::path& root) {
    std::error_code ec;
    // Only one place is searched: when a registry folder exists, exports lying loose beside it are
    // ignored.
    const fs::path regRoot = fs::is_directory(root / "registry", ec) ? root / "registry" : root;
    for (const FolderEntry& entry : ListFolder(regRoot)) {
        if (!entry.regularFile || !core::SameText(entry.path.extension().string(), ".reg")) {
            continue;
        }
        const auto bytes = ReadWhole(entry.path);
        if (!bytes) {
            Skipped(entry.path, "cannot be read");
        } else if (!LoadRegFileBytes(m.registry, *bytes)) {
            Skipped(entry.path, "not a registry export");
        }
    }
}

// wmi/<namespace parts as folders>/<Class>.txt
void LoadWmiFolder(fake::FakePlatform& m, const fs::path& folder, const std::string& nameSpace, int depth) {
    for (const FolderEntry& entry : ListFolder(folder)) {
        if (entry.folder) {
            // Depth equals the number of namespace parts so far: wmi itself is 0 and
            // wmi/root/CIMV2 is 2. Files at depth 16 are still read, but folders inside that level
            // are skipped.
            if (depth >= kMaxWmiDepth) {
                Skipped(entry.path, "WMI namespace nested too deep");
                continue;
            }
            const std::string part = entry.path.filename().string();
            // The first part gets no leading backslash, so wmi/root/CIMV2 becomes root\CIMV2.
            LoadWmiFolder(m, entry.path, nameSpace.empty() ? part : nameSpace + "\\" + part, depth + 1);
        } else if (entry.regularFile && entry.path.extension() == ".txt") {
            const auto text = ReadWhole(entry.path);
            if (!text) {
                Skipped(entry.path, "cannot be read");
                continue;
            }
            // The file's stem names the class, and each row parsed from the text is added under
            // it; a .txt file directly in wmi gets an empty namespace.
            const std::string className = entry.path.stem().string();
            for (WmiRow& row : ParseWmiRows(*text)) {
                m.wmi.Add(nameSpace, className, std::move(row));
            }
        }
    }
}

}  // namespace

// False means only that the folder is not a directory, and then the platform has not been touched.
// True does not promise that every file was read; those problems appear in the log.
bool LoadCapturedMachine(fake::FakePlatform& m, const std::string& folder) {
    std::error_code ec;
    const fs::path root = core::PathFromUtf8(folder);
    if (!fs::is_directory(root, ec)) {
        return false;
    }
    // Both calls stand ahead of the loaders, so clearing cannot remove answers taken from this
    // capture.
    ClearOsAnswers(m);
    ClearMachineAnswers(m);
    LoadRegistry(m, root);
    if (fs::is_directory(root / "wmi", ec)) {
        LoadWmiFolder(m, root / "wmi", std::string(), 0);
    }
    LoadCapturedProcessor(m.processor, folder);
    const fs::path osText = root / "os.txt";
    // Stays empty both when os.txt is absent and when it cannot be read; only the second case is
    // logged, and both lead to the registry.
    std::optional<std::string> answers;
    if (fs::is_regular_file(osText, ec)) {
        answers = ReadWhole(osText);
        if (!answers) {
            Skipped(osText, "cannot be read; the answers are derived from the registry");
        }
    }
    // Tests for presence, not content: an empty but readable os.txt is applied as it is, without
    // turning to the registry.
    if (answers) {
        ApplyOsInfoText(m, *answers);
    } else {
        // Works from the platform's registry, so LoadRegistry has to run earlier.
        DeriveOsAnswersFromRegistry(m);
    }
    const fs::path machineText = root / "machine.txt";
    if (fs::is_regular_file(machineText, ec)) {
        if (const auto text = ReadWhole(machineText)) {
            ApplyMachineInfoText(m, *text);
        } else {
            Skipped(machineText, "cannot be read");
        }
    }
    // Session detection asks the major version apart from the version record.
    m.environment.osMajorVersion = m.os.versionAvailable ? m.os.version.major : 0;
    LoadCapturedFirmware(m.firmware, root);
    LoadCapturedVolumes(m.volumes, root);
    LoadCapturedDisplay(m.deviceSetup, m.kernelGraphics, root);
    LoadCapturedDevices(m.devices, root);
    // An absent memory file is passed over without a log entry, as an absent machine.txt is; only
    // a file that exists but cannot be read is reported.
    if (const fs::path memoryText = root / kMemoryFile; fs::is_regular_file(memoryText, ec)) {
        if (const auto text = ReadWhole(memoryText)) {
            ApplyMemoryText(m.memory, *text);
        } else {
            Skipped(memoryText, "cannot be read");
        }
    }
    return true;
}

}  // namespace platform::capture
