#include "platform/capture/captured_machine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text.h"
#include "platform/capture/os_from_registry.h"
#include "platform/capture/reg_file_loader.h"
#include "platform/capture/machine_capture.h"
#include "platform/capture/os_info_text.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

bool LoadCapturedMachine(fake::FakePlatform& m, const std::string& folder) {
    std::error_code ec;
    const fs::path root(folder);
    if (!fs::is_directory(root, ec)) {
        return false;
    }
    ClearOsAnswers(m);
    // Exports handed over loose (without the registry/ folder) lie next to the other files.
    const fs::path regRoot = fs::is_directory(root / "registry", ec) ? root / "registry" : root;
    std::vector<fs::path> regFiles;
    for (const auto& entry : fs::directory_iterator(regRoot, ec)) {
        if (entry.is_regular_file(ec) && core::SameText(entry.path().extension().string(), ".reg")) {
            regFiles.push_back(entry.path());
        }
    }
    std::sort(regFiles.begin(), regFiles.end());
    for (const auto& path : regFiles) {
        LoadRegFileBytes(m.registry, ReadWhole(path));
    }
    const fs::path wmiRoot = root / "wmi";
    for (auto it = fs::recursive_directory_iterator(wmiRoot, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".txt") {
            continue;
        }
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
    return true;
}

}  // namespace platform::capture
