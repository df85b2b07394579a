/*
 * Replaces the tables and variables of a fake firmware with those stored under a machine's folder.
 * Each subfolder named after a known provider supplies tables, keyed by that provider and the
 * identifier parsed from the file's stem, while variables.txt supplies the variables. Old answers
 * are cleared before the folder is looked for, so none of them survive when it is absent.
 */
#include "platform/capture/captured_firmware.h"

#include <fstream>
#include <iterator>

#include "core/utf8_path.h"
#include "platform/capture/firmware_capture.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing variables.txt is parsed as
// empty text.
std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void LoadCapturedFirmware(fake::FakeFirmware& firmware, const fs::path& machineFolder) {
    std::error_code ec;
    const fs::path root = machineFolder / "firmware";
    firmware.tables.clear();
    firmware.variables.clear();
    firmware.missingVariableError.reset();
    firmware.tablesAvailable = fs::is_directory(root, ec);
    if (!firmware.tablesAvailable) {
        return;
    }
    for (const auto& providerDir : fs::directory_iterator(root, ec)) {
        const auto provider = FirmwareProviderFromName(core::PathToUtf8(providerDir.path().filename()));
        if (!provider || !providerDir.is_directory(ec)) {
            continue;
        }
        for (const auto& file : fs::directory_iterator(providerDir.path(), ec)) {
            const auto id = FirmwareTableFromStem(core::PathToUtf8(file.path().stem()));
            // The extension must match exactly, so a file ending in .BIN is passed over, as is one
            // whose stem is no table identifier.
            if (id && file.is_regular_file(ec) && file.path().extension() == ".bin") {
                const std::string bytes = ReadFileBytes(file.path());
                firmware.tables[{*provider, *id}] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
            }
        }
    }
    firmware.variables = ParseFirmwareVariables(ReadFileBytes(root / "variables.txt"));
}

}  // namespace platform::capture
