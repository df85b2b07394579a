// smartctl (smartmontools) as the second oracle of the drive tests: its JSON reports beside the ATA
// blobs for attribute names and thresholds, and its drive database, asked at test time, for the
// attribute meanings and units of the SSD families the disk-health figures rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "inventory/storage/ata_blobs.h"
#include "inventory/storage/smart_attributes.h"
#include "inventory/storage/vendor_attributes.h"

namespace {

using namespace inventory::storage;
namespace fs = std::filesystem;

std::optional<std::string> RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        out.append(buffer, n);
    }
    return out;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SmartctlAttribute {
    int id = 0;
    std::string name;
    int threshold = 0;
};

// The rows of "ata_smart_attributes"."table" of a smartctl --json report (it writes id, name, value,
// worst and thresh in this order); none for a damaged report.
std::vector<SmartctlAttribute> SmartctlTable(const std::string& json) {
    std::vector<SmartctlAttribute> rows;
    const auto table = json.find("\"ata_smart_attributes\"");
    if (table == std::string::npos) {
        return rows;
    }
    const std::regex row(
        R"re("id":\s*(\d+),\s*"name":\s*"([^"]*)",\s*"value":\s*\d+,\s*"worst":\s*\d+,\s*"thresh":\s*(\d+))re");
    for (std::sregex_iterator it(json.begin() + static_cast<std::ptrdiff_t>(table), json.end(), row), end;
         it != end; ++it) {
        rows.push_back({std::stoi((*it)[1]), (*it)[2], std::stoi((*it)[3])});
    }
    return rows;
}

bool SmartctlKnowsNoName(const std::string& name) {
    return name == "Unknown_Attribute" || name == "Unknown_SSD_Attribute";
}

std::vector<fs::path> SmartctlReports() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(storage_test::FixtureRoot() / "ata/libblockdev")) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every attribute smartctl names gets the same name from the built-in table.
TEST(SmartctlAgreement, AttributeNamesOfEveryReport) {
    int named = 0;
    for (const fs::path& report : SmartctlReports()) {
        SCOPED_TRACE(report.filename().string());
        for (const SmartctlAttribute& a : SmartctlTable(ReadText(report))) {
            if (!SmartctlKnowsNoName(a.name)) {
                EXPECT_EQ(SmartAttributeName(static_cast<std::uint8_t>(a.id)), a.name)
                    << "attribute " << a.id;
                ++named;
            }
        }
    }
    EXPECT_GT(named, 50);
}

// Where a report lies beside the blob of the same drive, identifiers and thresholds agree (the counters
// were read at another time).
TEST(SmartctlAgreement, IdentifiersAndThresholdsOfTheBlobBesideItsReport) {
    int compared = 0;
    for (const fs::path& blob : storage_test::AtaBlobs()) {
        fs::path report = blob;
        report.replace_extension(".json");
        if (blob.extension() != ".bin" || !fs::exists(report)) {
            continue;
        }
        SCOPED_TRACE(blob.filename().string());
        const auto theirs = SmartctlTable(ReadText(report));
        const auto sections = storage_test::ReadBlob(blob);
        const auto ours = DecodeSmartAttributes(sections.at("SMDT"), sections.at("SMTH"));
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i].Id, theirs[i].id);
            EXPECT_EQ(ours[i].Threshold, theirs[i].threshold) << "attribute " << theirs[i].id;
        }
        ++compared;
    }
    EXPECT_GE(compared, 1);
}

// smartctl's drive database (-P showall MODEL) names each family's attributes; the names carry the
// meaning and unit the vendor rules use. A model without presets keeps the ATA default names.
TEST(SmartctlAgreement, VendorRulesMatchTheDriveDatabase) {
#ifdef _WIN32
    GTEST_SKIP() << "smartctl runs on the Linux build";
#endif
    const char* models[] = {"KINGSTON SA400S37240G",
                            "Patriot Burst",
                            "SPCC Solid State Disk",
                            "INTEL SSDSA2CW120G3",
                            "Samsung SSD 860 EVO 500GB",
                            "CT500MX500SSD1",
                            "WDC WDS500G2B0A-00SM50",
                            "KINGSTON SV300S37A120G",
                            "OTHER SSD 128GB"};
    const std::map<int, std::string> defaults = {{177, "Wear_Leveling_Count"},
                                                 {231, "SSD_Life_Left"},
                                                 {233, "Media_Wearout_Indicator"},
                                                 {241, "Total_LBAs_Written"},
                                                 {242, "Total_LBAs_Read"}};
    const std::map<std::string, std::uint64_t> unitOfSuffix = {
        {"_GiB", 1ull << 30}, {"_32MiB", 32ull << 20}, {"LBAs_Written", 512}, {"LBAs_Read", 512}};
    const std::regex preset(R"(^\s+(\d+)\s+(\S+)\s*$)");
    for (const char* model : models) {
        SCOPED_TRACE(model);
        const auto output = RunCommand(std::string("smartctl -P showall '") + model + "' 2>/dev/null");
        ASSERT_TRUE(output && output->find("MODEL") != std::string::npos)
            << "smartctl did not run (scripts/install-deps.sh installs smartmontools)";
        std::map<int, std::string> names = defaults;
        std::istringstream in(*output);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_match(line, m, preset)) {
                names[std::stoi(m[1])] = m[2];
            }
        }
        const SsdAttributeRule& rule = SsdRuleFor(model);
        const std::string life = names[rule.lifeAttribute];
        EXPECT_TRUE(life == "SSD_Life_Left" || life == "Percent_Lifetime_Remain" ||
                    life == "Media_Wearout_Indicator" || life == "Wear_Leveling_Count")
            << "attribute " << int{rule.lifeAttribute} << " is " << life;
        for (const std::uint8_t id : {rule.writtenAttribute, rule.readAttribute}) {
            if (id == 0) {
                continue;
            }
            const std::string name = names[id];
            std::uint64_t unit = 0;
            for (const auto& [suffix, bytes] : unitOfSuffix) {
                if (name.size() >= suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                    unit = bytes;
                }
            }
            EXPECT_EQ(unit, rule.unitBytes) << "attribute " << int{id} << " is " << name;
            EXPECT_NE(name.find(id == rule.writtenAttribute ? "Writ" : "Read"), std::string::npos) << name;
        }
    }
}

}  // namespace
