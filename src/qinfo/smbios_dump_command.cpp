/*
 * Produces the SMBIOS JSON from one of two sources. The dump command checks the version text,
 * reads the file, decodes its table and prints a complete document, returning 2 for a bad version,
 * 1 for a file it cannot open and 0 otherwise. The machine path refreshes a collector and adds its
 * object, identity values included, to a writer the caller owns.
 */
#include "qinfo/smbios_dump_command.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/text.h"
#include "core/utf8_path.h"
#include "inventory/smbios/smbios.h"
#include "inventory/smbios/smbios_dump.h"
#include "platform/fake/fake_platform.h"
#include "qinfo/os_json.h"
#include "qinfo/smbios_json.h"

namespace qinfo {
namespace {

// "3.3" or "3.3.0"; nullopt when malformed.
std::optional<inventory::TSMBIOSHeader> ParseVersion(const std::string& text) {
    const auto parts = core::Split(text, '.');
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    inventory::TSMBIOSHeader header;
    // The pointers follow the order of the text, so "3.3" fills the first two and leaves
    // DmiRevision at its default.
    std::uint8_t* fields[] = {&header.MajorVersion, &header.MinorVersion, &header.DmiRevision};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // At most three digits reach stoi, so the largest input is 999 and the call cannot throw;
        // 255 is accepted and 256 is rejected below.
        if (parts[i].empty() || parts[i].size() > 3 ||
            parts[i].find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const int value = std::stoi(parts[i]);
        if (value > 255) {
            return std::nullopt;
        }
        *fields[i] = static_cast<std::uint8_t>(value);
    }
    return header;
}

}  // namespace

int RunSmbiosFromDump(const std::string& file, const std::optional<std::string>& version) {
    inventory::TSMBIOSHeader bareVersion;
    bareVersion.MajorVersion = 3;
    if (version) {
        const auto parsed = ParseVersion(*version);
        if (!parsed) {
            std::fprintf(stderr, "qinfo: --smbios-version wants major.minor[.revision], not %s\n",
                         version->c_str());
            return 2;
        }
        bareVersion = *parsed;
    }
    // Binary mode matters on Windows, where text mode would turn CR LF into LF and stop at byte
    // 0x1A.
    std::ifstream in(core::PathFromUtf8(file), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qinfo: cannot read %s\n", file.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto dump = inventory::ReadSmbiosDump(bytes, bareVersion);

    // The collector needs a platform for its identity values; an empty in-memory one answers them.
    platform::fake::FakePlatform none;
    // Declared after the platform, so the collector is destroyed before it.
    inventory::TOrdex_SMBIOS smbios(nullptr, none.Get());
    smbios.SetName("SMBIOS");
    smbios.DecodeTable(dump.header, std::move(dump.table));

    core::JsonWriter json;
    json.BeginObject();
    json.BeginObject("SMBIOS");
    WriteSmbios(json, smbios);
    json.EndObject();
    json.EndObject();
    std::fwrite(json.Text().data(), 1, json.Text().size(), stdout);
    return 0;
}

void WriteMachineSmbios(core::JsonWriter& json, const platform::Platform& platform) {
    inventory::TOrdex_SMBIOS smbios(nullptr, platform);
    smbios.SetName("SMBIOS");
    // The refresh has to come before both writers, which only read what the collector holds.
    smbios.RefreshData(inventory::kAllScanObjects);
    json.BeginObject("SMBIOS");
    WriteIdentity(json, smbios);
    WriteSmbios(json, smbios);
    json.EndObject();
}

}  // namespace qinfo
