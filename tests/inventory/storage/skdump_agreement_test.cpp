// Every ATA blob of tests/fixtures/ata is decoded twice, by this program and by skdump (libatasmart,
// run here on the same file), and identity and every SMART attribute must agree: model, serial,
// firmware, and each attribute's id, current, worst, threshold and six raw bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "inventory/storage/ata_identify.h"
#include "inventory/storage/smart_attributes.h"
#include "inventory/storage/storage_text.h"
#include "inventory/storage/ata_blobs.h"

namespace {

using namespace inventory::storage;
namespace fs = std::filesystem;

struct SkdumpAttribute {
    int id = 0;
    // skdump prints "n/a" for a current or worst value outside 1-253, which the standard leaves unused.
    std::optional<int> current, worst, threshold;
    std::string raw;  // "0x" and the six raw bytes in table order
};

struct Skdump {
    std::string model, serial, firmware;
    std::vector<SkdumpAttribute> attributes;
};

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

std::string Bracketed(const std::string& line, const std::string& key) {
    if (line.rfind(key + ": [", 0) != 0 || line.back() != ']') {
        return {};
    }
    return line.substr(key.size() + 3, line.size() - key.size() - 4);
}

Skdump ParseSkdump(const std::string& text) {
    Skdump s;
    std::istringstream in(text);
    std::string line;
    // "  9 power-on-hours   96   96    0   3.1 months  0xa00800000000 old-age online ..."
    const std::regex row(R"(^\s*(\d+)\s+\S+\s+(\d+|n/a)\s+(\d+|n/a)\s+(\d+|n/a)\s+.*\s(0x[0-9a-f]{12})\s)");
    while (std::getline(in, line)) {
        if (auto v = Bracketed(line, "Model"); !v.empty()) {
            s.model = v;
        } else if (auto v2 = Bracketed(line, "Serial"); !v2.empty()) {
            s.serial = v2;
        } else if (auto v3 = Bracketed(line, "Firmware"); !v3.empty()) {
            s.firmware = v3;
        }
        std::smatch m;
        if (std::regex_search(line, m, row)) {
            SkdumpAttribute a;
            a.id = std::stoi(m[1]);
            if (m[2] != "n/a") {
                a.current = std::stoi(m[2]);
            }
            if (m[3] != "n/a") {
                a.worst = std::stoi(m[3]);
            }
            if (m[4] != "n/a") {
                a.threshold = std::stoi(m[4]);
            }
            a.raw = m[5];
            s.attributes.push_back(a);
        }
    }
    return s;
}

std::string RawText(const SmartAttribute& a) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x%02x%02x%02x%02x%02x", a.Raw[0], a.Raw[1], a.Raw[2], a.Raw[3],
                  a.Raw[4], a.Raw[5]);
    return text;
}

class SkdumpAgreement : public testing::TestWithParam<fs::path> {};

TEST_P(SkdumpAgreement, IdentityAndEveryAttributeAgree) {
#ifdef _WIN32
    GTEST_SKIP() << "skdump runs on the Linux build; the decoding is the same code";
#endif
    const fs::path blob = GetParam();
    const auto output = RunCommand("skdump --load='" + blob.string() + "' 2>/dev/null");
    ASSERT_TRUE(output && output->find("Model:") != std::string::npos)
        << "skdump did not run on " << blob << " (scripts/install-deps.sh installs libatasmart-bin)";
    const Skdump theirs = ParseSkdump(*output);
    const auto sections = storage_test::ReadBlob(blob);

    const auto identify = DecodeAtaIdentify(sections.at("IDFY"));
    ASSERT_TRUE(identify);
    // skdump keeps runs of spaces inside the model; this program collapses them.
    EXPECT_EQ(identify->Model, CollapseSpaces(theirs.model));
    EXPECT_EQ(identify->Serial, theirs.serial);
    EXPECT_EQ(identify->Revision, theirs.firmware);

    const auto data = sections.count("SMDT") ? sections.at("SMDT") : std::vector<std::uint8_t>{};
    const auto thresholds = sections.count("SMTH") ? sections.at("SMTH") : std::vector<std::uint8_t>{};
    const auto ours = DecodeSmartAttributes(data, thresholds);
    ASSERT_EQ(ours.size(), theirs.attributes.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const auto& a = ours[i];
        const auto& t = theirs.attributes[i];
        SCOPED_TRACE("attribute " + std::to_string(t.id));
        EXPECT_EQ(a.Id, t.id);
        const auto unused = [](int value) { return value == 0 || value > 253; };
        if (t.current) {
            EXPECT_EQ(a.Current, *t.current);
        } else {
            EXPECT_TRUE(unused(a.Current)) << int{a.Current};
        }
        if (t.worst) {
            EXPECT_EQ(a.Worst, *t.worst);
        } else {
            EXPECT_TRUE(unused(a.Worst)) << int{a.Worst};
        }
        // skdump prints "n/a" for an attribute the threshold block does not list.
        EXPECT_EQ(a.Threshold, t.threshold.value_or(0));
        EXPECT_EQ(RawText(a), t.raw);
    }
}

std::string BlobName(const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(AtaFixtures, SkdumpAgreement, testing::ValuesIn(storage_test::AtaBlobs()), BlobName);

// The bare IDENTIFY block has no SMART sections, so skdump cannot load it; its identity is what the
// block's source states.
TEST(AtaIdentify, BareSamsungBlockGivesItsPublishedIdentity) {
    const auto block =
        storage_test::ReadFile(storage_test::FixtureRoot() / "ata/fwupd/Samsung SSD 860 EVO 500GB.bin");
    const auto id = DecodeAtaIdentify(block);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->Model, "Samsung SSD 860 EVO 500GB");
    EXPECT_EQ(id->Serial, "S3Z1NB0K862928X");
    EXPECT_EQ(id->Revision, "RVT01B6Q");
    EXPECT_EQ(id->RotationRate, 1);  // non-rotating
    EXPECT_TRUE(id->SMARTSupport);
    EXPECT_TRUE(id->Trim);
    EXPECT_EQ(id->CapacityBytes(), 500107862016ull);  // the 500 GB of the name: 976773168 sectors
}

}  // namespace
